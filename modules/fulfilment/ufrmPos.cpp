/*
 * Runs a counter sale from the first typed code to settlement: goods lines in the upper grid,
 * payments in the lower one, and a member card whose rates set discount and points. Dataset
 * signals keep the total and paid labels in step with the rows, while the sums themselves come
 * from CounterSale. Opening a sale decides whether it is stored, and a stored sale refuses further
 * changes. Saving posts pending edits, checks lines, member and payments in that order, and then
 * lets the service write the sale and give it its number. After that the window reopens for the
 * next sale, with the settled figures still on the labels.
 */
#include "modules/fulfilment/ufrmPos.h"

#include "common/MessageBox.h"
#include "dialogs/ufrmCommoditySelected.h"
#include "dialogs/ufrmVipCardSelected.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentRefusal.h"
#include "framework/grid/uUtil.h"

#include <QAction>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// A static object: its constructor runs while the program or library loads, so the window can be
// created by its class name without the caller including this type.
const WindowClassRegistration registration(
    QStringLiteral("TfrmPos"), [] { return new TfrmPos; }, QStringLiteral("Pos销售"));

// Field names shared by the grids, the datasets and the maps that fill rows. They must match the
// column names in the SQL, as commodity_code and sales_price do in the picker's query below.
const QString salesId = QStringLiteral("sales_id");
const QString commodityCode = QStringLiteral("commodity_code");
const QString salesNum = QStringLiteral("sales_num");
const QString salesPrice = QStringLiteral("sales_price");
const QString disPrice = QStringLiteral("dis_price");
const QString payId = QStringLiteral("pay_id");
const QString payMoney = QStringLiteral("pay_money");

const QString noMember = QStringLiteral("没有此会员信息！");
const QString stored = QStringLiteral("已经结帐的单据不能再修改！");

// Each caption and value pair takes two grid columns, so the next pair in a row starts two further
// on: the header uses 0, 2 and 4. The object name is set on the value, not on the caption.
QLabel *valueLabel(QGridLayout *layout, QWidget *area, int row, int column, const QString &caption,
                   const QString &name, const QString &text = {})
{
    layout->addWidget(new QLabel(caption, area), row, column, Qt::AlignRight);
    auto *label = new QLabel(text, area);
    label->setObjectName(name);
    label->setMinimumWidth(80);
    layout->addWidget(label, row, column + 1);
    return label;
}

// The rate as the labels show it.
QString rateText(Amount rate)
{
    // Two decimals are for display; the calculations take the rates from m_member, not from this
    // text.
    return QString::number(rate.toDouble(), 'f', 2);
}

} // namespace

// q_pay is made and prepared before the payments set that looks up its type names. No dataset may
// be opened before the constructor ends: the lines' signals are connected in buildLinesGrid, but
// the labels they refresh are created afterwards in buildPaymentsArea.
TfrmPos::TfrmPos(QWidget *parent)
    : DocumentWindow(CounterSale::kind(), parent)
{
    setObjectName(QStringLiteral("frmPos"));
    setWindowTitle(QStringLiteral("Pos销售"));
    q_pay = new SqlDataSet(this);
    q_pay->setObjectName(QStringLiteral("q_pay"));
    CounterSale::preparePayTypes(*q_pay);
    q_sales_pay = new SqlDataSet(this);
    q_sales_pay->setObjectName(QStringLiteral("q_sales_pay"));
    CounterSale::prepareMaster(*q_master);
    CounterSale::prepareDetail(*q_detail);
    CounterSale::preparePayments(*q_sales_pay, q_pay);
    buildToolbarButtons();
    buildHeader();
    buildLinesGrid();
    buildPaymentsArea();
}

