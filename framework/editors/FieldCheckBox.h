#pragma once

#include "framework/editors/FieldDataLink.h"
#include "framework/zubase_global.h"

#include <QCheckBox>

class SqlDataSet;

// A check box bound to a field. It is ticked when the value equals the checked value; a click
// writes the checked or unchecked value. Unless set, these follow the field: true/false for a
// flag field, 1/0 for any other.
class ZUBASE_EXPORT FieldCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit FieldCheckBox(QWidget *parent = nullptr);

    void setDataSource(SqlDataSet *dataSet, const QString &field);
    FieldDataLink *dataLink() { return &m_link; }
    void setValues(const QVariant &checked, const QVariant &unchecked);

private:
    void refresh();
    void userClicked(bool checked);
    QVariant checkedValue() const;
    QVariant uncheckedValue() const;

    FieldDataLink m_link;
    QVariant m_checked;
    QVariant m_unchecked;
};
