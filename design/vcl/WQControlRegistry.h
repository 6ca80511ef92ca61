#pragma once

#include "design/vcl/zudesignvcl_global.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The classes a designed window may hold, by class name: a stored design creates its objects only
// through this registry. It is not the window registry, whose classes become menu commands.
// Each unit registers its classes through static WQControlRegistration objects, so they come and
// go with the package. Window thread only.
class ZUDESIGNVCL_EXPORT WQControlRegistry
{
public:
    using Factory = std::function<QWidget *(QWidget *parent)>;

    static WQControlRegistry &instance();

    bool add(const QString &className, Factory factory);
    void remove(const QString &className);
    bool contains(const QString &className) const;
    // A new control of that class under parent; nullptr for an unknown class.
    QWidget *create(const QString &className, QWidget *parent) const;
    QStringList classNames() const;

private:
    WQControlRegistry() = default;
    QHash<QString, Factory> m_factories; // exact class name
};

class ZUDESIGNVCL_EXPORT WQControlRegistration
{
public:
    WQControlRegistration(const QString &className, WQControlRegistry::Factory factory);
    ~WQControlRegistration();
    WQControlRegistration(const WQControlRegistration &) = delete;
    WQControlRegistration &operator=(const WQControlRegistration &) = delete;

private:
    QString m_className;
    bool m_registered = false;
};
