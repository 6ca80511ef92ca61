#pragma once

#include "design/vcl/zudesignvcl_global.h"

// While one lives, the controls' property setters only store their values: loading a design must
// neither clear one binding when it sets another nor run the queries that fill keyed lists.
class ZUDESIGNVCL_EXPORT WQLoadScope
{
public:
    WQLoadScope();
    ~WQLoadScope();
    WQLoadScope(const WQLoadScope &) = delete;
    WQLoadScope &operator=(const WQLoadScope &) = delete;
    static bool active();
};