// Buttons start from the standard definition and get this window's handler here; m_LBNewItem and
// m_LBClose are added just as standardButton returns them.
void TfrmPos::buildToolbarButtons()
{
    Button save = standardButton(QStringLiteral("m_LBSave"));
    save.text = QStringLiteral("保存并结算");
    save.handler = [this] { m_LBSaveClick(); };
    Button print = standardButton(QStringLiteral("m_LBPrint"));
    // The explicit this is needed: the local Button named print hides the method of the same name.
    print.handler = [this] { this->print(false, false); };
    Button preview = standardButton(QStringLiteral("m_LBPreview"));
    preview.handler = [this] { this->print(true, false); };
    Button report = standardButton(QStringLiteral("m_LBReport"));
    report.handler = [this] { this->print(false, true); };
    Button newSale = standardButton(QStringLiteral("m_LBNew"));
    newSale.handler = [this] { m_LBNewClick(); };
    Button delItem = standardButton(QStringLiteral("m_LBDelItem"));
    delItem.handler = [this] { m_LBDelItemClick(); };
    Button columns = standardButton(QStringLiteral("m_LBTCol"));
    columns.handler = [this] { m_LBTColClick(); };
    addButtons({newSale, standardButton(QStringLiteral("m_LBNewItem")), delItem, save, print, preview,
                report, columns, standardButton(QStringLiteral("m_LBClose"))});
}

void TfrmPos::buildHeader()
{
    QWidget *area = headerArea();
    auto *layout = new QGridLayout(area);
    layout->addWidget(new QLabel(QStringLiteral("销售单号*："), area), 0, 0, Qt::AlignRight);
    m_number = new QLineEdit(area);
    m_number->setObjectName(QStringLiteral("cxTextEdit1"));
    layout->addWidget(m_number, 0, 1);
    // Return in the number box loads the sale with that number. Handlers run inside guard, so an
    // exception from the database ends there in a message instead of escaping into Qt's event
    // loop.
    connect(m_number, &QLineEdit::returnPressed, this, [this] { guard([this] { cxTextEdit1KeyEnter(); }); });

    layout->addWidget(new QLabel(QStringLiteral("会员卡号："), area), 0, 2, Qt::AlignRight);
    m_vipCode = new QLineEdit(area);
    m_vipCode->setObjectName(QStringLiteral("bEditvip_code"));
    QAction *pick = m_vipCode->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                         QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("bEditvip_codeButton"));
    connect(pick, &QAction::triggered, this,
            [this] { guard([this] { bEditvip_codePropertiesButtonClick(); }); });
    // The code is looked up once it is entered, not at every key.
    connect(m_vipCode, &QLineEdit::editingFinished, this,
            [this] { guard([this] { bEditvip_codePropertiesChange(); }); });
    layout->addWidget(m_vipCode, 0, 3);
    m_vipName = valueLabel(layout, area, 0, 4, QStringLiteral("会员名称："), QStringLiteral("Lvip_name"));
    m_vipType =
        valueLabel(layout, area, 1, 0, QStringLiteral("会员类别："), QStringLiteral("Lviptype_name"));
    m_integralTax = valueLabel(layout, area, 1, 2, QStringLiteral("积分系数："),
                               QStringLiteral("Lintegral_tax"), QStringLiteral("0.00"));
    m_discountTax = valueLabel(layout, area, 1, 4, QStringLiteral("折扣系数："),
                               QStringLiteral("Ldiscount_tax"), QStringLiteral("0.00"));
    // Columns 0 to 5 hold the three pairs; the empty column 6 takes the spare width and keeps the
    // pairs together on the left.
    layout->setColumnStretch(6, 1);
}

