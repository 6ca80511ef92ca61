/*
 * Sets up and drives the client for tests: it loads the packages, has the host create commands and
 * menu, writes roles and users, and then operates the windows with simulated keys and clicks. The
 * data helpers depend on order: start must run before addRole and grantButtons, which look up the
 * menu items and buttons they grant, and addUser refers to a role made earlier. The window helpers
 * cope with modal loops by queuing work on timers before the blocking call starts.
 */
#include "InstalledClient.h"

#include "db/SqlStatement.h"
#include "framework/PackageLoader.h"
#include "host/HostStartup.h"
#include "common/PasswordHasher.h"
#include "host/ufrmLogin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace InstalledClient {

namespace {

// The first column is the item, the second its parent folder. The join drops menu rows without a
// command, and a command out of use (state other than 0) counts as no item. The state of the menu
// row itself is not looked at.
const QString menuItemSql = QStringLiteral(
    "select m.menu_id, m.parent_id from zu_menu m join zu_command c on c.command_id = m.command_id"
    " where m.nav_id = 1 and c.from_class = :class and c.state = 0");

} // namespace

const PackageLoader &packages()
{
    // Never unloaded: the windows of a test may still be on their way out when the program ends.
    static PackageLoader *loader = [] {
        auto *loaded = new PackageLoader;
        // ZU_PROGRAM_FOLDER has to expand to a string literal, because QStringLiteral builds its
        // data at compile time.
        HostStartup::loadPackages(*loaded, QStringLiteral(ZU_PROGRAM_FOLDER));
        return loaded;
    }();
    return *loader;
}

void start(const QSqlDatabase &db)
{
    // The first call loads the packages through packages(); later calls, each perhaps with a fresh
    // database, reuse the same loader.
    HostStartup::syncCommands(db, packages());
}

// Unlike menuItemSql this does not filter on state, so a command that was taken out of use is
// still found.
int commandOf(const QSqlDatabase &db, const QString &className)
{
    return Sql::scalar(db, QStringLiteral("select command_id from zu_command where from_class = :class"),
                       {{QStringLiteral("class"), className}})
        .toInt();
}

int menuItemOf(const QSqlDatabase &db, const QString &className)
{
    QSqlQuery query = Sql::exec(db, menuItemSql, {{QStringLiteral("class"), className}});
    return query.next() ? query.value(0).toInt() : 0;
}

void addRole(const QSqlDatabase &db, int roleId, const QString &name, const QStringList &classes)
{
    Sql::exec(db, QStringLiteral("insert into zu_role (role_id, role_name, state) values (:id, :name, 0)"),
              {{QStringLiteral("id"), roleId}, {QStringLiteral("name"), name}});
    Sql::exec(db, QStringLiteral("insert into zu_role_nav (nav_id, role_id) values (1, :id)"),
              {{QStringLiteral("id"), roleId}});
    // A set, because classes in the same folder share a parent: items 12 and 13 under folder 10
    // give the three rows 10, 12 and 13, not folder 10 twice. Just the direct parent is added, so
    // a folder nested in another one would lack its outer folder.
    QSet<int> items;
    for (const QString &className : classes) {
        QSqlQuery query = Sql::exec(db, menuItemSql, {{QStringLiteral("class"), className}});
        // A fatal assertion leaves this function alone; the caller carries on unless it checks for
        // the failure itself. The role and its system grant are already in the database by then,
        // without any menu items.
        ASSERT_TRUE(query.next()) << "no menu item opens " << className.toStdString();
        items.insert(query.value(0).toInt());
        items.insert(query.value(1).toInt());
    }
    for (int item : std::as_const(items)) {
        Sql::exec(db, QStringLiteral("insert into zu_role_menu (role_id, menu_id) values (:id, :menu)"),
                  {{QStringLiteral("id"), roleId}, {QStringLiteral("menu"), item}});
    }
}

void grantButtons(const QSqlDatabase &db, int roleId, const QString &className, const QStringList &leftOut)
{
    QSqlQuery buttons = Sql::exec(
        db, QStringLiteral("select button_code from zu_buttons where from_class = :class and state = 0"),
        {{QStringLiteral("class"), className}});
    // The codes are read to the end before the first insert, so that no insert runs on the
    // connection while the select is still delivering rows.
    QStringList codes;
    while (buttons.next())
        codes.append(buttons.value(0).toString());
    // Without this check a class with no buttons would be granted nothing silently, and the test
    // would fail much later at some missing button.
    ASSERT_FALSE(codes.isEmpty()) << className.toStdString();
    for (const QString &code : std::as_const(codes)) {
        // The comparison is exact and case-sensitive, and a left-out code that the class does not
        // have passes unnoticed.
        if (leftOut.contains(code))
            continue;
        Sql::exec(db,
                  QStringLiteral("insert into zu_role_buttons (role_id, from_class, button_code)"
                                 " values (:id, :class, :code)"),
                  {{QStringLiteral("id"), roleId},
                   {QStringLiteral("class"), className},
                   {QStringLiteral("code"), code}});
    }
}

