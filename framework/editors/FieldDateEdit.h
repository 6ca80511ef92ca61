#pragma once

#include "framework/editors/FieldDataLink.h"
#include "framework/zubase_global.h"

#include <QDateEdit>

class SqlDataSet;

// A date editor bound to a field, with a calendar drop-down. A null value shows blank (the
// lowest date stands for it); the display pattern is the field's date format, or "yyyy-MM-dd".
// A field that holds a timestamp keeps its time of day when the date is changed.
class ZUBASE_EXPORT FieldDateEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit FieldDateEdit(QWidget *parent = nullptr);

    void setDataSource(SqlDataSet *dataSet, const QString &field);
    FieldDataLink *dataLink() { return &m_link; }
    // The date shown; invalid for null.
    QDate fieldDate() const;

    static inline const QString defaultFormat = QStringLiteral("yyyy-MM-dd");

private:
    void refresh();
    void userChanged(const QDate &date);

    FieldDataLink m_link;
    bool m_loading = false;
};
