/*
 * Fills the description shared by the supplier's pick dialogs, putting the tick column before the
 * caller's columns; its field "selected" must therefore be in the dialog's statements, as it is in
 * SupplierPayment's.
 */
#include "modules/finance/zuSRM70/SupplierDocumentPick.h"

#include <QSize>

PickDescription SupplierDocumentPick::describe(const QString &formName, const QString &caption,
                                               const QString &keyField, const QString &countNoun,
                                               const QList<PickColumn> &columns)
{
    PickDescription d;
    d.formName = formName;
    d.caption = caption;
    d.size = QSize(760, 520);
    d.keyField = keyField;
    d.tree = PickDescription::Tree::None;
    d.countNoun = countNoun;
    d.columns = {{QStringLiteral("选择"), QStringLiteral("selected"), 40, true}};
    d.columns += columns;
    return d;
}
