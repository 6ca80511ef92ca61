/*
 * Keeps one process-wide table of window factories and creates windows from it by class name.
 * Static WindowClassRegistration objects fill the table as packages load: each takes a ticket from
 * add() and gives it back to remove() when it is destroyed. create() runs the factory and turns a
 * failure into a text for the caller.
 */
#include "framework/ClassRegistry.h"

#include "common/AppError.h"

#include <QWidget>
#include <QtDebug>

#include <algorithm>
#include <exception>

ClassRegistry &ClassRegistry::instance()
{
    // Never destroyed: packages unregister from their static destructors, which may run after
    // this library's own at program exit.
    static ClassRegistry *registry = new ClassRegistry;
    return *registry;
}

quint64 ClassRegistry::add(const QString &className, Factory factory, const QString &caption,
                           Use use)
{
    if (className.isEmpty() || !factory)
        return 0;
    // Names and captions usually are literals of the package, whose memory goes when it unloads:
    // the registry keeps copies of its own, so the names it hands out outlive the package.
    const auto ownCopy = [](const QString &text) { return QString(text.constData(), text.size()); };
    // The key needs a copy as well: toLower() may return the same shared text when the name is
    // already in lower case.
    const QString key = ownCopy(className.toLower());
    if (m_classes.contains(key)) {
        qWarning("window class %s is registered twice; the first registration stays",
                 qPrintable(className));
        return 0;
    }
    // Tickets start at 1, which leaves 0 free to mean failure, and are not used twice. If a class
    // gets ticket 1, is removed and is registered again with ticket 2, a late remove() with ticket
    // 1 leaves the new entry alone.
    const quint64 ticket = ++m_lastTicket;
    m_classes.insert(key, Registration{{ownCopy(className), ownCopy(caption), use}, std::move(factory), ticket});
    return ticket;
}

void ClassRegistry::remove(const QString &className)
{
    m_classes.remove(className.toLower());
}

void ClassRegistry::remove(const QString &className, quint64 ticket)
{
    const auto it = m_classes.constFind(className.toLower());
    if (it != m_classes.cend() && it->ticket == ticket)
        m_classes.erase(it);
}

bool ClassRegistry::contains(const QString &className) const
{
    return m_classes.contains(className.toLower());
}

QWidget *ClassRegistry::create(const QString &className, QString *error) const
{
    const auto it = m_classes.constFind(className.toLower());
    QString reason;
    QWidget *window = nullptr;
    if (it == m_classes.cend()) {
        reason = QStringLiteral("窗口类 %1 没有注册").arg(className);
    } else {
        // An exception of any other type is not caught here and reaches the caller.
        try {
            window = it->factory();
            if (!window)
                reason = QStringLiteral("窗口类 %1 没有创建窗口").arg(className);
            else // the name its grants are kept under, whatever class the factory built
                window->setProperty(classNameProperty, it->entry.className);
        } catch (const AppError &failure) {
            reason = failure.message();
        } catch (const std::exception &failure) {
            reason = QString::fromLocal8Bit(failure.what());
        }
    }
    // Written on success too, as an empty text, so a message from an earlier call does not linger.
    if (error)
        *error = reason;
    return window;
}

QStringList ClassRegistry::classNames() const
{
    QStringList names;
    for (const Entry &entry : entries())
        names.append(entry.className);
    return names;
}

QList<ClassRegistry::Entry> ClassRegistry::entries() const
{
    QList<Entry> list;
    list.reserve(m_classes.size());
    for (const Registration &registration : m_classes)
        list.append(registration.entry);
    // The hash has no dependable order; sorting gives callers the same list each time.
    std::sort(list.begin(), list.end(), [](const Entry &a, const Entry &b) {
        return a.className.compare(b.className, Qt::CaseInsensitive) < 0;
    });
    return list;
}

QString ClassRegistry::caption(const QString &className) const
{
    const auto it = m_classes.constFind(className.toLower());
    // An unknown class and one registered without a caption both give an empty text.
    return it == m_classes.cend() ? QString() : it->entry.caption;
}

WindowClassRegistration::WindowClassRegistration(const QString &className,
                                                 ClassRegistry::Factory factory,
                                                 const QString &caption, ClassRegistry::Use use)
    : m_className(className)
    , m_ticket(ClassRegistry::instance().add(className, std::move(factory), caption, use))
{
}

WindowClassRegistration::~WindowClassRegistration()
{
    // A refused registration holds ticket 0 and must not touch the entry of the first one.
    if (m_ticket)
        ClassRegistry::instance().remove(m_className, m_ticket);
}
