/*
 * Edits one assembly document whose rows are derived entirely from the chosen composite. A code,
 * typed or picked, ends up in cxButtonEdit1PropertiesEditValueChanged, which copies the
 * composite's data into q_master, clears q_detail and refills it from the bill of materials. A
 * change of quantity takes a shorter path: it posts the master and refreshes the calculated column
 * without touching the rows' source. m_loading separates showing a stored document from choosing a
 * composite, since both put text into the same code field.
 */
#include "modules/stock/ufrmCompose.h"

#include "db/SqlStatement.h"
#include "dialogs/ufrmCommoditySelected.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/GridColumns.h"
#include "framework/document/DocumentHeader.h"
#include "framework/editors/FieldLineEdit.h"
#include "modules/stock/Assembly.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const WindowClassRegistration registration(
    QStringLiteral("TfrmCompose"), [] { return new TfrmCompose; }, QStringLiteral("产品组装/拆解"));

} // namespace

// The master is prepared first because the detail is prepared with a reference to it. Header and
// grid come last, when both datasets already have their setup.
TfrmCompose::TfrmCompose(QWidget *parent)
    : DocumentWindow(Assembly::kind(), parent)
{
    setObjectName(QStringLiteral("frmCompose"));
    setWindowTitle(QStringLiteral("产品组装/拆解"));
    Assembly::prepareMaster(*q_master);
    Assembly::prepareDetail(*q_detail, q_master);
    buildToolbar({}, {QStringLiteral("m_LBNewItem"), QStringLiteral("m_LBDelItem")});
    buildHeader();
    buildGrid();
}

void TfrmCompose::buildHeader()
{
    m_header = new DocumentHeader(headerArea(), q_master, kind());
    // Shortens the calls below: captions are UTF-8 literals, while object and field names are
    // plain Latin-1.
    const auto editor = [this](int row, int column, const char *caption, const char *name, const char *field,
                               bool readOnly) {
        return m_header->editor(row, column, QString::fromUtf8(caption), QString::fromLatin1(name),
                                QString::fromLatin1(field), readOnly);
    };
    editor(0, 0, "组拆单号：", "cxDBTextEdit1", "compose_id", true);
    m_header->caption(1, 0, QStringLiteral("商品编码："));
    // This is a plain line edit, not bound to a field. The code therefore has to be copied by
    // hand: from the row in documentOpened, and into the row by the change handler.
    cxButtonEdit1 = new QLineEdit(headerArea());
    cxButtonEdit1->setObjectName(QStringLiteral("cxButtonEdit1"));
    DocumentHeader::codeEntry(
        this, cxButtonEdit1, [this] { cxButtonEdit1PropertiesButtonClick(); },
        [this] { cxButtonEdit1PropertiesEditValueChanged(); });
    m_header->layout()->addWidget(cxButtonEdit1, 1, 1);
    editor(1, 2, "商品名称：", "cxDBTextEdit3", "goods_name", true);
    // The bound editor stores the number itself; the extra connection is there for the dependent
    // cf_num, which must follow once the entry is finished.
    FieldLineEdit *quantity = editor(2, 0, "组拆数量：", "cxDBTextEdit2", "compose_num", false);
    connect(quantity, &QLineEdit::editingFinished, this,
            [this] { guard([this] { cxDBTextEdit2PropertiesEditValueChanged(); }); });
    editor(2, 2, "款式：", "cxDBTextEdit4", "style", true);
    editor(2, 4, "颜色：", "cxDBTextEdit5", "color", true);
    editor(3, 0, "成本价：", "cxDBTextEdit6", "compose_cost", true);
    editor(3, 2, "单价：", "cxDBTextEdit7", "compose_price", true);
    m_header->editor(4, 0, QStringLiteral("备注："), QStringLiteral("cxDBTextEdit8"), QStringLiteral("memo"), false,
                     nullptr, 3);
    m_header->entry(5, 0);
    m_header->audit(5, 2);
    m_header->state(0, 4);
}

void TfrmCompose::buildGrid()
{
    GridColumns::add(grid(), {{"sub_commodity_code", "子料代码", 90, ""},
                              {"bar", "条码", 100, ""},
                              {"goods_name", "子料名称", 150, ""},
                              {"sub_num", "数量", 60, "0.##"},
                              {"cost_price", "成本价", 70, "0.00"},
                              {"sales_price", "单价", 70, "0.00"},
                              {"stock", "库存数量", 70, "0.##"},
                              {"cf_num", "组拆数量", 70, "0.##"},
                              {"norms", "规格", 70, ""},
                              {"style", "款式", 60, ""},
                              {"color", "颜色", 60, ""}},
                     {});
    // The rows mirror the bill of materials, and an edit here would be lost as soon as the
    // composite is chosen again.
    grid()->setReadOnly(true);
}

// Gives the row the document's key so that it belongs to this master. Without a master row the key
// is null.
void TfrmCompose::newDetailRow()
{
    q_detail->setValue(kind().keyColumn, q_master->isEmpty() ? QVariant() : q_master->value(kind().keyColumn));
}

