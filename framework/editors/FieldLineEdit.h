#pragma once

#include "framework/SqlDataSet.h"
#include "framework/editors/FieldDataLink.h"
#include "framework/zubase_global.h"

#include <QLineEdit>

// A line editor bound to a field: it shows the current row's value in the field's display format,
// the plain value while it has the focus, and writes what the user types into the field as it is
// typed. Text that does not fit the field yet (a number half typed) is written when editing ends
// (Enter, focus leaving), where a refusal shows its error box and the text stays for correction.
// The field being read-only, or the set closed, makes the editor read-only.
class ZUBASE_EXPORT FieldLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit FieldLineEdit(QWidget *parent = nullptr);

    void setDataSource(SqlDataSet *dataSet, const QString &field);
    FieldDataLink *dataLink() { return &m_link; }
    QString dataField() const { return m_link.field(); }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // What the typed text is written as (the number editors round it).
    virtual QVariant valueFromText(const QString &text) const { return text; }
    virtual QString displayTextOf() const { return m_link.displayText(); }
    // Called when the field may have changed type (a re-open): validators follow the field.
    virtual void fieldChanged() {}

    FieldDataLink m_link;

private:
    void refresh();
    void typed(const QString &text);
    void finished();
    void showValue();

    bool m_dirty = false;
    SqlDataSet::Bookmark m_row = 0;
    // What the text was last set from.
    struct Shown
    {
        bool valid = false;
        bool focused = false;
        QVariant value;
        QString format;
        QString text;
    } m_shown;
};
