/*
 * Couples a department tree with a grid over one cached data set of users. The first show loads
 * the tree and then the users; after that, choosing a node only filters the rows already read,
 * while searching and refreshing run the query again. Adding and editing put the data set into an
 * append or edit state and hand it to TfrmEmpEdit, which stores the row itself; a dialog that is
 * not accepted is undone here. Department changes go to the database through DepartStore first and
 * are then repeated on the tree nodes, so the tree is not read again.
 */
#include "modules/admin/ufrmEmp.h"

#include "common/AppError.h"
#include "common/MessageBox.h"
#include "db/DbTransaction.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/TreeImages.h"
#include "framework/SqlDataSet.h"
#include "framework/grid/ufrmColumn.h"
#include "modules/admin/DepartStore.h"
#include "modules/admin/StaffRules.h"
#include "modules/admin/ufrmDepart.h"
#include "modules/admin/ufrmEmpEdit.h"
#include "modules/admin/ufrmEmpFind.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Every column but the password record.
const QString usersSql = QStringLiteral(
    "select e.emp_code, e.emp_name, e.sex, e.tel, e.phone, e.report_date, e.depart_id, e.state, d.depart_name"
    " from zu_employe e left join zu_department d on d.depart_id = e.depart_id where 1 = 1");
// Kept apart from usersSql so that openUsers can put search conditions between the two; "where 1 =
// 1" lets each condition start with " and".
const QString usersOrder = QStringLiteral(" order by e.emp_code");
// The password column gets no usable record here: TfrmEmpEdit::save writes it with a second
// statement inside the same transaction.
const QString insertSql = QStringLiteral(
    "insert into zu_employe (emp_code, emp_name, passwd, sex, tel, phone, report_date, depart_id, state)"
    " values (:emp_code, :emp_name, '', :sex, :tel, :phone, :report_date, :depart_id, :state)");
// The row is found by :OLD_emp_code, the code before the edit, not by the value being written. The
// password column is left out, so saving a user's details does not touch it.
const QString modifySql = QStringLiteral(
    "update zu_employe set emp_code = :emp_code, emp_name = :emp_name, sex = :sex, tel = :tel,"
    " phone = :phone, report_date = :report_date, depart_id = :depart_id, state = :state where emp_code = :OLD_emp_code");
const QString deleteSql = QStringLiteral("delete from zu_employe where emp_code = :emp_code");
const QString treeSql = QStringLiteral("select parent_id, depart_id group_id, depart_name group_name"
                                       " from zu_department order by parent_id, depart_id");
const QString rootCaption = QStringLiteral("所有类别");
const QString noParent = QStringLiteral("=== 无 ===");
const QString timestampFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

} // namespace

