#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

namespace HostTest {

// The visible top-level window of that object name, or nullptr.
inline QWidget *visibleWindow(const QString &objectName)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == objectName && window->isVisible())
            return window;
    }
    return nullptr;
}

// Runs body inside the modal loop that the next step starts, with the window of that name; the
// window is closed afterwards if the body left it open, so that no test can hang on it.
inline void whenShown(const QString &objectName, std::function<void(QWidget *)> body, bool *ran = nullptr)
{
    QTimer::singleShot(0, [objectName, body = std::move(body), ran] {
        QWidget *window = visibleWindow(objectName);
        if (ran)
            *ran = window != nullptr;
        if (!window) {
            ADD_FAILURE() << "no window " << objectName.toStdString();
            return;
        }
        body(window);
        if (QWidget *still = visibleWindow(objectName))
            still->close();
    });
}

} // namespace HostTest
