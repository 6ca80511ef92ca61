/*
 * Drives the service's main window through simulated mouse clicks and checks both what the user
 * sees and what the service behind it does. The fixture gives a test its own program directory,
 * config and window; tests that need the service press the connect button first. Where a run
 * matters, the service's download and upload routines are replaced by lambdas that record their
 * calls, so nothing is really transferred. Results come back through the service's log, those
 * records, and the ini file written on closing. Runs start from timers, so run tests wait on the
 * event loop instead of checking straight after the click.
 */
#include "ServiceTestSupport.h"

#include "MessageBoxRecorder.h"
#include "common/IniFile.h"
#include "service/DownService.h"
#include "service/DropDownPanel.h"
#include "service/ufrmMain.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLineEdit>
#include <QSplitter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTest>

namespace {

// The members are destroyed in reverse order of declaration, so the window goes first, while the
// program directory and the message box recorder still exist.
class WindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The config has to be in place before the window is built. The shop name plays no part in
        // connecting; ClosingWaitsForTheRunningCall reads it back to show that saving the options
        // keeps the other sections.
        dir.writeConfig(QStringLiteral("[DB]\ndb_dbname=shop.db\n[SHOP]\nshop_name=旗舰店\n"));
        window = std::make_unique<TfrmAPI>();
    }

    // Looks the object up by its Qt object name at any depth below the window. The result is null
    // if the name is missing or the object is not a T, so a test that dereferences it directly
    // relies on the name being right.
    template<typename T = QWidget>
    T *child(const char *name) const
    {
        return window->findChild<T *>(QLatin1String(name));
    }
    void click(const char *name) const
    {
        // The assertion returns from this helper only: a missing button marks the test as failed,
        // but the calling test goes on with its next line.
        auto *button = child<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void connectDatabase() const
    {
        // The state is read right after the click, so connecting has to be finished by the time
        // the click returns.
        click("btConn");
        ASSERT_TRUE(window->service()->isConnected());
    }
    QStringList red() const { return redLines(window->service()->log()); }

    ProgramDir dir;
    MessageBoxRecorder boxes;
    std::unique_ptr<TfrmAPI> window;
};

TEST_F(WindowTest, ControlsCarryTheirNamesAndCaptions)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("淘宝平台接口(API2.0版)"));
    struct Caption
    {
        const char *name;
        QString text;
    };
    const Caption buttons[] = {
        {"btConn", QStringLiteral("数据库连接")}, {"btMDown", QStringLiteral("手动下载")},
        {"btAutoDown", QStringLiteral("全自动")},  {"btCurDown", QStringLiteral("当日下载")},
        {"btCurUp", QStringLiteral("立刻上传")},   {"btStop", QStringLiteral("全部停止")},
        {"btSysSet", QStringLiteral("系统设置")},  {"btdown", QStringLiteral("下载选项")},
        {"btup", QStringLiteral("上传选项")},      {"btOrderDown", QStringLiteral("下载")},
        {"BitBtn1", QStringLiteral("下载")},       {"btItemDown", QStringLiteral("下载")},
        {"SBClearLog", QStringLiteral("清日志")},  {"SBSaveLog", QStringLiteral("存日志")},
    };
    // The trace adds the control's name to a failure message. A missing control ends the whole
    // test, because its text could not be read.
    for (const Caption &c : buttons) {
        SCOPED_TRACE(c.name);
        auto *button = child<QAbstractButton>(c.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), c.text);
    }
    const Caption groups[] = {
        {"GBCtrls", QStringLiteral("系统控制")},
        {"GBOrder", QStringLiteral("单张订单下载")},
        {"GBRefund", QStringLiteral("单张退款单下载")},
        {"GBItem", QStringLiteral("单个宝贝下载")},
    };
    for (const Caption &c : groups) {
        SCOPED_TRACE(c.name);
        auto *group = child<QGroupBox>(c.name);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->title(), c.text);
    }
    for (const char *name : {"EdOrder", "EdRefund", "EdItem"})
        EXPECT_NE(child<QLineEdit>(name), nullptr) << name;
    EXPECT_NE(child("PanelCtrls"), nullptr);
    // The single-download edits sit in their own boxes.
    EXPECT_EQ(child<QLineEdit>("EdOrder")->parentWidget(), child("GBOrder"));
    // Three buttons share the caption 下载, so the box around BitBtn1 is what shows that it belongs
    // to the refunds.
    EXPECT_EQ(child<QAbstractButton>("BitBtn1")->parentWidget(), child("GBRefund"));

    auto *url = child<QTextEdit>("REUrl");
    auto *log = child<QPlainTextEdit>("RELog");
    ASSERT_NE(url, nullptr);
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(url->isReadOnly());
    EXPECT_TRUE(log->isReadOnly());
    EXPECT_EQ(url->parentWidget(), log->parentWidget());
    // Both panes have the same parent by the check above; the cast gives null unless that parent
    // is a splitter.
    EXPECT_NE(qobject_cast<QSplitter *>(url->parentWidget()), nullptr);

    for (const char *name : {"TimerDown", "TimerCur", "TimerUP", "TimerAuto", "AutoUp"}) {
        SCOPED_TRACE(name);
        auto *timer = window->findChild<QTimer *>(QLatin1String(name));
        ASSERT_NE(timer, nullptr);
        EXPECT_FALSE(timer->isActive());
        EXPECT_EQ(timer->interval(), 100);
    }
}

