#pragma once

#include "framework/ufrmBase.h"
#include "modules/fulfilment/zupsm_global.h"

#include <QPointer>

class LookupComboBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SqlDataSet;

// 快递单录入: the scanning dialog of the waybill entry. The packer scans a picking number and the
// waybill number; "确定" appends a row (courier, number, waybill, buyer, receiver) to the entry
// window's grid, which alone writes them. "加锁" keeps the chosen courier for every entry, "自动"
// loads the next number after each entry.
class ZUPSM_EXPORT TfrmPost : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmPost(QWidget *parent = nullptr);

    // The entry window's rows (set by the opener before showing).
    QPointer<SqlDataSet> FEntryData;
    // The code of the first courier of the list (the default courier comes first).
    QString FDefaultPost;

    // The number after `number`: every "FH" removed, the rest read as an integer (0 when it is
    // none) plus one, as "FH" and eight digits.
    static QString nextPickingId(const QString &number);

    // Reads the document whose number stands in 拣货单号 into the labels, the courier and the
    // waybill editor.
    void loadDocument();
    void cxButtonEdit1PropertiesButtonClick();
    void cxButton1Click();
    void cxCheckBox1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    QLineEdit *cxButtonEdit1 = nullptr;
    QLineEdit *cxTextEdit1 = nullptr;
    LookupComboBox *cxLookupComboBox1 = nullptr;
    QCheckBox *cxCheckBox1 = nullptr;
    QCheckBox *cxCheckBox2 = nullptr;
    QLabel *lable_buyer_nick = nullptr;
    QLabel *lable_receiver_name = nullptr;
    QPushButton *cxButton1 = nullptr;
    SqlDataSet *q_logistics = nullptr;
    bool m_shown = false;
};
