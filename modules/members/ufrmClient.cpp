/*
 * Shows one customer's card, purchases, redemptions and service statistics, all looked up by a
 * single key. The constructor sets up four data sets before build() ties them to the card fields
 * and three grids. A change of the key field, typed or picked, runs keyChanged, which hands the
 * key to the four queries, runs them and fills the card through showCard. The first showing runs
 * FormShow, which sets up the grid columns and queries the card only. The toolbar's export, print
 * and column commands act on whichever grid has the focus.
 */
#include "modules/members/ufrmClient.h"

#include "common/MessageBox.h"
#include "dialogs/ufrmVipCardSelected.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/WindowToolbar.h"
#include "framework/grid/uUtil.h"
#include "modules/members/ClientProfile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>

namespace {

// Constructed when the module is loaded, which makes the window known by its class name; nothing
// else here needs to refer to the object.
const WindowClassRegistration registration(QStringLiteral("TfrmClient"), [] { return new TfrmClient; },
                                           QStringLiteral("客户资信管理"));

QString field(const char *name)
{
    return QString::fromLatin1(name);
}

struct GridColumn
{
    const char *caption;
    const char *field;
    int width;
};

// Columns are added in list order and made read-only one by one, as this window only displays.
// Captions are Chinese and so decoded as UTF-8, while field and object names are plain ASCII.
DataGrid *makeGrid(QWidget *parent, const char *name, SqlDataSet *rows, std::initializer_list<GridColumn> columns)
{
    auto *grid = new DataGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setDataSet(rows);
    for (const GridColumn &c : columns) {
        const int column = grid->addColumn(field(c.field), QString::fromUtf8(c.caption), c.width);
        grid->setColumnReadOnly(column, true);
    }
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    return grid;
}

} // namespace

TfrmClient::TfrmClient(QWidget *parent) : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmClient"));
    setWindowTitle(QStringLiteral("客户资信管理"));
    // The data sets are children of the window and are deleted with it. They must exist before
    // build(), which sets display formats on q_card and hands the others to the grids.
    q_card = new SqlDataSet(this);
    q_card->setObjectName(QStringLiteral("q_card"));
    ClientProfile::prepareCard(*q_card);
    q_trade = new SqlDataSet(this);
    q_trade->setObjectName(QStringLiteral("q_trade"));
    ClientProfile::preparePurchases(*q_trade);
    q_trade->setDisplayFormat(field("total_fee"), QStringLiteral("0.00"));
    q_vipswap = new SqlDataSet(this);
    q_vipswap->setObjectName(QStringLiteral("q_vipswap"));
    ClientProfile::prepareRedemptions(*q_vipswap);
    q_chatpeer = new SqlDataSet(this);
    q_chatpeer->setObjectName(QStringLiteral("q_chatpeer"));
    ClientProfile::prepareChats(*q_chatpeer);
    q_chatpeer->setDisplayFormat(field("service_date"), QStringLiteral("yyyy-MM-dd"));
    // Held as a member that redemptionDoubleClick calls with the document number. The form is
    // created by class name, so its header is not needed here; if it can't be created, the reason
    // is shown and nothing opens.
    openRedemption = [](TfrmClient &self, const QString &number) {
        QString reason;
        auto *form = ClassRegistry::instance().create<TfrmBase>(QStringLiteral("TfrmVipSwap"), &reason);
        if (!form) {
            MessageBox::error(&self, reason);
            return;
        }
        form->inheritButtons(self);
        form->myShowWin(true, number); // frees the window when it closes
    };
    build();
    resize(1100, 720);
}

