#pragma once

#include <QtGlobal>

// Symbols of the package zuCRM70, exported while it is built.
#if defined(ZUCRM_LIBRARY)
#define ZUCRM_EXPORT Q_DECL_EXPORT
#else
#define ZUCRM_EXPORT Q_DECL_IMPORT
#endif
