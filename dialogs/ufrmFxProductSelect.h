#pragma once

#include "dialogs/FxProductBrowser.h"

#include <QVariant>

// 分销产品查询: picks one distribution product. "选择好了" closes with OK at once, also on an empty
// list; the opener then reads the current product's pid (null when there is none).
class ZUFIND_EXPORT TfrmFxProductSelect : public FxProductBrowser
{
    Q_OBJECT

public:
    explicit TfrmFxProductSelect(QWidget *parent = nullptr);

    QVariant selectedPid() const;
};
