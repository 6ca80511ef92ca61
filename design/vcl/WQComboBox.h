#pragma once

#include "design/vcl/WQKeyedCondition.h"
#include "design/vcl/zudesignvcl_global.h"

#include <QComboBox>

// A combo box of keyed items: the selected item's key finds the rows whose column, read as text,
// equals it. No text, no selection or a selection beyond the key list gives nothing.
class ZUDESIGNVCL_EXPORT TWQComboBox : public QComboBox, public WQKeyedCondition
{
    Q_OBJECT
    WQ_KEYED_PROPERTIES
    Q_PROPERTY(TComboStyle Style READ Style WRITE setStyle)
public:
    explicit TWQComboBox(QWidget *parent = nullptr);

    QString GetWhere(WQBinder &binder) const override;
    void Clear() override;
    QVariantList GetParam() const override;
    void myInit() override;
    enum TComboStyle { csDropDown, csDropDownList };
    Q_ENUM(TComboStyle)
    TComboStyle Style() const { return isEditable() ? csDropDown : csDropDownList; }
    void setStyle(TComboStyle style) { setEditable(style == csDropDown); }
    // The key of the selected item; empty when the control gives nothing.
    QString selectedKey() const;
    void setItems(const QStringList &items);
};
