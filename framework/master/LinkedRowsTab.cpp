/*
 * Edits the rows that belong to one master key, in a grid over an updatable data set. open()
 * stores the key and loads its rows; new and filled rows get that key in their owner field. A code
 * comes in by typing or by picking, and both ways end in fillRow(). While the tab writes values
 * itself it raises m_filling, so the change signal is not mistaken for typing. Saving runs either
 * in a transaction of the tab, through the description's own function, or in two steps around a
 * caller's transaction.
 */
#include "framework/master/LinkedRowsTab.h"

#include "common/AppError.h"
#include "common/MessageBox.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/WindowToolbar.h"
#include "framework/grid/uUtil.h"
#include "framework/ufrmBase.h"

#include <QSqlRecord>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString duplicateText = QStringLiteral("不能有重复记录");

// Blanks count as empty, so a code of three spaces is treated like null; a numeric 0 reads as "0"
// and is a value.
bool isEmptyValue(const QVariant &value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

} // namespace

LinkedRowsTab::LinkedRowsTab(LinkedRowsDescription description, TfrmBase *owner, QWidget *parent)
    : QWidget(parent), m_description(std::move(description)), m_owner_window(owner)
{
    m_rows = new SqlDataSet(this);
    m_rows->setObjectName(m_description.gridName + QStringLiteral("_rows"));
    m_rows->setSql(m_description.listSql);
    // Passed as modify, insert, delete. All three are string lists, so a mistaken order would
    // still compile.
    m_rows->setUpdateSql(m_description.modifySql, m_description.insertSql, m_description.deleteSql);
    build();
}

LinkedRowsTab::~LinkedRowsTab() = default;

