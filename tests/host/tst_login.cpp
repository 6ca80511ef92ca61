/*
 * Checks who gets in, who is refused, and how passwords are chosen and changed, both through the
 * dialogs and directly through LoginService. Each test starts from the database's own admin
 * account, which has no password yet, and most add the five staff accounts of addStaff(), one for
 * each state an account can be in. Dialog tests press the real buttons and read the message boxes
 * from the recorder; the outcome is then confirmed by a new login or by comparing the stored
 * passwd value. A handler for the password dialog must be registered before the click that opens
 * it, since it runs inside that click.
 */
#include "HostTestSupport.h"
#include "HostWindowSupport.h"
#include "MessageBoxRecorder.h"
#include "TestDatabase.h"

#include "common/AppError.h"
#include "host/LoginService.h"
#include "common/PasswordHasher.h"
#include "host/ufrmLogin.h"
#include "host/ufrmMain.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace HostTest;

namespace {

// The one text for a refused login, whatever the cause, so that the message does not tell an
// unknown code from a wrong password.
const QString refusal = QStringLiteral("用户名或密码错误");

class LoginTest : public DatabaseTest
{
protected:
    // Reads the column directly, past LoginService, so tests can prove that a refused change left
    // it untouched. A null value comes back as an empty string.
    QString storedPassword(const QString &code)
    {
        return Sql::scalar(db(), QStringLiteral("select passwd from zu_employe where emp_code = :c"),
                           {{QStringLiteral("c"), code}})
            .toString();
    }
    // Staff as the user window leaves them: one with a password, one who has left, one whose
    // password was reset to a one-time password, one who has left after such a reset; and one
    // whose password an earlier version left empty.
    void addStaff()
    {
        addUser(db(), QStringLiteral("00001"), QStringLiteral("张三"),
                PasswordHasher::hash(QStringLiteral("zs-1")));
        // The last argument marks someone who has left: the password is right, so a refusal can
        // come from that mark alone.
        addUser(db(), QStringLiteral("00002"), QStringLiteral("李四"),
                PasswordHasher::hash(QStringLiteral("ls-2")), 1);
        addUser(db(), QStringLiteral("00003"), QStringLiteral("王五"),
                PasswordHasher::oneTimeRecord(QStringLiteral("otp-3")), 0);
        addUser(db(), QStringLiteral("00004"), QStringLiteral("赵六"),
                PasswordHasher::oneTimeRecord(QStringLiteral("otp-4")), 1);
        // Has an empty passwd just like the new admin account, but must not be let in or offered a
        // first password.
        addUser(db(), QStringLiteral("00005"), QStringLiteral("孙七"), QString(), 0);
    }
    // Fills the login and presses "登录".
    void attempt(TfrmLogin &dialog, const QString &user, const QString &password)
    {
        dialog.findChild<QLineEdit *>(QStringLiteral("edUser"))->setText(user);
        dialog.findChild<QLineEdit *>(QStringLiteral("edPassword"))->setText(password);
        // click() runs the whole attempt before it returns, including a password dialog it may
        // open, so callers can read dialog.result() straight afterwards without exec().
        dialog.findChild<QPushButton *>(QStringLiteral("btLogin"))->click();
    }
    // Serves both forms of the password dialog: the old password is filled in if the form has a
    // box for it and ignored otherwise. The other boxes are overwritten, so it can be called again
    // on a dialog that stayed open after a refusal.
    static void fillPassword(QWidget *dialog, const QString &oldPassword, const QString &newPassword,
                             const QString &repeated)
    {
        if (auto *old = dialog->findChild<QLineEdit *>(QStringLiteral("edOldPassword")))
            old->setText(oldPassword);
        dialog->findChild<QLineEdit *>(QStringLiteral("edNewPassword"))->setText(newPassword);
        dialog->findChild<QLineEdit *>(QStringLiteral("edConfirmPassword"))->setText(repeated);
        dialog->findChild<QPushButton *>(QStringLiteral("btOk"))->click();
    }

    MessageBoxRecorder boxes;
};

struct RefusedCase
{
    const char *name;
    const char *user;
    const char *password;
};

} // namespace

