#pragma once

// What a window test does as the user: press a button by its name, let the window finish what the
// press started, and keep a picture of it when a run asks for pictures (ZU_SCREENSHOT_DIR).

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

inline void click(QWidget &window, const char *name)
{
    auto *button = window.findChild<QAbstractButton *>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

inline void screenshot(QWidget &window, const QString &name)
{
    const QString folder = qEnvironmentVariable("ZU_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}
