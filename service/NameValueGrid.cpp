/*
 * Edits name/value pairs in a table and keeps typed names unique. Each name item stores its last
 * accepted text under a private role; onItemChanged compares an edit with the other rows and
 * either restores that text or stores the new one. Code that changes items itself blocks the
 * grid's signals first, so that it does not re-enter this check.
 */
#include "service/NameValueGrid.h"

#include "common/MessageBox.h"
#include "service/AccountSettings.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

namespace {

// The last name a row accepted, to fall back to when a duplicate is typed.
constexpr int acceptedNameRole = Qt::UserRole + 1;

// Masks only what is painted and typed. The items keep the real text, so rows() returns true
// values. An empty value is shown empty, which lets the user tell it from one that is set.
class MaskedDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant &value, const QLocale &) const override
    {
        const QString text = value.toString();
        return text.isEmpty() ? text : AccountSettings::mask;
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setEchoMode(QLineEdit::Password);
        return editor;
    }
};

} // namespace

NameValueGrid::NameValueGrid(const QString &nameTitle, const QString &valueTitle, QWidget *parent)
    : QTableWidget(0, 2, parent)
{
    setHorizontalHeaderLabels({nameTitle, valueTitle});
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    setColumnWidth(0, 150);
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    connect(this, &QTableWidget::itemChanged, this, &NameValueGrid::onItemChanged);
}

void NameValueGrid::setMaskedValues(bool masked)
{
    m_masked = masked;
    // The view does not own its delegates, hence the grid as parent. A null delegate returns the
    // column to the grid's normal one.
    setItemDelegateForColumn(1, masked ? new MaskedDelegate(this) : nullptr);
}

void NameValueGrid::setRows(const QList<NameValue> &rows)
{
    // Rows loaded from code skip the duplicate check, so names already repeated in the list are
    // shown as they are.
    const QSignalBlocker blocker(this);
    setRowCount(0);
    for (const NameValue &row : rows)
        addRow(row);
}

void NameValueGrid::addRow(const NameValue &row)
{
    // Blockers nest: this one restores the blocked state it found, so signals stay off while
    // setRows is still adding rows.
    const QSignalBlocker blocker(this);
    const int r = rowCount();
    insertRow(r);
    auto *name = new QTableWidgetItem(row.name);
    name->setData(acceptedNameRole, row.name);
    setItem(r, 0, name);
    setItem(r, 1, new QTableWidgetItem(row.value));
}

QList<NameValue> NameValueGrid::rows() const
{
    QList<NameValue> result;
    for (int r = 0; r < rowCount(); ++r) {
        const QTableWidgetItem *name = item(r, 0);
        const QTableWidgetItem *value = item(r, 1);
        result.append({name ? name->text() : QString(), value ? value->text() : QString()});
    }
    return result;
}

void NameValueGrid::appendRow()
{
    addRow({});
    setCurrentCell(rowCount() - 1, 0);
}

void NameValueGrid::removeCurrentRow()
{
    if (currentRow() >= 0)
        removeRow(currentRow());
}

void NameValueGrid::keyPressEvent(QKeyEvent *event)
{
    // On an empty grid the down arrow adds the first row; on any other row but the last it moves
    // the selection as usual.
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier
        && (rowCount() == 0 || currentRow() == rowCount() - 1)) {
        appendRow();
        return;
    }
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
        removeCurrentRow();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

// Names are compared trimmed and case-sensitively. With rows A and B, typing " A " over B finds
// row 0 and puts B back. Empty names are exempt, so several unfinished rows can coexist.
void NameValueGrid::onItemChanged(QTableWidgetItem *changed)
{
    if (changed->column() != 0)
        return;
    const QString name = changed->text().trimmed();
    for (int r = 0; !name.isEmpty() && r < rowCount(); ++r) {
        const QTableWidgetItem *other = item(r, 0);
        if (r == changed->row() || !other || other->text().trimmed() != name)
            continue;
        {
            const QSignalBlocker blocker(this);
            changed->setText(changed->data(acceptedNameRole).toString());
        }
        MessageBox::error(this, QStringLiteral("名称重复: ") + name);
        return;
    }
    // Storing the role emits itemChanged as well, so without the blocker this method would call
    // itself.
    const QSignalBlocker blocker(this);
    changed->setData(acceptedNameRole, changed->text());
}