void TfrmPos::buildLinesGrid()
{
    DataGrid *view = grid();
    const struct
    {
        const char *field;
        const char *caption;
        int width;
        const char *format;
    } columns[] = {
        {"seq", "序号", 40, ""},
        {"commodity_code", "商品代码", 100, ""},
        {"bar", "商品条码", 110, ""},
        {"goods_name", "商品名称", 180, ""},
        {"style", "款式", 60, ""},
        {"color", "颜色", 60, ""},
        {"sales_price", "售价", 70, "0.00"},
        {"dis_price", "单件折扣", 70, "0.00"},
        {"sales_num", "数量", 60, "0.##"},
        {"sum_money", "小计", 80, "0.00"},
    };
    // Field names are plain ASCII, but the captions are Chinese and must be read as UTF-8;
    // fromLatin1 would garble them.
    for (const auto &c : columns) {
        const QString field = QString::fromLatin1(c.field);
        const int column = view->addColumn(field, QString::fromUtf8(c.caption), c.width);
        if (*c.format)
            view->setColumnDisplayFormat(column, QString::fromLatin1(c.format));
        // Code, discount per piece and quantity can be typed. The price, the names and the line
        // sum stay read-only.
        view->setColumnReadOnly(column, field != commodityCode && field != disPrice && field != salesNum);
    }
    codeColumn(commodityCode, [this](int row) { commodityCodeButtonClick(row); }, [this] { commodityCodeTyped(); });
    // Enter leads the keyboard through a sale: from the code to the quantity, and from the
    // quantity to the code of a new line. On a stored sale the new line is refused by
    // m_LBNewItemClick.
    view->setEnterHandler([this](int, const QString &field) {
        if (field == commodityCode) {
            grid()->focusField(salesNum);
            return true;
        }
        if (field == salesNum) {
            m_LBNewItemClick();
            grid()->focusField(commodityCode);
            return true;
        }
        return false;
    });
    // Loading, adding, removing and editing lines all end in the same recalculation over the whole
    // set, so no running total has to be kept in step.
    connect(q_detail, &SqlDataSet::reset, this, &TfrmPos::refreshLineTotals);
    connect(q_detail, &SqlDataSet::rowInserted, this, &TfrmPos::refreshLineTotals);
    connect(q_detail, &SqlDataSet::rowRemoved, this, &TfrmPos::refreshLineTotals);
    connect(q_detail, &SqlDataSet::valueChanged, this, &TfrmPos::refreshLineTotals);
}

