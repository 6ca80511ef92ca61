/*
 * Edits a document that exchanges a member's points for gifts: the header names the card and the
 * points, the rows the commodities and quantities. Values typed in the header or grid go into
 * q_master or q_detail, and the handlers here check them there and correct the data set. A card
 * code fills in the member's name, type and remaining points, and rows can be added once card and
 * points are present. After the first row the card is fixed; FOldVipCode holds the last accepted
 * code, to detect a change and to undo it.
 */
#include "modules/members/ufrmVipSwap.h"

#include "common/MessageBox.h"
#include "dialogs/ufrmCommoditySelected.h"
#include "dialogs/ufrmVipCardSelected.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/GridColumns.h"
#include "framework/document/DocumentHeader.h"
#include "framework/editors/FieldLineEdit.h"
#include "framework/editors/FieldNumberEdit.h"
#include "modules/members/VipSwapCard.h"
#include "modules/members/VipSwapDocument.h"

#include <QLabel>

#include <cmath>

namespace {

const WindowClassRegistration registration(
    QStringLiteral("TfrmVipSwap"), [] { return new TfrmVipSwap; }, QStringLiteral("会员积分换礼"));

// Named once because the header creates the editors under these names and the refusals must point
// to the same ones.
const QString vipEditor = QStringLiteral("cxDBButtonEdit1");
const QString pointsEditor = QStringLiteral("cxDBTextEdit2");

// Enabled commodities of enabled goods: with a brand for a typed code, every one for the picker.
const QString giftColumns = QStringLiteral(
    "zu_commodity.commodity_code,zu_commodity.bar,zu_commodity.cost_price,zu_commodity.sales_price,"
    "zu_commodity.sku_id,zu_commodity.stock,zu_commodity.style,zu_commodity.color,zu_goods.goods_name,"
    "zu_goods.units,zu_goods.num_iid,zu_brand.brand_name");

} // namespace

TfrmVipSwap::TfrmVipSwap(QWidget *parent)
    : DocumentWindow(VipSwapDocument::kind(), parent)
{
    setObjectName(QStringLiteral("frmVipSwap"));
    setWindowTitle(QStringLiteral("会员积分换礼"));
    // The data sets are prepared before the header and grid are built on their fields.
    VipSwapDocument::prepareMaster(*q_master);
    VipSwapDocument::prepareDetail(*q_detail);
    q_viptype = new SqlDataSet(this);
    q_viptype->setObjectName(QStringLiteral("q_viptype"));
    q_viptype->setSql(QStringLiteral("select type_id,viptype_name from zu_viptype"));
    // The master holds just type_id; the type's name is looked up in q_viptype and must be defined
    // before buildHeader shows it.
    q_master->addLookupField(QStringLiteral("viptype_name"), QStringLiteral("type_id"), q_viptype,
                             QStringLiteral("type_id"), QStringLiteral("viptype_name"));
    buildToolbar();
    buildHeader();
    buildGrid();
}

void TfrmVipSwap::buildHeader()
{
    m_header = new DocumentHeader(headerArea(), q_master, kind());
    m_header->editor(0, 0, QStringLiteral("兑换单号*："), QStringLiteral("cxDBTextEdit1"), QStringLiteral("vipswap_id"),
                     true);
    m_header->state(0, 4);
    FieldLineEdit *vipCode = m_header->editor(1, 0, QStringLiteral("VIP 会员*："), vipEditor, QStringLiteral("vip_code"));
    // Picking and typing a code end in the same check, as the button's handler calls the change
    // handler itself.
    DocumentHeader::codeEntry(
        this, vipCode, [this] { cxDBButtonEdit1PropertiesButtonClick(); },
        [this] { cxDBButtonEdit1PropertiesEditValueChanged(); });
    m_header->value(1, 2, QStringLiteral("会员名称："), QStringLiteral("lbVipName"),
                    m_header->text(QStringLiteral("vip_name")));
    m_header->value(2, 2, QStringLiteral("会员类型："), QStringLiteral("lbTypeName"),
                    m_header->text(QStringLiteral("viptype_name")));
    FieldLineEdit *points = m_header->editor(2, 0, QStringLiteral("兑换积分*："), pointsEditor,
                                             QStringLiteral("vipswap_integral"), false, new FieldNumberEdit(headerArea()));
    // Checked when editing ends, not on each key, so a half-typed number is not compared with the
    // remaining points.
    connect(points, &QLineEdit::editingFinished, this,
            [this] { guard([this] { cxDBTextEdit2PropertiesEditValueChanged(); }); });
    m_header
        ->value(3, 0, QStringLiteral("兑换前积分："), QStringLiteral("lbVipIntegral"),
                m_header->amount(QStringLiteral("vip_integral")))
        ->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    m_header->editor(3, 2, QStringLiteral("备　　注："), QStringLiteral("cxDBTextEdit3"), QStringLiteral("memo"));
    m_header->entry(4, 0);
    m_header->audit(4, 2);
}