// Only builds the widgets and connects them; nothing is read from the database until showEvent.
TfrmEmp::TfrmEmp(QWidget *parent)
    : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmEmp"));
    setWindowTitle(QStringLiteral("用户管理"));
    resize(980, 600);

    m_users = new SqlDataSet(this);
    m_users->setObjectName(QStringLiteral("q_emp"));
    // The statements are passed in the order modify, insert, delete.
    m_users->setUpdateSql({modifySql}, {insertSql}, {deleteSql});
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setDataSet(m_users);
    m_grid->addColumn(QStringLiteral("depart_name"), QStringLiteral("部门"), 100);
    m_grid->addColumn(QStringLiteral("emp_code"), QStringLiteral("用户代码"), 80);
    m_grid->addColumn(QStringLiteral("emp_name"), QStringLiteral("用户名称"), 100);
    m_grid->addColumn(QStringLiteral("sex"), QStringLiteral("性别"), 50);
    m_grid->addColumn(QStringLiteral("tel"), QStringLiteral("电话"), 110);
    m_grid->addColumn(QStringLiteral("phone"), QStringLiteral("手机"), 110);
    m_grid->addColumn(QStringLiteral("report_date"), QStringLiteral("入职时间"), 140);
    // The returned column index is needed to show the 0/1 state as a check box.
    const int left = m_grid->addColumn(QStringLiteral("state"), QStringLiteral("是否离职"), 70);
    m_grid->setColumnCheckBox(left, true);
    // Rows change only through TfrmEmpEdit, which applies the staff rules and the transaction.
    m_grid->setReadOnly(true);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("cxTreeView1"));
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_departMenu = new QMenu(this);
    QAction *addDepart = m_departMenu->addAction(QStringLiteral("增加部门(&A)"));
    addDepart->setObjectName(QStringLiteral("actAddDepart"));
    QAction *editDepart = m_departMenu->addAction(QStringLiteral("修改部门(&M)"));
    editDepart->setObjectName(QStringLiteral("actEditDepart"));
    QAction *delDepart = m_departMenu->addAction(QStringLiteral("删除部门(&D)"));
    delDepart->setObjectName(QStringLiteral("actDelDepart"));

    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("findtext"));

    // Each name becomes the button's object name and the key by which the connections below find
    // it; isGranted is also asked about "m_LBEdit" by that name. A name changed only here would
    // leave its connect call with a null button.
    const struct
    {
        const char *name;
        const char *caption;
    } toolbar[] = {{"m_LBNew", "新增"},   {"m_LBEdit", "修改"},        {"m_LBDel", "删除"},
                   {"m_LBFind", "查找"},  {"m_LBRefresh", "刷新"},     {"m_LBExcel", "导出Excel"},
                   {"m_LBPrint", "打印"}, {"m_LBPreview", "打印预览"}, {"m_LBTCol", "表格列自定义"},
                   {"m_LBClose", "关闭"}};
    auto *bar = new QHBoxLayout;
    QHash<QString, QPushButton *> buttons;
    for (const auto &entry : toolbar) {
        auto *b = new QPushButton(QString::fromUtf8(entry.caption), this);
        b->setObjectName(QString::fromLatin1(entry.name));
        buttons.insert(b->objectName(), b);
        bar->addWidget(b);
    }
    bar->addStretch();
    bar->addWidget(new QLabel(QStringLiteral("查找："), this));
    bar->addWidget(m_find);

    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("cxPageControl1"));
    pages->addTab(m_grid, QStringLiteral("用户列表"));
    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_tree);
    splitter->addWidget(pages);
    splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(splitter, 1);

    // Runs a handler under guard when its button is clicked. The inner lambda copies the handler
    // pointer, because it outlives this helper and the local button table.
    const auto on = [&](const char *name, void (TfrmEmp::*handler)()) {
        connect(buttons.value(QString::fromLatin1(name)), &QPushButton::clicked, this,
                [this, handler] { guard([this, handler] { (this->*handler)(); }); });
    };
    on("m_LBNew", &TfrmEmp::addUser);
    on("m_LBEdit", &TfrmEmp::editUser);
    // Not passed through the helper: deleteUser returns a bool and calls guard itself, since it
    // needs the outcome to restore the row.
    connect(buttons.value(QStringLiteral("m_LBDel")), &QPushButton::clicked, this, [this] { deleteUser(); });
    on("m_LBFind", &TfrmEmp::findUsers);
    on("m_LBRefresh", &TfrmEmp::refresh);
    on("m_LBExcel", &TfrmEmp::exportUsers);
    on("m_LBPrint", &TfrmEmp::printUsers);
    on("m_LBPreview", &TfrmEmp::previewUsers);
    on("m_LBTCol", &TfrmEmp::chooseColumns);
    connect(buttons.value(QStringLiteral("m_LBClose")), &QPushButton::clicked, this, &QWidget::close);
    connect(m_find, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_grid->setSearchText(text.trimmed()); });
    // The double click edits only for a user who may press "修改".
    connect(m_grid, &DataGrid::rowDoubleClicked, this, [this] {
        if (isGranted(QStringLiteral("m_LBEdit")))
            guard([this] { editUser(); });
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &TfrmEmp::nodeSelected);
    TreeImages::followExpansion(m_tree);
    // The menu works on the current node; the clicked position only places it on the screen. The
    // root carries no id, so deleting is disabled there, and also when no node is current.
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this, delDepart](const QPoint &at) {
        QTreeWidgetItem *node = m_tree->currentItem();
        delDepart->setEnabled(node && node->data(0, Qt::UserRole).isValid());
        m_departMenu->popup(m_tree->viewport()->mapToGlobal(at));
    });
    connect(addDepart, &QAction::triggered, this, [this] { guard([this] { addDepartment(); }); });
    connect(editDepart, &QAction::triggered, this, [this] { guard([this] { editDepartment(); }); });
    connect(delDepart, &QAction::triggered, this, [this] { guard([this] { deleteDepartment(); }); });
}

// Loads on the first show only; m_opened keeps later shows from reading again and losing the
// selection or search. The tree comes before the users: selecting the root in loadTree calls
// nodeSelected, which returns at once because the data set is not open yet.
void TfrmEmp::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    myGridColumns(m_grid, objectName());
    loadTree();
    openUsers();
}

