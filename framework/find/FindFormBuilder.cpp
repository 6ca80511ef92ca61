/*
 * Builds the condition page of a search dialog, row by row, in a form layout inside one group box.
 * The add functions create editors as children of that box under the caller's object names, while
 * addRow() takes fields made elsewhere. A lookup finds its dataset by name among the dialog's
 * children, so the query has to be registered first. Date and number editors start at a minimum
 * that stands for no value, so a fresh form carries no conditions from them.
 */
#include "framework/find/FindFormBuilder.h"

#include "framework/SqlDataSet.h"
#include "framework/editors/LookupComboBox.h"
#include "framework/find/FindEditorText.h"
#include "framework/find/ufrmFindBase.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

FindFormBuilder::FindFormBuilder(TfrmFindBase *dialog)
    : m_dialog(dialog)
{
    QWidget *page = dialog->conditionPage();
    // A widget holds one layout, so the page must arrive without one.
    auto *pageLayout = new QVBoxLayout(page);
    auto *group = new QGroupBox(page);
    group->setObjectName(QStringLiteral("cxGroupBox1"));
    pageLayout->addWidget(group);
    // The stretch takes up the spare height and keeps the group box at the top.
    pageLayout->addStretch(1);
    m_group = group;
    m_form = new QFormLayout(group);
    m_form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
}

QLineEdit *FindFormBuilder::addText(const QString &name, const QString &label)
{
    auto *edit = new QLineEdit(m_group);
    edit->setObjectName(name);
    m_form->addRow(label, edit);
    return edit;
}

QWidget *FindFormBuilder::addLookup(const QString &name, const QString &label, const QString &queryName,
                                    const QString &sql, const QString &keyField, const QString &listField)
{
    // Registered first, because addLookupOn() searches for the dataset at once and does not try
    // again later.
    m_dialog->addLookupQuery(queryName, sql);
    return addLookupOn(name, label, queryName, keyField, listField);
}

QWidget *FindFormBuilder::addLookupOn(const QString &name, const QString &label, const QString &queryName,
                                      const QString &keyField, const QString &listField)
{
    auto *combo = new LookupComboBox(m_group);
    combo->setObjectName(name);
    // The list is read again whenever its query opens; the chosen key stays when it is still there.
    if (SqlDataSet *list = m_dialog->findChild<SqlDataSet *>(queryName))
        combo->setListSource(list, keyField, listField);
    // A query name that matches no dataset still gives a row, with a combo that has no entries.
    m_form->addRow(label, combo);
    return combo;
}

QComboBox *FindFormBuilder::addFixedList(const QString &name, const QString &label, const QStringList &items)
{
    auto *combo = new QComboBox(m_group);
    combo->setObjectName(name);
    combo->addItems(items);
    // Adding items to an empty combo makes the first one current; undone here, or an untouched
    // combo would read as a chosen condition.
    combo->setCurrentIndex(-1);
    m_form->addRow(label, combo);
    return combo;
}

QDateEdit *FindFormBuilder::addDate(const QString &name, const QString &label)
{
    auto *edit = new QDateEdit(m_group);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    FindEditorText::allowBlankDate(edit);
    m_form->addRow(label, edit);
    return edit;
}

QPair<QDateEdit *, QDateEdit *> FindFormBuilder::addDateRange(const QString &from, const QString &to,
                                                              const QString &label)
{
    // Made without a parent, since the form layout takes ownership in addRow().
    auto *row = new QHBoxLayout;
    QPair<QDateEdit *, QDateEdit *> editors;
    for (const QString &name : {from, to}) {
        auto *edit = new QDateEdit(m_group);
        edit->setObjectName(name);
        edit->setCalendarPopup(true);
        FindEditorText::allowBlankDate(edit);
        // Both pointers start as null, so the first pass puts the "from" editor and the separator
        // here, and the second pass puts the "to" editor in the other branch.
        if (!editors.first) {
            editors.first = edit;
            row->addWidget(edit, 1);
            row->addWidget(new QLabel(QStringLiteral("至"), m_group));
        } else {
            editors.second = edit;
            row->addWidget(edit, 1);
        }
    }
    m_form->addRow(label, row);
    return editors;
}

QSpinBox *FindFormBuilder::numberEditor(const QString &name)
{
    auto *spin = new QSpinBox(m_group);
    spin->setObjectName(name);
    // The lowest value shows blank and stands for "no bound".
    spin->setRange(-1, 99999999);
    // Must not be empty, or the editor would show -1 and FindEditorText would read it as a number.
    spin->setSpecialValueText(QStringLiteral(" "));
    // Works only after setRange(), as the default range of 0 to 99 would clamp it to 0. With -1 as
    // the blank value, 0 remains a usable bound.
    spin->setValue(-1);
    return spin;
}

QPair<QSpinBox *, QSpinBox *> FindFormBuilder::addNumberRange(const QString &from, const QString &to,
                                                              const QString &label)
{
    auto *row = new QHBoxLayout;
    // Braces fix the evaluation from left to right, so the "from" editor is created first and
    // comes first in the tab order.
    QPair<QSpinBox *, QSpinBox *> editors{numberEditor(from), numberEditor(to)};
    row->addWidget(editors.first, 1);
    row->addWidget(new QLabel(QStringLiteral("至"), m_group));
    row->addWidget(editors.second, 1);
    m_form->addRow(label, row);
    return editors;
}

void FindFormBuilder::addChecks(const QString &label, const QList<QPair<QString, QString>> &boxes)
{
    // Three to a line: a longer list wraps instead of running past the form's edge.
    constexpr int perLine = 3;
    auto *grid = new QGridLayout;
    for (int i = 0; i < boxes.size(); ++i) {
        auto *box = new QCheckBox(boxes.at(i).second, m_group);
        box->setObjectName(boxes.at(i).first);
        // The fifth box, i = 4, goes to row 4 / 3 = 1 and column 4 % 3 = 1.
        grid->addWidget(box, i / perLine, i % perLine);
    }
    // Column 3 never holds a box; its stretch takes the spare width, so the boxes stay together at
    // the left.
    grid->setColumnStretch(perLine, 1);
    m_form->addRow(label, grid);
}

// The object name is left to the caller. Without a valid one FindEditorText::isSchemeEditor()
// turns the editor down.
void FindFormBuilder::addRow(const QString &label, QWidget *field)
{
    m_form->addRow(label, field);
}

void FindFormBuilder::addRow(const QString &label, QLayout *field)
{
    m_form->addRow(label, field);
}
