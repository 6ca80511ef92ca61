/*
 * Creates a named, framed label with a button-coloured background.
 */
#include "framework/PanelLabel.h"

#include <QLabel>

QLabel *panelLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumHeight(24);
    // Without this the background role set next would not be painted.
    label->setAutoFillBackground(true);
    label->setBackgroundRole(QPalette::Button);
    return label;
}
