#include "modules/members/ufrmVipSwap.h"

#include "common/MessageBox.h"
#include "dialogs/ufrmCommoditySelected.h"
#include "dialogs/ufrmVipCardSelected.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/FieldLineEdit.h"
#include "framework/editors/FieldNumberEdit.h"
#include "modules/members/VipSwapCard.h"
#include "modules/members/VipSwapDocument.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>

#include <cmath>

namespace {

const WindowClassRegistration registration(
    QStringLiteral("TfrmVipSwap"), [] { return new TfrmVipSwap; }, QStringLiteral("会员积分换礼"));

const QString vipEditor = QStringLiteral("cxDBButtonEdit1");
const QString pointsEditor = QStringLiteral("cxDBTextEdit2");

// Enabled commodities of enabled goods: with a brand for a typed code, every one for the picker.
const QString giftColumns = QStringLiteral(
    "zu_commodity.commodity_code,zu_commodity.bar,zu_commodity.cost_price,zu_commodity.sales_price,"
    "zu_commodity.sku_id,zu_commodity.stock,zu_commodity.style,zu_commodity.color,zu_goods.goods_name,"
    "zu_goods.units,zu_goods.num_iid,zu_brand.brand_name");

QLabel *valueLabel(QGridLayout *layout, QWidget *area, int row, int column, const QString &caption,
                   const QString &name)
{
    layout->addWidget(new QLabel(caption, area), row, column, Qt::AlignRight);
    auto *value = new QLabel(area);
    value->setObjectName(name);
    layout->addWidget(value, row, column + 1);
    return value;
}

} // namespace

TfrmVipSwap::TfrmVipSwap(QWidget *parent)
    : DocumentWindow(VipSwapDocument::kind(), parent)
{
    setObjectName(QStringLiteral("frmVipSwap"));
    setWindowTitle(QStringLiteral("会员积分换礼"));
    VipSwapDocument::prepareMaster(*q_master);
    VipSwapDocument::prepareDetail(*q_detail);
    q_viptype = new SqlDataSet(this);
    q_viptype->setObjectName(QStringLiteral("q_viptype"));
    q_viptype->setSql(QStringLiteral("select type_id,viptype_name from zu_viptype"));
    q_master->addLookupField(QStringLiteral("viptype_name"), QStringLiteral("type_id"), q_viptype,
                             QStringLiteral("type_id"), QStringLiteral("viptype_name"));
    buildToolbar();
    buildHeader();
    buildGrid();
}

