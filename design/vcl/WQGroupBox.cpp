/*
 * Registers the titled frame with the control registry under the class name that stored designs
 * use.
 */
#include "design/vcl/WQGroupBox.h"

#include "design/vcl/WQControlRegistry.h"

namespace {
const WQControlRegistration registration(QStringLiteral("TWQGroupBox"),
                                         [](QWidget *parent) { return new TWQGroupBox(parent); });
}

TWQGroupBox::TWQGroupBox(QWidget *parent)
    : QGroupBox(parent)
{}
