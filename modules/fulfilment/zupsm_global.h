#pragma once

#include <QtGlobal>

// Symbols of the package zuPSM70, exported while it is built.
#if defined(ZUPSM_LIBRARY)
#define ZUPSM_EXPORT Q_DECL_EXPORT
#else
#define ZUPSM_EXPORT Q_DECL_IMPORT
#endif
