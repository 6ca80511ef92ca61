#pragma once

#include "framework/zubase_global.h"

#include <QPair>
#include <QString>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QFormLayout;
class QLayout;
class QLineEdit;
class QSpinBox;
class QWidget;
class TfrmFindBase;

// Lays out a search dialog's condition editors: one group box on the page "条件" with a labelled
// row per editor, each editor under the object name its openers and the scheme file know it by.
// A search dialog is a list of these calls.
class ZUBASE_EXPORT FindFormBuilder
{
public:
    explicit FindFormBuilder(TfrmFindBase *dialog);

    QLineEdit *addText(const QString &name, const QString &label);
    // A chooser over a lookup query of the dialog (TfrmFindBase::addLookupQuery): shows listField,
    // keeps keyField.
    QWidget *addLookup(const QString &name, const QString &label, const QString &queryName,
                       const QString &sql, const QString &keyField, const QString &listField);
    // A chooser over a query another lookup of the dialog already opens.
    QWidget *addLookupOn(const QString &name, const QString &label, const QString &queryName,
                         const QString &keyField, const QString &listField);
    // A combo that accepts only its listed entries; empty until one is chosen.
    QComboBox *addFixedList(const QString &name, const QString &label, const QStringList &items);
    QDateEdit *addDate(const QString &name, const QString &label);
    // "from" and "to" editors on one row.
    QPair<QDateEdit *, QDateEdit *> addDateRange(const QString &from, const QString &to,
                                                 const QString &label);
    QPair<QSpinBox *, QSpinBox *> addNumberRange(const QString &from, const QString &to,
                                                 const QString &label);
    // Check boxes on one row: (object name, text) pairs.
    void addChecks(const QString &label, const QList<QPair<QString, QString>> &boxes);
    // A labelled row of a dialog's own editors, made with container() as their parent.
    QWidget *container() const { return m_group; }
    void addRow(const QString &label, QWidget *field);
    void addRow(const QString &label, QLayout *field);

private:
    QSpinBox *numberEditor(const QString &name);

    TfrmFindBase *m_dialog;
    QWidget *m_group;
    QFormLayout *m_form;
};
