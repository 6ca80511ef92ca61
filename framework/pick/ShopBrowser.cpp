/*
 * Keeps a master dataset, a category tree and an optional detail dataset in step with one chosen
 * shop. Choosing a shop rebuilds the tree and drops the category, choosing a node sets the
 * category, and both end in applyFilter(), which gives the master a row predicate. The master's
 * own signals then drive the count and the detail reload. m_filling mutes the box and tree
 * handlers while code fills those widgets. The master must be set before start(), because
 * applyFilter() does nothing without one.
 */
#include "framework/pick/ShopBrowser.h"

#include "framework/TreeImages.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/ufrmBase.h"

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QStyle>
#include <QTreeWidget>

namespace {
const QString rootCaption = QStringLiteral("所有类别");

// Ids are compared as text: the platform keeps an item's category as text, the category table as a
// (64-bit) number.
QString idText(const QVariant &value)
{
    // Numbers are rewritten in plain decimal form, so 12, " 12 " and "012" all give "12". Text
    // that is no 64-bit number, such as "12,15", is only trimmed, and null gives empty text.
    if (value.isNull())
        return {};
    bool isNumber = false;
    const qlonglong number = value.toString().trimmed().toLongLong(&isNumber);
    return isNumber ? QString::number(number) : value.toString().trimmed();
}
} // namespace

ShopBrowser::ShopBrowser(TfrmBase *window, ShopBrowserDescription description)
    : QObject(window), m_window(window), m_description(std::move(description))
{
    m_shopLabel = new QLabel(QStringLiteral("掌柜名称："), window);
    m_shopBox = new QComboBox(window);
    m_shopBox->setObjectName(QStringLiteral("cb_nick"));
    m_shopBox->setEditable(false);
    m_shopBox->setMinimumWidth(160);
    m_shopLabel->setBuddy(m_shopBox);

    m_keywordLabel = new QLabel(QStringLiteral("搜索关键字："), window);
    m_keyword = new QLineEdit(window);
    m_keyword->setObjectName(QStringLiteral("findtext"));
    m_keyword->setPlaceholderText(m_description.keywordHint);
    m_keyword->setToolTip(m_description.keywordHint);
    m_keywordLabel->setBuddy(m_keyword);

    m_tree = new QTreeWidget(window);
    m_tree->setObjectName(m_description.treeName);
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_count = new QLabel(m_description.countText.arg(0), window);
    m_count->setObjectName(m_description.countName);
    m_count->setFrameShape(QFrame::StyledPanel);
    m_count->setMinimumHeight(24);
    m_count->setAutoFillBackground(true);
    m_count->setBackgroundRole(QPalette::Button);

    connect(m_shopBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            m_window->guard([this] { shopChanged(); });
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        if (!m_filling)
            m_window->guard([this, node] { categoryChanged(node); });
    });
    connect(m_keyword, &QLineEdit::textChanged, this, &ShopBrowser::keywordChanged);
    TreeImages::followExpansion(m_tree);
    // The shop box is still empty here, so this runs no query and leaves just the root.
    fillTree();
}

ShopBrowser::~ShopBrowser() = default;

void ShopBrowser::setMaster(SqlDataSet *master, DataGrid *grid)
{
    m_master = master;
    addHighlightGrid(grid);
    connect(master, &SqlDataSet::reset, this, [this] {
        updateCount();
        m_window->guard([this] { reloadDetailIfMoved(); });
    });
    connect(master, &SqlDataSet::rowInserted, this, &ShopBrowser::updateCount);
    connect(master, &SqlDataSet::rowRemoved, this, &ShopBrowser::updateCount);
    connect(master, &SqlDataSet::currentChanged, this,
            [this] { m_window->guard([this] { reloadDetailIfMoved(); }); });
}

void ShopBrowser::addHighlightGrid(DataGrid *grid)
{
    if (!grid)
        return;
    m_grids.append(grid);
    // A grid registered after the user has typed takes up the keyword already in the editor.
    grid->setSearchText(m_keyword->text().trimmed());
}

void ShopBrowser::setDetail(SqlDataSet *detail, DataGrid *grid, const QString &sql,
                            const QString &masterField, const QString &param)
{
    m_detail = detail;
    m_detailSql = sql;
    m_detailField = masterField;
    m_detailParam = param.isEmpty() ? masterField : param;
    addHighlightGrid(grid);
}

void ShopBrowser::start()
{
    SqlDataSet shops;
    // Clearing the box and adding its first item both change the current index; muting them keeps
    // shopChanged() from running on a half-filled box.
    m_filling = true;
    m_shopBox->clear();
    if (m_window->myQuery(&shops, QStringLiteral("select nick from tb_shop order by shop_id"))) {
        for (int row = 0; row < shops.recordCount(); ++row)
            m_shopBox->addItem(shops.valueAt(row, 0).toString());
    }
    m_filling = false;
    if (m_shopBox->count() > 0)
        m_shopBox->setCurrentIndex(0);
    // Called directly because index 0 is normally current already, so setCurrentIndex() emits
    // nothing. It also runs with no shops, leaving the bare root.
    shopChanged();
}

QString ShopBrowser::shop() const
{
    return m_shopBox->currentText();
}

void ShopBrowser::shopChanged()
{
    fillTree();
    // fillTree() selects the root with its signals muted, so categoryChanged() does not run and
    // the old shop's category has to be dropped here.
    m_category = QVariant();
    applyFilter();
}

