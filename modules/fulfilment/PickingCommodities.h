#pragma once

#include "modules/fulfilment/zupsm_global.h"

class PickDialog;

// The commodity picker as the picking windows open it: every commodity of any state, with its
// pre-sold quantity so that the available stock can be worked out.
class ZUPSM_EXPORT PickingCommodities
{
public:
    static void prepare(PickDialog &picker);
};
