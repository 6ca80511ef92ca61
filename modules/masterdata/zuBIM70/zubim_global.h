/*
 * Defines the macro that exports classes while the library itself is built and imports them
 * elsewhere.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(ZUBIM_LIBRARY)
#define ZUBIM_EXPORT Q_DECL_EXPORT
#else
#define ZUBIM_EXPORT Q_DECL_IMPORT
#endif