void ShopBrowser::fillTree()
{
    m_filling = true;
    m_tree->clear();
    auto *root = new QTreeWidgetItem(m_tree, QStringList{rootCaption});
    root->setIcon(0, m_window->style()->standardIcon(QStyle::SP_DirHomeIcon));
    const QString nick = m_shopBox->currentText();
    SqlDataSet rows;
    if (!m_description.treeSql.isEmpty() && m_shopBox->currentIndex() >= 0
        && m_window->myQuery(&rows, m_description.treeSql, {{QStringLiteral("nick"), nick}})) {
        // Nodes first, in the statement's order; then each under its parent. A node whose parent is
        // not among the rows, or whose parents go round in a loop, goes under the root.
        struct Node
        {
            QString id;
            QString parentId;
            QTreeWidgetItem *item;
        };
        QList<Node> nodes;
        QHash<QString, QString> parentOf;
        // If an id occurs twice, the later row's item receives the children, while both items
        // still get a place in the tree.
        QHash<QString, QTreeWidgetItem *> byId;
        for (int row = 0; row < rows.recordCount(); ++row) {
            auto *item = new QTreeWidgetItem(
                QStringList{rows.valueAt(row, QStringLiteral("group_name")).toString()});
            const QVariant id = rows.valueAt(row, QStringLiteral("group_id"));
            item->setData(0, Qt::UserRole, id);
            TreeImages::set(item, TreeImages::Closed);
            const Node node{idText(id), idText(rows.valueAt(row, QStringLiteral("parent_id"))), item};
            nodes.append(node);
            parentOf.insert(node.id, node.parentId);
            byId.insert(node.id, item);
        }
        // Follows parents until an id is not among the rows. Meeting an id twice means a loop:
        // with 5 under 6 and 6 under 5 the walk from 5 sees 5, 6, 5 and gives false. Nodes hanging
        // below such a loop fail too.
        auto reachesRoot = [&parentOf, &byId](QString id) {
            QSet<QString> seen;
            while (byId.contains(id)) {
                if (seen.contains(id))
                    return false;
                seen.insert(id);
                id = parentOf.value(id);
            }
            return true;
        };
        // Parents are assigned in a second pass because a child's row may come before its
        // parent's. Linking a loop as given would leave its items attached to each other and not
        // to the tree.
        for (const Node &node : std::as_const(nodes)) {
            QTreeWidgetItem *parent = root;
            if (byId.contains(node.parentId) && reachesRoot(node.id))
                parent = byId.value(node.parentId);
            parent->addChild(node.item);
        }
    }
    root->setExpanded(true);
    m_tree->setCurrentItem(root);
    m_filling = false;
}

void ShopBrowser::categoryChanged(QTreeWidgetItem *node)
{
    // The root carries no id, so its data is an invalid variant and the category is cleared, as it
    // is for a null node.
    const QVariant id = node ? node->data(0, Qt::UserRole) : QVariant();
    m_category = id.isValid() ? id : QVariant();
    applyFilter();
}

void ShopBrowser::applyFilter()
{
    if (!m_master)
        return;
    const QString shopField = m_description.shopField;
    const QString categoryField = m_description.categoryField;
    const QString nick = shop();
    const bool byCategory = m_category.isValid() && !m_category.isNull() && !categoryField.isEmpty();
    const QString category = byCategory ? idText(m_category) : QString();
    if (shopField.isEmpty() && !byCategory) {
        m_master->clearFilter();
        return;
    }
    // The predicate captures copies, so it keeps the shop and category of this moment until
    // applyFilter() runs again. With no shop chosen nick is empty, and a set shopField then passes
    // only rows whose shop is empty.
    m_master->setFilter([shopField, nick, categoryField, category, byCategory](const SqlDataSet::Row &row) {
        if (!shopField.isEmpty() && row.value(shopField).toString() != nick)
            return false;
        return !byCategory || idText(row.value(categoryField)) == category;
    });
}

void ShopBrowser::keywordChanged(const QString &text)
{
    for (const QPointer<DataGrid> &grid : std::as_const(m_grids)) {
        if (grid) {
            grid->setSearchText(text.trimmed());
            grid->viewport()->update();
        }
    }
}

void ShopBrowser::updateCount()
{
    m_count->setText(m_description.countText.arg(m_master ? m_master->recordCount() : 0));
}

void ShopBrowser::reloadDetail()
{
    if (!m_detail || !m_master)
        return;
    const bool onRow = m_master->isOpen() && m_master->currentRow() >= 0;
    const QVariant key = onRow ? m_master->value(m_detailField) : QVariant();
    // The key is remembered so that reloadDetailIfMoved() can tell a real move from a repeated
    // signal for the same row.
    m_detailKey = key;
    m_detailLoaded = true;
    // A null key gives the detail's columns and no rows.
    m_window->myQuery(m_detail, m_detailSql,
                      {{m_detailParam, key.isNull() ? QVariant(QMetaType(QMetaType::QString)) : key}});
}

void ShopBrowser::reloadDetailIfMoved()
{
    if (!m_detail || !m_master)
        return;
    const bool onRow = m_master->isOpen() && m_master->currentRow() >= 0;
    const QVariant key = onRow ? m_master->value(m_detailField) : QVariant();
    // Resets and filter changes can leave the master on the same key, and then no query runs.
    // Fresh detail rows for an unchanged key need reloadDetail() itself.
    if (m_detailLoaded && m_detail->isOpen() && key == m_detailKey)
        return;
    reloadDetail();
}
