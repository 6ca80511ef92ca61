/*
 * Exports the module's classes while its library is built and imports them elsewhere.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(ZUDDM_LIBRARY)
#define ZUDDM_EXPORT Q_DECL_EXPORT
#else
#define ZUDDM_EXPORT Q_DECL_IMPORT
#endif
