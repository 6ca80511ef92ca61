/*
 * Drives the user administration from its rules up to its windows: who may delete, mark as left or
 * reset whom, how the department tree is changed, how accounts get their one-time password, and
 * what the user grid prints and exports. Plain rule tests need no database; the others run on one,
 * with a recorder in place of the message boxes. Dialogs run modally, so a test registers a
 * callback first and then calls the action that opens the dialog. Stored rows are read back to
 * confirm what the windows did or refused.
 */
#include "AdminTestSupport.h"

#include "HostWindowSupport.h"
#include "ModalDriver.h"
#include "common/AppError.h"
#include "common/AppPaths.h"
#include "common/PasswordHasher.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/grid/ColumnLayoutStore.h"
#include "framework/grid/ufrmColumn.h"
#include "host/LoginService.h"
#include "host/ufrmLogin.h"
#include "modules/admin/DepartStore.h"
#include "modules/admin/StaffRules.h"
#include "modules/admin/ufrmEmp.h"
#include "modules/admin/ufrmEmpEdit.h"
#include "tests/framework/RecordingOutput.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace AdminTest;
using namespace HostTest;

namespace {

// One fixed record shared by the three accounts. Tests compare the column with it to see whether
// an edit touched the password, and search for its "pbkdf2" prefix to see whether a record reaches
// the grid or an export.
const QString storedRecord = QStringLiteral("pbkdf2-sha256$120000$c2FsdA==$aGFzaC1ieXRlcy0xMjM0NQ==");

QString passwd(const QSqlDatabase &db, const QString &code)
{
    return Sql::scalar(db, QStringLiteral("select passwd from zu_employe where emp_code = :c"),
                       {{QStringLiteral("c"), code}})
        .toString();
}

class StaffTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        addUser(db(), QStringLiteral("00001"), QStringLiteral("张三"), storedRecord);
        addUser(db(), QStringLiteral("00002"), QStringLiteral("李四"), storedRecord);
        // The admin row exists already after the base SetUp, so it is updated, not inserted. With
        // the two users above the table then holds three accounts, the number later tests count
        // from.
        Sql::exec(db(), QStringLiteral("update zu_employe set passwd = :p where emp_code = 'admin'"),
                  {{QStringLiteral("p"), storedRecord}});
    }
    // The user window, shown, on the row of that code.
    std::unique_ptr<TfrmEmp> userWindow(const QString &code = {})
    {
        auto window = std::make_unique<TfrmEmp>();
        window->show();
        // Without a code the window stays on the row it opened with. A code that is not found
        // fails the test, but the window is still returned.
        if (!code.isEmpty())
            EXPECT_TRUE(window->users()->locate(QStringLiteral("emp_code"), code));
        return window;
    }
    // Collects the texts of message boxes and supplies their answers, so that no box stops a test
    // waiting for a click.
    MessageBoxRecorder boxes;
};

} // namespace

TEST(StaffRules, NobodyLocksTheAdministrationOut)
{
    struct Case
    {
        const char *target;
        const char *self;
        QString del;
        QString leave;
        QString clear;
    };
    // An empty text means the action is allowed. The admin rule comes before the own-account rule,
    // so admin deleting itself gets adminDelete, and "ADMIN" counts as admin too. Resetting a
    // password is open to the account itself and to admin; 00001 resetting 00002 gets
    // othersPassword.
    const Case cases[] = {
        {"admin", "admin", StaffRules::adminDelete, StaffRules::adminLeave, {}},
        {"ADMIN", "00001", StaffRules::adminDelete, StaffRules::adminLeave, StaffRules::othersPassword},
        {"00001", "00001", StaffRules::selfDelete, StaffRules::selfLeave, {}},
        {"00002", "00001", {}, {}, StaffRules::othersPassword},
        {"00002", "admin", {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.target) + " by " + c.self);
        EXPECT_EQ(StaffRules::refuseDelete(c.target, c.self), c.del);
        EXPECT_EQ(StaffRules::refuseLeave(c.target, c.self), c.leave);
        EXPECT_EQ(StaffRules::refuseClearPassword(c.target, c.self), c.clear);
    }
}

