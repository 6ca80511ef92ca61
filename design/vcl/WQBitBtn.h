#pragma once

#include "design/vcl/zudesignvcl_global.h"

#include <QPushButton>

// The button of a condition window: searches through the window's composer "ParamSQL", empties
// the window's condition controls, or closes the window, as EventType says.
class ZUDESIGNVCL_EXPORT TWQBitBtn : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(TEventType EventType READ EventType WRITE setEventType)
    Q_PROPERTY(QString Caption READ text WRITE setText)
public:
    enum TEventType { btSearch, btExit, btClear };
    Q_ENUM(TEventType)

    explicit TWQBitBtn(QWidget *parent = nullptr);

    TEventType EventType() const { return m_type; }
    // Sets caption and glyph to the kind's own ("查询", "退出", "清除").
    void setEventType(TEventType type);
    // The glyph of a kind by its resource name ("myfind", "mydoorshut", "myclear").
    static QIcon glyph(const QString &name);

private:
    void act();
    TEventType m_type = btSearch;
};
