/*
 * Builds the distribution search dialog and turns its editors into query conditions. The
 * constructor creates each editor under an object name, and conditions() reads the values back by
 * the same names, so the two must change together. The payment types come from one table that
 * fills the combo box and later translates the chosen text into its code. The product editor can
 * also be filled from a picker window created through the class registry.
 */
#include "modules/fulfilment/ufrmFxSellFind.h"

#include "framework/ClassRegistry.h"
#include "framework/find/FindFormBuilder.h"
#include "framework/find/SearchConditions.h"
#include "common/MessageBox.h"
#include "dialogs/ufrmFxProductSelect.h"
#include "modules/fulfilment/OrderLineQuery.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

#include <memory>

namespace {

// Combo text -> the platform's code.
const QList<QPair<QString, QString>> payTypes{
    {QStringLiteral("支付宝担保交易"), QStringLiteral("ALIPAY_SURETY")},
    {QStringLiteral("分账交易"), QStringLiteral("ALIPAY_CHAIN")},
    {QStringLiteral("线下转账"), QStringLiteral("TRANSFER")},
    {QStringLiteral("预存款"), QStringLiteral("PREPAY")},
    {QStringLiteral("即时到账"), QStringLiteral("IMMEDIATELY")},
};

} // namespace

// The object names are the keys for value() and findChild() below; the captions are just for
// display and can change freely. The two fixed lists are the exception, since conditions()
// compares their item texts.
TfrmFxSellFind::TfrmFxSellFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmFxSellFind"));
    setWindowTitle(QStringLiteral("分销采购查询"));
    FindFormBuilder form(this);
    form.addDateRange(QStringLiteral("cxDateEdit1"), QStringLiteral("cxDateEdit2"),
                      QStringLiteral("成交时间："));
    form.addText(QStringLiteral("cxTextEdit1"), QStringLiteral("采购单号："));
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("订单编号："));
    form.addText(QStringLiteral("cxTextEdit3"), QStringLiteral("分销商："));
    form.addText(QStringLiteral("cxTextEdit4"), QStringLiteral("供应商："));
    QLineEdit *product = form.addText(QStringLiteral("cxButtonEdit1"), QStringLiteral("产品ID："));
    QAction *pick = product->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                       QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("cxButtonEdit1Button"));
    connect(pick, &QAction::triggered, this,
            [this] { guard([this] { cxButtonEdit1PropertiesButtonClick(); }); });
    form.addText(QStringLiteral("cxTextEdit8"), QStringLiteral("产品名称："));
    form.addText(QStringLiteral("cxTextEdit5"), QStringLiteral("收货人："));
    form.addText(QStringLiteral("cxTextEdit6"), QStringLiteral("手机："));
    form.addText(QStringLiteral("cxTextEdit7"), QStringLiteral("电话："));
    form.addLookup(QStringLiteral("cxLookupComboBox1"), QStringLiteral("订单状态："),
                   QStringLiteral("q_fx_order_status"),
                   QStringLiteral("select status,status_name from fx_order_status order by status"),
                   QStringLiteral("status"), QStringLiteral("status_name"));
    form.addFixedList(QStringLiteral("cxComboBox1"), QStringLiteral("采购单类型："),
                      {QStringLiteral("代销"), QStringLiteral("经销")});
    // Taking the names from payTypes keeps the combo texts identical to those conditions()
    // compares with.
    QStringList payNames;
    for (const auto &[name, code] : payTypes)
        payNames.append(name);
    form.addFixedList(QStringLiteral("cxComboBox2"), QStringLiteral("支付类型："), payNames);
    form.addText(QStringLiteral("cxTextEdit9"), QStringLiteral("买家备注关键字："));
}