// The change handler returns at once while m_loading is set, so the flag must be raised before
// setText and lowered after it. Without a master row the code field is emptied, so no code of an
// earlier document remains.
void TfrmCompose::documentOpened()
{
    // Showing the stored composite must not rebuild the rows.
    m_loading = true;
    cxButtonEdit1->setText(q_master->isEmpty() ? QString()
                                               : q_master->value(QStringLiteral("commodity_code")).toString());
    m_loading = false;
    m_header->refresh();
}

// Offers just the commodities that have at least one entry in zu_sub_commodity, with goods and
// commodity both in state 0. Accepting without a chosen row counts as cancelling.
void TfrmCompose::cxButtonEdit1PropertiesButtonClick()
{
    TfrmCommoditySelected picker;
    picker.inheritButtons(*this);
    picker.setSelectMode(QStringLiteral("single"));
    picker.mainQuery()->setSql(QStringLiteral(
        "select 0 as selected,zu_goods.goods_code,zu_goods.goods_name,zu_goods.norms,zu_goods.units,"
        "zu_goods.group_id,zu_goods_group.group_name,zu_brand.brand_name,zu_commodity.stock,zu_commodity.stock_money,"
        "zu_commodity.commodity_code,zu_commodity.bar,zu_commodity.style,zu_commodity.color,zu_commodity.cost_price,"
        "zu_commodity.sales_price,zu_commodity.last_cost_price,zu_commodity.num_iid,zu_commodity.sku_id "
        "from zu_commodity inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
        "left join zu_goods_group on zu_goods_group.group_id=zu_goods.group_id "
        "left join zu_brand on zu_brand.brand_id=zu_goods.brand_id where zu_goods.state=0 and zu_commodity.state=0 "
        "and zu_commodity.commodity_code in (select distinct commodity_code from zu_sub_commodity)"));
    if (picker.exec() != QDialog::Accepted || picker.chosenRows().isEmpty())
        return;
    // QLineEdit does not emit editingFinished on setText, so the handler is called directly.
    cxButtonEdit1->setText(picker.chosenRows().first().value(QStringLiteral("commodity_code")).toString());
    cxButtonEdit1PropertiesEditValueChanged();
}

// Rebuilds the document from the entered code in a fixed order: header columns, removal of the old
// rows, then the new rows. It needs an open master and adds a master row if there is none.
void TfrmCompose::cxButtonEdit1PropertiesEditValueChanged()
{
    if (m_loading || !q_master->isOpen())
        return;
    const QString code = cxButtonEdit1->text().trimmed();
    // Leaving the field with the same code must not rebuild rows that are already there. If the
    // code is the same but the rows are missing, the method goes on and fetches them.
    if (!q_master->isEmpty() && q_master->value(QStringLiteral("commodity_code")).toString() == code &&
        !q_detail->isEmpty())
        return;
    bool found = false;
    const QVariantMap composite = firstRow(Assembly::composite(), {{QStringLiteral("code"), code}}, &found);
    if (q_master->isEmpty())
        q_master->append();
    const struct
    {
        const char *column;
        const char *from;
    } header[] = {{"commodity_code", "commodity_code"}, {"goods_name", "goods_name"}, {"color", "color"},
                  {"style", "style"},                   {"compose_cost", "cost_price"}, {"compose_price", "sales_price"}};
    // column names the target in the master and from the source in the composite: cost_price
    // becomes compose_cost and sales_price becomes compose_price.
    for (const auto &h : header)
        q_master->setValue(QString::fromLatin1(h.column), composite.value(QString::fromLatin1(h.from)));
    q_master->post();
    // Takes the first row each time until none is left, since removing a row shifts those behind
    // it and a running index would skip some.
    while (!q_detail->isEmpty()) {
        q_detail->first();
        q_detail->remove();
    }
    // Tested only after the old rows are gone, so an unknown code leaves a document without
    // materials and not one with those of the previous composite.
    if (!found)
        return;
    QSqlQuery bill = Sql::exec(Session::database(), Assembly::billOfMaterials(), {{QStringLiteral("code"), code}});
    const QSqlRecord record = bill.record();
    while (bill.next()) {
        // The row is keyed by the query's own column names, so the names in billOfMaterials()
        // decide what fillDetailRow receives. append() comes first to provide the row being
        // filled.
        QVariantMap row;
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), Sql::value(bill, i));
        q_detail->append();
        fillDetailRow(row);
    }
    q_detail->first();
}

// The master is posted first so that the recalculation sees the new quantity. With no detail rows
// there is nothing to recalculate and refilter is skipped.
void TfrmCompose::cxDBTextEdit2PropertiesEditValueChanged()
{
    if (q_master->isEmpty())
        return;
    q_master->post();
    // cf_num follows the master's quantity: the grid repaints its rows.
    if (!q_detail->isEmpty())
        q_detail->refilter();
    grid()->viewport()->update();
}