void TfrmPos::buildPaymentsArea()
{
    QWidget *area = footerArea();
    auto *layout = new QHBoxLayout(area);
    layout->setContentsMargins(4, 0, 4, 0);

    auto *totals = new QWidget(area);
    auto *figures = new QGridLayout(totals);
    m_sumMoney = valueLabel(figures, totals, 0, 0, QStringLiteral("合计："), QStringLiteral("Lsum_money"),
                            QStringLiteral("0.00"));
    m_payMoney = valueLabel(figures, totals, 1, 0, QStringLiteral("支付："), QStringLiteral("Lpay_money"),
                            QStringLiteral("0.00"));
    m_refundMoney = valueLabel(figures, totals, 2, 0, QStringLiteral("找回："),
                               QStringLiteral("Lrefund_money"), QStringLiteral("0.00"));
    m_integral = valueLabel(figures, totals, 3, 0, QStringLiteral("本单积分："), QStringLiteral("Lintegral"),
                            QStringLiteral("0.00"));
    // The four figures are enlarged relative to the window's own font: 9 points become 14.4.
    for (QLabel *label : {m_sumMoney, m_payMoney, m_refundMoney, m_integral}) {
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() * 1.6);
        font.setBold(true);
        label->setFont(font);
    }
    layout->addWidget(totals);

    auto *payments = new QWidget(area);
    auto *column = new QVBoxLayout(payments);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral(" 支付方式"), payments));
    m_payGrid = new DataGrid(payments);
    m_payGrid->setObjectName(QStringLiteral("cxGrid2DBTableView1"));
    m_payGrid->setDataSet(q_sales_pay);
    m_payGrid->addColumn(payId, QStringLiteral("付款代码"), 70);
    // The name is read-only because it is looked up from the payment code through q_pay.
    // paymentsComplete relies on it: a code without a type leaves the name null.
    const int name = m_payGrid->addColumn(QStringLiteral("pay_name"), QStringLiteral("收款项目"), 120);
    m_payGrid->setColumnReadOnly(name, true);
    const int amount = m_payGrid->addColumn(payMoney, QStringLiteral("金额"), 90);
    m_payGrid->setColumnDisplayFormat(amount, QStringLiteral("0.00"));
    m_payGrid->setMinimumHeight(130);
    column->addWidget(m_payGrid);
    // The grid's navigator: the first payment row is appended here, the next ones also by Enter.
    auto *navigator = new QToolBar(payments);
    navigator->setObjectName(QStringLiteral("cxGrid2Navigator"));
    QAction *append = navigator->addAction(style()->standardIcon(QStyle::SP_FileDialogNewFolder), QString());
    append->setObjectName(QStringLiteral("cxGrid2NavigatorAppend"));
    append->setToolTip(QStringLiteral("添加"));
    // The read-only state of the grid does not stop this button, since it works on the dataset
    // directly; hence the check for a stored sale.
    connect(append, &QAction::triggered, this, [this] {
        guard([this] {
            if (refusedAsStored())
                return;
            q_sales_pay->append();
            m_payGrid->setFocus();
            m_payGrid->focusField(payId);
        });
    });
    QAction *remove = navigator->addAction(style()->standardIcon(QStyle::SP_TrashIcon), QString());
    remove->setObjectName(QStringLiteral("cxGrid2NavigatorDelete"));
    remove->setToolTip(QStringLiteral("删除"));
    connect(remove, &QAction::triggered, this, [this] {
        guard([this] {
            if (q_sales_pay->isEmpty() || refusedAsStored())
                return;
            q_sales_pay->remove();
        });
    });
    column->addWidget(navigator);
    layout->addWidget(payments, 1);

    // Enter goes from the payment code to the amount and from there to a fresh row. After the last
    // payment this leaves a blank row behind, which paymentsComplete lets pass.
    m_payGrid->setEnterHandler([this](int, const QString &field) {
        if (field == payId) {
            m_payGrid->focusField(payMoney);
            return true;
        }
        if (field == payMoney) {
            // Returns true although nothing was appended: the refusal has already answered the
            // key.
            if (refusedAsStored())
                return true;
            q_sales_pay->append();
            m_payGrid->focusField(payId);
            return true;
        }
        return false;
    });
    // A new payment takes its sales_id from the number box as it stands at that moment, as
    // newDetailRow does for the goods lines.
    connect(q_sales_pay, &SqlDataSet::newRecord, this,
            [this] { guard([this] { q_sales_pay->setValue(salesId, m_number->text()); }); });
    connect(q_sales_pay, &SqlDataSet::reset, this, &TfrmPos::refreshPaid);
    connect(q_sales_pay, &SqlDataSet::rowInserted, this, &TfrmPos::refreshPaid);
    connect(q_sales_pay, &SqlDataSet::rowRemoved, this, &TfrmPos::refreshPaid);
    connect(q_sales_pay, &SqlDataSet::valueChanged, this, &TfrmPos::refreshPaid);
}

std::unique_ptr<DocumentService> TfrmPos::createService()
{
    return std::make_unique<CounterSaleService>(kind(), Session::database(), getempname());
}

void TfrmPos::openLookups()
{
    // The payments' type names are looked up in it from the first sale on.
    q_pay->close();
    q_pay->setConnectionName(getdbconn());
    q_pay->open();
    // The suffixes "up" and "down" tell the two grids' column settings apart; m_LBTColClick must
    // use the same ones.
    myGridColumns(grid(), objectName() + QStringLiteral("up"));
    myGridColumns(m_payGrid, objectName() + QStringLiteral("down"));
}

// The payment types are read again for each sale, and before myOpen, because the payments opened
// there find their names in q_pay. Opening a sale in this window should go through here rather
// than through myOpen alone.
void TfrmPos::myOpenSales()
{
    q_pay->close();
    q_pay->setConnectionName(getdbconn());
    q_pay->open();
    myOpen();
}

void TfrmPos::documentOpened()
{
    // A master row present right after opening means the sale exists in the database. The flag is
    // set here and nowhere else, so the master row that saving appends does not make the sale
    // count as stored.
    m_stored = q_master->isOpen() && !q_master->isEmpty();
    // A stored sale is shown as it was settled.
    grid()->setReadOnly(m_stored);
    m_payGrid->setReadOnly(m_stored);
    refreshLineTotals();
    refreshPaid();
}