TEST(StaffRules, UserCodesKeepEveryDigit)
{
    // Five digits is the least width, not a limit: 7 is padded to 00007, while 100000 keeps its
    // six digits.
    EXPECT_EQ(StaffRules::userCode(7), "00007");
    EXPECT_EQ(StaffRules::userCode(99999), "99999");
    EXPECT_EQ(StaffRules::userCode(100000), "100000");
}

TEST(DepartStore, ParentChoicesLeaveOutTheWholeSubtree)
{
    // Rows are id, parent id and name. Department 3 lies under 2 and 4 under 3, so they drop out
    // of the choices together with 2, and 1, 5 and 6 remain. A parent taken from the dropped ones
    // would close a loop.
    const QList<DepartStore::Department> rows = {{1, 0, "总部"}, {5, 0, "分店"},     {2, 1, "采购"},
                                                 {6, 1, "仓库"}, {3, 2, "采购一组"}, {4, 3, "小组"}};
    QList<int> offered;
    for (const DepartStore::Department &d : DepartStore::parentChoices(rows, 2))
        offered.append(d.id);
    EXPECT_EQ(offered, (QList<int>{1, 5, 6}));
    QList<int> order;
    for (const DepartStore::Department &d : DepartStore::inTreeOrder(rows))
        order.append(d.id);
    // Depth first, with siblings in row order: 1, then its branch 2, 3, 4, then 6, and only then
    // the second root 5.
    EXPECT_EQ(order, (QList<int>{1, 2, 3, 4, 6, 5}));
    // A loop in hand-edited rows ends the walk.
    EXPECT_EQ(DepartStore::descendants({{7, 8, "a"}, {8, 7, "b"}}, 7), QSet<int>{8});
}

TEST_P(StaffTest, DeletingADepartmentTakesItsWholeSubtree)
{
    DepartStore store(db());
    const int buy = store.add(1, QStringLiteral("采购"));
    const int group = store.add(buy, QStringLiteral("一组"));
    const int team = store.add(group, QStringLiteral("小队"));
    const int other = store.add(1, QStringLiteral("仓库"));
    // team lies two levels below buy. Making it the parent of buy would cut the branch off in a
    // ring, so the change is refused.
    EXPECT_THROW(store.change(buy, team, QStringLiteral("采购")), AppError);
    store.remove(buy);
    QList<int> left;
    for (const DepartStore::Department &d : store.all())
        left.append(d.id);
    EXPECT_EQ(left, (QList<int>{1, other}));
}

TEST_P(StaffTest, TheDepartmentMenuOffersNoDescendantAndDeletesTheSubtree)
{
    DepartStore store(db());
    const int buy = store.add(1, QStringLiteral("采购"));
    const int group = store.add(buy, QStringLiteral("一组"));
    store.add(group, QStringLiteral("小队"));
    auto window = userWindow();
    window->departments()->setCurrentItem(window->departmentNode(buy));
    QStringList offered;
    bool ran = false;
    // editDepartment blocks while its dialog is open, so the callback must be registered before
    // the call and must close the dialog itself. ran shows that the dialog came up at all; without
    // it the checks inside could be passed over unnoticed.
    whenShown(
        QStringLiteral("frmDepart"),
        [&](QWidget *dialog) {
            auto *parents = dialog->findChild<QComboBox *>(QStringLiteral("cxComboBox1"));
            for (int i = 0; i < parents->count(); ++i)
                offered.append(parents->itemText(i));
            dialog->findChild<QPushButton *>(QStringLiteral("btCancel"))->click();
        },
        &ran);
    window->editDepartment();
    EXPECT_TRUE(ran);
    EXPECT_EQ(offered, (QStringList{"=== 无 ===", "总部"}));

    // The confirmation is asked inside deleteDepartment, so its answer has to be queued
    // beforehand.
    boxes.answerNext(true);
    window->deleteDepartment();
    EXPECT_EQ(window->departmentNode(buy), nullptr);
    EXPECT_EQ(window->departmentNode(group), nullptr);
    EXPECT_EQ(store.all().size(), 1);
}

