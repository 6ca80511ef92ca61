#pragma once

#include "design/vcl/WQKeyedCondition.h"
#include "design/vcl/zudesignvcl_global.h"

#include <QListWidget>

// A list of keyed items with a tick box each: the ticked items' keys, in item order, find the
// rows whose column, read as text, is one of them.
class ZUDESIGNVCL_EXPORT TWQCheckListBox : public QListWidget, public WQKeyedCondition
{
    Q_OBJECT
    WQ_KEYED_PROPERTIES
public:
    explicit TWQCheckListBox(QWidget *parent = nullptr);

    QString GetWhere(WQBinder &binder) const override;
    void Clear() override;
    QVariantList GetParam() const override;
    void myInit() override;
    void setItems(const QStringList &items);
    void setChecked(int index, bool checked);
    bool isChecked(int index) const;
    // The keys of the ticked items in item order (an item beyond the key list gives none).
    QStringList checkedKeys() const;
};