TEST_F(WindowTest, AddressPaneIs104PixelsHighAboveTheLog)
{
    window->resize(1200, 800);
    window->show();
    // The heights and positions below are settled only once the window has been laid out and
    // shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto *url = child<QTextEdit>("REUrl");
    auto *log = child<QPlainTextEdit>("RELog");
    EXPECT_EQ(url->height(), 104);
    // The two y values can be compared directly because both panes sit in the same splitter.
    EXPECT_LT(url->y(), log->y());
    EXPECT_GT(log->height(), 500);
    const QWidget *panel = child("PanelCtrls");
    // The pane's own x is relative to the splitter, so its corner is mapped into window
    // coordinates before it is compared with the right edge of the control panel.
    EXPECT_GT(url->mapTo(window.get(), QPoint()).x(), panel->x() + panel->width());
}

// The controls that stay disabled until the database is connected. Three tests share the list:
// before connecting, after it, and after a failed attempt.
const char *const needConnection[] = {"btMDown", "btAutoDown", "btCurDown", "btCurUp", "btStop",
                                      "btSysSet", "btdown",    "btup",     "btOrderDown", "EdOrder",
                                      "BitBtn1",  "EdRefund",  "btItemDown", "EdItem"};

TEST_F(WindowTest, BeforeConnectingOnlyConnectAndLogButtonsWork)
{
    for (const char *name : {"btConn", "SBClearLog", "SBSaveLog"})
        EXPECT_TRUE(child(name)->isEnabled()) << name;
    for (const char *name : needConnection)
        EXPECT_FALSE(child(name)->isEnabled()) << name;
}

TEST_F(WindowTest, AfterConnectingEveryControlWorks)
{
    connectDatabase();
    for (const char *name : needConnection)
        EXPECT_TRUE(child(name)->isEnabled()) << name;
    // Disabling a box in Qt disables the widgets inside it too, so the box must be enabled for its
    // edit and button to work.
    EXPECT_TRUE(child("GBRefund")->isEnabled());
    EXPECT_TRUE(red().isEmpty()) << red().join(QLatin1Char('|')).toStdString();
}

TEST_F(WindowTest, FailedConnectionLeavesTheControlsDisabled)
{
    // The path leads into a folder the test never creates, so the database cannot be opened. The
    // window from SetUp was built with the earlier config and is therefore replaced by a new one.
    dir.writeConfig(QStringLiteral("[DB]\ndb_dbname=no/such/folder/shop.db\n"));
    window = std::make_unique<TfrmAPI>();
    click("btConn");
    EXPECT_FALSE(window->service()->isConnected());
    EXPECT_EQ(red().size(), 1);
    for (const char *name : needConnection)
        EXPECT_FALSE(child(name)->isEnabled()) << name;
}