TEST_P(LoginTest, EveryRefusalLooksTheSame)
{
    addStaff();
    // Each row has one reason to fail. For example, 00004 with otp-4 is the right one-time
    // password of someone who has left, and 00005 with nothing typed equals the empty stored value
    // yet is still refused.
    const RefusedCase cases[] = {
        {"wrong password", "00001", "zs-2"},
        {"password in other case", "00001", "ZS-1"},
        {"empty password for an account that has one", "00001", ""},
        {"unknown user", "09999", "zs-1"},
        {"empty user", "", "zs-1"},
        {"user who left, right password", "00002", "ls-2"},
        {"user who left, right one-time password", "00004", "otp-4"},
        {"one-time password, something else typed", "00003", "guess"},
        {"one-time password, nothing typed", "00003", ""},
        {"account without password, nothing typed", "00005", ""},
        {"account without password, something typed", "00005", "guess"},
    };
    for (const RefusedCase &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // A new dialog for each case starts with a result other than Accepted and with empty
        // boxes, so nothing carries over from the case before.
        TfrmLogin dialog(db());
        attempt(dialog, QString::fromUtf8(c.user), QString::fromUtf8(c.password));
        // Compares the whole list: exactly one box, with exactly this text.
        EXPECT_EQ(boxes.texts(), QStringList{refusal});
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(dialog.findChild<QLineEdit *>(QStringLiteral("edPassword"))->text().isEmpty());
        // The same input goes to the service as well, so the rule is shown to hold there and not
        // just in the dialog.
        EXPECT_EQ(LoginService(db()).login(QString::fromUtf8(c.user), QString::fromUtf8(c.password)).outcome,
                  LoginService::Outcome::Refused);
    }
}

// The keys as a person types them: the code, Enter (or the keypad's Enter), the password, Enter.
// Enter in the code goes on to the password without a login attempt; Enter in the password logs in.
TEST_P(LoginTest, EnterInTheUserCodeMovesToThePasswordAndEnterThereLogsIn)
{
    addStaff();
    // Qt reports the main Enter key and the keypad's as two different keys, and code that handles
    // one can miss the other.
    for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(enter == Qt::Key_Return ? "Return" : "keypad Enter");
        boxes.clear();
        TfrmLogin dialog(db());
        bool stayed = false;
        QString focusAfterCode;
        // exec() blocks, so the typing is queued beforehand and runs as soon as the dialog's event
        // loop starts.
        QTimer::singleShot(0, &dialog, [&] {
            dialog.activateWindow();
            // Without an active window focusWidget() is null and the key presses below would have
            // no target.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            auto *code = dialog.findChild<QLineEdit *>(QStringLiteral("edUser"));
            EXPECT_EQ(QApplication::focusWidget(), code);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("00001"));
            QTest::keyClick(QApplication::focusWidget(), enter);
            // Recorded right after the first Enter, as a dialog's default button can react to
            // Enter and would have tried to log in here.
            stayed = dialog.isVisible() && dialog.result() != QDialog::Accepted;
            focusAfterCode = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            // If the focus did not move, the password would be typed into the wrong widget; the
            // checks after exec() report that case.
            if (focusAfterCode == QStringLiteral("edPassword")) {
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("zs-1"));
                QTest::keyClick(QApplication::focusWidget(), enter);
            }
            // Ends exec() when the login did not go through, so a failure shows up as a failed
            // check and not as a test that hangs.
            if (dialog.isVisible())
                dialog.reject();
        });
        const int result = dialog.exec();
        EXPECT_TRUE(stayed) << "Enter in the user code ended the login";
        EXPECT_EQ(focusAfterCode, QStringLiteral("edPassword"));
        // No attempt with an empty password was made and refused on the way.
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(dialog.user().code, QStringLiteral("00001"));
    }
}

TEST_P(LoginTest, UserCodesCompareInAnyLetterCase)
{
    // The new admin account has no password, and a login would lead to the password dialog; a
    // stored one keeps this test to comparing codes.
    exec(db(), QStringLiteral("update zu_employe set passwd = :p where emp_code = 'admin'"),
         {{QStringLiteral("p"), PasswordHasher::hash(QStringLiteral("root-pw"))}});
    // The third spelling also has blanks around it, which must be ignored.
    for (const QString &typed :
         {QStringLiteral("admin"), QStringLiteral("ADMIN"), QStringLiteral(" Admin ")}) {
        SCOPED_TRACE(typed.toStdString());
        boxes.clear();
        TfrmLogin dialog(db());
        attempt(dialog, typed, QStringLiteral("root-pw"));
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // The user carries the code as stored, not as typed: " Admin " gives "admin".
        EXPECT_EQ(dialog.user().code, QStringLiteral("admin"));
        EXPECT_EQ(dialog.user().name, QStringLiteral("系统管理员"));
    }
}

