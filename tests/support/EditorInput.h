#pragma once

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

// What a user does with an editor, for tests of bound editors (which write only what the user
// types or chooses, not what code sets).
inline void typeInto(QWidget *editor, const QString &text)
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line)
        return;
    line->setFocus();
    line->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(line, Qt::Key_Backspace);
        return;
    }
    // One key event carrying the whole text, as an input method delivers Chinese text.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(line, &press);
}

inline void chooseKey(QWidget *editor, const QVariant &key)
{
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (!combo)
        return;
    const int at = combo->findData(key);
    combo->setCurrentIndex(at);
    emit combo->activated(at);
}