// The row holds the result of PasswordHasher::hash, while logIn types the plain password.
void addUser(const QSqlDatabase &db, const QString &code, const QString &name, const QString &password,
             int roleId)
{
    Sql::exec(db,
              QStringLiteral("insert into zu_employe (emp_code, emp_name, passwd, depart_id, state)"
                             " values (:code, :name, :passwd, 1, 0)"),
              {{QStringLiteral("code"), code},
               {QStringLiteral("name"), name},
               {QStringLiteral("passwd"), PasswordHasher::hash(password, 1000)}});
    Sql::exec(db, QStringLiteral("insert into zu_emp_role (role_id, emp_code) values (:id, :code)"),
              {{QStringLiteral("id"), roleId}, {QStringLiteral("code"), code}});
}

StaffUser logIn(const QSqlDatabase &db, const QString &code, const QString &password)
{
    TfrmLogin login(db);
    // Queued before exec, which blocks: the zero timer fires once the dialog's own event loop
    // runs, and the typing happens there. Using the dialog as context drops the call if the dialog
    // is gone first.
    QTimer::singleShot(0, &login, [&login, code, password] {
        auto *user = login.findChild<QLineEdit *>(QStringLiteral("edUser"));
        auto *secret = login.findChild<QLineEdit *>(QStringLiteral("edPassword"));
        QTest::keyClicks(user, code);
        QTest::keyClick(user, Qt::Key_Tab);
        QTest::keyClicks(secret, password);
        QTest::mouseClick(login.findChild<QPushButton *>(QStringLiteral("btLogin")), Qt::LeftButton);
        // A refused login leaves the window open, and exec would never return. Rejecting it makes
        // logIn return an empty StaffUser.
        if (login.isVisible())
            login.reject();
    });
    return login.exec() == QDialog::Accepted ? login.user() : StaffUser{};
}

QWidget *visibleWindow(const QString &objectName)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // The visibility test skips a window of the same name that was closed but not yet freed.
        if (window->objectName() == objectName && window->isVisible())
            return window;
    }
    return nullptr;
}

bool usable(const QWidget *window, const QString &button)
{
    const auto *control = window->findChild<QAbstractButton *>(button);
    // isVisibleTo asks whether the button would show if the window did, so the answer does not
    // depend on the window being on screen. A button that does not exist also gives false, so a
    // test that means "hidden" must check its existence separately.
    return control && control->isVisibleTo(window) && control->isEnabled();
}

void press(QWidget *window, const QString &button)
{
    auto *control = window->findChild<QAbstractButton *>(button);
    ASSERT_NE(control, nullptr) << button.toStdString();
    ASSERT_TRUE(control->isVisibleTo(window)) << button.toStdString() << " is hidden";
    ASSERT_TRUE(control->isEnabled()) << button.toStdString() << " is disabled";
    // If the button opens a modal dialog, this click does not return until the dialog closes, so
    // whenModal has to be called before press.
    QTest::mouseClick(control, Qt::LeftButton);
}

void whenModal(const QString &objectName, std::function<void(QDialog *)> body)
{
    // Both objects live on the heap because the polling goes on after this function has returned.
    // The timer also fires inside the nested loop of a modal dialog, which is how body gets to run
    // there.
    auto *timer = new QTimer;
    auto *waited = new QElapsedTimer;
    waited->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, waited, objectName, body] {
        auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        const bool found = modal && modal->isVisible() && modal->objectName() == objectName;
        // Another modal dialog, or none yet, just means waiting for the next tick, 10 ms later,
        // until 5000 ms have passed.
        if (!found && waited->elapsed() < 5000)
            return;
        // Stopped before body runs, since body may start event loops of its own in which another
        // tick would run it twice. The timer is freed with deleteLater because this lambda belongs
        // to its connection and is still executing.
        timer->stop();
        timer->deleteLater();
        delete waited;
        if (!found) {
            ADD_FAILURE() << "no dialog " << objectName.toStdString() << " was shown";
            if (modal)
                modal->reject();
            return;
        }
        // Body may close the dialog and have it destroyed; the QPointer then turns null, where a
        // plain pointer would dangle.
        QPointer<QDialog> dialog(modal);
        body(modal);
        if (dialog && dialog->isVisible())
            dialog->reject();
    });
    timer->start();
}

void closeEveryWindow()
{
    // Closing one window can leave or bring up another, so the sweep is repeated. The fixed count
    // of three keeps a window that refuses to close from holding the test forever.
    for (int round = 0; round < 3; ++round) {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                window->close();
        }
        // close only posts the deletion of windows that delete themselves on close. Without a
        // running event loop those events would stay queued, so they are delivered here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace InstalledClient
