#pragma once

#include "framework/ufrmBase.h"
#include "modules/fulfilment/zupsm_global.h"

class QLineEdit;
class QPushButton;
class QTextEdit;
class SqlDataSet;

// 物流流转信息查询: asks the platform for the tracking history of a trade's shipment and shows it
// as text, the status and every 【…】 span in red. Opened alone by the host, or by a picking
// document for a row's trade (properties FTradeID, FDistribution), which queries at once.
class ZUPSM_EXPORT TfrmLogistics_Trace : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmLogistics_Trace(QWidget *parent = nullptr);

    // The number in the trade box is a distribution purchase order's id.
    bool FDistribution = false;

    void cxButton1Click();
    void myLogistics_Trace(const QString &tid, const QString &seller_nick);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void addLine(const QString &text, bool red = false);
    void colourBracketSpans();

    QLineEdit *cxTextEdit1 = nullptr;
    QLineEdit *cxTextEdit2 = nullptr;
    QPushButton *cxButton1 = nullptr;
    QTextEdit *RichEdit1 = nullptr;
    SqlDataSet *q_trade = nullptr;
    bool m_openerQueried = false;
};
