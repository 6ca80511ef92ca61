/*
 * Sets up the search dialog of a bundle list, taking its object name, title and four labels from
 * the family's description.
 */
#include "modules/masterdata/zuBIM70/BundleFind.h"

#include "framework/find/FindFormBuilder.h"

BundleFind::BundleFind(const BundleDescription &description, QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(description.findForm);
    setWindowTitle(description.findCaption);
    FindFormBuilder form(this);
    for (int i = 0; i < 4; ++i)
        form.addText(QStringLiteral("cxTextEdit%1").arg(i + 1), description.findLabels[i]);
}
