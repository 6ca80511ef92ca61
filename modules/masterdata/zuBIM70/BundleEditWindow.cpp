/*
 * Edits the component rows of one commodity, for whichever family the BundleDescription names. The
 * window holds two datasets bound to the same code: m_header is the commodity itself, m_components
 * its rows, and load() always refills both together. A component typed in the grid or picked in
 * the dialog is looked up through BundleStore and then copied into a row by fillComponent(), and
 * saveClick() collects the rows and hands them to the store in one call. m_filling marks writes
 * made by the code, so that they are not taken for typing.
 */
#include "modules/masterdata/zuBIM70/BundleEditWindow.h"

#include "common/AppError.h"
#include "common/MessageBox.h"
#include "dialogs/ufrmCommoditySelected.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/WindowToolbar.h"
#include "framework/grid/uUtil.h"
#include "modules/masterdata/zuBIM70/BundleStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString subCode = QStringLiteral("sub_commodity_code");
const QString notFound = QStringLiteral("此商品不存在！");

} // namespace

// The datasets must exist before build(), which attaches the grid and the signal handlers to
// m_components. No query runs here; the first load waits for showEvent(), so the opener can still
// set FCommodityCode after construction.
BundleEditWindow::BundleEditWindow(BundleDescription description, QWidget *parent)
    : TfrmBase(parent), m_description(std::move(description))
{
    worksForItsOpener();
    setObjectName(m_description.editForm);
    setWindowTitle(m_description.editCaption);
    m_header = new SqlDataSet(this);
    m_header->setObjectName(QStringLiteral("q_master"));
    // The inner join means a commodity whose goods_code has no row in zu_goods yields an empty
    // header, and the window then treats the code as not found.
    m_header->setSql(QStringLiteral("select zu_goods.goods_name,zu_goods.num_iid as goods_num_iid,zu_commodity.* "
                                    "from zu_commodity inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
                                    "where zu_commodity.commodity_code=:commodity_code"));
    m_components = new SqlDataSet(this);
    m_components->setObjectName(QStringLiteral("q_detail"));
    // The column list is shared with BundleStore, and its "from zu_commodity " is swapped for a
    // join starting at the family's table. The match is on that exact text, trailing space
    // included, so a change of spacing in componentColumns() would leave this query without its
    // join. With zu_group_commodity the result reads "from zu_group_commodity inner join
    // zu_commodity on ...".
    m_components->setSql(
        QStringLiteral("select %1.commodity_code as bundle_code,%1.sub_commodity_code,%1.sub_num,").arg(m_description.table)
        + BundleStore::componentColumns().replace(QStringLiteral("from zu_commodity "),
                                                  QStringLiteral("from %1 inner join zu_commodity on "
                                                                 "zu_commodity.commodity_code=%1.sub_commodity_code ")
                                                      .arg(m_description.table))
        + QStringLiteral("where %1.commodity_code=:commodity_code order by %1.sub_commodity_code").arg(m_description.table));
    // Worked out from the row and not stored: sub_num 3 at cost_price 12.50 gives 37.50. An empty
    // quantity or cost converts to 0, so a blank row adds nothing to the footer sum.
    m_components->addCalculatedField(QStringLiteral("sum_cost_price"), QMetaType(QMetaType::Double),
                                     [](const SqlDataSet::Row &row) {
                                         return QVariant(row.value(QStringLiteral("sub_num")).toDouble()
                                                         * row.value(QStringLiteral("cost_price")).toDouble());
                                     });
    for (const char *money : {"sub_num", "cost_price", "sales_price", "sum_cost_price", "stock"})
        m_components->setDisplayFormat(QString::fromLatin1(money), QStringLiteral("0.00"));
    build();
    resize(1000, 600);
}

BundleEditWindow::~BundleEditWindow() = default;