void TfrmFxSellFind::cxButtonEdit1PropertiesButtonClick()
{
    // The distribution product picker comes with the distribution products' windows.
    QString reason;
    // The picker is created by its registered class name, so creation can fail at run time. The
    // registry's reason is then shown, or a general message if it gave none. The unique_ptr
    // deletes the window on every way out.
    std::unique_ptr<TfrmFxProductSelect> picker(
        ClassRegistry::instance().create<TfrmFxProductSelect>(QStringLiteral("TfrmFxProductSelect"), &reason));
    if (!picker) {
        MessageBox::error(this, reason.isEmpty() ? QStringLiteral("没有产品选择窗口！") : reason);
        return;
    }
    picker->inheritButtons(*this);
    if (picker->exec() != QDialog::Accepted)
        return;
    const QVariant pid = picker->selectedPid();
    // A null id leaves what the user typed in the editor. Otherwise the id replaces it and is read
    // back as the item_id condition.
    if (!pid.isNull())
        findChild<QLineEdit *>(QStringLiteral("cxButtonEdit1"))->setText(pid.toString());
}

// Adds the conditions to c without clearing what it already holds. Order fields are matched
// against fx_PurchaseOrder, product fields against fx_SubPurchaseOrder, so the query that uses
// them must contain both tables. Product title and memo are searched by part of the text, the
// other editors by equality.
void TfrmFxSellFind::conditions(SearchConditions &c) const
{
    // The date bounds go through OrderLineQuery with the distribution source; the remaining
    // conditions name their columns directly.
    const OrderSource &source = OrderSource::distribution();
    OrderLineQuery::addCreatedFrom(c, source, value(QStringLiteral("cxDateEdit1")).toDate());
    OrderLineQuery::addCreatedTo(c, source, value(QStringLiteral("cxDateEdit2")).toDate());
    c.addEquals(QStringLiteral("fx_PurchaseOrder.id"), value(QStringLiteral("cxTextEdit1")));
    c.addEquals(QStringLiteral("fx_PurchaseOrder.tc_order_id"), value(QStringLiteral("cxTextEdit2")));
    c.addEquals(QStringLiteral("fx_PurchaseOrder.distributor_username"),
                value(QStringLiteral("cxTextEdit3")));
    c.addEquals(QStringLiteral("fx_SubPurchaseOrder.item_id"), value(QStringLiteral("cxButtonEdit1")));
    c.addContains(QStringLiteral("fx_SubPurchaseOrder.title"),
                  value(QStringLiteral("cxTextEdit8")).toString());
    c.addEquals(QStringLiteral("fx_PurchaseOrder.rece_name"), value(QStringLiteral("cxTextEdit5")));
    c.addEquals(QStringLiteral("fx_PurchaseOrder.mobile_phone"), value(QStringLiteral("cxTextEdit6")));
    c.addEquals(QStringLiteral("fx_PurchaseOrder.phone"), value(QStringLiteral("cxTextEdit7")));
    c.addEquals(QStringLiteral("fx_PurchaseOrder.status"), value(QStringLiteral("cxLookupComboBox1")));
    const QVariant tradeType = value(QStringLiteral("cxComboBox1"));
    // Without this check an empty choice would fall into the second branch and search for DEALER.
    // With a choice made, 代销 gives AGENT and the other item, 经销, gives DEALER.
    if (!tradeType.isNull()) {
        c.addEquals(QStringLiteral("fx_PurchaseOrder.trade_type"),
                    tradeType.toString() == QLatin1String("代销") ? QStringLiteral("AGENT")
                                                                  : QStringLiteral("DEALER"));
    }
    const QString payType = value(QStringLiteral("cxComboBox2")).toString();
    // An empty choice equals none of the names, so no condition is added. For 预存款 the loop adds
    // pay_type = PREPAY.
    for (const auto &[name, code] : payTypes) {
        if (name == payType)
            c.addEquals(QStringLiteral("fx_PurchaseOrder.pay_type"), code);
    }
    c.addContains(QStringLiteral("fx_PurchaseOrder.memo"), value(QStringLiteral("cxTextEdit9")).toString());
}