TEST_F(WindowTest, EmptySingleDownloadBoxesWriteTheirRedLines)
{
    connectDatabase();
    QStringList received;
    DownRoutines &routines = window->service()->routines();
    // Each routine puts its own letter before the value, so one list shows which routine ran, with
    // what, and in which order.
    routines.downloadTrade = [&](const QString &v) { received << QStringLiteral("T") + v; };
    routines.downloadRefund = [&](const QString &v) { received << QStringLiteral("R") + v; };
    routines.downloadItem = [&](const QString &v) { received << QStringLiteral("I") + v; };

    // Two blanks count as empty, just like the refund and item boxes that were never filled. The
    // red lines follow the order of the clicks: order, item, refund.
    child<QLineEdit>("EdOrder")->setText(QStringLiteral("  "));
    click("btOrderDown");
    click("btItemDown");
    click("BitBtn1");
    EXPECT_EQ(red(), (QStringList{QStringLiteral("订单号不能为空!"), QStringLiteral("宝贝代码不能为空!"),
                                  QStringLiteral("退款单号不能为空!")}));
    EXPECT_TRUE(received.isEmpty());

    // The blanks around the number are stripped before the routine gets it: " 9001 " arrives as
    // "9001" and is recorded as "T9001".
    child<QLineEdit>("EdOrder")->setText(QStringLiteral(" 9001 "));
    child<QLineEdit>("EdRefund")->setText(QStringLiteral("7001"));
    child<QLineEdit>("EdItem")->setText(QStringLiteral("5001"));
    click("btOrderDown");
    click("BitBtn1");
    click("btItemDown");
    EXPECT_EQ(received,
              (QStringList{QStringLiteral("T9001"), QStringLiteral("R7001"), QStringLiteral("I5001")}));
}

TEST_F(WindowTest, RunButtonsStartTheirTimers)
{
    connectDatabase();
    int downloads = 0;
    int uploads = 0;
    QList<bool> modes;
    // The flag tells the two download buttons apart: btMDown passes false and btCurDown passes
    // true.
    window->service()->routines().download = [&](bool today) {
        ++downloads;
        modes << today;
    };
    window->service()->routines().upload = [&] { ++uploads; };

    click("btMDown");
    // Each run is awaited before the next button is pressed, which keeps the order of the recorded
    // modes fixed.
    ASSERT_TRUE(waitUntil([&] { return downloads == 1; }));
    click("btCurDown");
    ASSERT_TRUE(waitUntil([&] { return downloads == 2; }));
    click("btCurUp");
    ASSERT_TRUE(waitUntil([&] { return uploads == 1; }));
    EXPECT_EQ(modes, (QList<bool>{false, true}));

    // The interval is set before the automatic mode starts. The wait below needs exactly 3
    // downloads and 2 uploads, that is one more of each, and a quick second round would overshoot
    // those counts.
    window->service()->settings().autoInterval = 60000;
    click("btAutoDown");
    ASSERT_TRUE(waitUntil([&] { return downloads == 3 && uploads == 2; }));
    click("btStop");
    EXPECT_TRUE(window->service()->isStopped());
    EXPECT_FALSE(window->findChild<QTimer *>(QStringLiteral("TimerAuto"))->isActive());
}