void BundleEditWindow::build()
{
    QToolBar *bar = WindowToolbar::create(this, QStringLiteral("菜单"));
    WindowToolbar::addButtons(bar, this, {
        {"m_LBNew", QStringLiteral("新建"), QStyle::SP_FileDialogNewFolder, [this] { newClick(); }},
        {"m_LBNewItem", QStringLiteral("添加明细"), QStyle::SP_FileDialogDetailedView, [this] { addItemClick(); }},
        {"m_LBDelItem", QStringLiteral("删除明细"), QStyle::SP_TrashIcon, [this] { deleteItemClick(); }},
        {"m_LBSave", QStringLiteral("保存"), QStyle::SP_DialogSaveButton, [this] { saveClick(); }},
        {"m_LBPrint", QStringLiteral("打印"), QStyle::SP_FileIcon, [this] { report(false, false); }},
        {"m_LBPreview", QStringLiteral("打印预览"), QStyle::SP_FileDialogInfoView, [this] { report(true, false); }},
        {"m_LBReport", QStringLiteral("报表格式设置"), QStyle::SP_FileDialogContentsView,
         [this] { report(false, true); }},
        {"m_LBTCol", QStringLiteral("表格列自定义"), QStyle::SP_FileDialogListView,
         [this] { UGridColumns(m_grid, m_description.editForm); }},
        {"m_LBClose", QStringLiteral("关闭"), QStyle::SP_DialogCloseButton, [this] { close(); }},
    });

    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(m_description.codeLabel, this));
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("cxButtonEdit1"));
    m_code->setMaximumWidth(160);
    head->addWidget(m_code);
    auto *pick = new QToolButton(this);
    pick->setObjectName(QStringLiteral("cxButtonEdit1Pick"));
    pick->setText(QStringLiteral("…"));
    head->addWidget(pick);
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("lbHeader"));
    head->addWidget(m_info, 1);
    // editingFinished comes on Enter and again when the field loses focus; codeEntered() ignores
    // the repeat once the typed code is the loaded one.
    connect(m_code, &QLineEdit::editingFinished, this, [this] { guard([this] { codeEntered(); }); });
    connect(pick, &QToolButton::clicked, this, [this] { guard([this] { codePickClick(); }); });

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setDataSet(m_components);
    const QList<std::tuple<QString, QString, int>> columns{
        {subCode, QStringLiteral("子商品代码"), 90},      {QStringLiteral("bar"), QStringLiteral("商品条码"), 100},
        {QStringLiteral("goods_name"), QStringLiteral("商品名称"), 160},
        {QStringLiteral("sub_num"), QStringLiteral("组合数量"), 70},
        {QStringLiteral("cost_price"), QStringLiteral("组合本成"), 70},
        {QStringLiteral("sales_price"), QStringLiteral("售价"), 70},
        {QStringLiteral("sum_cost_price"), QStringLiteral("合计金额"), 80},
        {QStringLiteral("style"), QStringLiteral("款式"), 60},     {QStringLiteral("color"), QStringLiteral("颜色"), 60},
        {QStringLiteral("stock"), QStringLiteral("实时库存"), 70}, {QStringLiteral("units"), QStringLiteral("单位"), 50},
        {QStringLiteral("brand_name"), QStringLiteral("品牌名称"), 80},
        {QStringLiteral("num_iid"), QStringLiteral("淘宝代码"), 110}};
    for (const auto &[field, caption, width] : columns) {
        const int column = m_grid->addColumn(field, caption, width);
        // Only the component code and its quantity can be edited; the other columns are filled
        // from the looked-up commodity.
        m_grid->setColumnReadOnly(column, field != subCode && field != QLatin1String("sub_num"));
        if (field == subCode)
            m_grid->setColumnPickButton(column, true);
    }
    m_grid->setFooterSum(QStringLiteral("sum_cost_price"));
    connect(m_grid, &DataGrid::pickRequested, this, [this] { guard([this] { componentPickClick(); }); });
    // Enter in the quantity column moves on to the code of the next row, and on the last row
    // appends a new one first. With three rows, Enter on row 1 goes to row 2, while on row 2 the
    // test 2 + 1 < 3 fails and a row is added. Other columns return false.
    m_grid->setEnterHandler([this](int row, const QString &field) {
        if (field != QLatin1String("sub_num"))
            return false;
        guard([this, row] {
            if (row + 1 < m_components->recordCount()) {
                m_components->setCurrentRow(row + 1);
            } else {
                addItemClick();
            }
            m_grid->focusField(subCode);
        });
        return true;
    });
    // Reacts to a typed component code only. Without the m_filling test, fillComponent() and
    // clearRow() would set off a new lookup by writing the same field.
    connect(m_components, &SqlDataSet::valueChanged, this, [this](int row, const QString &field) {
        if (!m_filling && row >= 0 && field.compare(subCode, Qt::CaseInsensitive) == 0)
            guard([this, row] { componentTyped(row); });
    });
    connect(m_components, &SqlDataSet::reset, this, &BundleEditWindow::updateCount);
    connect(m_components, &SqlDataSet::rowInserted, this, &BundleEditWindow::updateCount);
    connect(m_components, &SqlDataSet::rowRemoved, this, &BundleEditWindow::updateCount);

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("dxStatusBar1"));
    m_status->setSizeGripEnabled(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(bar);
    layout->addLayout(head);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_status);
}

