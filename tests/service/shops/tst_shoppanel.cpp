/*
 * Drives the shop panel of a real TfrmAPI window with mouse clicks and checks where a shop choice
 * ends up: the shop rows in the database, Config.ini and the request values of the service. Tests
 * seed keys and shops first, then call openWindow, then connectDatabase, since connecting is what
 * loads the shops into the panel. The authorisation page is replaced by a runner that records each
 * address in authUrls and answers with authAnswer. The last tests cover the sibling panels: where
 * they open, and when their edits move from the widgets to the settings and then to the file.
 */
#include "AuthTexts.h"
#include "MessageBoxRecorder.h"
#include "ShopTestSupport.h"

#include "service/DropDownPanel.h"
#include "service/NameValueGrid.h"
#include "service/ServicePanels.h"
#include "service/ufrmDown.h"
#include "service/ufrmKey.h"
#include "service/ufrmMain.h"
#include "service/ufrmSetting.h"
#include "service/ufrmUP.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QTextEdit>

namespace {

class ShopPanelTest : public ServiceDbTest
{
protected:
    // The window goes first, so nothing in it still uses the database when the base class tears
    // that down.
    void TearDown() override
    {
        window.reset();
        ServiceDbTest::TearDown();
    }

    // The service window with its panels, connected to the test database.
    void openWindow(const QString &shopName, const QString &ownerNick)
    {
        // Config.ini has to exist before TfrmAPI is constructed on the next line. The two-argument
        // arg() fills both places in one pass, so a percent sign in a shop name is not expanded
        // again.
        dir.writeConfig(dbSection(database().config())
                        + QStringLiteral("[SHOP]\nshop_name=%1\nNICK=%2\n").arg(shopName, ownerNick));
        window = std::make_unique<TfrmAPI>();
        panels = ServicePanels::install(*window);
        // Stands in for the authorisation page. It runs inside the panel's own handler, which
        // makes it the one moment where the test can note the panel's position before the panel is
        // hidden. The lambda reads authAnswer when called, so a test may change the answer between
        // two clicks.
        panels.key->setAuthRunner([this](const QUrl &url) {
            authUrls.append(url.toString());
            panelPosAtAuth = panels.key->pos();
            return authAnswer;
        });
        window->resize(1000, 700);
        window->show();
        // Panel positions are compared in screen coordinates, so the window must really be on
        // screen before a test clicks a button.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void connectDatabase()
    {
        // Clicking the button rather than calling the service also runs the window's own connect
        // handler. A second call in the same test is a reconnect, as
        // ConnectingAgainRereadsTheShops uses it.
        QTest::mouseClick(button("btConn"), Qt::LeftButton);
        ASSERT_TRUE(window->service()->isConnected());
        // The shops load once the connect handler has finished.
        QCoreApplication::processEvents();
    }
    QAbstractButton *button(const char *name) const
    {
        return window->findChild<QAbstractButton *>(QLatin1String(name));
    }
    // Finds a child of the shop panel by object name and type. findChild gives null when either
    // does not match, so T must be a class the widget really has.
    template<typename T = QWidget>
    T *keyChild(const char *name) const
    {
        return panels.key->findChild<T *>(QLatin1String(name));
    }
    // Keeps the order of the entries, so comparing with a list also checks the sorting the user
    // sees.
    QStringList comboItems(const char *name) const
    {
        QStringList items;
        auto *combo = keyChild<QComboBox>(name);
        for (int i = 0; i < combo->count(); ++i)
            items.append(combo->itemText(i));
        return items;
    }
    // Failures are written in red and progress in blue, so an empty red list is how the tests
    // state that nothing went wrong.
    QStringList logRed() const { return redLines(window->service()->log()); }
    QStringList logBlue() const { return linesOfColor(window->service()->log(), QColor(Qt::blue)); }

    MessageBoxRecorder boxes;
    std::unique_ptr<TfrmAPI> window;
    // Filled by openWindow; the pointers are not usable before it, nor after TearDown has reset
    // the window.
    ServicePanels panels;
    // Gains one entry per opened page, so an empty list proves that no authorisation was started.
    QStringList authUrls;
    QPoint panelPosAtAuth;
    // Without a value it plays the user leaving the page unfinished; with one it holds the texts
    // the page ended on.
    std::optional<AuthPageTexts> authAnswer;
};

TEST_P(ShopPanelTest, FirstConnectionMakesTheShopAndStartsTheAuthorisation)
{
    // The parameters name the same nick that openWindow puts into Config.ini. A page for a
    // different nick would be refused, as the test of the authorisation buttons shows.
    authAnswer = AuthPageTexts{
        AuthTexts::pageText(QStringLiteral("S-NEW"), AuthTexts::parametersFor(QStringLiteral("店主"))),
        QString()};
    openWindow(QString(), QStringLiteral("店主"));
    connectDatabase();

    // Nothing was seeded, so the row is made from the configured nick alone: it serves as both
    // shop name and nick, with key 1 and the session from the page.
    EXPECT_EQ(shopRows(), (QList<Tshop_info>{{1, QStringLiteral("店主"), QStringLiteral("店主"), 1,
                                              QStringLiteral("S-NEW")}}));
    // Comparing the whole list also checks that the page was opened exactly once.
    EXPECT_EQ(authUrls, QStringList{QStringLiteral("https://container.open.taobao.com/container?appkey=")
                                    + TestInstall::appKey});
    // The panel opened beside its button before the authorisation hid it.
    EXPECT_EQ(panelPosAtAuth, DropDownPanel::position(button("btSysSet")));
    EXPECT_FALSE(panels.key->isVisible());
    EXPECT_EQ(logBlue().last(), QStringLiteral("TOP平台授权成功[CS]!"));
    EXPECT_TRUE(logRed().isEmpty()) << logRed().join(u'|').toStdString();
    const RequestValues &request = window->service()->requestValues();
    // The new session must be in the request values at once, without connecting again, or the next
    // call would go out without it.
    EXPECT_EQ(request.session, QStringLiteral("S-NEW"));
    EXPECT_EQ(request.appSecret, TestInstall::signingSecret);
    EXPECT_EQ(configShopName(), QStringLiteral("店主"));
    EXPECT_EQ(comboItems("CBShop"), QStringList{QStringLiteral("店主")});
    EXPECT_EQ(comboItems("CBKEY"), QStringList{TestInstall::appKey});
    EXPECT_EQ(keyChild<QLineEdit>("EdNick")->text(), QStringLiteral("店主"));
}

TEST_P(ShopPanelTest, ChoosingAndSavingAShop)
{
    addKey(1, TestInstall::appKey, QStringLiteral("x"));
    addKey(2, QStringLiteral("22223333"), QStringLiteral("secret-two"));
    // Shops and keys are crossed on purpose: shop 1 uses key 2 and shop 2 uses key 1. Code that
    // mixed up a shop id, a key id or a list index would show the wrong key here.
    addShop(1, QStringLiteral("甲店"), QStringLiteral("alice"), 2, QStringLiteral("S-A"));
    addShop(2, QStringLiteral("乙店"), QStringLiteral("bob"), 1, QStringLiteral("S-B"));
    openWindow(QStringLiteral("乙店"), QStringLiteral("owner"));
    connectDatabase();
    // The configured shop already has a stored session, so connecting must not ask for a new one.
    EXPECT_TRUE(authUrls.isEmpty());

    QTest::mouseClick(button("btSysSet"), Qt::LeftButton);
    ASSERT_TRUE(panels.key->isVisible());
    EXPECT_EQ(panels.key->pos(), DropDownPanel::position(button("btSysSet")));
    auto *shop = keyChild<QComboBox>("CBShop");
    auto *key = keyChild<QComboBox>("CBKEY");
    auto *nick = keyChild<QLineEdit>("EdNick");
    EXPECT_EQ(comboItems("CBShop"), (QStringList{QStringLiteral("甲店"), QStringLiteral("乙店")}));
    // The configured name decides the selection, not the list order: 乙店 is second in the list and
    // still current.
    EXPECT_EQ(shop->currentText(), QStringLiteral("乙店"));
    EXPECT_EQ(key->currentText(), TestInstall::appKey);
    EXPECT_EQ(nick->text(), QStringLiteral("bob"));
    EXPECT_TRUE(nick->isReadOnly());
    EXPECT_NE(nick->palette().color(QPalette::Base), QColor(Qt::white));

    shop->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the user, so
    // the test emits it to run the panel's handler.
    emit shop->activated(0);
    EXPECT_EQ(nick->text(), QStringLiteral("alice"));
    // Shop 1 refers to key 2, so the key box has to follow the shop from the first key to
    // 22223333.
    EXPECT_EQ(key->currentText(), QStringLiteral("22223333"));
    key->setCurrentIndex(0);
    emit key->activated(0);
    // A chosen key counts for requests at once, before anything is saved.
    EXPECT_EQ(window->service()->requestValues().appKey, TestInstall::appKey);

    QTest::mouseClick(keyChild<QAbstractButton>("btSaveKey"), Qt::LeftButton);
    EXPECT_FALSE(panels.key->isVisible());
    EXPECT_EQ(configShopName(), QStringLiteral("甲店"));
    // The row was seeded with key 2; saving stores the key chosen above, not the one the shop came
    // with.
    EXPECT_EQ(shopRows().at(0).key_id, 1);
    EXPECT_EQ(window->service()->requestValues().session, QStringLiteral("S-A"));
}

TEST_P(ShopPanelTest, AuthorisationButtonsAddressTheChosenKey)
{
    addKey(1, TestInstall::appKey, QStringLiteral("x"));
    addKey(2, QStringLiteral("22223333"), QStringLiteral("secret-two"));
    addShop(1, QStringLiteral("甲店"), QStringLiteral("alice"), 2, QStringLiteral("S-A"));
    openWindow(QStringLiteral("甲店"), QStringLiteral("owner"));
    connectDatabase();
    EXPECT_EQ(keyChild<QAbstractButton>("btshortauth")->toolTip(), TfrmKey::shortAuthHint);

    // Left with "退出": nothing changes.
    QTest::mouseClick(button("btSysSet"), Qt::LeftButton);
    // authAnswer is still empty here. The short form differs from the full one by its scope
    // parameter, and both carry the key of the chosen shop, not the first key in the table.
    QTest::mouseClick(keyChild<QAbstractButton>("btshortauth"), Qt::LeftButton);
    EXPECT_EQ(
        authUrls.last(),
        QStringLiteral("https://container.open.taobao.com/container?scope=item,usergrade&appkey=22223333"));
    EXPECT_EQ(shopRows().at(0).top_session, QStringLiteral("S-A"));
    // Leaving the page is a choice and not a failure, so it must not leave a red line either.
    EXPECT_TRUE(logRed().isEmpty());

    // Another account's page is refused.
    authAnswer = AuthPageTexts{
        AuthTexts::pageText(QStringLiteral("S-X"), AuthTexts::parametersFor(QStringLiteral("alicex"))),
        QString()};
    // Starting an authorisation hides the panel, so it has to be opened again for the second
    // button.
    QTest::mouseClick(button("btSysSet"), Qt::LeftButton);
    QTest::mouseClick(keyChild<QAbstractButton>("btauth"), Qt::LeftButton);
    EXPECT_EQ(authUrls.last(), QStringLiteral("https://container.open.taobao.com/container?appkey=22223333"));
    // The page belongs to alicex and the shop to alice. The names share their first five letters,
    // so a comparison by prefix would wrongly accept the page.
    EXPECT_EQ(logRed(), QStringList{QStringLiteral("店主呢称与授权帐户不同,授权失败!!")});
    EXPECT_EQ(shopRows().at(0).top_session, QStringLiteral("S-A"));
    EXPECT_EQ(window->service()->requestValues().session, QStringLiteral("S-A"));
}

// The seller's login and the session key would cross the network in the clear: the page is not
// even opened for a plain-http authorisation address off this machine.
TEST_P(ShopPanelTest, APlainHttpAuthorisationAddressIsRefused)
{
    addKey(1, TestInstall::appKey, QStringLiteral("x"));
    addShop(1, QStringLiteral("甲店"), QStringLiteral("alice"), 1, QStringLiteral("S-A"));
    // Written before openWindow, so the address is already in Install.ini when the window is
    // built.
    IniFile(AppPaths::installIni())
        .writeString(QStringLiteral("Platform"), QStringLiteral("container_url"),
                     QStringLiteral("http://container.example.com"));
    // A valid answer for the right nick. If the page were opened after all, S-NEW would replace
    // S-A and the check of the shop row would fail.
    authAnswer = AuthPageTexts{
        AuthTexts::pageText(QStringLiteral("S-NEW"), AuthTexts::parametersFor(QStringLiteral("alice"))), QString()};
    openWindow(QStringLiteral("甲店"), QStringLiteral("alice"));
    connectDatabase();
    // Both buttons build their own address, so each has to refuse it.
    for (const char *name : {"btauth", "btshortauth"}) {
        SCOPED_TRACE(name);
        QTest::mouseClick(button("btSysSet"), Qt::LeftButton);
        QTest::mouseClick(keyChild<QAbstractButton>(name), Qt::LeftButton);
        EXPECT_TRUE(authUrls.isEmpty()) << authUrls.join(u'|').toStdString();
        ASSERT_FALSE(logRed().isEmpty());
        EXPECT_TRUE(logRed().last().contains(QStringLiteral("https://"))) << logRed().last().toStdString();
        EXPECT_EQ(shopRows().at(0).top_session, QStringLiteral("S-A"));
    }
}

TEST_P(ShopPanelTest, AccountDialogOkReloadsTheShops)
{
    addKey(1, TestInstall::appKey, QStringLiteral("x"));
    addShop(1, QStringLiteral("甲店"), QStringLiteral("alice"), 1);
    openWindow(QStringLiteral("甲店"), QStringLiteral("owner"));
    connectDatabase();
    bool shownHidden = false;
    // Replaces the dialog's modal run. The runner fills the grid as a user would, and its return
    // value tells the panel whether the dialog ended with OK and the shops must be read again.
    panels.key->setSettingRunner([&](TfrmSetting &dialog) {
        // Read while the dialog is open, because the panel has to be out of the way before the
        // dialog appears.
        shownHidden = !panels.key->isVisible();
        NameValueGrid *grid = dialog.shopGrid();
        grid->appendRow();
        // The appended row is the last one, so its index is rowCount() - 1. Column 0 takes the
        // shop name and column 1 the nick.
        grid->item(grid->rowCount() - 1, 0)->setText(QStringLiteral("乙店"));
        grid->item(grid->rowCount() - 1, 1)->setText(QStringLiteral("bob"));
        dialog.save();
        return dialog.result() == QDialog::Accepted;
    });
    QTest::mouseClick(button("btSysSet"), Qt::LeftButton);
    QTest::mouseClick(keyChild<QAbstractButton>("btSetting"), Qt::LeftButton);
    EXPECT_TRUE(shownHidden);
    EXPECT_EQ(comboItems("CBShop"), (QStringList{QStringLiteral("甲店"), QStringLiteral("乙店")}));
    // Reloading must keep the current shop although the list has grown.
    EXPECT_EQ(keyChild<QComboBox>("CBShop")->currentText(), QStringLiteral("甲店"));
}

TEST_P(ShopPanelTest, ConnectingAgainRereadsTheShops)
{
    addKey(1, TestInstall::appKey, QStringLiteral("x"));
    addShop(1, QStringLiteral("甲店"), QStringLiteral("alice"), 1, QStringLiteral("S-A"));
    openWindow(QStringLiteral("甲店"), QStringLiteral("owner"));
    connectDatabase();
    // Another machine adds a shop and authorises this one anew.
    addShop(2, QStringLiteral("乙店"), QStringLiteral("bob"), 1);
    // Changes the row behind the window's back; only a fresh read from the database can turn S-A
    // into S-A2.
    exec(QStringLiteral("update tb_shop set top_session='S-A2' where shop_id=1"));

    connectDatabase();
    EXPECT_EQ(comboItems("CBShop"), (QStringList{QStringLiteral("甲店"), QStringLiteral("乙店")}));
    EXPECT_EQ(window->service()->requestValues().session, QStringLiteral("S-A2"));
    EXPECT_TRUE(authUrls.isEmpty());
}

// Grabs the main window with a panel open beside its button into one picture, when asked to.
void saveScreenshot(TfrmAPI &window, QWidget &panel, const QString &name)
{
    // Unset and empty are treated alike, so an ordinary run writes no files.
    const QString directory = qEnvironmentVariable("ZU_SCREENSHOT_DIR");
    if (directory.isEmpty())
        return;
    const QPixmap main = window.grab();
    const QPixmap drop = panel.grab();
    const QPoint origin = window.mapToGlobal(QPoint());
    // Turns the panel's screen position into window coordinates. With the window at (100,50) and
    // the panel at (900,120), the panel is drawn at (800,70).
    const QPoint at = panel.pos() - origin;
    // The picture grows where the panel sticks out. At x 800, a panel 400 wide needs 1200 pixels
    // beside a window of 1000.
    QPixmap picture(std::max(main.width(), at.x() + drop.width()),
                    std::max(main.height(), at.y() + drop.height()));
    picture.fill(Qt::darkGray);
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, main);
    painter.drawPixmap(at, drop);
    painter.setPen(Qt::black);
    // drawRect with a one pixel pen covers one pixel more than the rectangle's size each way, so
    // the size is reduced by one to keep the frame on the panel's edge.
    painter.drawRect(QRect(at, drop.size()).adjusted(0, 0, -1, -1));
    // The painter must let go of the pixmap before it is saved.
    painter.end();
    EXPECT_TRUE(picture.save(QDir(directory).filePath(name)));
}

TEST_P(ShopPanelTest, PanelsOpenBesideTheirButtons)
{
    addKey(1, TestInstall::appKey, QStringLiteral("x"));
    addShop(1, QStringLiteral("旗舰店"), QStringLiteral("旗舰店主"), 1);
    openWindow(QStringLiteral("旗舰店"), QStringLiteral("owner"));
    connectDatabase();
    const std::pair<const char *, QWidget *> buttons[] = {
        {"btSysSet", panels.key}, {"btdown", panels.down}, {"btup", panels.up}};
    for (const auto &[name, panel] : buttons) {
        SCOPED_TRACE(name);
        QTest::mouseClick(button(name), Qt::LeftButton);
        ASSERT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->windowType(), Qt::Popup);
        EXPECT_EQ(panel->pos(), DropDownPanel::position(button(name)));
        // The file name holds only the button name, so a single backend writes the pictures and
        // the others do not overwrite them.
        if (GetParam() == Backend::Sqlite)
            saveScreenshot(*window, *panel, QLatin1String(name) + QStringLiteral(".png"));
        panel->close();
        EXPECT_FALSE(panel->isVisible());
    }
    EXPECT_TRUE(logRed().isEmpty());
}