// Asks and answers in one: true means the user has already been told, and the caller must return
// without changing anything.
bool TfrmPos::refusedAsStored()
{
    if (!m_stored)
        return false;
    refuse(stored);
    return true;
}

void TfrmPos::newDetailRow()
{
    q_detail->setValue(salesId, m_number->text());
    q_detail->setValue(QStringLiteral("seq"), q_detail->recordCount());
}

void TfrmPos::refreshLineTotals()
{
    const Amount total = CounterSale::linesTotal(*q_detail);
    m_sumMoney->setText(CounterSale::money(total));
    // Points follow from the total before payment: 150.00 at a rate of 0.5 earns 75.00. The rate
    // is that of the member last looked up.
    m_integral->setText(CounterSale::money(CounterSale::times(total, m_member.pointsRate)));
}

void TfrmPos::refreshPaid()
{
    m_payMoney->setText(CounterSale::money(CounterSale::paymentsTotal(*q_sales_pay)));
}

// Replaces the current member, also when the card is unknown, so the rates of an earlier card do
// not linger. A blank code returns true, since a sale needs no member; an unknown one returns
// false, with a message if report is set.
bool TfrmPos::lookUpMember(bool report)
{
    const QString code = m_vipCode->text();
    // Remembered before the message box can open: the box takes the focus, which may make the
    // field report the end of editing again, and the same code would be looked up twice.
    m_lookedUpCode = code;
    m_member = CounterSale::member(Session::database(), code);
    m_vipName->setText(m_member.name);
    m_vipType->setText(m_member.typeName);
    m_integralTax->setText(rateText(m_member.pointsRate));
    m_discountTax->setText(rateText(m_member.discountRate));
    const bool known = m_member.found || code.trimmed().isEmpty();
    if (!known && report)
        MessageBox::error(this, noMember);
    return known;
}

void TfrmPos::bEditvip_codePropertiesChange()
{
    // Leaving the field without a change costs no query and repeats no message. Before the first
    // sale is open nothing is looked up.
    if (!q_master->isOpen() || m_vipCode->text() == m_lookedUpCode)
        return;
    lookUpMember(true);
}

void TfrmPos::bEditvip_codePropertiesButtonClick()
{
    TfrmVipCardSelected picker;
    picker.inheritButtons(*this);
    // One card: OK takes the card the cursor stands on.
    picker.setSelectMode(QStringLiteral("single"));
    if (picker.exec() != QDialog::Accepted)
        return;
    const SqlDataSet *cards = picker.mainQuery();
    if (!cards->isOpen() || cards->isEmpty())
        return;
    // setText does not emit editingFinished, so the lookup has to be called by hand afterwards.
    m_vipCode->setText(cards->value(QStringLiteral("vip_code")).toString());
    bEditvip_codePropertiesChange();
}

// The member goes first: reopening recalculates the points, which must no longer use the last
// customer's rate. clear() emits no editingFinished, hence the direct lookup, without a message.
void TfrmPos::m_LBNewClick()
{
    m_vipCode->clear();
    lookUpMember(false);
    FDocID.clear();
    myOpenSales();
}

void TfrmPos::m_LBNewItemClick()
{
    if (refusedAsStored())
        return;
    DocumentWindow::m_LBNewItemClick();
}

void TfrmPos::m_LBDelItemClick()
{
    if (q_detail->isEmpty() || refusedAsStored())
        return;
    q_detail->remove();
}

void TfrmPos::m_LBTColClick()
{
    // focusWidget names the child of this window that last had the focus. The grid may hold it
    // through an inner editor, so its descendants count too; anything outside the payments grid
    // means the goods lines.
    QWidget *focus = focusWidget();
    const bool payments = focus && (focus == m_payGrid || m_payGrid->isAncestorOf(focus));
    if (payments)
        UGridColumns(m_payGrid, objectName() + QStringLiteral("down"));
    else
        UGridColumns(grid(), objectName() + QStringLiteral("up"));
}

