#pragma once

#include "framework/zubase_global.h"

#include <QObject>

class QWidget;

// Enter (Return or the keypad's Enter) in an editor moves the focus on as Tab does, and goes no
// further: the dialog's default button is not pressed. Multi-line text editors keep their Enter.
class ZUBASE_EXPORT EnterMovesFocus : public QObject
{
    Q_OBJECT

public:
    // Installs the behaviour on the editor; the filter lives as long as the editor.
    static void install(QWidget *editor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit EnterMovesFocus(QObject *parent) : QObject(parent) {}
};