// The root node gets no id in Qt::UserRole, and the other methods recognise it by that: it stands
// for all users when filtering and for parent 0 when departments are added or moved. It is created
// before the departments, and editDepartment relies on finding it as top-level item 0.
void TfrmEmp::loadTree()
{
    m_tree->clear();
    auto *root = new QTreeWidgetItem(m_tree, {rootCaption});
    myShowTree(m_tree, treeSql);
    m_tree->setCurrentItem(root);
}

void TfrmEmp::openUsers(const QString &conditions, const QVariantMap &params)
{
    m_users->clearParams();
    myQuery(m_users, usersSql + conditions + usersOrder, params);
}

// Walks the whole tree until an id matches. The validity test matters for departId 0: an invalid
// QVariant converts to 0, so without it the root would be returned as if it were a department.
QTreeWidgetItem *TfrmEmp::departmentNode(int departId) const
{
    QTreeWidgetItemIterator it(m_tree);
    for (; *it; ++it) {
        const QVariant id = (*it)->data(0, Qt::UserRole);
        if (id.isValid() && id.toInt() == departId)
            return *it;
    }
    return nullptr;
}

// Gives 0 both for the root and when nothing is selected, since an invalid id converts to 0.
int TfrmEmp::selectedDepartment() const
{
    const QTreeWidgetItem *node = m_tree->currentItem();
    return node ? node->data(0, Qt::UserRole).toInt() : 0;
}

// Narrows the loaded rows to the selected department without a query. Only users whose own
// depart_id equals the id remain; those of its sub-departments are not included.
void TfrmEmp::nodeSelected()
{
    if (!m_users->isOpen())
        return;
    const QTreeWidgetItem *node = m_tree->currentItem();
    const QVariant id = node ? node->data(0, Qt::UserRole) : QVariant();
    // The root shows everyone loaded, including users without a department.
    if (!id.isValid()) {
        m_users->clearFilter();
        return;
    }
    const int departId = id.toInt();
    // The id is captured by value, so the filter does not depend on the tree node, which may be
    // deleted while the filter is in force.
    m_users->setFilter([departId](const SqlDataSet::Row &row) {
        return row.value(QStringLiteral("depart_id")).toInt() == departId;
    });
}

// Appends a row with default values and lets the dialog fill and store it. The defaults must be
// set before the dialog is built, because its constructor copies the row into the editors.
void TfrmEmp::addUser()
{
    if (!m_users->isOpen())
        return;
    m_users->append();
    m_users->setValue(QStringLiteral("state"), 0);
    // Stored as text in the format that TfrmEmpEdit::showRow parses.
    m_users->setValue(QStringLiteral("report_date"), QDateTime::currentDateTime().toString(timestampFormat));
    m_users->setValue(QStringLiteral("depart_id"), selectedDepartment());
    TfrmEmpEdit dialog(m_users, true, this);
    // The dialog can have saved several users before it is cancelled, through its continue box.
    // Those were committed one by one, so only the last, unsaved row is dropped.
    if (dialog.exec() != QDialog::Accepted) {
        m_users->cancel();
        // A row whose save failed is still in the cache: it goes too.
        m_users->cancelUpdates();
    }
}

// Opens the current row for editing. As in addUser, the dialog stores the row and this method only
// undoes an edit that was not accepted.
void TfrmEmp::editUser()
{
    if (!m_users->isOpen() || m_users->isEmpty())
        return;
    m_users->edit();
    TfrmEmpEdit dialog(m_users, false, this);
    if (dialog.exec() != QDialog::Accepted) {
        m_users->cancel();
        m_users->cancelUpdates();
    }
}

// Returns true only when the deletion was committed. The staff rules are checked before the
// question, so the user is not asked to confirm something that will be refused.
bool TfrmEmp::deleteUser()
{
    if (!m_users->isOpen() || m_users->isEmpty())
        return false;
    const QString refusal =
        StaffRules::refuseDelete(m_users->value(QStringLiteral("emp_code")).toString(), getempcode());
    if (!refusal.isEmpty()) {
        MessageBox::error(this, refusal);
        return false;
    }
    if (!MessageBox::question(this, QStringLiteral("真的要删除【用户记录】吗!")))
        return false;
    // The row leaves the cache, applyUpdates sends the delete, and the pending change is settled
    // only after the database commit. If any step fails before that, the change is still pending
    // and cancelUpdates can bring the row back.
    const bool done = guard([this] {
        DbTransaction transaction(Session::database());
        m_users->remove();
        m_users->applyUpdates();
        transaction.commit();
        m_users->commitUpdates();
    });
    if (!done)
        m_users->cancelUpdates();
    return done;
}