// Order matters here. Reopening refreshes the total and paid labels, and the change is worked out
// from them: 100.00 paid on 86.50 shows 13.50. The member comes from the stored vip_id, and a
// number without a sale empties the card.
void TfrmPos::cxTextEdit1KeyEnter()
{
    FDocID = m_number->text();
    myOpenSales();
    const Amount total = Amount::of(m_sumMoney->text());
    const Amount paid = Amount::of(m_payMoney->text());
    m_refundMoney->setText(CounterSale::money(paid - total));
    m_vipCode->setText(q_master->isEmpty() ? QString()
                                           : q_master->value(QStringLiteral("vip_id")).toString());
    lookUpMember(true);
    // The points stored with the sale replace the calculated ones: reopening worked them out with
    // the rate of the member entered before.
    m_integral->setText(CounterSale::money(
        Amount::of(q_master->isEmpty() ? QVariant() : q_master->value(QStringLiteral("integral")))));
}

// A stored sale is passed over silently here, where the buttons refuse with a message.
void TfrmPos::commodityCodeTyped()
{
    if (q_detail->isEmpty() || m_stored)
        return;
    // Posts the edit first, so that the value read next is the code just typed.
    q_detail->post();
    const QString code = q_detail->value(commodityCode).toString();
    if (code.isEmpty())
        return;
    bool found = false;
    QVariantMap commodity = firstRow(CounterSale::commoditySql(), {{QStringLiteral("code"), code}}, &found);
    // A typed code starts with one piece. Its discount is price times the member's rate, so 200.00
    // at 0.1 gives 20.00 per piece.
    commodity.insert(salesNum, 1);
    commodity.insert(
        disPrice,
        CounterSale::times(Amount::of(commodity.value(salesPrice)), m_member.discountRate).toVariant());
    fillDetailRow(commodity);
    if (!found) {
        MessageBox::error(this, QStringLiteral("此商品不存在！"));
        return;
    }
    grid()->focusField(salesNum);
}

void TfrmPos::commodityCodeButtonClick(int row)
{
    if (refusedAsStored())
        return;
    TfrmCommoditySelected picker;
    picker.inheritButtons(*this);
    // Replaces the picker's query. The left joins keep goods without a group or brand in the list,
    // while goods or commodities whose state is not 0 are left out.
    picker.mainQuery()->setSql(QStringLiteral(
        "select 0 as selected,zu_goods.goods_code,zu_goods.goods_name,zu_goods.norms,zu_goods.units,"
        "zu_goods.group_id,zu_goods_group.group_name,zu_brand.brand_name,zu_commodity.stock,"
        "zu_commodity.commodity_code,zu_commodity.bar,zu_commodity.style,zu_commodity.color,"
        "zu_commodity.cost_price,zu_commodity.sales_price,zu_commodity.last_cost_price,"
        "zu_commodity.stock_money,zu_commodity.num_iid,zu_commodity.sku_id "
        "from zu_commodity inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
        "left join zu_goods_group on zu_goods_group.group_id=zu_goods.group_id "
        "left join zu_brand on zu_brand.brand_id=zu_goods.brand_id "
        "where zu_goods.state=0 and zu_commodity.state=0"));
    if (picker.exec() != QDialog::Accepted)
        return;
    // Works on a copy of the chosen rows, so the discount can be added to each before they become
    // lines.
    QList<QVariantMap> chosen = picker.chosenRows();
    // Each line takes the discount of the member entered now.
    for (QVariantMap &row : chosen)
        row.insert(disPrice,
                   CounterSale::times(Amount::of(row.value(salesPrice)), m_member.discountRate).toVariant());
    takePickedRows(row, chosen, commodityCode, {{salesNum, 1}}, false);
}

// A row with neither a code nor an amount is ignored. As soon as it has one of them, the looked-up
// name must exist: an amount of 50.00 without a code is refused, and so is a code that q_pay does
// not know.
bool TfrmPos::paymentsComplete()
{
    for (int row = 0; row < q_sales_pay->recordCount(); ++row) {
        const QVariant type = q_sales_pay->valueAt(row, payId);
        const bool holds = !type.toString().trimmed().isEmpty() ||
                           !Amount::of(q_sales_pay->valueAt(row, payMoney)).isZero();
        if (holds && q_sales_pay->valueAt(row, QStringLiteral("pay_name")).isNull()) {
            // Makes the offending row current before the message, so the cursor then lands on its
            // payment code.
            q_sales_pay->setCurrentRow(row);
            refuse(QStringLiteral("【收款项目】不能为空！"));
            m_payGrid->focusField(payId);
            return false;
        }
    }
    return true;
}

