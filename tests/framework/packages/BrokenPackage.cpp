#include "framework/ClassRegistry.h"

#include <QWidget>

// Defined nowhere: the package links, but no process can load it.
QWidget *zu_window_nobody_defines();

namespace {
const WindowClassRegistration registration(QStringLiteral("TfrmBrokenProbe"),
                                           [] { return zu_window_nobody_defines(); });
}
