#pragma once

#include "framework/ufrmBase.h"
#include "modules/members/zucrm_global.h"

#include <functional>

class DataGrid;
class QLineEdit;
class QCheckBox;
class SqlDataSet;

// 客户资信管理: for one customer key (a card number and a platform buyer nick at once) the card
// with its points, every purchase (platform orders and counter sales), the audited redemptions and
// the customer-service statistics. It only reads.
class ZUCRM_EXPORT TfrmClient : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmClient(QWidget *parent = nullptr);

    SqlDataSet *cardQuery() const { return q_card; }
    SqlDataSet *purchaseQuery() const { return q_trade; }
    SqlDataSet *redemptionQuery() const { return q_vipswap; }
    SqlDataSet *chatQuery() const { return q_chatpeer; }
    DataGrid *purchaseGrid() const { return m_purchases; }
    DataGrid *redemptionGrid() const { return m_redemptions; }
    DataGrid *chatGrid() const { return m_chats; }

    // Handlers, as the toolbar and the editors call them.
    void keyChanged();
    void pickClick();
    void refreshClick();
    void excelClick();
    void printClick(bool preview);
    void columnsClick();
    void redemptionDoubleClick();

    // Opens a redemption document modally (the registered redemption window by default).
    std::function<void(TfrmClient &, const QString &number)> openRedemption;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void FormShow();
    void showCard();
    // The grid whose view has the focus and its column-layout key; nullptr when none has.
    DataGrid *focusedGrid(QString *key = nullptr) const;

    SqlDataSet *q_card = nullptr;
    SqlDataSet *q_trade = nullptr;
    SqlDataSet *q_vipswap = nullptr;
    SqlDataSet *q_chatpeer = nullptr;
    QLineEdit *m_key = nullptr;
    QLineEdit *m_search = nullptr;
    DataGrid *m_purchases = nullptr;
    DataGrid *m_redemptions = nullptr;
    DataGrid *m_chats = nullptr;
    QList<std::pair<QLineEdit *, QString>> m_cardFields; // editor, field
    QList<std::pair<QCheckBox *, QString>> m_cardBoxes;
    bool m_shown = false;
};
