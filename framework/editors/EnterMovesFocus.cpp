#include "framework/editors/EnterMovesFocus.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

void EnterMovesFocus::install(QWidget *editor)
{
    editor->installEventFilter(new EnterMovesFocus(editor));
}

bool EnterMovesFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || qobject_cast<QPlainTextEdit *>(watched)
        || qobject_cast<QTextEdit *>(watched))
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // Handed to the window as the Tab key: the focus follows the window's tab order, and an
    // editor with parts of its own (a date's sections) is left as a whole.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(static_cast<QWidget *>(watched)->window(), &tab);
    return true;
}
