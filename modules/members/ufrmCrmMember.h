#pragma once

#include "framework/master/MasterListWindow.h"
#include "modules/members/zucrm_global.h"

class DataGrid;

// 店铺会员管理: searches the members the download brought, shows the chosen member's trades and
// edits a member in TfrmCrmMemberEdit.
class ZUCRM_EXPORT TfrmCrmMember : public MasterListWindow
{
    Q_OBJECT

public:
    explicit TfrmCrmMember(QWidget *parent = nullptr);

    static MasterDescription masterDescription();
    // The search dialog's conditions (TfrmCrmMemberFind's editors), bound.
    static void conditions(const TfrmFindBase &find, SearchConditions &c);

    SqlDataSet *tradeQuery() const { return m_trades; }
    DataGrid *tradeGrid() const { return m_tradeGrid; }

protected:
    void showEvent(QShowEvent *event) override;
    MasterEditDialog *createDialog() override;

private:
    SqlDataSet *m_provinces = nullptr;
    SqlDataSet *m_trades = nullptr;
    DataGrid *m_tradeGrid = nullptr;
    bool m_shown = false;
};
