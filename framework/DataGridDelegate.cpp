/*
 * Paints the cells of a grid and runs their editors, taking its cues from the DataSetModel behind
 * each index: the column definition says whether a cell carries a "…" button, and a field lookup
 * turns its editor into a drop-down. An edit passes through createEditor, setEditorData and
 * setModelData, and the last writes to the model only when the content differs from what was
 * loaded. A click on the painted button and one on the editor's own button both end in
 * pickClicked. An index of another model type, such as a proxy's, gets neither button nor lookup.
 */
#include "framework/DataGridDelegate.h"

#include "framework/DataSetModel.h"
#include "framework/editors/LookupComboBox.h"
#include "framework/editors/LookupList.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPixmap>

namespace {

// Dynamic property in which setEditorData leaves the loaded text on the line edit, for
// setModelData to compare with.
const char *const initialTextProperty = "zuInitialText";

QIcon ellipsisIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("…"));
    return QIcon(pixmap);
}

} // namespace

DataGridDelegate::DataGridDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

// Stores the text only; nothing here asks for a repaint.
void DataGridDelegate::setSearchText(const QString &text)
{
    m_searchText = text;
}

bool DataGridDelegate::hasPickButton(const QModelIndex &index)
{
    const auto *model = qobject_cast<const DataSetModel *>(index.model());
    return model && model->column(index.column()).pickButton;
}

QRect DataGridDelegate::pickButtonRect(const QRect &cell)
{
    // The button is as wide as the row is high, up to 22 pixels. In a cell 100 wide and 30 high
    // starting at x 0 it covers x 78 to 99; the + 1 is there because QRect::right() is the last
    // pixel inside.
    const int width = std::min(cell.height(), 22);
    return QRect(cell.right() - width + 1, cell.top(), width, cell.height());
}

QString DataGridDelegate::editText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 is offered for editing as
    // 0.3, not 0.30000000000000004.
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

void DataGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (m_colorRule) {
        const QColor color = m_colorRule(index);
        if (color.isValid()) {
            option->palette.setColor(QPalette::Text, color);
            option->palette.setColor(QPalette::HighlightedText, color);
        }
    }
    const QString keyword = m_searchText.trimmed();
    // A null value is never marked, whatever text its cell shows. The match below runs on the
    // displayed text, so a lookup column is searched by name and not by key.
    if (keyword.isEmpty() || index.data(Qt::EditRole).isNull())
        return;
    if (option->text.contains(keyword, Qt::CaseSensitive)) {
        option->palette.setColor(QPalette::Text, Qt::red);
        option->palette.setColor(QPalette::HighlightedText, Qt::red);
    }
}

void DataGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    if (!hasPickButton(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QRect button = pickButtonRect(option.rect);
    // The content is laid out in a cell that ends just left of the button, so long text is cut off
    // there instead of running under it.
    QStyleOptionViewItem cell = option;
    cell.rect.setRight(button.left() - 1);
    QStyledItemDelegate::paint(painter, cell, index);

    QStyleOptionButton opt;
    opt.rect = button;
    opt.text = QStringLiteral("…");
    opt.state = QStyle::State_Enabled | QStyle::State_Raised;
    opt.palette = option.palette;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &opt, painter, widget);
}

bool DataGridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                   const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (hasPickButton(index)
        && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonDblClick)) {
        // The cast depends on the type test above, which lets only these three mouse events
        // through.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton
            && pickButtonRect(option.rect).contains(mouse->position().toPoint())) {
            // Presses and double-clicks on the button are swallowed as well, but only the release
            // reports, so a single click gives one signal.
            if (event->type() == QEvent::MouseButtonRelease)
                emit pickClicked(index);
            return true; // the button's clicks neither select nor start an edit
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

LookupList *DataGridDelegate::lookupOf(const QModelIndex &index)
{
    const auto *model = qobject_cast<const DataSetModel *>(index.model());
    return model ? model->fieldLookup(model->fieldOf(index.column())) : nullptr;
}

QWidget *DataGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                        const QModelIndex &index) const
{
    // The lookup is tested first: a column that also has a pick button gets the drop-down, without
    // a button inside the editor.
    if (LookupList *lookup = lookupOf(index)) {
        auto *combo = new LookupComboBox(parent);
        combo->setObjectName(QStringLiteral("lookupEditor"));
        combo->setLookupList(lookup);
        // createEditor is const while the signals are not, hence the cast. With the delegate as
        // context, the connection ends when either side is destroyed.
        auto *self = const_cast<DataGridDelegate *>(this);
        // A row taken from the open list is a finished edit: it is stored at once, as a click on
        // a check box is. Arrow keys on the closed list step through the rows; Enter, Tab or
        // leaving the cell stores the one reached.
        connect(combo, &LookupComboBox::keyChosen, self, [self, combo] {
            if (combo->lastChoiceStepped())
                return;
            emit self->commitData(combo);
            emit self->closeEditor(combo);
        });
        return combo;
    }
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    if (hasPickButton(index)) {
        QAction *pick = editor->addAction(ellipsisIcon(), QLineEdit::TrailingPosition);
        pick->setText(QStringLiteral("…"));
        // The commit may post the row and so move it or reset the model before pickClicked is
        // emitted. A persistent index follows a move and turns invalid on a reset, in which case
        // no pick is reported.
        const QPersistentModelIndex persistent(index);
        auto *self = const_cast<DataGridDelegate *>(this);
        connect(pick, &QAction::triggered, self, [self, editor, persistent] {
            // What the user typed is kept first, so the pick handler writes over a settled row.
            emit self->commitData(editor);
            emit self->closeEditor(editor);
            if (persistent.isValid())
                emit self->pickClicked(persistent);
        });
    }
    return editor;
}

void DataGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<LookupComboBox *>(editor)) {
        // EditRole delivers the stored key; the display role would deliver the name.
        combo->setCurrentKey(index.data(Qt::EditRole));
        return;
    }
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    const QString text = editText(index.data(Qt::EditRole));
    line->setText(text);
    line->setProperty(initialTextProperty, text);
}

void DataGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<LookupComboBox *>(editor)) {
        const QVariant key = combo->currentKey();
        // Keys are compared as text, so the same key held in another type is not an edit. The null
        // flags are compared separately, so a change to or from null counts even if both texts
        // come out equal.
        if (SqlDataSet::keyText(key) != SqlDataSet::keyText(index.data(Qt::EditRole))
            || key.isNull() != index.data(Qt::EditRole).isNull())
            model->setData(index, key, Qt::EditRole);
        return;
    }
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // Leaving a cell untouched must not mark the row as changed.
    if (line->text() == line->property(initialTextProperty).toString())
        return;
    model->setData(index, line->text(), Qt::EditRole);
    // The text just sent becomes the new reference, even if the model refused it, so a second
    // commit of the same text writes nothing.
    line->setProperty(initialTextProperty, line->text());
}

void DataGridDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &) const
{
    // The editor covers the whole cell, painted button included, which is why the line edit of a
    // pick column brings its own.
    editor->setGeometry(option.rect);
}
