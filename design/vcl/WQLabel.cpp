/*
 * Registers the caption label and handles its automatic sizing.
 */
#include "design/vcl/WQLabel.h"

#include "design/vcl/WQControlRegistry.h"

namespace {
const WQControlRegistration registration(QStringLiteral("TWQLabel"),
                                         [](QWidget *parent) { return new TWQLabel(parent); });
}

TWQLabel::TWQLabel(QWidget *parent)
    : QLabel(parent)
{
    setText(QStringLiteral("Label"));
}

void TWQLabel::setAutoSize(bool on)
{
    m_autoSize = on;
    // Fits the size once, when switched on. While a design loads, the stored geometry is applied
    // afterwards and wins.
    if (on)
        adjustSize();
}