void TfrmVipSwap::buildHeader()
{
    QWidget *area = headerArea();
    auto *layout = new QGridLayout(area);
    auto editor = [&](FieldLineEdit *edit, const QString &name, const QString &field, bool readOnly) {
        edit->setObjectName(name);
        edit->setDataSource(q_master, field);
        edit->setReadOnly(readOnly);
        return edit;
    };
    layout->addWidget(new QLabel(QStringLiteral("兑换单号*："), area), 0, 0, Qt::AlignRight);
    layout->addWidget(
        editor(new FieldLineEdit(area), QStringLiteral("cxDBTextEdit1"), QStringLiteral("vipswap_id"), true),
        0, 1);
    m_state = new QLabel(area);
    m_state->setObjectName(QStringLiteral("lbState"));
    m_state->setStyleSheet(QStringLiteral("color: red; font-size: 20pt; font-weight: bold;"));
    layout->addWidget(m_state, 0, 4, 2, 2, Qt::AlignCenter);

    layout->addWidget(new QLabel(QStringLiteral("VIP 会员*："), area), 1, 0, Qt::AlignRight);
    m_vipCode = editor(new FieldLineEdit(area), vipEditor, QStringLiteral("vip_code"), false);
    QAction *pick = m_vipCode->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                         QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("cxDBButtonEdit1Button"));
    connect(pick, &QAction::triggered, this,
            [this] { guard([this] { cxDBButtonEdit1PropertiesButtonClick(); }); });
    connect(m_vipCode, &QLineEdit::editingFinished, this,
            [this] { guard([this] { cxDBButtonEdit1PropertiesEditValueChanged(); }); });
    layout->addWidget(m_vipCode, 1, 1);
    m_vipName = valueLabel(layout, area, 1, 2, QStringLiteral("会员名称："), QStringLiteral("lbVipName"));
    m_typeName = valueLabel(layout, area, 2, 2, QStringLiteral("会员类型："), QStringLiteral("lbTypeName"));

    layout->addWidget(new QLabel(QStringLiteral("兑换积分*："), area), 2, 0, Qt::AlignRight);
    auto *points = editor(new FieldNumberEdit(area), pointsEditor, QStringLiteral("vipswap_integral"), false);
    connect(points, &QLineEdit::editingFinished, this,
            [this] { guard([this] { cxDBTextEdit2PropertiesEditValueChanged(); }); });
    layout->addWidget(points, 2, 1);
    m_before =
        valueLabel(layout, area, 3, 0, QStringLiteral("兑换前积分："), QStringLiteral("lbVipIntegral"));
    m_before->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    layout->addWidget(new QLabel(QStringLiteral("备　　注："), area), 3, 2, Qt::AlignRight);
    layout->addWidget(
        editor(new FieldLineEdit(area), QStringLiteral("cxDBTextEdit3"), QStringLiteral("memo"), false), 3,
        3);
    m_input = valueLabel(layout, area, 4, 0, QStringLiteral("录入："), QStringLiteral("lbInput"));
    m_audit = valueLabel(layout, area, 4, 2, QStringLiteral("审核："), QStringLiteral("lbAudit"));
    layout->setColumnStretch(3, 1);
    connect(q_master, &SqlDataSet::reset, this, &TfrmVipSwap::refreshLabels);
    connect(q_master, &SqlDataSet::currentChanged, this, &TfrmVipSwap::refreshLabels);
    connect(q_master, &SqlDataSet::valueChanged, this, &TfrmVipSwap::refreshLabels);
}

void TfrmVipSwap::buildGrid()
{
    DataGrid *view = grid();
    const struct
    {
        const char *field;
        const char *caption;
        int width;
        const char *format;
    } columns[] = {{"seq", "序号", 40, ""},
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
                   {"num_iid", "淘宝代码", 100, ""}};
    for (const auto &c : columns) {
        const QString field = QString::fromLatin1(c.field);
        const int column = view->addColumn(field, QString::fromUtf8(c.caption), c.width);
        view->setColumnReadOnly(column, field != QLatin1String("commodity_code") &&
                                            field != QLatin1String("vipswap_num"));
        if (*c.format)
            view->setColumnDisplayFormat(column, QString::fromLatin1(c.format));
    }
    view->setFooterSum(QStringLiteral("sum_sales_price"));
    view->setColumnPickButton(view->columnOfField(QStringLiteral("commodity_code")), true);
    connect(view, &DataGrid::pickRequested, this, [this](int row, const QString &field) {
        if (field == QLatin1String("commodity_code"))
            guard([this, row] { cxGrid1DBTableView1commodity_codePropertiesButtonClick(row); });
    });
    watchTypedField(QStringLiteral("commodity_code"),
                    [this] { cxGrid1DBTableView1commodity_codePropertiesEditValueChanged(); });
    watchTypedField(QStringLiteral("vipswap_num"),
                    [this] { cxGrid1DBTableView1vipswap_numPropertiesEditValueChanged(); });
    enterMovesOn(QStringLiteral("vipswap_num"), QStringLiteral("commodity_code"));
}

void TfrmVipSwap::openLookups()
{
    q_viptype->close();
    q_viptype->setConnectionName(getdbconn());
    q_viptype->open();
}

void TfrmVipSwap::documentOpened()
{
    FOldVipCode = q_master->isEmpty() ? QString() : q_master->value(QStringLiteral("vip_code")).toString();
    refreshLabels();
}

