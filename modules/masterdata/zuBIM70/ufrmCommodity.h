#pragma once

#include "framework/master/MasterListWindow.h"
#include "modules/masterdata/zuBIM70/zubim_global.h"

class DataGrid;
class LinkedRowsTab;
class QTabWidget;

// 商品资料: the commodities (zu_commodity) with their goods items, filed in the goods-group tree,
// and below them the tab "宝贝信息" of the platform SKUs mapped to the focused commodity, where
// SKUs are added (typed or picked) and removed and "保存" writes the commodity's mapping anew.
class ZUBIM_EXPORT TfrmCommodity : public MasterListWindow
{
    Q_OBJECT

public:
    explicit TfrmCommodity(QWidget *parent = nullptr);

    static MasterDescription masterDescription();
    static LinkedRowsDescription skuDescription();

    LinkedRowsTab *skuTab() const { return m_skus; }

    void printClick(bool preview) override;
    void columnsClick() override;

protected:
    MasterEditDialog *createDialog() override;
    void showEvent(QShowEvent *event) override;

private:
    // Loads the SKUs of the focused commodity when it is another than the loaded one.
    void commodityMoved();
    // The grid the user was in last, of the two; null before either had the focus.
    DataGrid *lastGrid() const;

    LinkedRowsTab *m_skus = nullptr;
    QTabWidget *m_tabs = nullptr;
    QVariant m_loaded;
    bool m_skusLoaded = false;
    bool m_shownOnce = false;
    DataGrid *m_lastGrid = nullptr;
};
