#pragma once

#include <QtGlobal>

// Symbols of the package zuBRM70, exported while it is built.
#if defined(ZUBRM_LIBRARY)
#define ZUBRM_EXPORT Q_DECL_EXPORT
#else
#define ZUBRM_EXPORT Q_DECL_IMPORT
#endif
