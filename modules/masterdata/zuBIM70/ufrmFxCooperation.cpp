/*
 * Lists distribution cooperations above the product lines of the focused one, with a shop's
 * distributor grades as a tree beside them. The constructor prepares both queries and the layout,
 * hands them to the base window's build, and then adds the grid columns. A search reopens the
 * upper list with the conditions from the find dialog. A double click on a product line opens the
 * product window for that line and the shop named in its row.
 */
#include "modules/masterdata/zuBIM70/ufrmFxCooperation.h"

#include "dialogs/ufrmFxCooperationFind.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/find/SearchConditions.h"
#include "modules/masterdata/zuBIM70/FxCooperationQueries.h"
#include "modules/masterdata/zuBIM70/ufrmFxProduct.h"

#include <memory>
#include <tuple>

namespace {
const WindowClassRegistration registration(QStringLiteral("TfrmFxCooperation"),
                                           [] { return new TfrmFxCooperation; },
                                           QStringLiteral("合作分销关系管理"));
} // namespace

TfrmFxCooperation::TfrmFxCooperation(QWidget *parent)
    : ShopBrowserWindow(parent)
{
    setObjectName(QStringLiteral("frmFxCooperation"));
    setWindowTitle(QStringLiteral("合作分销关系管理"));
    q_Cooperation = new SqlDataSet(this);
    q_Cooperation->setObjectName(QStringLiteral("q_Cooperation"));
    q_Cooperation->setSql(FxCooperationQueries::cooperationSql());
    // The names shown for the platform's codes.
    const struct
    {
        const char *name;
        const char *code;
        QString (*nameOf)(const QString &);
    } names[] = {{"trade_type_name", "trade_type", &FxCooperationQueries::tradeTypeName},
                 {"auth_payway_name", "auth_payway", &FxCooperationQueries::authPaywayName},
                 {"status_name", "status", &FxCooperationQueries::statusName}};
    // Each platform code gets a second, calculated text field, and the grid shows that one:
    // trade_type is read from the row, passed through tradeTypeName and shown as trade_type_name.
    // The lambdas copy code and nameOf because they outlive the loop. A null code reaches the
    // naming function as an empty string.
    for (const auto &n : names) {
        const QString code = QString::fromLatin1(n.code);
        const auto nameOf = n.nameOf;
        q_Cooperation->addCalculatedField(QString::fromLatin1(n.name), QMetaType(QMetaType::QString),
                                          [code, nameOf](const SqlDataSet::Row &row) {
                                              return QVariant(nameOf(row.value(code).toString()));
                                          });
    }
    q_ProductCat = new SqlDataSet(this);
    q_ProductCat->setObjectName(QStringLiteral("q_ProductCat"));
    q_ProductCat->setSql(FxCooperationQueries::productLineSql());

    // The shop only changes the tree: the cooperations of every shop stay listed.
    Layout layout;
    // Each grade gets parent 0, so the tree is one flat level. The aliases group_id and group_name
    // give the grades the column names of a group tree, and :nick limits them to one shop.
    layout.shop.treeSql = QStringLiteral("select 0 as parent_id, grade_id as group_id, name as group_name"
                                         " from fx_grade where nick = :nick order by grade_id");
    layout.shop.shopField.clear();
    layout.shop.categoryField = QStringLiteral("grade_id");
    // The %1 is the place for the record count and has to stay in the text.
    layout.shop.countText = QStringLiteral("  分销合作关系，共 %1 条记录！");
    layout.shop.keywordHint = QStringLiteral("例如：输入分销商、合作关系ID等");
    layout.treeCaption = QStringLiteral(" 分销商等级");
    layout.detailCaption = QStringLiteral("所属产品线");
    layout.masterDetailSizes = {380, 220};
    layout.leftRightSizes = {200, 800};
    // The last argument is the field that ties the product lines to the focused cooperation. The
    // columns are added afterwards, because addColumns works on the master and detail grids.
    build(layout, q_Cooperation, q_ProductCat, FxCooperationQueries::productLineSql(),
          QStringLiteral("cooperate_id"));
    addColumns();
    resize(1000, 640);
}

// Fills both grids from tables of caption, field and width. Captions are decoded as UTF-8 because
// they hold Chinese text, while the field names are plain ASCII. Each column is made read-only, so
// the window displays these records without editing them in the grids.
void TfrmFxCooperation::addColumns()
{
    DataGrid *cooperations = masterGrid();
    const QList<std::tuple<const char *, const char *, int>> cooperationColumns{
        {"合作关系ID", "cooperate_id", 110}, {"供应商ID", "supplier_nick", 110},
        {"分销商ID", "distributor_nick", 110}, {"分销方式", "trade_type_name", 60},
        {"支付方式", "auth_payway_name", 160}, {"等级名称", "name", 90},
        {"合同状态", "status_name", 70},
    };
    for (const auto &[caption, field, width] : cooperationColumns) {
        const int column =
            cooperations->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption), width);
        cooperations->setColumnReadOnly(column, true);
    }

    DataGrid *lines = detailGrid();
    const QString percent = QStringLiteral("0.00");
    const QList<std::tuple<const char *, const char *, int, QString>> lineColumns{
        {"产品线ID", "id", 100, {}},
        {"产品线名称", "name", 160, {}},
        {"最低零售价百分比", "retail_low_percent", 110, percent},
        {"最高零食价百分比", "retail_high_percent", 110, percent},
        {"代销采购价百分比", "cost_percent_agent", 110, percent},
        {"经销采购价百分比", "cost_percent_dealer", 110, percent},
        {"产品数量", "product_num", 70, QStringLiteral("0")},
    };
    for (const auto &[caption, field, width, format] : lineColumns) {
        const int column = lines->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption), width);
        lines->setColumnReadOnly(column, true);
        // An empty format marks a text column, which keeps the grid's default display.
        if (!format.isEmpty())
            lines->setColumnDisplayFormat(column, format);
    }
    lines->setSelectionBehavior(QAbstractItemView::SelectRows);

    // The signal's arguments are dropped; the handler reads the current row of q_ProductCat
    // instead.
    connect(lines, &DataGrid::rowDoubleClicked, this,
            [this] { guard([this] { productLineDoubleClicked(); }); });
}

void TfrmFxCooperation::findClick()
{
    auto find = std::make_unique<TfrmFxCooperationFind>();
    find->inheritButtons(*this);
    // Cancelling leaves the present list as it is.
    if (find->exec() != QDialog::Accepted)
        return;
    // The conditions are read while the dialog still exists, and the values travel as parameters
    // beside the SQL text.
    const SearchConditions conditions = FxCooperationQueries::conditions(*find);
    openMaster(conditions.sql(), conditions.params());
}

void TfrmFxCooperation::productLineDoubleClicked()
{
    // With no open query or no current row there is no line to show.
    if (!q_ProductCat->isOpen() || q_ProductCat->currentRow() < 0)
        return;
    // The line belongs to the cooperation's supplier shop, whatever shop the box shows.
    const QString nick = q_ProductCat->value(QStringLiteral("nick")).toString();
    const QString line = q_ProductCat->value(QStringLiteral("id")).toString();
    auto products = std::make_unique<TfrmFxProduct>();
    products->inheritButtons(*this);
    // Must come before exec: it sets the product line that makes the window's FormShow skip its
    // normal loading.
    products->showProductLine(nick, line);
    products->exec();
}
