/*
 * Extends the commodity dialog with a pick button for the goods code and keeps the row's goods
 * columns in step with that code. A picked code is written into the row, and the resulting value
 * change leads to fillGoods, which looks the goods item up and copies its columns. Enter in the
 * code editor calls fillGoods directly, even when the code has not changed. The value-changed
 * handler is connected at the first show that finds a query, and m_filling keeps it quiet while
 * the columns are being written.
 */
#include "modules/masterdata/zuBIM70/ufrmCommodityEdit.h"

#include "db/SqlStatement.h"
#include "dialogs/ufrmGoodsSelected.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "modules/masterdata/zuBIM70/ufrmCommodity.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSqlRecord>

#include <memory>

namespace {
const QString goodsCodeField = QStringLiteral("goods_code");
// The goods item's columns a commodity row shows and keeps.
const QStringList goodsColumns{QStringLiteral("goods_name"), QStringLiteral("group_name"),
                               QStringLiteral("norms"),      QStringLiteral("brand_name"),
                               QStringLiteral("input_tax"),  QStringLiteral("output_tax"),
                               QStringLiteral("units"),      QStringLiteral("num_iid"),
                               QStringLiteral("memo"),       QStringLiteral("group_id"),
                               QStringLiteral("brand_id")};
} // namespace

TfrmCommodityEdit::TfrmCommodityEdit(QWidget *parent)
    : MasterEditDialog(TfrmCommodity::masterDescription(), parent)
{
    auto *pick = new QPushButton(QStringLiteral("..."), firstPage());
    pick->setObjectName(QStringLiteral("cxButton3"));
    pick->setToolTip(QStringLiteral("选择主商品"));
    pick->setMaximumWidth(40);
    // The button goes in the form row right below the code editor: an editor in row 2 puts it in
    // row 3. If the editor is not in this layout, row stays -1 and the button becomes the first
    // row.
    if (auto *form = qobject_cast<QFormLayout *>(firstPage()->layout())) {
        int row = -1;
        QFormLayout::ItemRole role;
        form->getWidgetPosition(editor(goodsCodeField), &row, &role);
        form->insertRow(row + 1, QString(), pick);
    }
    connect(pick, &QPushButton::clicked, this, [this] { guard([this] { goodsPickClick(); }); });
    // Enter in the goods code fills the goods item first; installed after the dialog's own
    // Enter handling, this filter sees the key before it.
    editor(goodsCodeField)->installEventFilter(this);
}

void TfrmCommodityEdit::showEvent(QShowEvent *event)
{
    MasterEditDialog::showEvent(event);
    // The dialog can be shown repeatedly, and a second connection would run the lookup twice for
    // each change. Without a query nothing is marked as done, so a later show tries again.
    if (m_connected || !FListQuery)
        return;
    m_connected = true;
    findChild<QPushButton *>(QStringLiteral("cxButton3"))->setEnabled(isInserting());
    // Typed, picked, or kept for the next row of "保存后继续添加下一条记录".
    connect(FListQuery, &SqlDataSet::valueChanged, this, [this](int, const QString &field) {
        if (!m_filling && field.compare(goodsCodeField, Qt::CaseInsensitive) == 0)
            guard([this] { fillGoods(); });
    });
}

bool TfrmCommodityEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == editor(goodsCodeField)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guard([this] { fillGoods(); });
            if (QWidget *next = editor(QStringLiteral("commodity_code")))
                next->setFocus(Qt::TabFocusReason);
            // Returning true consumes the key, so the dialog's own Enter handling does not move
            // the focus a second time.
            return true;
        }
    }
    return MasterEditDialog::eventFilter(watched, event);
}

void TfrmCommodityEdit::fillGoods()
{
    if (!FListQuery || FListQuery->state() == SqlDataSet::State::Browse
        || FListQuery->state() == SqlDataSet::State::Inactive)
        return;
    const QString code = FListQuery->value(goodsCodeField).toString().trimmed();
    if (code.isEmpty())
        return;
    // The left joins keep goods items without a group or brand, whose names then come back null.
    // Only the first match is used.
    QSqlQuery found = Sql::exec(
        Session::database(),
        QStringLiteral("select zu_goods.*,zu_goods_group.group_name,zu_brand.brand_name from zu_goods "
                       "left join zu_goods_group on zu_goods_group.group_id=zu_goods.group_id "
                       "left join zu_brand on zu_brand.brand_id=zu_goods.brand_id "
                       "where zu_goods.state=0 and zu_goods.goods_code=:code"),
        {{QStringLiteral("code"), code}});
    // An unknown code leaves the goods columns as they were; they are not cleared.
    if (!found.next())
        return;
    m_filling = true;
    try {
        for (const QString &column : goodsColumns) {
            if (FListQuery->hasField(column))
                FListQuery->setValue(column, Sql::value(found, column));
        }
    } catch (...) {
        // A flag left set would stop every later code change from filling the row, so it is reset
        // before the exception goes on.
        m_filling = false;
        throw;
    }
    m_filling = false;
}

void TfrmCommodityEdit::goodsPickClick()
{
    if (!isInserting() || !FListQuery)
        return;
    auto picker = std::make_unique<TfrmGoodsSelected>();
    picker->inheritButtons(*this);
    picker->setSelectMode(QStringLiteral("single"));
    // The condition is appended as text, so the picker's SQL has to end inside its where clause,
    // with no order by after it.
    picker->mainQuery()->setSql(picker->mainQuery()->sql() + QStringLiteral(" and zu_goods.state=0"));
    if (picker->exec() != QDialog::Accepted)
        return;
    const QList<QVariantMap> rows = picker->chosenRows();
    if (rows.isEmpty())
        return;
    // Setting the code fills the goods columns (the value-changed handler).
    FListQuery->setValue(goodsCodeField, rows.first().value(goodsCodeField).toString().trimmed());
}