TEST_P(LoginTest, FreshAdministratorMustChooseAPasswordFirst)
{
    // The precondition of the test: the empty value is what makes the login ask for a new
    // password.
    EXPECT_TRUE(storedPassword(QStringLiteral("admin")).isEmpty());
    TfrmLogin dialog(db());
    bool shown = false;
    whenShown(
        QStringLiteral("frmPassword"),
        [&](QWidget *password) {
            // The two entries differ in the case of one letter, so the comparison must be
            // case-sensitive.
            fillPassword(password, {}, QStringLiteral("new-pw"), QStringLiteral("new-pW"));
            EXPECT_EQ(boxes.texts().last(), QStringLiteral("两次输入的新密码不一致"));
            EXPECT_TRUE(password->isVisible());
            // Two empty entries match each other, so they get past the repetition check and reach
            // the one for an empty password.
            fillPassword(password, {}, QString(), QString());
            EXPECT_EQ(boxes.texts().last(), QStringLiteral("新密码不能为空"));
            fillPassword(password, {}, QStringLiteral("new-pw"), QStringLiteral("new-pw"));
        },
        &shown);
    attempt(dialog, QStringLiteral("admin"), QString());
    EXPECT_TRUE(shown);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.user().code, QStringLiteral("admin"));

    const QString stored = storedPassword(QStringLiteral("admin"));
    EXPECT_TRUE(PasswordHasher::isRecord(stored));
    const LoginService login(db());
    EXPECT_EQ(login.login(QStringLiteral("admin"), QStringLiteral("new-pw")).outcome,
              LoginService::Outcome::LoggedIn);
    // Once a password is chosen, the empty one that opened the way to it no longer works.
    EXPECT_EQ(login.login(QStringLiteral("admin"), QString()).outcome, LoginService::Outcome::Refused);
}

TEST_P(LoginTest, LeavingThePasswordChoiceKeepsTheUserOut)
{
    addStaff();
    TfrmLogin dialog(db());
    // Cancelling must undo nothing and grant nothing: the one-time password was right, but the
    // login is not accepted without a chosen password.
    whenShown(QStringLiteral("frmPassword"), [](QWidget *password) {
        password->findChild<QPushButton *>(QStringLiteral("btCancel"))->click();
    });
    const QString before = storedPassword(QStringLiteral("00003"));
    attempt(dialog, QStringLiteral("00003"), QStringLiteral("otp-3"));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // The one-time record is still in place, as it is replaced when a new password is accepted and
    // not when the old one is entered.
    EXPECT_EQ(storedPassword(QStringLiteral("00003")), before);
}

TEST_P(LoginTest, AFirstPasswordIsTakenOnlyOnce)
{
    addStaff();
    const LoginService login(db());
    // The arguments are the code, the password the account is entered with, the new password and
    // its repetition.
    login.setFirstPassword(QStringLiteral("00003"), QStringLiteral("otp-3"), QStringLiteral("w5"),
                           QStringLiteral("w5"));
    const QString stored = storedPassword(QStringLiteral("00003"));
    EXPECT_FALSE(PasswordHasher::isOneTime(stored));
    // A second "first" password (a stale dialog, another client) must not replace the chosen one.
    EXPECT_THROW(login.setFirstPassword(QStringLiteral("00003"), QStringLiteral("otp-3"), QStringLiteral("x"),
                                        QStringLiteral("x")),
                 AppError);
    EXPECT_EQ(storedPassword(QStringLiteral("00003")), stored);
    // Nor may anybody give a first password to an account without the password it is entered with.
    const struct
    {
        const char *code;
        // The right password does not help 00001, who already has a chosen one. 00004 has left and
        // enters a wrong one, and 00005 has no password, so neither an empty nor a made-up entry
        // is accepted.
        const char *enteredWith;
    } refused[] = {{"00001", "zs-1"}, {"00004", "wrong"}, {"00005", ""}, {"00005", "x"}};
    for (const auto &c : refused) {
        SCOPED_TRACE(c.code);
        const QString code = QString::fromLatin1(c.code);
        const QString before = storedPassword(code);
        EXPECT_THROW(login.setFirstPassword(code, QString::fromLatin1(c.enteredWith), QStringLiteral("y"),
                                            QStringLiteral("y")),
                     AppError);
        EXPECT_EQ(storedPassword(code), before);
    }
}

