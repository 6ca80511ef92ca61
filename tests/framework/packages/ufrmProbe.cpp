/*
 * A static registration pairs a class name and caption with a factory for one titled window.
 */
#include "ufrmProbe.h"

#include "framework/ClassRegistry.h"

namespace {
const WindowClassRegistration registration(QStringLiteral("TfrmProbe"), [] { return new TfrmProbe; },
                                           QStringLiteral("探针窗口"));
}

TfrmProbe::TfrmProbe(QWidget *parent)
    : TfrmBase(parent)
{
    setWindowTitle(QStringLiteral("探针窗口"));
}