void TfrmClient::build()
{
    QToolBar *toolbar = WindowToolbar::create(this, QStringLiteral("菜单"), 24);
    WindowToolbar::Look look;
    look.takesFocus = false; // the grid keeps the focus the buttons act on
    WindowToolbar::addButtons(toolbar, this,
                              {
                                  {"lbrefresh", "刷新", QStyle::SP_BrowserReload, [this] { refreshClick(); }},
                                  {"lbexcel", "导出Excel", QStyle::SP_DriveFDIcon, [this] { excelClick(); }},
                                  {"lbprint", "打印", QStyle::SP_FileIcon, [this] { printClick(false); }},
                                  {"lbpreview", "打印预览", QStyle::SP_FileDialogInfoView, [this] { printClick(true); }},
                                  {"lbcoldef", "表格列自定义", QStyle::SP_FileDialogListView, [this] { columnsClick(); }},
                                  {"lbexit", "关闭", QStyle::SP_DialogCloseButton, [this] { close(); }},
                              },
                              look);

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("搜索关键字："), this));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("findtext"));
    m_search->setMaximumWidth(220);
    searchRow->addWidget(m_search);
    searchRow->addStretch(1);

    auto *card = new QGroupBox(QStringLiteral("会员资料"), this);
    card->setObjectName(QStringLiteral("cxGroupBox1"));
    auto *cardLayout = new QGridLayout(card);
    m_key = new QLineEdit(card);
    m_key->setObjectName(QStringLiteral("cxButtonEdit1"));
    QAction *pick = m_key->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("cxButtonEdit1Button"));
    connect(pick, &QAction::triggered, this, [this] { guard([this] { pickClick(); }); });
    // Fires for typed and for programmatic changes alike, so pickClick only has to set the text to
    // load a customer.
    connect(m_key, &QLineEdit::textChanged, this, [this] { guard([this] { keyChanged(); }); });
    cardLayout->addWidget(new QLabel(QStringLiteral("会员ID："), card), 0, 0);
    cardLayout->addWidget(m_key, 0, 1);
    const struct
    {
        const char *name;
        const char *label;
        const char *field;
        const char *format;
    } shown[] = {{"cxDBTextEdit1", "会员名称：", "vip_name", ""},
                 {"cxDBTextEdit2", "会员类别：", "viptype_name", ""},
                 {"cxDBTextEdit3", "证件号：", "card", ""},
                 {"cxDBTextEdit4", "剩余积分：", "sy_integral", "0.##"},
                 {"cxDBTextEdit5", "已兑换积分：", "swap_integral", "0.##"},
                 {"cxDBTextEdit6", "总积分：", "integral", "0.##"},
                 {"cxDBTextEdit7", "销费金额：", "sales_money", "0.00"},
                 {"cxDBTextEdit8", "折让金额：", "dis_money", "0.00"},
                 {"cxDBTextEdit9", "积分系数：", "integral_tax", "0.00"},
                 {"cxDBTextEdit10", "折扣系数：", "discount_tax", "0.00"},
                 {"cxDBTextEdit11", "性别：", "sex", ""},
                 {"cxDBTextEdit12", "会员生日：", "birthday", ""},
                 {"cxDBTextEdit13", "手机：", "mobile", ""},
                 {"cxDBTextEdit14", "电话：", "phone", ""},
                 {"cxDBTextEdit15", "E-Mail：", "email", ""},
                 {"cxDBTextEdit16", "地址：", "address", ""},
                 {"cxDBTextEdit17", "备注：", "memo", ""},
                 {"cxDBTextEdit18", "状态：", "state_name", ""}};
    // Cell 0 is taken by the key field, so counting starts at 1. Four pairs of label and edit fit
    // in a row: at = 5 gives row 1, columns 2 and 3.
    int at = 1;
    for (const auto &s : shown) {
        auto *edit = new QLineEdit(card);
        edit->setObjectName(field(s.name));
        edit->setReadOnly(true);
        if (*s.format)
            q_card->setDisplayFormat(field(s.field), field(s.format));
        const int row = at / 4;
        const int col = (at % 4) * 2;
        cardLayout->addWidget(new QLabel(QString::fromUtf8(s.label), card), row, col);
        cardLayout->addWidget(edit, row, col + 1);
        // showCard fills the edits from this list, so a new field needs just its entry in the
        // table above.
        m_cardFields.append({edit, field(s.field)});
        ++at;
    }
    auto *boxes = new QHBoxLayout;
    for (const auto &[name, text, f] : {std::tuple{"cxDBCheckBox1", "积分", "isintegral"},
                                        std::tuple{"cxDBCheckBox2", "折扣", "isdiscount"}}) {
        auto *box = new QCheckBox(QString::fromUtf8(text), card);
        box->setObjectName(field(name));
        // A check box has no read-only state, so it is disabled instead; showCard can still set
        // it.
        box->setEnabled(false);
        boxes->addWidget(box);
        m_cardBoxes.append({box, field(f)});
    }
    boxes->addStretch(1);
    // After the 18 fields at is 19, so the boxes go to row 19 / 4 + 1 = 5, below the last field in
    // row 4, across all 8 columns.
    cardLayout->addLayout(boxes, at / 4 + 1, 0, 1, 8);

    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("cxPageControl1"));
    m_purchases = makeGrid(pages, "cxGrid2", q_trade,
                           {{"订单号", "tid", 120},          {"宝贝代码", "num_iid", 110}, {"宝贝名称", "title", 200},
                            {"数量", "num", 50},             {"金额", "total_fee", 80},   {"付款时间", "pay_time", 140},
                            {"交易状态", "status_name", 100}, {"收货人", "receiver_name", 90},
                            {"联系电话", "receiver_mobile", 110}});
    m_redemptions = makeGrid(pages, "cxGrid1", q_vipswap,
                             {{"兑换单号", "vipswap_id", 110}, {"总换前积分", "vip_integral", 90},
                              {"兑换积分", "vipswap_integral", 80}, {"录入人", "input_ren", 80},
                              {"录入时间", "input_time", 140}, {"审核人", "audit_ren", 80},
                              {"审核时间", "audit_time", 140}, {"备注", "memo", 160}});
    m_chats = makeGrid(pages, "cxGrid3", q_chatpeer,
                       {{"客服人员", "service_id", 140}, {"服务日期", "service_date", 100},
                        {"回复句数", "sentence_len", 80}, {"回复字数", "char_len", 80}});
    pages->addTab(m_purchases, QStringLiteral("销费记录"));
    pages->addTab(m_redemptions, QStringLiteral("积分兑换记录"));
    pages->addTab(m_chats, QStringLiteral("客服记录"));
    connect(m_redemptions, &DataGrid::rowDoubleClicked, this,
            [this] { guard([this] { redemptionDoubleClick(); }); });
    // One search text goes to all three grids, also to those on the pages not in front.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        for (DataGrid *grid : {m_purchases, m_redemptions, m_chats})
            grid->setSearchText(text.trimmed());
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(toolbar);
    layout->addLayout(searchRow);
    layout->addWidget(card);
    layout->addWidget(pages, 1);
}