void TfrmVipSwap::buildGrid()
{
    // The two fields named last, the code and the quantity, are the ones whose typed values are
    // handled below; the others describe the commodity or are computed.
    GridColumns::add(grid(),
                     {{"seq", "序号", 40, ""},
                      {"commodity_code", "商品代码", 90, ""},
                      {"bar", "商品条码", 100, ""},
                      {"goods_name", "商品名称", 160, ""},
                      {"vipswap_num", "兑换数量", 70, "0.##"},
                      {"cost_price", "兑换本成", 70, "0.00"},
                      {"sales_price", "售价", 70, "0.00"},
                      {"style", "款式", 60, ""},
                      {"color", "颜色", 60, ""},
                      {"sum_sales_price", "合计金额", 80, "0.00"},
                      {"stock", "实时库存", 70, "0.##"},
                      {"units", "单位", 40, ""},
                      {"brand_name", "品牌名称", 80, ""},
                      {"num_iid", "淘宝代码", 100, ""}},
                     {QStringLiteral("commodity_code"), QStringLiteral("vipswap_num")});
    grid()->setFooterSum(QStringLiteral("sum_sales_price"));
    codeColumn(
        QStringLiteral("commodity_code"), [this](int row) { cxGrid1DBTableView1commodity_codePropertiesButtonClick(row); },
        [this] { cxGrid1DBTableView1commodity_codePropertiesEditValueChanged(); });
    watchTypedField(QStringLiteral("vipswap_num"),
                    [this] { cxGrid1DBTableView1vipswap_numPropertiesEditValueChanged(); });
    // Together with the focus field of a typed code this makes a loop for the keyboard: code,
    // quantity, then code again.
    enterMovesOn(QStringLiteral("vipswap_num"), QStringLiteral("commodity_code"));
}

void TfrmVipSwap::openLookups()
{
    // Closed first so that reopening reads the types afresh, over the connection in use now.
    q_viptype->close();
    q_viptype->setConnectionName(getdbconn());
    q_viptype->open();
}

void TfrmVipSwap::documentOpened()
{
    // Takes the loaded code as the starting point; otherwise the first check after opening would
    // treat it as a change and, with rows present, refuse it.
    FOldVipCode = q_master->isEmpty() ? QString() : q_master->value(QStringLiteral("vip_code")).toString();
    m_header->refresh();
}

// Guards both ways of adding a row, typed and picked. The points are tested as text, so a typed 0
// passes while an untouched field is refused.
bool TfrmVipSwap::headerReadyForRows()
{
    const bool has = !q_master->isEmpty();
    if (!has || q_master->value(QStringLiteral("vip_code")).toString().trimmed().isEmpty()) {
        refuse(QStringLiteral("【会员】不能为空！"), vipEditor);
        return false;
    }
    if (q_master->value(QStringLiteral("vipswap_integral")).toString().trimmed().isEmpty()) {
        refuse(QStringLiteral("【兑换积分数】不能为空！"), pointsEditor);
        return false;
    }
    return true;
}

void TfrmVipSwap::cxDBButtonEdit1PropertiesEditValueChanged()
{
    if (!q_master->isOpen() || q_master->isEmpty() || shownState() == 2)
        return;
    const QString code = q_master->value(QStringLiteral("vip_code")).toString();
    // Leaving the editor without a change ends here, with no query and no message.
    if (code == FOldVipCode)
        return;
    // Rows already entered belong to the member on the header, so the old code is put back. This
    // happens before the message, so a check started while the box is open finds the codes equal
    // and stops.
    if (q_detail->recordCount() > 0) {
        q_master->setValue(QStringLiteral("vip_code"), FOldVipCode);
        MessageBox::error(this, QStringLiteral("添加明细后，不能更改再【会员信息】！"));
        return;
    }
    const VipSwapCard card = VipSwapCard::find(Session::database(), code);
    if (!card.found)
        MessageBox::error(this, QStringLiteral("没有此会员！"));
    // Also runs for an unknown card, so that the previous member's type, name and points do not
    // stay beside the new code; the name becomes null.
    q_master->setValue(QStringLiteral("type_id"), card.typeId);
    q_master->setValue(QStringLiteral("vip_name"), card.found ? QVariant(card.vipName) : QVariant());
    q_master->setValue(QStringLiteral("vip_integral"), card.remaining);
    // Remembered even for an unknown code, so the same code is not looked up and reported again.
    FOldVipCode = code;
}

void TfrmVipSwap::cxDBButtonEdit1PropertiesButtonClick()
{
    TfrmVipCardSelected picker;
    picker.inheritButtons(*this);
    if (picker.exec() != QDialog::Accepted)
        return;
    const QList<QVariantMap> chosen = picker.chosenRows();
    if (chosen.isEmpty())
        return;
    // One document has one member, so only the first chosen row counts. The explicit call then
    // applies the same rules as typing, including the refusal once rows exist.
    q_master->setValue(QStringLiteral("vip_code"), chosen.first().value(QStringLiteral("vip_code")));
    cxDBButtonEdit1PropertiesEditValueChanged();
}

