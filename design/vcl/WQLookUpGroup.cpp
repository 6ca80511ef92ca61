/*
 * Registers the TWQLookUpGroup frame with the control registry, so that designs can create it by
 * class name.
 */
#include "design/vcl/WQLookUpGroup.h"

#include "design/vcl/WQControlRegistry.h"

namespace {
const WQControlRegistration registration(QStringLiteral("TWQLookUpGroup"),
                                         [](QWidget *parent) { return new TWQLookUpGroup(parent); });
}

TWQLookUpGroup::TWQLookUpGroup(QWidget *parent)
    : QGroupBox(parent)
{}
