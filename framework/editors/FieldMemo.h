#pragma once

#include "framework/editors/FieldDataLink.h"
#include "framework/zubase_global.h"

#include <QPlainTextEdit>

class SqlDataSet;

// A multi-line text editor bound to a field; what the user types is written as it is typed.
class ZUBASE_EXPORT FieldMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit FieldMemo(QWidget *parent = nullptr);

    void setDataSource(SqlDataSet *dataSet, const QString &field);
    FieldDataLink *dataLink() { return &m_link; }

private:
    void refresh();
    void userChanged();

    FieldDataLink m_link;
    bool m_loading = false;
};
