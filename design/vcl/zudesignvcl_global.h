#pragma once

#include <QtGlobal>

// Symbols of the query-condition package zuDesignVclD7.
#if defined(ZUDESIGNVCL_LIBRARY)
#define ZUDESIGNVCL_EXPORT Q_DECL_EXPORT
#else
#define ZUDESIGNVCL_EXPORT Q_DECL_IMPORT
#endif
