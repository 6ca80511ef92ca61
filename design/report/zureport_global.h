#pragma once

#include <QtGlobal>

// Symbols of the designed-report package zuReportD70.
#if defined(ZUREPORT_LIBRARY)
#define ZUREPORT_EXPORT Q_DECL_EXPORT
#else
#define ZUREPORT_EXPORT Q_DECL_IMPORT
#endif
