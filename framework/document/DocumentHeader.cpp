/*
 * Builds a document's header on a grid and keeps its labels in step with the master row. Editors
 * and list boxes are bound to a field directly, while each label is put into m_shown with a
 * function that produces its text. The master's signals lead to refresh(), which runs these
 * functions again or, without a row, shows the fallback text. The helpers that take a caption put
 * it in the given column and the editor or label one column to the right.
 */
#include "framework/document/DocumentHeader.h"

#include "framework/SqlDataSet.h"
#include "framework/document/DocumentKind.h"
#include "framework/editors/FieldLineEdit.h"
#include "framework/editors/LookupComboBox.h"
#include "framework/ufrmBase.h"

#include <QAction>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

// The kind is kept by reference and the master by pointer, so both must outlive the header, which
// area owns as its parent. The grid layout installs itself on area, which must therefore have no
// layout yet.
DocumentHeader::DocumentHeader(QWidget *area, SqlDataSet *master, const DocumentKind &kind)
    : QObject(area)
    , m_area(area)
    , m_master(master)
    , m_kind(kind)
    , m_layout(new QGridLayout(area))
{
    // Column 3 takes the width left over, so the others stay near the size their contents ask for.
    m_layout->setColumnStretch(3, 1);
    // New content comes with a reset or a changed value; a move of the cursor matters only when
    // it lands on another row than the one shown (a reset is followed by a move to where the
    // cursor already stands).
    connect(master, &SqlDataSet::reset, this, &DocumentHeader::refresh);
    connect(master, &SqlDataSet::valueChanged, this, &DocumentHeader::refresh);
    connect(master, &SqlDataSet::currentChanged, this, [this](int row) {
        if (row != m_shownRow)
            refresh();
    });
}

void DocumentHeader::caption(int row, int column, const QString &text)
{
    m_layout->addWidget(new QLabel(text, m_area), row, column, Qt::AlignRight);
}

FieldLineEdit *DocumentHeader::editor(int row, int column, const QString &caption, const QString &name,
                                      const QString &field, bool readOnly, FieldLineEdit *edit, int columnSpan)
{
    this->caption(row, column, caption);
    if (!edit)
        edit = new FieldLineEdit(m_area);
    // An editor passed in is renamed and bound just like one created here, so whatever name it had
    // before is lost.
    edit->setObjectName(name);
    edit->setDataSource(m_master, field);
    edit->setReadOnly(readOnly);
    m_layout->addWidget(edit, row, column + 1, 1, columnSpan);
    return edit;
}

void DocumentHeader::codeEntry(TfrmBase *window, QLineEdit *edit, std::function<void()> pick,
                               std::function<void()> edited)
{
    QAction *button =
        edit->addAction(window->style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    // The name is derived from the editor's at this moment, so the editor must have its objectName
    // first, as editor() gives it.
    button->setObjectName(edit->objectName() + QStringLiteral("Button"));
    connect(button, &QAction::triggered, window, [window, pick = std::move(pick)] { window->guard(pick); });
    // Enter raises editingFinished too, so edited can run while the focus is still in the editor.
    connect(edit, &QLineEdit::editingFinished, window, [window, edited = std::move(edited)] { window->guard(edited); });
}

LookupComboBox *DocumentHeader::lookup(int row, int column, const QString &caption, const QString &name,
                                       SqlDataSet *list, const QString &key, const QString &display,
                                       const QString &field)
{
    this->caption(row, column, caption);
    auto *box = new LookupComboBox(m_area);
    box->setObjectName(name);
    box->setListSource(list, key, display);
    box->setDataSource(m_master, field);
    m_layout->addWidget(box, row, column + 1);
    return box;
}

QLabel *DocumentHeader::label(int row, int column, const QString &name, std::function<QString()> text, int rowSpan,
                              int columnSpan)
{
    auto *shown = new QLabel(m_area);
    shown->setObjectName(name);
    m_layout->addWidget(shown, row, column, rowSpan, columnSpan);
    // Only registers the label: it stays blank until the next refresh(), so a label added after
    // the master was read needs one.
    m_shown.append({shown, std::move(text), {}});
    return shown;
}

QLabel *DocumentHeader::value(int row, int column, const QString &caption, const QString &name,
                              std::function<QString()> text)
{
    this->caption(row, column, caption);
    return label(row, column + 1, name, std::move(text));
}

std::function<QString()> DocumentHeader::text(const QString &field) const
{
    // The function holds the set and the field name, not a value, so each call reads the row that
    // is current then.
    return [master = m_master, field] { return master->value(field).toString(); };
}

std::function<QString()> DocumentHeader::amount(const QString &field) const
{
    // A null or non-numeric value converts to 0 and shows as "0.00"; 1234.5 shows as "1234.50".
    return [master = m_master, field] { return QString::number(master->value(field).toDouble(), 'f', 2); };
}

QLabel *DocumentHeader::entry(int row, int column)
{
    return value(row, column, QStringLiteral("录入："), QStringLiteral("lbInput"), [master = m_master] {
        return master->value(QStringLiteral("input_ren")).toString() + QLatin1Char(' ') +
               master->value(QStringLiteral("input_time")).toString();
    });
}

QLabel *DocumentHeader::audit(int row, int column)
{
    return value(row, column, QStringLiteral("审核："), QStringLiteral("lbAudit"), [master = m_master] {
        return master->value(QStringLiteral("audit_ren")).toString() + QLatin1Char(' ') +
               master->value(QStringLiteral("audit_time")).toString();
    });
}

QLabel *DocumentHeader::state(int row, int column, const QString &unsaved)
{
    auto *shown = new QLabel(m_area);
    shown->setObjectName(QStringLiteral("lbState"));
    shown->setStyleSheet(QStringLiteral("color: red; font-size: 20pt; font-weight: bold;"));
    m_layout->addWidget(shown, row, column, 2, 2, Qt::AlignCenter);
    // The fallback text is settled here, once, when the label is made. The stored state's text
    // comes from the field state_name, which the master has to provide.
    m_shown.append({shown, [master = m_master] { return master->value(QStringLiteral("state_name")).toString(); },
                    unsaved.isEmpty() ? m_kind.stateName(0) : unsaved});
    return shown;
}

void DocumentHeader::refresh()
{
    const bool has = m_master->isOpen() && !m_master->isEmpty();
    // Without a row the shown row becomes -1, so the move to the first row, 0, differs from it and
    // refreshes the labels.
    m_shownRow = has ? m_master->currentRow() : -1;
    // The text functions run only when there is a row, so they need no check of their own.
    for (const Shown &s : std::as_const(m_shown))
        s.label->setText(has ? s.text() : s.unsaved);
}