TEST_P(ShopPanelTest, OptionEditsReachConfigIniWhenTheWindowCloses)
{
    openWindow(QStringLiteral("店"), QStringLiteral("店"));
    connectDatabase();
    QTest::mouseClick(button("btdown"), Qt::LeftButton);
    panels.down->findChild<QLineEdit *>(QStringLiteral("EdPayDayB"))->setText(QStringLiteral("2"));
    // Losing activation closes the panel.
    QEvent deactivate(QEvent::WindowDeactivate);
    // Sent directly to the panel, so the result does not depend on how the desktop hands out
    // activation.
    QCoreApplication::sendEvent(panels.down, &deactivate);
    EXPECT_FALSE(panels.down->isVisible());
    // Closing the panel takes the edit into the settings in memory only; the next check shows that
    // the file does not have it yet.
    EXPECT_EQ(window->service()->settings().windows.value(1).startDays, 2);
    EXPECT_FALSE(
        IniFile(AppPaths::configIni()).valueExists(QStringLiteral("down_1"), QStringLiteral("down_1_1")));

    QTest::mouseClick(button("btup"), Qt::LeftButton);
    panels.up->findChild<QTextEdit *>(QStringLiteral("RichEdit1"))
        ->setPlainText(QStringLiteral(" 第一行\n第二行 "));
    panels.up->close();
    // Closing the window is what writes the settings, so the file is opened only after this.
    EXPECT_TRUE(window->close());
    const IniFile ini(AppPaths::configIni());
    // The default of -1 tells a missing entry from a stored value.
    EXPECT_EQ(ini.readInteger(QStringLiteral("down_1"), QStringLiteral("down_1_1"), -1), 2);
    // The line break and the outer spaces are gone, since an ini value has to fit on one line.
    EXPECT_EQ(ini.readString(QStringLiteral("up_4"), QStringLiteral("up_4_1")), QStringLiteral("第一行第二行"));
}

ZU_INSTANTIATE_BACKENDS(ShopPanelTest);

} // namespace