void BundleEditWindow::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    // A window can be shown more than once, for example after being hidden. Loading again then
    // would replace rows the user has not saved yet.
    if (m_shown)
        return;
    m_shown = true;
    guard([this] {
        myButtonVisible();
        myGridColumns(m_grid, m_description.editForm);
        load(FCommodityCode);
    });
}

// Replaces header and components with what is stored for the code, dropping unsaved rows. If no
// commodity matches, the code stays in the box but headerCode() is empty, so needsHeader() refuses
// adding and saving until a known code is entered.
void BundleEditWindow::load(const QString &code)
{
    m_header->setParam(QStringLiteral("commodity_code"), code);
    m_components->setParam(QStringLiteral("commodity_code"), code);
    myQuery(m_header, m_header->sql());
    myQuery(m_components, m_components->sql());
    const QSignalBlocker quiet(m_code);
    if (m_header->isOpen() && !m_header->isEmpty()) {
        m_code->setText(m_header->value(QStringLiteral("commodity_code")).toString().trimmed());
        // The several-argument form of arg() substitutes in one pass, so a goods name that itself
        // contains "%5" is shown as it is.
        m_info->setText(QStringLiteral("%1  淘宝代码：%2  款式：%3  颜色：%4  成本：%5  售价：%6")
                            .arg(m_header->value(QStringLiteral("goods_name")).toString(),
                                 m_header->value(QStringLiteral("goods_num_iid")).toString(),
                                 m_header->value(QStringLiteral("style")).toString(),
                                 m_header->value(QStringLiteral("color")).toString(),
                                 QString::number(m_header->value(QStringLiteral("cost_price")).toDouble(), 'f', 2),
                                 QString::number(m_header->value(QStringLiteral("sales_price")).toDouble(), 'f', 2)));
    } else {
        m_code->setText(code);
        m_info->clear();
    }
    updateCount();
}

// Takes the code from the loaded header and not from the input box, so text that matched no
// commodity never becomes the code rows are saved under.
QString BundleEditWindow::headerCode() const
{
    if (m_header->isOpen() && !m_header->isEmpty())
        return m_header->value(QStringLiteral("commodity_code")).toString().trimmed();
    return QString();
}

QString BundleEditWindow::countText() const
{
    return m_status->currentMessage();
}

// Counts grid rows, including those with a blank code that saveClick() leaves out.
void BundleEditWindow::updateCount()
{
    m_status->showMessage(
        QStringLiteral(" %1，共 %2 条记录！").arg(m_description.editCountNoun).arg(m_components->recordCount()));
}