TEST_P(StaffTest, TheListHoldsNoPasswordRecord)
{
    auto window = userWindow();
    SqlDataSet *users = window->users();
    EXPECT_EQ(users->recordCount(), 3);
    // The field list is checked as well as the cells, since a field can be loaded without having a
    // column in the grid.
    for (int i = 0; i < users->fieldCount(); ++i)
        EXPECT_NE(users->fieldName(i).toLower(), "passwd");
    for (int row = 0; row < users->recordCount(); ++row) {
        for (int column = 0; column < window->grid()->model()->columnCount(); ++column)
            EXPECT_FALSE(window->grid()->model()->index(row, column).data().toString().contains("pbkdf2"));
    }
}

namespace {

// The one-time password of the last information box.
QString shownOneTimePassword(const MessageBoxRecorder &boxes)
{
    // The password is the unbroken run of characters after the label. With no box or no match the
    // result is an empty string.
    static const QRegularExpression pattern(QStringLiteral("一次性密码：(\\S+)"));
    const QStringList texts = boxes.texts();
    return texts.isEmpty() ? QString() : pattern.match(texts.last()).captured(1);
}

} // namespace

TEST_P(StaffTest, AnEditLeavesThePasswordAndClearingGivesAOneTimePasswordShownOnce)
{
    auto window = userWindow(QStringLiteral("00001"));
    // The row is put into edit mode before the dialog is built on the data set; false is passed
    // here for a row that exists already.
    window->users()->edit();
    {
        TfrmEmpEdit dialog(window->users(), false);
        dialog.findChild<QLineEdit *>(QStringLiteral("edName"))->setText(QStringLiteral("张三丰"));
        ASSERT_TRUE(dialog.save());
    }
    EXPECT_EQ(passwd(db(), "00001"), storedRecord);
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select emp_name from zu_employe where emp_code = '00001'")),
              QVariant(QStringLiteral("张三丰")));

    window->users()->edit();
    {
        TfrmEmpEdit dialog(window->users(), false);
        dialog.findChild<QCheckBox *>(QStringLiteral("chkClearPasswd"))->setChecked(true);
        ASSERT_TRUE(dialog.save());
    }
    // The plain edit before showed no box, so a count of one means that only the reset reported
    // something.
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().first().kind, MessageBoxPresenter::Kind::Information);
    const QString oneTime = shownOneTimePassword(boxes);
    ASSERT_GE(oneTime.size(), 10) << boxes.texts().join('|').toStdString();
    const QString stored = passwd(db(), "00001");
    EXPECT_TRUE(PasswordHasher::isOneTime(stored)) << stored.toStdString();
    EXPECT_FALSE(stored.contains(oneTime));
    const LoginService login(db());
    // A reset does not leave an empty password: signing in without one is refused, and the
    // one-time password leads only to choosing a new one.
    EXPECT_EQ(login.login(QStringLiteral("00001"), QString()).outcome, LoginService::Outcome::Refused);
    EXPECT_EQ(login.login(QStringLiteral("00001"), oneTime).outcome, LoginService::Outcome::MustChoosePassword);

    // A second reset gives another password and the first one no longer opens the account.
    window->users()->edit();
    {
        TfrmEmpEdit dialog(window->users(), false);
        dialog.findChild<QCheckBox *>(QStringLiteral("chkClearPasswd"))->setChecked(true);
        ASSERT_TRUE(dialog.save());
    }
    // The recorder was not cleared, so it now holds both boxes; the helper reads the last one.
    const QString second = shownOneTimePassword(boxes);
    EXPECT_NE(second, oneTime);
    EXPECT_EQ(login.login(QStringLiteral("00001"), oneTime).outcome, LoginService::Outcome::Refused);
    EXPECT_EQ(login.login(QStringLiteral("00001"), second).outcome, LoginService::Outcome::MustChoosePassword);
}

