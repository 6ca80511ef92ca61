#pragma once

#include <QtGlobal>

// Symbols of the package zuProofD70, exported while it is built.
#if defined(ZUPROOF_LIBRARY)
#define ZUPROOF_EXPORT Q_DECL_EXPORT
#else
#define ZUPROOF_EXPORT Q_DECL_IMPORT
#endif
