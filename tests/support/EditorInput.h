#pragma once

#include <QAbstractItemView>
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

// Keys typed at the cursor, nothing selected first: one key event per character, carrying it as
// its text as the keyboard or an input method delivers it (QTest's own key clicks take Latin-1
// only).
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(widget, c.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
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

// Types into a grid cell as a user does: F2 opens the cell's editor, Backspace erases what it
// holds, the text is typed key by key and Enter ends the edit. False when no editor opened.
inline bool typeIntoCell(QAbstractItemView *grid, const QModelIndex &index, const QString &text)
{
    grid->setFocus();
    grid->setCurrentIndex(index);
    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit *editor = nullptr;
    for (QLineEdit *line : grid->viewport()->findChildren<QLineEdit *>()) {
        if (line->isVisible())
            editor = line;
    }
    if (!editor)
        return false;
    QTest::keyClick(editor, Qt::Key_End);
    for (qsizetype i = editor->text().size(); i > 0; --i)
        QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    return true;
}