// Returns true when the action must stop: no commodity is loaded, the message has been shown and
// the focus is back on the code box.
bool BundleEditWindow::needsHeader()
{
    if (!headerCode().isEmpty())
        return false;
    MessageBox::error(this, m_description.emptyCode);
    m_code->setFocus();
    return true;
}

void BundleEditWindow::newClick()
{
    load(FCommodityCode);
}

void BundleEditWindow::codeEntered()
{
    const QString typed = m_code->text().trimmed();
    if (typed == headerCode())
        return;
    // Another bundle: its own stored rows, never the ones loaded for the previous code.
    load(typed);
}

void BundleEditWindow::codePickClick()
{
    auto dialog = std::make_unique<TfrmCommoditySelected>();
    dialog->setSelectMode(QStringLiteral("single"));
    // The condition is appended as text, so the dialog's own SQL has to end inside its where
    // clause.
    dialog->mainQuery()->setSql(dialog->mainQuery()->sql() + QStringLiteral(" and zu_commodity.state=0"));
    if (dialog->exec() != QDialog::Accepted)
        return;
    const QList<QVariantMap> rows = dialog->chosenRows();
    if (!rows.isEmpty())
        load(rows.first().value(QStringLiteral("commodity_code")).toString().trimmed());
}

// The new row gets only its bundle_code; the component code is left blank for the user to type or
// pick.
void BundleEditWindow::addItemClick()
{
    if (needsHeader())
        return;
    m_components->append();
    m_filling = true;
    m_components->setValue(QStringLiteral("bundle_code"), headerCode());
    m_filling = false;
}

void BundleEditWindow::deleteItemClick()
{
    if (!m_components->isEmpty())
        m_components->remove();
}

// Looks for a trimmed, case-sensitive match. exceptRow leaves out the row being typed in, which
// would otherwise match itself; -1 checks every row.
bool BundleEditWindow::inGrid(const QString &code, int exceptRow) const
{
    for (int row = 0; row < m_components->recordCount(); ++row) {
        if (row != exceptRow && m_components->valueAt(row, subCode).toString().trimmed() == code)
            return true;
    }
    return false;
}

// Blanks a refused row but keeps it, with its bundle_code, so the user can type again in place.
// Calculated fields are skipped because they follow from the others. The row also becomes the
// current one, which setValue() writes to.
void BundleEditWindow::clearRow(int row)
{
    m_filling = true;
    m_components->setCurrentRow(row);
    for (int i = 0; i < m_components->fieldCount(); ++i) {
        if (m_components->fieldKind(i) == SqlDataSet::FieldKind::Data
            && m_components->fieldName(i).compare(QStringLiteral("bundle_code"), Qt::CaseInsensitive) != 0)
            m_components->setValue(m_components->fieldName(i), QVariant());
    }
    m_filling = false;
}

// Writes to the current row, so the caller has to select or append it first. The looked-up
// commodity_code goes into sub_commodity_code, and values with no matching field are ignored. The
// quantity restarts at 1 even when the row held another: replacing the code on a row with 5 pieces
// gives 1. bundle_code is set after the loop so that the header's code wins over anything in the
// map.
void BundleEditWindow::fillComponent(const QVariantMap &values)
{
    m_filling = true;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.key().compare(QStringLiteral("commodity_code"), Qt::CaseInsensitive) == 0)
            m_components->setValue(subCode, it.value());
        else if (m_components->hasField(it.key()))
            m_components->setValue(it.key(), it.value());
    }
    m_components->setValue(QStringLiteral("sub_num"), 1);
    m_components->setValue(QStringLiteral("bundle_code"), headerCode());
    m_filling = false;
    m_components->post();
}