// From the administrator's "新增" to the new user's first login: the account opens only with the
// password shown to the administrator, and only to choose the user's own.
TEST_P(StaffTest, ANewUserEntersWithTheOneTimePasswordAndMustReplaceIt)
{
    // The counter holds the last number given out; with 20 the new user gets code 00021.
    Sql::exec(db(), QStringLiteral("insert into zu_tables (table_name, num) values ('zu_employe', 20)"));
    auto window = userWindow();
    bool ran = false;
    whenShown(
        QStringLiteral("frmEmpEdit"),
        [&](QWidget *dialog) {
            QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("edName")), QStringLiteral("Zhou Ba"));
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btOK")), Qt::LeftButton);
        },
        &ran);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("m_LBNew")), Qt::LeftButton);
    ASSERT_TRUE(ran);
    const QString oneTime = shownOneTimePassword(boxes);
    ASSERT_FALSE(oneTime.isEmpty()) << boxes.texts().join('|').toStdString();
    EXPECT_TRUE(boxes.texts().last().contains(QStringLiteral("00021")));

    // Signs in through the real login window with typed keys and returns whether it was accepted.
    // A choose callback handles the password dialog: it is registered before the click on the
    // login button, and the call also fails the test if that dialog never came up.
    const auto logIn = [this](const QString &password, const std::function<void(QWidget *)> &choose = {}) {
        TfrmLogin login(db());
        bool asked = false;
        if (choose)
            whenShown(QStringLiteral("frmPassword"), choose, &asked);
        QTest::keyClicks(login.findChild<QLineEdit *>(QStringLiteral("edUser")), QStringLiteral("00021"));
        QTest::keyClicks(login.findChild<QLineEdit *>(QStringLiteral("edPassword")), password);
        QTest::mouseClick(login.findChild<QPushButton *>(QStringLiteral("btLogin")), Qt::LeftButton);
        if (choose)
            EXPECT_TRUE(asked);
        return login.result() == QDialog::Accepted;
    };
    const auto type = [](QWidget *dialog, const QString &newPassword) {
        for (const char *name : {"edNewPassword", "edConfirmPassword"}) {
            auto *edit = dialog->findChild<QLineEdit *>(QString::fromLatin1(name));
            edit->clear();
            QTest::keyClicks(edit, newPassword);
        }
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btOk")), Qt::LeftButton);
    };

    boxes.clear();
    EXPECT_FALSE(logIn(QString())) << "nobody claims the account with an empty password";
    EXPECT_EQ(boxes.texts(), QStringList{LoginService::refusalText});

    boxes.clear();
    // The first attempt repeats the one-time password. It brings up the refusal and leaves the
    // dialog open, so the second attempt runs in the same dialog.
    EXPECT_TRUE(logIn(oneTime, [&](QWidget *dialog) {
        type(dialog, oneTime);
        EXPECT_EQ(boxes.texts().last(), QStringLiteral("新密码不能与一次性密码相同"));
        EXPECT_TRUE(dialog->isVisible());
        type(dialog, QStringLiteral("zb-own-8"));
    }));

    const LoginService login(db());
    EXPECT_EQ(login.login(QStringLiteral("00021"), oneTime).outcome, LoginService::Outcome::Refused);
    EXPECT_EQ(login.login(QStringLiteral("00021"), QStringLiteral("zb-own-8")).outcome,
              LoginService::Outcome::LoggedIn);
}