void LinkedRowsTab::build()
{
    m_toolbar = WindowToolbar::create(this, QString(), 0, m_description.gridName + QStringLiteral("Bar"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    using Action = LinkedRowsButton::Action;
    QList<LinkedRowsButton> buttons = m_description.buttons;
    if (buttons.isEmpty()) {
        const QList<std::pair<QString, Action>> standard{
            {QStringLiteral("新增"), Action::New},        {QStringLiteral("修改"), Action::Edit},
            {QStringLiteral("删除"), Action::Delete},     {QStringLiteral("保存"), Action::Save},
            {QStringLiteral("取消"), Action::Cancel},     {QStringLiteral("导出Excel"), Action::Excel},
            {QStringLiteral("打印"), Action::Print},      {QStringLiteral("打印预览"), Action::Preview},
            {QStringLiteral("表格列自定义"), Action::Columns}};
        // Names are matched to the standard buttons by position, and the shorter list sets the
        // number: three names give new, edit and delete. Leaving out a middle button therefore
        // takes the description's own button list.
        for (int i = 0; i < m_description.buttonNames.size() && i < standard.size(); ++i)
            buttons.append({m_description.buttonNames.at(i), standard.at(i).first, standard.at(i).second});
    }
    auto handlerOf = [this](Action action) -> std::function<void()> {
        switch (action) {
        case Action::New: return [this] { newClick(); };
        case Action::Edit: return [this] { editClick(); };
        case Action::Delete: return [this] { deleteClick(); };
        case Action::Save: return [this] { saveClick(); };
        case Action::Cancel: return [this] { cancelClick(); };
        case Action::Refresh: return [this] { refreshClick(); };
        case Action::Excel:
            return [this] {
                if (!m_rows->isEmpty())
                    m_owner_window->myExportGrid4ToExcel(m_grid);
            };
        case Action::Print: return [this] { m_owner_window->myGridPrint(m_grid); };
        case Action::Preview: return [this] { m_owner_window->myGridPreview(m_grid); };
        case Action::Columns:
            return [this] {
                UGridColumns(m_grid, m_description.layoutKey.isEmpty() ? m_description.gridName
                                                                       : m_description.layoutKey);
            };
        }
        return {};
    };
    WindowToolbar::Look look; // captions only
    look.style = Qt::ToolButtonTextOnly;
    look.icons = false;
    for (const LinkedRowsButton &b : std::as_const(buttons)) {
        // The handlers run guarded by the window that holds the tab.
        WindowToolbar::addButton(m_toolbar, this,
                                 {b.name, b.text, QStyle::SP_CustomBase,
                                  [this, h = handlerOf(b.action)] {
                                      if (m_owner_window)
                                          m_owner_window->guard(h);
                                  }},
                                 look);
    }
    m_grid = new DataGrid(this);
    m_grid->setObjectName(m_description.gridName);
    m_grid->setDataSet(m_rows);
    for (const MasterColumn &c : std::as_const(m_description.columns)) {
        const int column = m_grid->addColumn(c.field, c.caption, c.width);
        // compare() returns 0 on a match, so every column except the code is read-only; the others
        // are filled from the lookup or the pick.
        m_grid->setColumnReadOnly(column, c.field.compare(m_description.codeField, Qt::CaseInsensitive) != 0);
        if (c.field.compare(m_description.codeField, Qt::CaseInsensitive) == 0)
            m_grid->setColumnPickButton(column, true);
        if (!c.displayFormat.isEmpty())
            m_grid->setColumnDisplayFormat(column, c.displayFormat);
    }
    connect(m_grid, &DataGrid::pickRequested, this, [this] {
        if (m_owner_window)
            m_owner_window->guard([this] { pickClick(); });
    });
    connect(m_rows, &SqlDataSet::valueChanged, this, [this](int row, const QString &field) {
        // Only a code entered by the user goes on to the lookup. Values written by the tab itself,
        // changes without a row and other fields stop here.
        if (m_filling || row < 0 || field.compare(m_description.codeField, Qt::CaseInsensitive) != 0)
            return;
        if (m_owner_window)
            m_owner_window->guard([this, row] { codeTyped(row); });
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_grid, 1);
}

// The parameter and the connection are set before the query opens. The connection name is taken
// from the window on each call, so a reload follows the window's current one.
void LinkedRowsTab::open(const QVariant &owner)
{
    m_owner = owner;
    m_rows->setParam(QStringLiteral("owner"), owner);
    m_rows->setConnectionName(m_owner_window ? m_owner_window->getdbconn() : QString());
    m_rows->open();
}

void LinkedRowsTab::newClick()
{
    // A linked row needs its master row.
    if (m_owner.isNull() || m_owner.toString().trimmed().isEmpty())
        return;
    m_rows->append();
    m_filling = true;
    m_rows->setValue(m_description.ownerField, m_owner);
    m_filling = false;
    m_grid->focusField(m_description.codeField);
}

void LinkedRowsTab::editClick()
{
    if (!m_rows->isEmpty())
        m_rows->edit();
}

void LinkedRowsTab::deleteClick()
{
    if (!m_rows->isEmpty())
        m_rows->remove();
}

void LinkedRowsTab::cancelClick()
{
    m_rows->cancel();
}

// Compares trimmed text, case-sensitively: "A01 " equals "A01" but not "a01". The given row is
// left out so that a code does not collide with itself; passing -1 leaves no row out.
bool LinkedRowsTab::holdsElsewhere(const QVariant &code, int row) const
{
    const QString text = code.toString().trimmed();
    for (int other = 0; other < m_rows->recordCount(); ++other) {
        if (other != row && m_rows->valueAt(other, m_description.codeField).toString().trimmed() == text)
            return true;
    }
    return false;
}

void LinkedRowsTab::clearCode(int row)
{
    m_filling = true;
    // setValue() writes to the current row, so the row to clear has to be made current first.
    m_rows->setCurrentRow(row);
    m_rows->setValue(m_description.codeField, QVariant());
    m_filling = false;
}

// Tests run from cheap to costly: blank, already in the grid, then the database lookup. A refused
// code is cleared before its message appears; the local copy still holds the text for that
// message.
void LinkedRowsTab::codeTyped(int row)
{
    const QVariant code = m_rows->valueAt(row, m_description.codeField);
    if (isEmptyValue(code))
        return;
    if (holdsElsewhere(code, row)) {
        clearCode(row);
        MessageBox::error(m_owner_window, duplicateText);
        return;
    }
    QSqlQuery found = Sql::exec(QSqlDatabase::database(m_rows->connectionName(), false), m_description.lookupSql,
                                {{QStringLiteral("code"), code.toString().trimmed()}});
    if (!found.next()) {
        clearCode(row);
        MessageBox::error(m_owner_window, code.toString().trimmed() + m_description.notFoundText);
        return;
    }
    QVariantMap values;
    const QSqlRecord record = found.record();
    // The whole lookup row is copied into a map by field name, the same form a pick delivers, so
    // fillRow() serves both.
    for (int i = 0; i < record.count(); ++i)
        values.insert(record.fieldName(i), Sql::value(found, i));
    m_rows->setCurrentRow(row);
    fillRow(values);
    // The next code goes into a fresh row, once the grid has finished this edit.
    QTimer::singleShot(0, this, [this] {
        if (m_owner_window)
            m_owner_window->guard([this] { newClick(); });
    });
}

// Fills the current row, so callers must select or append it first, and posts it at the end.
void LinkedRowsTab::fillRow(const QVariantMap &values)
{
    m_filling = true;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int field = m_rows->fieldIndex(it.key());
        // Names unknown to the data set and fields that are not stored data are skipped. If the
        // lookup returns code, name and price and the set has only code and name, the price is
        // ignored.
        if (field >= 0 && m_rows->fieldKind(field) == SqlDataSet::FieldKind::Data)
            m_rows->setValue(it.key(), it.value());
    }
    // Written after the loop, so a column of the same name in the values cannot replace the master
    // key.
    m_rows->setValue(m_description.ownerField, m_owner);
    m_filling = false;
    m_rows->post();
}

void LinkedRowsTab::pickClick()
{
    if (!m_description.pick || !m_owner_window)
        return;
    const QList<QVariantMap> chosen = m_description.pick(*m_owner_window, m_owner);
    bool first = true;
    for (const QVariantMap &values : chosen) {
        const QVariant code = values.value(m_description.codeField);
        if (isEmptyValue(code) || holdsElsewhere(code, first ? m_rows->currentRow() : -1))
            continue;
        // The first accepted row may take over a current row whose code is still blank; later ones
        // are appended. With a blank current row and the picks A, B, A, the first A fills the
        // blank row, B gets a new one, and the second A is skipped.
        const bool reuse = first && !m_rows->isEmpty()
                           && isEmptyValue(m_rows->value(m_description.codeField));
        if (!reuse)
            m_rows->append();
        fillRow(values);
        first = false;
    }
}

// An edit still open is posted first, so that its values are stored before the codes are tested.
void LinkedRowsTab::dropEmptyRows()
{
    if (m_rows->state() != SqlDataSet::State::Browse)
        m_rows->post();
    // Runs from the end because a removal shifts only the rows after it. With rows 1 and 2 of 0 to
    // 3 blank, 2 goes first and 1 keeps its index.
    for (int row = m_rows->recordCount() - 1; row >= 0; --row) {
        if (isEmptyValue(m_rows->valueAt(row, m_description.codeField))) {
            m_rows->setCurrentRow(row);
            m_rows->remove();
        }
    }
}

// Opens no transaction; the caller must already hold one on the same connection. commitUpdates()
// is left to committed(), because the caller's transaction can still fail after these statements
// have run.
void LinkedRowsTab::applyInTransaction()
{
    if (!m_rows->isOpen())
        return;
    dropEmptyRows();
    m_rows->applyUpdates();
}

void LinkedRowsTab::committed()
{
    // Same condition as in applyInTransaction(), so a dialog can call both for a tab that was
    // never opened.
    if (m_rows->isOpen())
        m_rows->commitUpdates();
}

void LinkedRowsTab::refreshClick()
{
    // A tab that has not been opened stays closed, as it has no rows to reload.
    if (m_rows->isOpen())
        open(m_owner);
}

void LinkedRowsTab::saveClick()
{
    if (m_description.save) {
        if (!m_rows->isOpen() || !m_owner_window)
            return;
        dropEmptyRows();
        QList<QVariantMap> rows;
        for (int row = 0; row < m_rows->recordCount(); ++row) {
            QVariantMap values;
            for (int i = 0; i < m_rows->fieldCount(); ++i)
                values.insert(m_rows->fieldName(i), m_rows->valueAt(row, i));
            rows.append(values);
        }
        // On false, or when the function throws, commitUpdates() is skipped and the edits stay
        // pending. The rows without a code have already been dropped by then.
        if (m_description.save(*m_owner_window, m_owner, rows))
            m_rows->commitUpdates();
        return;
    }
    // The order matters: the statements, then the database commit, and only then the data set's
    // commitUpdates(). If a statement throws, neither of the later steps runs, and the changes can
    // be saved again.
    DbTransaction transaction(QSqlDatabase::database(m_rows->connectionName(), false));
    applyInTransaction();
    transaction.commit();
    committed();
}
