/*
 * Maps class names to factories for the controls of a design. Static registration objects add
 * their class when they are constructed and take it out when destroyed.
 */
#include "design/vcl/WQControlRegistry.h"

#include <QWidget>

#include <algorithm>

WQControlRegistry &WQControlRegistry::instance()
{
    // Created on first use, so it exists for static registrations whatever order the units are
    // initialised in.
    static WQControlRegistry registry;
    return registry;
}

bool WQControlRegistry::add(const QString &className, Factory factory)
{
    // The first registration of a name wins; a later one is refused and changes nothing.
    if (className.isEmpty() || !factory || m_factories.contains(className))
        return false;
    m_factories.insert(className, std::move(factory));
    return true;
}

void WQControlRegistry::remove(const QString &className)
{
    m_factories.remove(className);
}

bool WQControlRegistry::contains(const QString &className) const
{
    return m_factories.contains(className);
}

QWidget *WQControlRegistry::create(const QString &className, QWidget *parent) const
{
    const auto it = m_factories.constFind(className);
    return it == m_factories.cend() ? nullptr : it.value()(parent);
}

QStringList WQControlRegistry::classNames() const
{
    QStringList names = m_factories.keys();
    std::sort(names.begin(), names.end());
    return names;
}

WQControlRegistration::WQControlRegistration(const QString &className, WQControlRegistry::Factory factory)
    : m_className(className)
{
    m_registered = WQControlRegistry::instance().add(className, std::move(factory));
}

WQControlRegistration::~WQControlRegistration()
{
    // A refused duplicate must not remove the entry that belongs to the first registration.
    if (m_registered)
        WQControlRegistry::instance().remove(m_className);
}
