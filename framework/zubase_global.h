#pragma once

#include <QtGlobal>

// Symbols of the framework package zuBaseD70: exported while the package itself is built,
// imported by the programs and packages that link it.
#if defined(ZUBASE_LIBRARY)
#define ZUBASE_EXPORT Q_DECL_EXPORT
#else
#define ZUBASE_EXPORT Q_DECL_IMPORT
#endif
