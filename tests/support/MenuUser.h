#pragma once

#include "HostTestSupport.h"

#include "framework/GrantProvider.h"
#include "host/CommandOpener.h"
#include "host/UserGrantProvider.h"
#include "host/UserGrants.h"

#include <QApplication>
#include <QPointer>
#include <QSet>
#include <QSqlDatabase>
#include <QTest>
#include <QWidget>

#include <memory>

#include <gtest/gtest.h>

// An ordinary user (no administrator) who opens windows as the host does: from a menu item of
// the host's menu, with the buttons a role grants. Each window class opened gets its own
// command and menu item in one system of the user's role. A test using it links trelmocore and
// includes tests/host.
class MenuUser
{
public:
    MenuUser(const QSqlDatabase &db, const QString &code, const QString &name)
        : m_db(db), m_user{code, name}
    {
        if (!Sql::exists(db, QStringLiteral("select 1 from zu_employe where emp_code=:c"),
                         {{QStringLiteral("c"), code}}))
            HostTest::addUser(db, code, name);
        HostTest::addRole(db, roleId, QStringLiteral("操作员"), 0);
        HostTest::grant(db, QStringLiteral("emp_role"), code, roleId);
        HostTest::addNav(db, navId, QStringLiteral("业务"));
        HostTest::grant(db, QStringLiteral("role_nav"), roleId, navId);
    }
    ~MenuUser()
    {
        for (const QPointer<QWidget> &window : std::as_const(m_opened)) {
            if (window)
                window->close();
        }
        QApplication::processEvents();
        if (m_provider)
            GrantProvider::uninstall(m_provider.get());
    }

    // Opens the window of the class through its menu item, the role granting these buttons of
    // the class; the window shown, or nullptr (a failure is recorded).
    template <class Window>
    Window *open(const QString &fromClass, const QString &menuName, const QStringList &buttons)
    {
        const int id = nextId++;
        HostTest::addCommand(m_db, id, menuName, fromClass);
        HostTest::addMenu(m_db, navId, id, 0, menuName, id);
        HostTest::grant(m_db, QStringLiteral("role_menu"), roleId, id);
        for (const QString &button : buttons) {
            const QString grant = fromClass + QLatin1Char('|') + button;
            if (!m_buttons.contains(grant))
                HostTest::grantButton(m_db, roleId, fromClass, button, true);
            m_buttons.insert(grant);
        }
        // The grants as the host reads them after the login.
        if (m_provider)
            GrantProvider::uninstall(m_provider.get());
        m_provider.reset();
        m_grants = std::make_unique<UserGrants>(m_db, m_user);
        m_provider = std::make_unique<UserGrantProvider>(*m_grants);
        GrantProvider::install(m_provider.get());
        bool inMenu = false;
        for (const MenuNode &node : m_grants->menu(navId))
            inMenu = inMenu || node.commandId == id;
        EXPECT_TRUE(inMenu) << menuName.toStdString() << " is not in the user's menu";

        QSet<QWidget *> before;
        for (QWidget *w : QApplication::topLevelWidgets())
            before.insert(w);
        if (!CommandOpener(m_db, *m_grants).open(id)) {
            ADD_FAILURE() << "the menu item did not open " << fromClass.toStdString();
            return nullptr;
        }
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<Window *>(w);
            if (window && window->isVisible() && !before.contains(w)) {
                m_opened.append(window);
                window->activateWindow();
                if (!QTest::qWaitForWindowActive(window, 2000))
                    ADD_FAILURE() << fromClass.toStdString() << " did not become active";
                QApplication::processEvents();
                return window;
            }
        }
        ADD_FAILURE() << "no window of " << fromClass.toStdString() << " is shown";
        return nullptr;
    }

private:
    static constexpr int roleId = 901;
    static constexpr int navId = 901;
    static inline int nextId = 9001;

    QSqlDatabase m_db;
    StaffUser m_user;
    std::unique_ptr<UserGrants> m_grants;
    std::unique_ptr<UserGrantProvider> m_provider;
    QList<QPointer<QWidget>> m_opened;
    QSet<QString> m_buttons; // "class|button" granted so far
};
