#pragma once

#include <QtGlobal>

// Symbols of the package zuFindD70: exported while it is built, imported by the packages that
// open its dialogs.
#if defined(ZUFIND_LIBRARY)
#define ZUFIND_EXPORT Q_DECL_EXPORT
#else
#define ZUFIND_EXPORT Q_DECL_IMPORT
#endif
