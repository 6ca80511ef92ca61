/*
 * Turns an ordinary widget into a popup beside a button and closes it on deactivation, through an
 * event filter that lives as the panel's child.
 */
#include "service/DropDownPanel.h"

#include <QEvent>
#include <QWidget>

void DropDownPanel::prepare(QWidget *panel)
{
    // The filter child marks a prepared panel. Repeating the steps would add a second filter, and
    // setWindowFlags hides a visible widget.
    if (!panel || panel->findChild<DropDownPanel *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    // A popup leaves the main window's title bar active while the panel is open.
    panel->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    panel->installEventFilter(new DropDownPanel(panel));
}

QPoint DropDownPanel::position(const QWidget *button)
{
    return button->mapToGlobal(QPoint(button->width() + 5, 0));
}

void DropDownPanel::showBeside(QWidget *panel, const QWidget *button)
{
    prepare(panel);
    panel->move(position(button));
    panel->show();
    panel->raise();
    panel->activateWindow();
}

bool DropDownPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate) {
        if (auto *panel = qobject_cast<QWidget *>(watched); panel && panel->isVisible())
            panel->close();
    }
    return QObject::eventFilter(watched, event);
}