TEST_P(StaffTest, LockOutIsRefusedAndWritesNothing)
{
    struct Case
    {
        const char *name;
        const char *self;
        const char *target;
        const char *action; // "delete", "leave", "clear"
        QString message;
    };
    const Case cases[] = {
        {"delete admin", "admin", "admin", "delete", StaffRules::adminDelete},
        {"delete admin as another", "00001", "admin", "delete", StaffRules::adminDelete},
        {"delete oneself", "00001", "00001", "delete", StaffRules::selfDelete},
        {"admin marked as left", "00001", "admin", "leave", StaffRules::adminLeave},
        {"oneself marked as left", "00002", "00002", "leave", StaffRules::selfLeave},
        {"admin's password cleared by another", "00001", "admin", "clear", StaffRules::othersPassword},
        {"a user's password cleared by another user", "00002", "00001", "clear", StaffRules::othersPassword},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The rules compare the target with the logged-in user, so the session is changed for each
        // case before the window is made.
        loginAs(QString::fromLatin1(c.self), QStringLiteral("x"));
        boxes.clear();
        const QStringList before = rowsOf(db(), QStringLiteral("zu_employe"));
        auto window = userWindow(QString::fromLatin1(c.target));
        const QString action = QString::fromLatin1(c.action);
        // Deleting works directly on the current row, whereas leaving and resetting go through a
        // check box in the edit dialog and are refused at save.
        if (action == "delete") {
            EXPECT_FALSE(window->deleteUser());
        } else {
            window->users()->edit();
            TfrmEmpEdit dialog(window->users(), false);
            dialog
                .findChild<QCheckBox *>(action == "leave" ? QStringLiteral("chkState")
                                                          : QStringLiteral("chkClearPasswd"))
                ->setChecked(true);
            EXPECT_FALSE(dialog.save());
        }
        // The refusal is the only box, so no confirmation was asked before it.
        EXPECT_EQ(boxes.texts(), QStringList{c.message});
        EXPECT_EQ(rowsOf(db(), QStringLiteral("zu_employe")), before);
    }
}

TEST_P(StaffTest, ThreeUsersAddedWithTheContinueBoxGetConsecutiveCodes)
{
    // From a counter of 7 the three users are expected to get 00008, 00009 and 00010.
    Sql::exec(db(), QStringLiteral("insert into zu_tables (table_name, num) values ('zu_employe', 7)"));
    auto window = userWindow();
    bool ran = false;
    QStringList shown;
    whenShown(
        QStringLiteral("frmEmpEdit"),
        [&](QWidget *dialog) {
            // With the box ticked, OK saves the row and keeps the dialog open for the next user.
            dialog->findChild<QCheckBox *>(QStringLiteral("chkContinue"))->setChecked(true);
            for (const char *name : {"王五", "赵六", "孙七"}) {
                dialog->findChild<QLineEdit *>(QStringLiteral("edName"))->setText(QString::fromUtf8(name));
                dialog->findChild<QPushButton *>(QStringLiteral("btOK"))->click();
                EXPECT_TRUE(dialog->isVisible());
                // Read right after each OK, because the helper looks at the last box only.
                shown.append(shownOneTimePassword(boxes));
            }
            // Cancel ends the series; the row opened for a fourth user must vanish with it, as the
            // row count of 6 and the check for pending updates below confirm.
            dialog->findChild<QPushButton *>(QStringLiteral("btCancel"))->click();
        },
        &ran);
    window->addUser();
    EXPECT_TRUE(ran);
    EXPECT_EQ(boxes.count(MessageBoxPresenter::Kind::Information), 3) << boxes.texts().join(',').toStdString();
    EXPECT_EQ(boxes.count(MessageBoxPresenter::Kind::Error), 0);
    // The codes are compared as text, which keeps number order while they have equal length.
    // "admin" sorts after "00008" too and is therefore excluded by name.
    QSqlQuery query = Sql::exec(
        db(), QStringLiteral("select emp_code, emp_name, passwd from zu_employe"
                             " where emp_code <> 'admin' and emp_code >= '00008' order by emp_code"));
    QStringList rows;
    QStringList records;
    while (query.next()) {
        rows.append(Sql::value(query, 0).toString() + ':' + Sql::value(query, 1).toString());
        records.append(Sql::value(query, 2).toString());
    }
    EXPECT_EQ(rows, (QStringList{"00008:王五", "00009:赵六", "00010:孙七"}));
    EXPECT_EQ(window->users()->recordCount(), 6);
    EXPECT_FALSE(window->users()->hasPendingUpdates());
    // Each new account opens with its own one-time password only, and only to choose a password.
    const LoginService login(db());
    ASSERT_EQ(shown.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QString code = StaffRules::userCode(8 + i);
        SCOPED_TRACE(code.toStdString());
        EXPECT_TRUE(boxes.texts().at(i).contains(code));
        EXPECT_TRUE(PasswordHasher::isOneTime(records.value(i)));
        EXPECT_EQ(login.login(code, QString()).outcome, LoginService::Outcome::Refused);
        // Index (i + 1) % 3 takes the next user's password, and for the third user the first
        // one's, so a mixed-up pair would be noticed.
        EXPECT_EQ(login.login(code, shown.value((i + 1) % 3)).outcome, LoginService::Outcome::Refused);
        EXPECT_EQ(login.login(code, shown.at(i)).outcome, LoginService::Outcome::MustChoosePassword);
    }
}