// Checks run from cheap to costly: blank code, loaded header, lookup, duplicate. Each refusal
// after the first clears the row, so a rejected code cannot remain and be saved.
void BundleEditWindow::componentTyped(int row)
{
    const QString typed = m_components->valueAt(row, subCode).toString().trimmed();
    if (typed.isEmpty())
        return;
    if (needsHeader()) {
        clearRow(row);
        return;
    }
    // Uses the dataset's own connection by name; the false argument tells Qt not to open it if it
    // is closed.
    const QVariantMap found = BundleStore(QSqlDatabase::database(m_components->connectionName(), false),
                                          m_description.table)
                                  .component(headerCode(), typed);
    if (found.isEmpty()) {
        clearRow(row);
        MessageBox::error(this, notFound);
        return;
    }
    // The duplicate test uses the code the lookup returned, not the typed text, because that is
    // the one written to the row.
    const QString code = found.value(QStringLiteral("commodity_code")).toString().trimmed();
    if (inGrid(code, row)) {
        clearRow(row);
        MessageBox::error(this, m_description.duplicate);
        return;
    }
    m_components->setCurrentRow(row);
    fillComponent(found);
    m_grid->focusField(QStringLiteral("sub_num"));
}

void BundleEditWindow::componentPickClick()
{
    if (needsHeader())
        return;
    auto dialog = std::make_unique<TfrmCommoditySelected>();
    // The bundle itself is kept out of the list, so it cannot be picked as its own component. Its
    // code is bound as a parameter and not pasted into the SQL.
    dialog->mainQuery()->setSql(dialog->mainQuery()->sql()
                                + QStringLiteral(" and zu_commodity.state=0 and zu_commodity.commodity_code<>:bundle"));
    dialog->mainQuery()->setParam(QStringLiteral("bundle"), headerCode());
    if (dialog->exec() != QDialog::Accepted)
        return;
    BundleStore store(QSqlDatabase::database(m_components->connectionName(), false), m_description.table);
    bool first = true;
    for (const QVariantMap &chosen : dialog->chosenRows()) {
        const QString code = chosen.value(QStringLiteral("commodity_code")).toString().trimmed();
        // The picked row is read again: only what a typed code would accept goes in.
        const QVariantMap values = store.component(headerCode(), code);
        // Unusable or already listed picks are passed over without a message. Rows filled earlier
        // in this loop are in the grid by now, so a code chosen twice is added once.
        if (values.isEmpty() || inGrid(code, -1))
            continue;
        // A current row with a blank code takes the first accepted pick, and later ones are
        // appended. On one blank row, picking A and B fills it with A and adds a row for B. first
        // changes only once a pick is placed, so a skipped pick leaves the blank row for the next.
        const bool reuse = first && !m_components->isEmpty()
                           && m_components->value(subCode).toString().trimmed().isEmpty();
        if (!reuse)
            m_components->append();
        fillComponent(values);
        first = false;
    }
}

// Hands over the whole list in one call, under the loaded header's code. Reloading afterwards
// shows what was stored and drops the blank rows.
void BundleEditWindow::saveClick()
{
    if (needsHeader())
        return;
    // A cell still being edited is posted first, so that the last typed quantity is part of the
    // rows read below.
    if (m_components->state() != SqlDataSet::State::Browse)
        m_components->post();
    QList<BundleStore::Component> rows;
    for (int row = 0; row < m_components->recordCount(); ++row) {
        const QString code = m_components->valueAt(row, subCode).toString().trimmed();
        // Rows without a component code are skipped. A blank quantity is passed on as 0.
        if (!code.isEmpty())
            rows.append({code, m_components->valueAt(row, QStringLiteral("sub_num")).toDouble()});
    }
    const QString bundle = headerCode();
    BundleStore(QSqlDatabase::database(m_components->connectionName(), false), m_description.table).save(bundle, rows);
    // The saved bundle becomes the window's own code, the one newClick() loads; it may differ from
    // the code the window was opened with.
    FCommodityCode = bundle;
    load(bundle);
    FSaved = true;
}

void BundleEditWindow::report(bool preview, bool design)
{
    // The bundle's commodity as master, its components as detail, in the family's template.
    myRMReport(getSelfPath() + m_description.reportFile, m_header, m_components, preview, design);
}
