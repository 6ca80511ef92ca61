#pragma once

#include "framework/editors/FieldDataLink.h"
#include "framework/zubase_global.h"

#include <QComboBox>

class SqlDataSet;

// A drop-down bound to a text field: the items are the texts it offers, and the chosen item (or,
// for an editable combo, the typed text) is written into the field. A value that is not among
// the items shows as typed text in an editable combo and blank in a fixed one.
class ZUBASE_EXPORT FieldComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit FieldComboBox(QWidget *parent = nullptr);

    void setDataSource(SqlDataSet *dataSet, const QString &field);
    FieldDataLink *dataLink() { return &m_link; }
    void setItems(const QStringList &items);

private:
    void refresh();
    void write(const QString &text);

    FieldDataLink m_link;
    bool m_loading = false;
};
