#pragma once

#include "framework/zubase_global.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QWidget;

// The window classes the loaded packages offer, by class name: the host creates the window a
// command names (zu_command.from_class) through it. Names are matched in any letter case and keep
// the spelling they were registered with. A package registers its classes through static
// WindowClassRegistration objects, so they come with the library and go with it. Window thread only.
class ZUBASE_EXPORT ClassRegistry
{
public:
    using Factory = std::function<QWidget *()>;

    // How the windows of a class are reached.
    enum class Use
    {
        // A module window a menu opens: the host makes a command and a menu item for it.
        Menu,
        // A module window opened only through commands made for it (with their parameter), such
        // as the runner of designed reports: the host makes no command of its own for it.
        CommandsMadeForIt,
        // A pick, search or edit dialog that other windows create by name: never a command.
        OpenedByWindows,
    };

    struct Entry
    {
        QString className;
        QString caption;
        Use use = Use::Menu;
        // Whether the host makes a command and a menu item of its own for the class.
        bool ownCommand() const { return use == Use::Menu; }
    };

    // The property create() sets on a window: the class name it was registered under.
    static constexpr const char *classNameProperty = "zuClassName";

    static ClassRegistry &instance();

    // Registers a class; returns a non-zero ticket, or 0 when the name is empty, the factory is
    // missing or the name is taken (the first registration stays).
    quint64 add(const QString &className, Factory factory, const QString &caption = {},
                Use use = Use::Menu);
    void remove(const QString &className);
    // Removes the class only while it is still the registration that ticket names.
    void remove(const QString &className, quint64 ticket);

    bool contains(const QString &className) const;
    // A new window without an owner, or nullptr with the reason in *error.
    QWidget *create(const QString &className, QString *error = nullptr) const;
    // A new window of that class that is a T, as an opener expects it; nullptr with the reason in
    // *error when the class is missing, fails, or makes a window of another type (which is freed).
    template <class T>
    T *create(const QString &className, QString *error = nullptr) const
    {
        QString reason;
        QWidget *window = create(className, &reason);
        T *typed = qobject_cast<T *>(window);
        if (window && !typed) {
            delete window;
            reason = QStringLiteral("窗口类 %1 不是 %2").arg(className, QString::fromLatin1(T::staticMetaObject.className()));
        }
        if (error)
            *error = reason;
        return typed;
    }
    // Sorted by name.
    QStringList classNames() const;
    QList<Entry> entries() const;
    QString caption(const QString &className) const;

private:
    ClassRegistry() = default;

    struct Registration
    {
        Entry entry;
        Factory factory;
        quint64 ticket = 0;
    };
    QHash<QString, Registration> m_classes; // lower-case name
    quint64 m_lastTicket = 0;
};

// Registers a window class for as long as the object lives: a package owns one static object per
// class, so the class is registered while the package is loaded.
class ZUBASE_EXPORT WindowClassRegistration
{
public:
    WindowClassRegistration(const QString &className, ClassRegistry::Factory factory,
                            const QString &caption = {}, ClassRegistry::Use use = ClassRegistry::Use::Menu);
    ~WindowClassRegistration();
    WindowClassRegistration(const WindowClassRegistration &) = delete;
    WindowClassRegistration &operator=(const WindowClassRegistration &) = delete;

    // False when the name was already taken by another package.
    bool isRegistered() const { return m_ticket != 0; }

private:
    QString m_className;
    quint64 m_ticket = 0;
};