TEST_P(LoginTest, StoredValueIsNeitherThePasswordNorTheSameForEqualPasswords)
{
    addStaff();
    const LoginService login(db());
    login.setFirstPassword(QStringLiteral("00003"), QStringLiteral("otp-3"), QStringLiteral("same-pw"),
                           QStringLiteral("same-pw"));
    // The admin account is entered with an empty password, so the two equal passwords arrive by
    // the two ways a first password can be set.
    login.setFirstPassword(QStringLiteral("admin"), QString(), QStringLiteral("same-pw"), QStringLiteral("same-pw"));
    const QString first = storedPassword(QStringLiteral("00003"));
    const QString second = storedPassword(QStringLiteral("admin"));
    EXPECT_FALSE(first.contains(QStringLiteral("same-pw")));
    EXPECT_FALSE(second.contains(QStringLiteral("same-pw")));
    // The stored value cannot depend on the password alone; otherwise equal passwords could be
    // spotted by comparing rows. The logins below show that both records still verify.
    EXPECT_NE(first, second);
    EXPECT_EQ(login.login(QStringLiteral("00003"), QStringLiteral("same-pw")).outcome,
              LoginService::Outcome::LoggedIn);
    EXPECT_EQ(login.login(QStringLiteral("admin"), QStringLiteral("same-pw")).outcome,
              LoginService::Outcome::LoggedIn);
}

TEST_P(LoginTest, ChangingOwnPasswordNeedsTheCurrentOne)
{
    addStaff();
    const LoginService login(db());
    const QString before = storedPassword(QStringLiteral("00001"));
    struct Case
    {
        const char *name;
        QString oldPassword, newPassword, repeated, message;
    };
    // Each row breaks a single rule, so the expected message does not depend on the order of the
    // checks. The first, for instance, has a wrong current password but two matching new ones.
    const Case refused[] = {
        {"wrong current password", QStringLiteral("zs-x"), QStringLiteral("n1"), QStringLiteral("n1"),
         QStringLiteral("原密码错误")},
        {"repeated differently", QStringLiteral("zs-1"), QStringLiteral("n1"), QStringLiteral("n2"),
         QStringLiteral("两次输入的新密码不一致")},
        {"empty new password", QStringLiteral("zs-1"), QString(), QString(),
         QStringLiteral("新密码不能为空")},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        // EXPECT_THROW would not give access to the message, which is what tells the three
        // refusals apart.
        try {
            login.changePassword(QStringLiteral("00001"), c.oldPassword, c.newPassword, c.repeated);
            ADD_FAILURE() << "the change went through";
        } catch (const AppError &error) {
            EXPECT_EQ(error.message(), c.message);
        }
        EXPECT_EQ(storedPassword(QStringLiteral("00001")), before);
    }
    login.changePassword(QStringLiteral("00001"), QStringLiteral("zs-1"), QStringLiteral("zs-new"),
                         QStringLiteral("zs-new"));
    EXPECT_EQ(login.login(QStringLiteral("00001"), QStringLiteral("zs-new")).outcome,
              LoginService::Outcome::LoggedIn);
    // The new password replaces the old one; they do not both stay valid.
    EXPECT_EQ(login.login(QStringLiteral("00001"), QStringLiteral("zs-1")).outcome,
              LoginService::Outcome::Refused);
}

TEST_P(LoginTest, MainWindowChangesTheUsersOwnPassword)
{
    addStaff();
    TfrmMain main(db(), StaffUser{QStringLiteral("00001"), QStringLiteral("张三")});
    bool shown = false;
    whenShown(
        QStringLiteral("frmPassword"),
        [&](QWidget *dialog) {
            // After a wrong current password the dialog stays open, and the second call corrects
            // the same form.
            fillPassword(dialog, QStringLiteral("wrong"), QStringLiteral("p2"), QStringLiteral("p2"));
            EXPECT_EQ(boxes.texts().last(), QStringLiteral("原密码错误"));
            fillPassword(dialog, QStringLiteral("zs-1"), QStringLiteral("p2"), QStringLiteral("p2"));
        },
        &shown);
    main.findChild<QAction *>(QStringLiteral("actChangePassword"))->trigger();
    // Without this check a menu action that opened nothing would show up merely as failed logins
    // below.
    EXPECT_TRUE(shown);
    const LoginService login(db());
    EXPECT_EQ(login.login(QStringLiteral("00001"), QStringLiteral("p2")).outcome,
              LoginService::Outcome::LoggedIn);
    EXPECT_EQ(login.login(QStringLiteral("00001"), QStringLiteral("zs-1")).outcome,
              LoginService::Outcome::Refused);
}

ZU_INSTANTIATE_BACKENDS(LoginTest);
