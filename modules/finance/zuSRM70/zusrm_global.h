#pragma once

#include <QtGlobal>

// Symbols of the package zuSRM70, exported while it is built.
#if defined(ZUSRM_LIBRARY)
#define ZUSRM_EXPORT Q_DECL_EXPORT
#else
#define ZUSRM_EXPORT Q_DECL_IMPORT
#endif
