#pragma once

#include "modules/fulfilment/ufrmPicking.h"

// 分销发货单: the picking document of distribution purchase orders. The same window as the
// platform orders' one; its rows name purchase orders and their lines, whose statuses it shows
// and whose marks its save keeps.
class ZUPSM_EXPORT TfrmFxPicking : public TfrmPicking
{
    Q_OBJECT

public:
    explicit TfrmFxPicking(QWidget *parent = nullptr);
};