// Qt sends a show event each time the window reappears, but FormShow is to run once. The flag is
// set first, so another show event during FormShow does not start it again.
void TfrmClient::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    guard([this] { FormShow(); });
}

void TfrmClient::FormShow()
{
    myButtonVisible();
    // The purchases and redemptions are kept under each other's keys, as the layouts always were.
    myGridColumns(m_purchases, objectName() + QStringLiteral("q_vipswap"));
    myGridColumns(m_redemptions, objectName() + QStringLiteral("q_trade"));
    myGridColumns(m_chats, objectName() + QStringLiteral("q_chatpeer"));
    // Opens the card with whatever key is present; the other three queries are left to keyChanged.
    q_card->setParam(QStringLiteral("vip_code"), m_key->text().trimmed());
    myQuery(q_card, q_card->sql());
    showCard();
}

// The same trimmed key goes in under three parameter names, so it may find a card, platform orders
// or both. All parameters are set before the first query runs. Each change of the text counts, so
// typing a six-character key runs this six times.
void TfrmClient::keyChanged()
{
    const QString key = m_key->text().trimmed();
    q_card->setParam(QStringLiteral("vip_code"), key);
    q_trade->setParam(QStringLiteral("key"), key);
    q_vipswap->setParam(QStringLiteral("vip_code"), key);
    q_chatpeer->setParam(QStringLiteral("buyer_nick"), key);
    myQuery(q_card, q_card->sql());
    showCard();
    myQuery(q_trade, q_trade->sql());
    myQuery(q_vipswap, q_vipswap->sql());
    myQuery(q_chatpeer, q_chatpeer->sql());
}

// Without a card row the fields are emptied and the boxes cleared, so nothing of the previous
// customer remains. A column that the query lacks has a negative index and shows as empty.
void TfrmClient::showCard()
{
    const bool found = q_card->isOpen() && !q_card->isEmpty();
    for (const auto &[edit, name] : std::as_const(m_cardFields)) {
        const int index = q_card->fieldIndex(name);
        edit->setText(found && index >= 0 ? q_card->displayText(q_card->currentRow(), index) : QString());
    }
    for (const auto &[box, name] : std::as_const(m_cardBoxes))
        box->setChecked(found && q_card->value(name).toInt() != 0);
}

// Only the first chosen row counts. Setting the text triggers keyChanged; if it equals the present
// text, Qt sends no signal and nothing is queried again.
void TfrmClient::pickClick()
{
    TfrmVipCardSelected picker;
    picker.inheritButtons(*this);
    if (picker.exec() != QDialog::Accepted)
        return;
    const QList<QVariantMap> chosen = picker.chosenRows();
    if (!chosen.isEmpty())
        m_key->setText(chosen.first().value(QStringLiteral("vip_code")).toString());
}

// Reads the card alone again, with the vip_code set last; the three lists keep their rows.
void TfrmClient::refreshClick()
{
    myQuery(q_card, q_card->sql());
    showCard();
}

// The focus may sit on a child inside the grid, hence the ancestor test. With the focus elsewhere,
// as in the search field, the result is null and the toolbar commands do nothing. The layout key
// is written only when a grid is found and the caller asked for it.
DataGrid *TfrmClient::focusedGrid(QString *key) const
{
    const QWidget *focus = QApplication::focusWidget();
    // These keys must stay equal to those in FormShow, so that columnsClick works on the same
    // layout that was applied when the window opened.
    const struct
    {
        DataGrid *grid;
        const char *key;
    } grids[] = {{m_purchases, "q_vipswap"}, {m_redemptions, "q_trade"}, {m_chats, "q_chatpeer"}};
    for (const auto &g : grids) {
        if (focus && (focus == g.grid || g.grid->isAncestorOf(focus))) {
            if (key)
                *key = objectName() + field(g.key);
            return g.grid;
        }
    }
    return nullptr;
}

void TfrmClient::excelClick()
{
    if (DataGrid *grid = focusedGrid())
        myExportGrid4ToExcel(grid);
}

void TfrmClient::printClick(bool preview)
{
    DataGrid *grid = focusedGrid();
    if (!grid)
        return;
    if (preview)
        myGridPreview(grid);
    else
        myGridPrint(grid);
}

void TfrmClient::columnsClick()
{
    QString key;
    if (DataGrid *grid = focusedGrid(&key))
        UGridColumns(grid, key);
}

// Stops when there is no row, since there would be no document number to pass on.
void TfrmClient::redemptionDoubleClick()
{
    if (!q_vipswap->isOpen() || q_vipswap->isEmpty())
        return;
    openRedemption(*this, q_vipswap->value(QStringLiteral("vipswap_id")).toString());
}