TEST_P(StaffTest, AFailedAddKeepsTheDialogAndItsValues)
{
    Sql::exec(db(), QStringLiteral("insert into zu_tables (table_name, num) values ('zu_employe', 7)"));
    // The counter gives 00008 next, and this row already holds it, so the first save fails.
    addUser(db(), QStringLiteral("00008"), QStringLiteral("占用"));
    auto window = userWindow();
    const int before = 4;
    bool ran = false;
    whenShown(
        QStringLiteral("frmEmpEdit"),
        [&](QWidget *dialog) {
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("edName"));
            name->setText(QStringLiteral("王五"));
            dialog->findChild<QCheckBox *>(QStringLiteral("chkContinue"))->setChecked(true);
            dialog->findChild<QPushButton *>(QStringLiteral("btOK"))->click();
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(name->text(), "王五");
            EXPECT_EQ(boxes.count(MessageBoxPresenter::Kind::Error), 1);
            // No next row was appended: the failed one is still the only new row.
            EXPECT_EQ(window->users()->recordCount(), before + 1);
            // With the obstacle gone the same dialog can save. The row must still come out as
            // 00008, so the failed attempt may not use up a number.
            Sql::exec(db(), QStringLiteral("delete from zu_employe where emp_code = '00008'"));
            // Unticked, because a successful OK now has to close the dialog; otherwise addUser
            // would not return.
            dialog->findChild<QCheckBox *>(QStringLiteral("chkContinue"))->setChecked(false);
            dialog->findChild<QPushButton *>(QStringLiteral("btOK"))->click();
        },
        &ran);
    window->addUser();
    EXPECT_TRUE(ran);
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select emp_name from zu_employe where emp_code = '00008'")),
              QVariant(QStringLiteral("王五")));
}

ZU_INSTANTIATE_BACKENDS(StaffTest);

namespace {

// The user window's grid output: column layouts go to a program folder of the test's own, and
// the preview, print and save dialogs are answered by a recorder.
class UserOutputTest : public StaffTest
{
protected:
    void SetUp() override
    {
        StaffTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(programDir.isValid());
        AppPaths::setProgramDir(programDir.path());
    }
    // Runs even when SetUp stopped early. The program folder is reset here while the temporary
    // folder still exists; programDir deletes it only when the fixture object is destroyed.
    void TearDown() override
    {
        AppPaths::setProgramDir(QString());
        StaffTest::TearDown();
    }
    QString file(const QString &name) const { return QDir(programDir.path()).filePath(name); }
    // ASSERT needs a void function and returns only from this helper. After a missing button the
    // test itself goes on, without the click.
    static void click(TfrmEmp &window, const char *button)
    {
        QPushButton *b = window.findChild<QPushButton *>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }

