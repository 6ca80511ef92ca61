#pragma once

#include <QtGlobal>

// Symbols of the report-window designer package zuDesignD70.
#if defined(ZUDESIGN_LIBRARY)
#define ZUDESIGN_EXPORT Q_DECL_EXPORT
#else
#define ZUDESIGN_EXPORT Q_DECL_IMPORT
#endif
