#pragma once

#include "design/vcl/WQCondition.h"
#include "design/vcl/WQKeyList.h"
#include "design/vcl/zudesignvcl_global.h"

#include <QStringList>

// A condition control over keyed items (combo box, radio group, check-list): the key list with
// its stored properties Key, SQLText, TextList and SetOptions (WQ_KEYED_PROPERTIES declares them
// with the binding's in the control's own class).
class ZUDESIGNVCL_EXPORT WQKeyedCondition : public WQCondition
{
public:
    QStringList Key() const { return m_keys.key; }
    void setKey(const QStringList &value) { m_keys.key = value; }
    QString SQLText() const { return m_keys.sqlText; }
    void setSQLText(const QString &value) { m_keys.sqlText = value; }
    QStringList TextList() const { return m_keys.textList; }
    void setTextList(const QStringList &value) { m_keys.textList = value; }
    QString SetOptions() const { return m_setOptions; }
    // Whatever the value, fills the lists as myInit does (only stored while a design loads).
    void setSetOptions(const QString &value);

protected:
    WQKeyList m_keys;

private:
    QString m_setOptions;
};

#define WQ_KEYED_PROPERTIES                                                                        \
    WQ_CONDITION_PROPERTIES                                                                        \
    Q_PROPERTY(QStringList Key READ Key WRITE setKey)                                             \
    Q_PROPERTY(QString SQLText READ SQLText WRITE setSQLText)                                     \
    Q_PROPERTY(QStringList TextList READ TextList WRITE setTextList)                              \
    Q_PROPERTY(QString SetOptions READ SetOptions WRITE setSetOptions)