    QTemporaryDir programDir;
};

// The workbook's rows as LibreOffice reads them back into CSV, each line trimmed.
QStringList workbookLines(const QString &xlsx, const QString &dir)
{
    QProcess office;
    office.setWorkingDirectory(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir); // its own profile, not the user's
    office.setProcessEnvironment(env);
    office.start(QStringLiteral("soffice"),
                 {"--headless", "--norestore", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir",
                  dir, xlsx});
    // Waits up to three minutes. Failures come back as one marker line, so the caller's line count
    // fails with the reason in its message.
    if (!office.waitForFinished(180000))
        return {QStringLiteral("<soffice did not finish>")};
    QFile csv(QDir(dir).filePath(QFileInfo(xlsx).completeBaseName() + QStringLiteral(".csv")));
    if (!csv.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no csv: %1>").arg(QString::fromUtf8(office.readAllStandardError()))};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines << line.trimmed();
    return lines;
}

} // namespace

// A stored layout hiding "电话" is applied when the window opens; the export then writes the
// shown columns and the rows of the selected department, and no password record.
TEST_P(UserOutputTest, ExportWritesTheShownColumnsAndRowsAndNoPassword)
{
    const int depart = DepartStore(db()).add(0, QStringLiteral("采购"));
    // Only 00002 gets the department and a telephone number, so choosing that department leaves
    // one row and the number would be easy to find in the file.
    Sql::exec(db(), QStringLiteral("update zu_employe set depart_id = :d, tel = :t where emp_code = :c"),
              {{QStringLiteral("d"), depart}, {QStringLiteral("t"), QStringLiteral("0571-1234")},
               {QStringLiteral("c"), QStringLiteral("00002")}});
    // The layout is stored before the window opens, as it is applied on opening. It puts the name
    // ahead of the code and gives 电话 as hidden, so the export can be told from the default layout
    // in both order and columns.
    ColumnLayoutStore().replace(QStringLiteral("frmEmp"), {{"部门", 100, true},
                                                           {"用户名称", 100, true},
                                                           {"用户代码", 80, true},
                                                           {"性别", 50, true},
                                                           {"电话", 110, false},
                                                           {"手机", 110, true},
                                                           {"入职时间", 140, true},
                                                           {"是否离职", 70, true}});
    auto window = userWindow();
    DataGrid *grid = window->grid();
    EXPECT_TRUE(grid->isColumnHidden(grid->columnOfField(QStringLiteral("tel"))));
    window->departments()->setCurrentItem(window->departmentNode(depart));
    ASSERT_EQ(window->users()->recordCount(), 1);

    RecordingOutput output(file("unused.pdf"));
    output.saveAnswer = file("users");
    click(*window, "m_LBExcel");
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.texts().join('\n').toStdString();
    ASSERT_EQ(output.calls.size(), 1);
    ASSERT_TRUE(QFile::exists(file("users.xlsx")));
    QFile raw(file("users.xlsx"));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains("pbkdf2"));

    const QStringList lines = workbookLines(file("users.xlsx"), programDir.path());
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("部门,用户名称,用户代码,性别,手机,入职时间,是否离职"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("采购,李四,00002,"))) << lines[1].toStdString();
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("0571-1234")));
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("pbkdf2")));
}

// Preview and print go to the grid output; the column chooser stores the grid's layout under
// the window's name. No "not available" box any more.
TEST_P(UserOutputTest, PrintPreviewAndColumnChooserActOnTheUserGrid)
{
    auto window = userWindow();
    RecordingOutput output(file("page.pdf"));
    const struct
    {
        const char *button;
        const char *call;
    } cases[] = {{"m_LBPreview", "preview:"}, {"m_LBPrint", "print:dialog"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        output.calls.clear();
        QFile::remove(file("page.pdf"));
        click(*window, c.button);
        ASSERT_EQ(output.calls.size(), 1);
        EXPECT_TRUE(output.calls[0].startsWith(QString::fromLatin1(c.call))) << output.calls[0].toStdString();
        EXPECT_GT(QFileInfo(file("page.pdf")).size(), 0);
    }
    bool chooserShown = false;
    // The chooser is answered by rejecting it; the layout is still expected in the store, so
    // storing does not depend on accepting.
    whenModal<TfrmColumn>([&chooserShown](TfrmColumn *chooser) {
        chooserShown = true;
        chooser->reject();
    });
    click(*window, "m_LBTCol");
    EXPECT_TRUE(chooserShown);
    const auto stored = ColumnLayoutStore().layout(QStringLiteral("frmEmp"));
    ASSERT_TRUE(stored.has_value());
    QStringList captions;
    for (const ColumnLayoutEntry &entry : *stored)
        captions << entry.caption;
    // The test starts with an empty program folder, so these are the captions in the grid's own
    // order, 电话 included.
    EXPECT_EQ(captions, (QStringList{"部门", "用户代码", "用户名称", "性别", "电话", "手机", "入职时间", "是否离职"}));
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.texts().join('\n').toStdString();
}

ZU_INSTANTIATE_BACKENDS(UserOutputTest);
