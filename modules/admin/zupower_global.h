#pragma once

#include <QtGlobal>

// Symbols of the administration package zuPowerD70: exported while the package is built, imported
// by the tests that drive its windows.
#if defined(ZUPOWER_LIBRARY)
#define ZUPOWER_EXPORT Q_DECL_EXPORT
#else
#define ZUPOWER_EXPORT Q_DECL_IMPORT
#endif
