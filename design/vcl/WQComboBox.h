#pragma once

#include "design/vcl/IWQInterface.h"
#include "design/vcl/WQBinding.h"
#include "design/vcl/WQKeyList.h"
#include "design/vcl/zudesignvcl_global.h"

#include <QComboBox>

// A combo box of keyed items: the selected item's key finds the rows whose column, read as text,
// equals it. No text, no selection or a selection beyond the key list gives nothing.
class ZUDESIGNVCL_EXPORT TWQComboBox : public QComboBox, public IWQInterface
{
    Q_OBJECT
    Q_INTERFACES(IWQInterface)
    Q_PROPERTY(QString FindTable READ FindTable WRITE setFindTable)
    Q_PROPERTY(QString FindField READ FindField WRITE setFindField)
    Q_PROPERTY(QString FindParam READ FindParam WRITE setFindParam)
    Q_PROPERTY(QStringList Key READ Key WRITE setKey)
    Q_PROPERTY(QString SQLText READ SQLText WRITE setSQLText)
    Q_PROPERTY(QStringList TextList READ TextList WRITE setTextList)
    Q_PROPERTY(QString SetOptions READ SetOptions WRITE setSetOptions)
    Q_PROPERTY(TComboStyle Style READ Style WRITE setStyle)
public:
    explicit TWQComboBox(QWidget *parent = nullptr);

    QString FindTable() const { return m_binding.findTable(); }
    QString FindField() const { return m_binding.findField(); }
    QString FindParam() const { return m_binding.findParam(); }
    void setFindTable(const QString &value) { m_binding.setFindTable(value); }
    void setFindField(const QString &value) { m_binding.setFindField(value); }
    void setFindParam(const QString &value) { m_binding.setFindParam(value); }

    QString GetWhere(WQBinder &binder) const override;
    void Clear() override;
    bool IsParam() const override { return m_binding.isParam(); }
    QVariantList GetParam() const override;
    QString paramName() const override { return m_binding.findParam().trimmed(); }
    void myInit() override;
    QStringList Key() const { return m_keys.key; }
    void setKey(const QStringList &value) { m_keys.key = value; }
    QString SQLText() const { return m_keys.sqlText; }
    void setSQLText(const QString &value) { m_keys.sqlText = value; }
    QStringList TextList() const { return m_keys.textList; }
    void setTextList(const QStringList &value) { m_keys.textList = value; }
    QString SetOptions() const { return m_setOptions; }
    // Whatever the value, fills the lists as myInit does (only stored while a design loads).
    void setSetOptions(const QString &value);
    enum TComboStyle { csDropDown, csDropDownList };
    Q_ENUM(TComboStyle)
    TComboStyle Style() const { return isEditable() ? csDropDown : csDropDownList; }
    void setStyle(TComboStyle style) { setEditable(style == csDropDown); }
    // The key of the selected item; empty when the control gives nothing.
    QString selectedKey() const;
    void setItems(const QStringList &items);

private:
    WQBinding m_binding;
    WQKeyList m_keys;
    QString m_setOptions;

};