void TfrmPos::m_LBSaveClick()
{
    // A cell still being edited is not yet part of the set; without posting, the checks and sums
    // below would miss the last quantity or amount typed.
    if (q_detail->state() != SqlDataSet::State::Browse)
        q_detail->post();
    if (q_sales_pay->state() != SqlDataSet::State::Browse)
        q_sales_pay->post();
    // Lines without a code do not count, so the blank line that Enter leaves after the last
    // quantity cannot make an empty sale look filled.
    int lines = 0;
    for (int row = 0; row < q_detail->recordCount(); ++row) {
        if (!q_detail->valueAt(row, commodityCode).toString().trimmed().isEmpty())
            ++lines;
    }
    if (lines == 0) {
        refuse(QStringLiteral("无商品销售数据，不用结帐！"));
        return;
    }
    if (refusedAsStored())
        return;
    // The card is read again: one disabled meanwhile earns nothing on this sale.
    if (!lookUpMember(true))
        return;
    if (!paymentsComplete())
        return;
    // Taken from the sets, not from the labels, and kept in locals because the reopening after the
    // save refreshes the labels.
    const Amount total = CounterSale::linesTotal(*q_detail);
    const Amount paid = CounterSale::paymentsTotal(*q_sales_pay);
    // Nothing is numbered or written for a sale that is not paid in full.
    if (CounterSale::cents(total).units() > CounterSale::cents(paid).units()) {
        refuse(QStringLiteral("付款金额不足"));
        return;
    }
    // Has to be worked out before lookUpMember(false) below drops the member and the rate.
    const Amount points = CounterSale::times(total, m_member.pointsRate);
    // A second try after a refused save can find the row already there; it is then filled again
    // instead of a second one being added.
    if (q_master->isEmpty())
        q_master->append();
    // Blanks name no member: stored as no member, not as a card the booking would look for.
    const QString code = m_vipCode->text();
    q_master->setValue(QStringLiteral("vip_id"), code.trimmed().isEmpty() ? QString() : code);
    q_master->setValue(QStringLiteral("input_ren"), getempname());
    // Cuts the time to whole seconds: 12:30:15.750 is stored as 12:30:15.
    QDateTime now = QDateTime::currentDateTime();
    q_master->setValue(QStringLiteral("input_time"), now.addMSecs(-now.time().msec()));
    q_master->setValue(QStringLiteral("dis_money"), CounterSale::linesDiscount(*q_detail).toVariant());
    q_master->setValue(QStringLiteral("integral"), points.toVariant());
    QString id;
    try {
        id = service().save(*q_master, detailSets());
    } catch (const DocumentRefusal &refusal) {
        refuse(refusal.message(), refusal.editor());
        return;
    }
    // A database failure (zu_audit_sales' refusal included) passes to the handler's guard: its
    // box, and the sale stays on screen without a number.
    m_number->setText(id);
    myOpenSales();
    // Puts the settled sale's figures back after the reopening, so that the change due can still
    // be read while the next sale is begun.
    m_sumMoney->setText(CounterSale::money(total));
    m_payMoney->setText(CounterSale::money(paid));
    m_refundMoney->setText(CounterSale::money(paid - total));
    // Clears the card together with the rates, so the next customer does not get this one's
    // discount.
    m_vipCode->clear();
    lookUpMember(false);
    m_integral->setText(CounterSale::money(points));
}

// The toolbar uses three combinations: both false prints, preview shows the report, design opens
// its template. The payments go along as an additional set beside master and lines.
void TfrmPos::print(bool preview, bool design)
{
    myRMReport(getSelfPath() + kind().printTemplate, q_master, q_detail, preview, design, q_sales_pay);
}
