#pragma once

#include "framework/master/MasterListWindow.h"
#include "modules/masterdata/zuDDM70/zuddm_global.h"

// 系统参数设置: the settings rows shown (state 0), their values edited in the grid.
class ZUDDM_EXPORT TfrmSetting : public MasterListWindow
{
    Q_OBJECT

public:
    explicit TfrmSetting(QWidget *parent = nullptr);

    static MasterDescription masterDescription();
};
