/*
 * Builds tool bars and their buttons, and wires each button that has a handler to its window. The
 * add functions all end in the insertButton that takes a Look, with position -1 meaning the end. A
 * click first writes back an open cell edit, then runs the handler through guardedCall.
 */
#include "framework/WindowToolbar.h"

#include "framework/GuardedCall.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QSize>
#include <QToolBar>
#include <QToolButton>

namespace {

// What the user typed into a grid cell whose editor is still open is written into its row before
// a button acts, as leaving the cell writes it: a toolbar button does not take the focus, so
// without this the save, the reload or the print would pass the typed text over.
void finishCellEdit(const QWidget *window)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus->window() != window->window())
        return;
    // The search starts at the parent because an open editor is a descendant of its view. The
    // nearest view ends it, whether or not an editor was found.
    for (QWidget *w = focus->parentWidget(); w; w = w->parentWidget()) {
        auto *view = qobject_cast<QAbstractItemView *>(w);
        if (!view)
            continue;
        const QModelIndex cell = view->currentIndex();
        QWidget *editor = view->indexWidget(cell);
        // An editor may be a compound widget whose inner child holds the focus, so descendants
        // count as well.
        if (editor && (editor == focus || editor->isAncestorOf(focus))) {
            QAbstractItemDelegate *delegate = view->itemDelegateForIndex(cell);
            // Committing must come before closing, since closing discards the editor with the text
            // in it. NoHint keeps the view from opening another cell's editor.
            emit delegate->commitData(editor);
            emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
        return;
    }
}

} // namespace

QToolBar *WindowToolbar::create(QWidget *parent, const QString &title, int iconSize, const QString &name)
{
    auto *bar = new QToolBar(title, parent);
    bar->setObjectName(name);
    // Zero or a negative size leaves the style's own icon size.
    if (iconSize > 0)
        bar->setIconSize(QSize(iconSize, iconSize));
    return bar;
}

QToolButton *WindowToolbar::addButton(QToolBar *bar, QWidget *window, const Button &button)
{
    return insertButton(bar, -1, window, button, Look());
}

QToolButton *WindowToolbar::addButton(QToolBar *bar, QWidget *window, const Button &button, const Look &look)
{
    return insertButton(bar, -1, window, button, look);
}

QToolButton *WindowToolbar::insertButton(QToolBar *bar, int position, QWidget *window, const Button &button)
{
    return insertButton(bar, position, window, button, Look());
}

QToolButton *WindowToolbar::insertButton(QToolBar *bar, int position, QWidget *window, const Button &button,
                                         const Look &look)
{
    auto *tool = new QToolButton(bar);
    tool->setObjectName(button.name);
    tool->setText(button.text);
    if (look.toolTips)
        tool->setToolTip(button.text);
    if (look.icons)
        tool->setIcon(bar->style()->standardIcon(button.icon));
    tool->setToolButtonStyle(look.style);
    if (!look.takesFocus)
        tool->setFocusPolicy(Qt::NoFocus);
    const QList<QAction *> items = bar->actions();
    // Positions count the bar's actions, separators included. With three actions, position 1 puts
    // the button before the second, while 3 or -1 appends it.
    if (position >= 0 && position < items.size())
        bar->insertWidget(items.at(position), tool);
    else
        bar->addWidget(tool);
    if (button.handler) {
        // The window is the connection's context, so the captured pointer is not used after the
        // window is destroyed. The handler is copied, as the Button may be gone by the time of the
        // click.
        QObject::connect(tool, &QToolButton::clicked, window,
                         [window, handler = button.handler] {
                             finishCellEdit(window);
                             guardedCall(window, handler);
                         });
    }
    return tool;
}

QList<QToolButton *> WindowToolbar::addButtons(QToolBar *bar, QWidget *window, const QList<Button> &buttons)
{
    return addButtons(bar, window, buttons, Look());
}

QList<QToolButton *> WindowToolbar::addButtons(QToolBar *bar, QWidget *window, const QList<Button> &buttons,
                                               const Look &look)
{
    // Buttons are returned in the order given, so result i belongs to buttons[i].
    QList<QToolButton *> added;
    added.reserve(buttons.size());
    for (const Button &button : buttons)
        added.append(addButton(bar, window, button, look));
    return added;
}