void TfrmEmp::findUsers()
{
    TfrmEmpFind dialog;
    if (dialog.exec() != QDialog::Accepted)
        return;
    QVariantMap params;
    const QString conditions = dialog.conditions(&params);
    openUsers(conditions, params);
}

// Reads the users again without the conditions of the last search, then sets the filter of the
// selected node anew.
void TfrmEmp::refresh()
{
    openUsers();
    nodeSelected();
}

void TfrmEmp::exportUsers()
{
    // The grid holds no password column, so neither does the workbook.
    if (m_users->isOpen() && !m_users->isEmpty())
        myExportGrid4ToExcel(m_grid);
}

void TfrmEmp::printUsers()
{
    myGridPrint(m_grid);
}

void TfrmEmp::previewUsers()
{
    myGridPreview(m_grid);
}

// The layout is kept under the object name, the same key that showEvent passes to myGridColumns;
// the two must agree or the saved layout would not be found.
void TfrmEmp::chooseColumns()
{
    TfrmColumn chooser(this);
    chooser.myLoadGridColumns(m_grid, objectName());
    chooser.exec();
}

// Adds a department below the selected node. That node is the one parent the dialog is given; for
// the root it is id 0 with the "none" caption.
void TfrmEmp::addDepartment()
{
    QTreeWidgetItem *selected = m_tree->currentItem();
    if (!selected)
        return;
    const QVariant id = selected->data(0, Qt::UserRole);
    TfrmDepart dialog;
    dialog.setHeading(QStringLiteral("新增【部门信息】"));
    dialog.addParent(id.isValid() ? id.toInt() : 0, id.isValid() ? selected->text(0) : noParent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Stored before the node is created, so a failure leaves the tree as it was.
    const int newId = DepartStore(Session::database()).add(dialog.parentId(), dialog.name());
    auto *node = new QTreeWidgetItem(selected, {dialog.name()});
    // The id must be set before the node becomes current: nodeSelected would take a node without
    // an id for the root and show all users.
    node->setData(0, Qt::UserRole, newId);
    TreeImages::set(node, TreeImages::Closed);
    selected->setExpanded(true);
    m_tree->setCurrentItem(node);
}

// Renames a department and moves it below another parent if one was chosen. The root is ignored,
// as it has no id.
void TfrmEmp::editDepartment()
{
    QTreeWidgetItem *node = m_tree->currentItem();
    if (!node || !node->data(0, Qt::UserRole).isValid())
        return;
    const int id = node->data(0, Qt::UserRole).toInt();
    DepartStore store(Session::database());
    const QList<DepartStore::Department> rows = store.all();
    // The parent is looked up in freshly read rows; 0, meaning no parent, remains when the
    // department is not among them.
    int currentParent = 0;
    for (const DepartStore::Department &row : rows) {
        if (row.id == id)
            currentParent = row.parentId;
    }
    TfrmDepart dialog;
    dialog.setHeading(QStringLiteral("修改【部门信息】"));
    dialog.addParent(0, noParent);
    for (const DepartStore::Department &row : DepartStore::parentChoices(rows, id))
        dialog.addParent(row.id, row.name);
    dialog.selectParent(currentParent);
    dialog.setName(node->text(0));
    if (dialog.exec() != QDialog::Accepted)
        return;
    store.change(id, dialog.parentId(), dialog.name());
    // Parent 0 has no node of its own, so the root takes its place. Moving department 7 from
    // parent 3 to "none", for example, gets nullptr here and puts node 7 directly under the root.
    QTreeWidgetItem *newParent = departmentNode(dialog.parentId());
    if (!newParent)
        newParent = m_tree->topLevelItem(0);
    // The node must be taken out first, because addChild ignores an item that still has a parent.
    // Taking it out also moves the current item elsewhere, which is why it is selected again at
    // the end.
    node->parent()->takeChild(node->parent()->indexOfChild(node));
    newParent->addChild(node);
    node->setText(0, dialog.name());
    m_tree->setCurrentItem(node);
}

// Deletes the department in the database and only then its node, so a failed removal leaves the
// tree unchanged. Deleting the node moves the current item, and nodeSelected filters the list
// accordingly.
void TfrmEmp::deleteDepartment()
{
    QTreeWidgetItem *node = m_tree->currentItem();
    if (!node || !node->data(0, Qt::UserRole).isValid())
        return;
    if (!MessageBox::question(this, QStringLiteral("真的要删除【部门信息】吗!")))
        return;
    DepartStore(Session::database()).remove(node->data(0, Qt::UserRole).toInt());
    delete node;
}
