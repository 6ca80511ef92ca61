#pragma once

#include "framework/zubase_global.h"

#include <QList>
#include <QString>
#include <QStyle>

#include <functional>

class QToolBar;
class QToolButton;
class QWidget;

// The toolbar of a window, built from the window's description of its buttons: each button gets
// its objectName (grants and tests find it by that), caption and icon, in the order given, and
// its handler runs guarded by the window (a failure shows its error box, the window goes on),
// after an edit still open in a grid cell of the window was written into its row.
class ZUBASE_EXPORT WindowToolbar
{
public:
    struct Button
    {
        QString name;
        QString text;
        QStyle::StandardPixmap icon;
        // Empty: the window connects the button itself.
        std::function<void()> handler = {};
    };
    // How a toolbar's buttons look and behave.
    struct Look
    {
        Qt::ToolButtonStyle style = Qt::ToolButtonTextUnderIcon;
        bool icons = true;
        // The caption is also the button's tool tip.
        bool toolTips = false;
        // Off where the buttons act on the widget that has the focus (the grid).
        bool takesFocus = true;
    };

    // A toolbar "dxBarManager1Bar1" in parent; title is its window title ("菜单"), iconSize its
    // icons' edge in pixels (0 keeps the style's).
    static QToolBar *create(QWidget *parent, const QString &title = QString(), int iconSize = 0,
                            const QString &name = QStringLiteral("dxBarManager1Bar1"));
    // Adds one button at the end of bar; window guards its handler. Without a look the buttons
    // show their caption under their icon.
    static QToolButton *addButton(QToolBar *bar, QWidget *window, const Button &button);
    static QToolButton *addButton(QToolBar *bar, QWidget *window, const Button &button, const Look &look);
    // The same, placed before the bar's item at position (at the end when there is none).
    static QToolButton *insertButton(QToolBar *bar, int position, QWidget *window, const Button &button);
    static QToolButton *insertButton(QToolBar *bar, int position, QWidget *window, const Button &button,
                                     const Look &look);
    static QList<QToolButton *> addButtons(QToolBar *bar, QWidget *window, const QList<Button> &buttons);
    static QList<QToolButton *> addButtons(QToolBar *bar, QWidget *window, const QList<Button> &buttons,
                                           const Look &look);
};