void TfrmVipSwap::cxDBTextEdit2PropertiesEditValueChanged()
{
    if (!q_master->isOpen() || q_master->isEmpty())
        return;
    const QVariant typed = q_master->value(QStringLiteral("vipswap_integral"));
    // A blank is let through here; headerReadyForRows refuses it when a row is to be added.
    if (typed.toString().trimmed().isEmpty())
        return;
    const double remaining = q_master->value(QStringLiteral("vip_integral")).toDouble();
    // Compared with the points read when the card was entered. With 380 left, typing 500 brings
    // the message and the value from boundedPoints, while 380 itself is accepted.
    if (typed.toDouble() > remaining) {
        MessageBox::error(this, QStringLiteral("兑换积分大于剩余积分！"));
        q_master->setValue(QStringLiteral("vipswap_integral"),
                           VipSwapCard::boundedPoints(typed.toDouble(), remaining));
    }
}

void TfrmVipSwap::cxGrid1DBTableView1commodity_codePropertiesEditValueChanged()
{
    if (q_detail->isEmpty())
        return;
    // Posts first so that the checks and the lookup work on the typed code, not on a pending edit.
    q_detail->post();
    // An emptied code cell is left as it is.
    if (!headerReadyForRows() || q_detail->value(QStringLiteral("commodity_code")).toString().isEmpty())
        return;
    TypedCode entry;
    entry.codeField = QStringLiteral("commodity_code");
    entry.focusField = QStringLiteral("vipswap_num");
    entry.duplicateMessage = QStringLiteral("此商品已存在,不能重复！");
    // The typed text may be a commodity code or a bar code, and both the commodity and its goods
    // must have state 0. The sorting fixes which row comes first when several match, for instance
    // two commodities sharing a bar code.
    entry.lookup = [this](const QVariant &code, bool *found) {
        QVariantMap commodity = firstRow(
            QStringLiteral("select ") + giftColumns +
                QStringLiteral(
                    " from zu_commodity inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
                    "inner join zu_brand on zu_brand.brand_id=zu_goods.brand_id "
                    "where zu_goods.state=0 and zu_commodity.state=0 "
                    "and (zu_commodity.commodity_code=:code or zu_commodity.bar=:code) "
                    "order by zu_commodity.commodity_code"),
            {{QStringLiteral("code"), code}}, found);
        // One gift unless typed otherwise; no quantity for a code that names nothing.
        commodity.insert(QStringLiteral("vipswap_num"), 1);
        return commodity;
    };
    enterTypedCode(entry);
}

void TfrmVipSwap::cxGrid1DBTableView1commodity_codePropertiesButtonClick(int row)
{
    if (!headerReadyForRows() || !editGuard())
        return;
    TfrmCommoditySelected picker;
    picker.inheritButtons(*this);
    // Replaces the picker's own query. The left joins keep commodities without a group or brand,
    // and selected starts at 0 in the rows.
    picker.mainQuery()->setSql(QStringLiteral(
        "select 0 as selected,zu_goods.goods_code,zu_goods.goods_name,zu_goods.norms,zu_goods.units,"
        "zu_goods.group_id,zu_goods_group.group_name,zu_brand.brand_name,zu_commodity.stock,"
        "zu_commodity.stock_money,zu_commodity.commodity_code,zu_commodity.bar,zu_commodity.style,"
        "zu_commodity.color,zu_commodity.cost_price,zu_commodity.sales_price,zu_commodity.last_cost_price,"
        "zu_commodity.num_iid,zu_commodity.sku_id "
        "from zu_commodity inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
        "left join zu_goods_group on zu_goods_group.group_id=zu_goods.group_id "
        "left join zu_brand on zu_brand.brand_id=zu_goods.brand_id "
        "where zu_goods.state=0 and zu_commodity.state=0"));
    if (picker.exec() != QDialog::Accepted)
        return;
    // Picked gifts start with a quantity of 1, the same as typed ones.
    takePickedRows(row, picker.chosenRows(), QStringLiteral("commodity_code"),
                   {{QStringLiteral("vipswap_num"), 1}}, true);
}

void TfrmVipSwap::cxGrid1DBTableView1vipswap_numPropertiesEditValueChanged()
{
    if (q_detail->isEmpty())
        return;
    // Posts so that the quantity read below is the one just typed.
    q_detail->post();
    const QVariant stock = q_detail->value(QStringLiteral("stock"));
    const double typed = q_detail->value(QStringLiteral("vipswap_num")).toDouble();
    // Compared in whole units: a fraction of a gift in stock does not count.
    if (std::trunc(typed) > std::trunc(stock.toDouble())) {
        MessageBox::error(this, QStringLiteral("兑换数量不能大于库存数量！"));
        // With 3 in stock, typing 5 brings the message and sets 3. A missing stock reads as 0, so
        // a quantity of 1 is refused and becomes 0.
        q_detail->setValue(QStringLiteral("vipswap_num"), stock.toDouble());
        q_detail->post();
    }
}