void TfrmVipSwap::refreshLabels()
{
    const bool has = q_master->isOpen() && !q_master->isEmpty();
    auto text = [&](const char *field) {
        return has ? q_master->value(QString::fromLatin1(field)).toString() : QString();
    };
    m_vipName->setText(text("vip_name"));
    m_typeName->setText(text("viptype_name"));
    m_before->setText(
        has ? QString::number(q_master->value(QStringLiteral("vip_integral")).toDouble(), 'f', 2)
            : QString());
    m_input->setText(text("input_ren") + QLatin1Char(' ') + text("input_time"));
    m_audit->setText(text("audit_ren") + QLatin1Char(' ') + text("audit_time"));
    m_state->setText(has ? text("state_name") : kind().stateName(0));
}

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
    if (code == FOldVipCode)
        return;
    if (q_detail->recordCount() > 0) {
        q_master->setValue(QStringLiteral("vip_code"), FOldVipCode);
        MessageBox::error(this, QStringLiteral("添加明细后，不能更改再【会员信息】！"));
        return;
    }
    const VipSwapCard card = VipSwapCard::find(Session::database(), code);
    if (!card.found)
        MessageBox::error(this, QStringLiteral("没有此会员！"));
    q_master->setValue(QStringLiteral("type_id"), card.typeId);
    q_master->setValue(QStringLiteral("vip_name"), card.found ? QVariant(card.vipName) : QVariant());
    q_master->setValue(QStringLiteral("vip_integral"), card.remaining);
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
    q_master->setValue(QStringLiteral("vip_code"), chosen.first().value(QStringLiteral("vip_code")));
    cxDBButtonEdit1PropertiesEditValueChanged();
}

void TfrmVipSwap::cxDBTextEdit2PropertiesEditValueChanged()
{
    if (!q_master->isOpen() || q_master->isEmpty())
        return;
    const QVariant typed = q_master->value(QStringLiteral("vipswap_integral"));
    if (typed.toString().trimmed().isEmpty())
        return;
    const double remaining = q_master->value(QStringLiteral("vip_integral")).toDouble();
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
    q_detail->post();
    if (!headerReadyForRows())
        return;
    const int row = q_detail->currentRow();
    const QString code = q_detail->value(QStringLiteral("commodity_code")).toString();
    if (code.isEmpty())
        return;
    if (inOtherRow(QStringLiteral("commodity_code"), code, row)) {
        MessageBox::error(this, QStringLiteral("此商品已存在,不能重复！"));
        return;
    }
    bool found = false;
    QVariantMap commodity = firstRow(
        QStringLiteral("select ") + giftColumns +
            QStringLiteral(
                " from zu_commodity inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
                "inner join zu_brand on zu_brand.brand_id=zu_goods.brand_id "
                "where zu_goods.state=0 and zu_commodity.state=0 "
                "and (zu_commodity.commodity_code=:code or zu_commodity.bar=:code) "
                "order by zu_commodity.commodity_code"),
        {{QStringLiteral("code"), code}}, &found);
    commodity.insert(QStringLiteral("vipswap_num"), found ? QVariant(1) : QVariant());
    fillDetailRow(commodity);
    if (!found) {
        MessageBox::error(this, QStringLiteral("此商品不存在！"));
        return;
    }
    grid()->focusField(QStringLiteral("vipswap_num"));
}

void TfrmVipSwap::cxGrid1DBTableView1commodity_codePropertiesButtonClick(int row)
{
    if (!headerReadyForRows() || !editGuard())
        return;
    TfrmCommoditySelected picker;
    picker.inheritButtons(*this);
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
    takePickedRows(row, picker.chosenRows(), QStringLiteral("commodity_code"),
                   {{QStringLiteral("vipswap_num"), 1}}, true);
}

void TfrmVipSwap::cxGrid1DBTableView1vipswap_numPropertiesEditValueChanged()
{
    if (q_detail->isEmpty())
        return;
    q_detail->post();
    const QVariant stock = q_detail->value(QStringLiteral("stock"));
    const double typed = q_detail->value(QStringLiteral("vipswap_num")).toDouble();
    // Compared in whole units: a fraction of a gift in stock does not count.
    if (std::trunc(typed) > std::trunc(stock.toDouble())) {
        MessageBox::error(this, QStringLiteral("兑换数量不能大于库存数量！"));
        q_detail->setValue(QStringLiteral("vipswap_num"), stock.toDouble());
        q_detail->post();
    }
}
