/*
 * Counts living scopes, so nested ones stay active until the outermost ends.
 */
#include "design/vcl/WQLoadScope.h"

namespace {
int depth = 0; // window thread only
}

WQLoadScope::WQLoadScope() { ++depth; }
WQLoadScope::~WQLoadScope() { --depth; }
bool WQLoadScope::active() { return depth > 0; }
