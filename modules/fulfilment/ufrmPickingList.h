#pragma once

#include "framework/document/DocumentListWindow.h"
#include "modules/fulfilment/zupsm_global.h"

class QAction;
class QLabel;
class QTreeWidget;

// 发货单报表: the picking documents found by the search dialog, narrowed to one courier in the tree
// on the left. "批审核发货" audits every listed saved document, "批打快递" prints the waybills of
// every listed document of the chosen courier in one report. Opened as a picker ("选好了"
// visible) it hands its current document to the scanning dialog.
class ZUPSM_EXPORT TfrmPickingList : public DocumentListWindow
{
    Q_OBJECT

public:
    explicit TfrmPickingList(QWidget *parent = nullptr);

    QTreeWidget *courierTree() const { return cxTreeView1; }
    // Shows "选好了", which closes the list with OK; usable by whoever may use the opener.
    void showSelectButton();

    void cxTreeView1Change();
    void m_LBSendClick();
    void m_LBLogisticsClick();
    void BLSelectClick();

    // The list's statement before the search conditions.
    static QString listSelect();

protected:
    DocumentSearchConditions conditionsFrom(const TfrmFindBase &find) const override;
    void prepareDetail(SqlDataSet &detail) override;
    void openDocument(const QString &id) override;
    SqlDataSet *printSubDetail() override { return q_subdetail; }
    void showEvent(QShowEvent *event) override;

private:
    void buildCourierTree();
    void updateRecordCount();
    // The listed documents (the courier filter applies), in the list's order.
    QStringList listedIds(int onlyState = -1) const;
    // Loads the rows and bundle components of every listed document of the courier at once; as
    // the print moves through the list, the rows follow the current document.
    void loadWaybillRows(const QString &courier);
    void reopenList();

    QTreeWidget *cxTreeView1 = nullptr;
    QLabel *m_recordCount = nullptr;
    QAction *m_select = nullptr;
    SqlDataSet *q_subdetail = nullptr;
    // The conditions of the last search: the print's row query restricts itself by them.
    mutable DocumentSearchConditions m_conditions;
    // While a batch print runs: the rows follow the document, the components the row.
    QList<QMetaObject::Connection> m_follow;
    bool m_treeBuilt = false;
};