TEST_F(WindowTest, LogButtonsClearAndSave)
{
    window->service()->AddLog(QStringLiteral("第一行"), 1);
    auto *log = child<QPlainTextEdit>("RELog");
    // Lines are shown within a tenth of a second.
    EXPECT_TRUE(waitUntil([&] { return log->toPlainText().endsWith(QStringLiteral(" 第一行")); }));

    click("SBSaveLog");
    // Only the ending of the file name is fixed, so the file is found by pattern, and its real
    // name is then looked for in the log message.
    const QStringList files = QDir(dir.path()).entryList({QStringLiteral("*_log.rtf")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(log->toPlainText().contains(QStringLiteral("日志已保存,") + dir.path() + files.first()));

    // The text on screen and the service's own list of lines are separate stores; the button has
    // to empty both.
    click("SBClearLog");
    EXPECT_TRUE(log->toPlainText().isEmpty());
    EXPECT_EQ(window->service()->log()->lineCount(), 0);
}

TEST_F(WindowTest, PanelsOpenBesideTheirButtonAndCloseWhenDeactivated)
{
    window->resize(1200, 800);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    connectDatabase();

    // The panels live on the test's stack and are destroyed before the fixture's window.
    QWidget panels[3];
    const char *buttons[] = {"btSysSet", "btdown", "btup"};
    for (int i = 0; i < 3; ++i) {
        panels[i].resize(200, 150);
        window->setPanel(child<QAbstractButton>(buttons[i]), &panels[i]);
    }
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(buttons[i]);
        auto *button = child<QAbstractButton>(buttons[i]);
        click(buttons[i]);
        QWidget &panel = panels[i];
        ASSERT_TRUE(panel.isVisible());
        EXPECT_TRUE(panel.windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(panel.windowType(), Qt::Popup);
        // The panel opens 5 pixels to the right of the button's top right corner, in screen
        // coordinates. For an 80 pixel wide button at (100, 40) the corner is (180, 40) and the
        // panel stands at (185, 40).
        const QPoint topRight = button->mapToGlobal(QPoint(button->width(), 0));
        EXPECT_EQ(panel.pos(), topRight + QPoint(5, 0));
        EXPECT_EQ(DropDownPanel::position(button), topRight + QPoint(5, 0));

        // The event is sent by hand, so the check does not depend on how the desktop moves the
        // focus. sendEvent delivers it before returning, and the panel must be hidden on the next
        // line.
        QEvent deactivate(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(&panel, &deactivate);
        EXPECT_FALSE(panel.isVisible());
    }
    EXPECT_TRUE(red().isEmpty());
}

TEST_F(WindowTest, ButtonWithoutPanelWritesARedLine)
{
    connectDatabase();
    // No setPanel call was made for this button. It is enabled after connecting, yet a click can
    // only report the missing function, under the button's caption.
    click("btdown");
    EXPECT_EQ(red(), QStringList{QStringLiteral("下载选项功能不可用!")});
}

TEST_F(WindowTest, ClosingWaitsForTheRunningCall)
{
    connectDatabase();
    window->show();
    window->service()->settings().down[4] = true;
    bool runEnded = false;
    bool stopSeen = false;
    bool visibleDuringRun = false;
    window->service()->routines().download = [&](bool) {
        // The timer cannot fire until the wait below turns the event loop, so close() arrives
        // while this routine is still on the call stack. It must be refused then, and the window
        // must stay visible.
        QTimer::singleShot(0, window.get(), [&] {
            EXPECT_FALSE(window->close());
            visibleDuringRun = window->isVisible();
        });
        waitUntil([&] { return window->service()->isStopped(); }, 2000);
        stopSeen = window->service()->isStopped();
        // Keeps the event loop turning for a while after the stop is seen, so that a window
        // closing too early would have time to do so and to write its options.
        nestedWait(200);
        // Nothing has been written yet: the window is still waiting for this run.
        EXPECT_FALSE(IniFile(AppPaths::configIni()).sectionExists(QStringLiteral("DOWNOPTION")));
        runEnded = true;
    };
    click("btMDown");
    ASSERT_TRUE(waitUntil([&] { return runEnded; }));
    EXPECT_TRUE(stopSeen);
    EXPECT_TRUE(visibleDuringRun);
    // The refused close is not repeated by the test: the window has to close by itself once the
    // run has returned.
    ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); }));
    EXPECT_TRUE(window->service()->isClosing());
    IniFile ini(AppPaths::configIni());
    EXPECT_TRUE(ini.readBool(QStringLiteral("DOWNOPTION"), QStringLiteral("down_4"), false));
    EXPECT_EQ(ini.readString(QStringLiteral("SHOP"), QStringLiteral("shop_name")), QStringLiteral("旗舰店"));
}

TEST_F(WindowTest, ClosingWhenIdleSavesTheOptionsAtOnce)
{
    window->show();
    window->service()->settings().up[7] = true;
    // With no run going on, close() is accepted at once, and the options are already in the ini
    // file when it returns.
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    const IniFile ini(AppPaths::configIni());
    EXPECT_TRUE(ini.readBool(QStringLiteral("UPOPTION"), QStringLiteral("up_7"), false));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(WindowTest, WithoutATrayMinimisingKeepsAPlainWindow)
{
    // With a tray present the window may behave differently, so the test applies only to desktops
    // without one.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "a system tray is available here";
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->showMinimized();
    QCoreApplication::processEvents();
    nestedWait(50);
    // A minimised window does not count as hidden in Qt; isHidden() would be true only if the
    // window had been taken off the screen with hide().
    EXPECT_FALSE(window->isHidden());
}

} // namespace
