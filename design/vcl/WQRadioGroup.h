#pragma once

#include "design/vcl/WQKeyedCondition.h"
#include "design/vcl/zudesignvcl_global.h"

#include <QGroupBox>
#include <QList>
#include <QRadioButton>

// A group of radio buttons over keyed items, laid out in Columns columns: the checked item's key
// finds the rows whose column, read as text, equals it.
class ZUDESIGNVCL_EXPORT TWQRadioGroup : public QGroupBox, public WQKeyedCondition
{
    Q_OBJECT
    WQ_KEYED_PROPERTIES
    Q_PROPERTY(QString Caption READ title WRITE setTitle)
    Q_PROPERTY(int Columns READ Columns WRITE setColumns)
public:
    explicit TWQRadioGroup(QWidget *parent = nullptr);

    QString GetWhere(WQBinder &binder) const override;
    void Clear() override;
    QVariantList GetParam() const override;
    void myInit() override;
    int Columns() const { return m_columns; }
    void setColumns(int columns);
    QStringList items() const { return m_items; }
    void setItems(const QStringList &items);
    // -1 when no item is checked.
    int itemIndex() const;
    void setItemIndex(int index);

private:
    void rebuild();
    QStringList m_items;
    QList<QRadioButton *> m_buttons;
    int m_columns = 1;
};
