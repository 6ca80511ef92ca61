#pragma once

#include "design/vcl/zudesignvcl_global.h"

#include <QGroupBox>

// A radio-group frame offered by the palette without a condition of its own.
class ZUDESIGNVCL_EXPORT TWQLookUpGroup : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ title WRITE setTitle)
    Q_PROPERTY(int Columns READ Columns WRITE setColumns)
public:
    explicit TWQLookUpGroup(QWidget *parent = nullptr);
    int Columns() const { return m_columns; }
    void setColumns(int columns) { m_columns = qMax(1, columns); }

private:
    int m_columns = 1;
};
