// A package for the client's start-up test: one window class, registered while it is loaded.
#include "framework/ClassRegistry.h"
#include "framework/ufrmBase.h"

namespace {
const WindowClassRegistration registration(
    QStringLiteral("TfrmHostPkgProbe"), [] { return new TfrmBase; }, QStringLiteral("包内窗口"));
}
