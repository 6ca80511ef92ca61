#include "framework/ButtonGrants.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QToolBar>
#include <QWidget>

namespace {

const char *const lockedProperty = "zuGrantLocked";

// Keeps a refused button out of reach: showing or enabling it again undoes itself at once.
class ButtonLock : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || m_busy)
            return false;
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::EnabledChange) {
            m_busy = true;
            widget->setEnabled(false);
            widget->setVisible(false);
            m_busy = false;
        }
        return false;
    }

private:
    bool m_busy = false;
};

void lock(QAction *action)
{
    action->setEnabled(false);
    action->setVisible(false);
    if (action->property(lockedProperty).toBool())
        return;
    action->setProperty(lockedProperty, true);
    QObject::connect(action, &QAction::changed, action, [action] {
        if (action->isVisible() || action->isEnabled()) {
            action->setEnabled(false);
            action->setVisible(false);
        }
    });
}

// A tool bar shows and hides the buttons it holds while it lays them out, by their actions: a
// refused one is hidden through its action, or the bar and the lock would take turns showing
// and hiding it, each turn laying the bar out again.
void lockToolBarAction(QWidget *widget)
{
    auto *bar = qobject_cast<QToolBar *>(widget->parentWidget());
    if (!bar)
        return;
    for (QAction *action : bar->actions()) {
        if (bar->widgetForAction(action) == widget) {
            lock(action);
            return;
        }
    }
}

void lock(QWidget *widget)
{
    lockToolBarAction(widget);
    widget->setEnabled(false);
    widget->setVisible(false);
    if (widget->property(lockedProperty).toBool())
        return;
    widget->setProperty(lockedProperty, true);
    widget->installEventFilter(new ButtonLock(widget));
}

} // namespace

ButtonGrants ButtonGrants::everything()
{
    ButtonGrants grants;
    grants.m_everything = true;
    return grants;
}

ButtonGrants::ButtonGrants(const QSet<QString> &controlled, const QSet<QString> &granted)
{
    for (const QString &name : controlled)
        m_controlled.insert(name.toLower());
    for (const QString &name : granted) {
        if (m_controlled.contains(name.toLower()))
            m_granted.insert(name.toLower());
    }
}

ButtonGrants ButtonGrants::with(const QSet<QString> &granted) const
{
    ButtonGrants result = *this;
    for (const QString &name : granted) {
        if (result.m_controlled.contains(name.toLower()))
            result.m_granted.insert(name.toLower());
    }
    return result;
}

bool ButtonGrants::isControlled(const QString &button) const
{
    return !m_everything && m_controlled.contains(button.toLower());
}

bool ButtonGrants::grants(const QString &button) const
{
    return !isControlled(button) || m_granted.contains(button.toLower());
}

int ButtonGrants::apply(QObject *root) const
{
    if (m_everything)
        return 0;
    int refused = 0;
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (!button->objectName().isEmpty() && !grants(button->objectName())) {
            lock(button);
            ++refused;
        }
    }
    for (QAction *action : root->findChildren<QAction *>()) {
        if (action->objectName().isEmpty() || grants(action->objectName()))
            continue;
        lock(action); // a tool bar hides the button of an action out of sight
        ++refused;
    }
    return refused;
}
