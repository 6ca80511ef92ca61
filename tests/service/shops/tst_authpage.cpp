/*
 * Runs the shop authorisation from the button in the main window to the stored session, with a
 * real browser view and local HTTP servers as the platform. The container route redirects to a
 * callback page that carries the session in its address and, on request, in its text. The
 * authorisation dialog blocks the test's click, so a timer started beforehand finds the dialog and
 * presses its button. One test expects the session in the table, the log and the service; the
 * other sends the browser to a second server and expects a refusal.
 */
#include "AuthTexts.h"
#include "FakeHttpServer.h"
#include "MessageBoxRecorder.h"
#include "ShopTestSupport.h"

#include "service/ServicePanels.h"
#include "service/ufrmAuth.h"
#include "service/ufrmKey.h"
#include "service/ufrmMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

namespace {

// The platform's container page, played by a local peer: /container sends the browser on to the
// callback page, whose address (and, for the "CS" form, whose text) carries the parameters.
class AuthPageTest : public ServiceDbTest
{
protected:
    // The browser engine reads these variables when it starts, so they are set before the first
    // test creates a view. Flags already given in the environment are kept.
    static void SetUpTestSuite()
    {
        // Headless and as root the browser process needs these.
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }

    void SetUp() override
    {
        ServiceDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(elsewhere.start());
        // Written again because the base SetUp left container_url out; the server has to be
        // running before its address can go in.
        writeTestInstall(dir, server.baseUrl());
        addKey(1, TestInstall::appKey, QStringLiteral("x"));
        // The nick is the same one the callback parameters carry, so the answer belongs to this
        // shop.
        addShop(1, QStringLiteral("甲店"), QStringLiteral("测试店"), 1);
        // The window brings its own service, so startService isn't used here and the inherited
        // service pointer stays null. red() and blue() would dereference it; the tests read the
        // window's log instead.
        dir.writeConfig(dbSection(database().config()) + QStringLiteral("[SHOP]\nshop_name=甲店\n"));
        serveCallback();
    }
    void TearDown() override
    {
        // The window goes first: its browser talks to the servers and its service uses the
        // database.
        window.reset();
        server.stop();
        elsewhere.stop();
        ServiceDbTest::TearDown();
    }

    // Both routes are answered from the current form, so one peer serves every case; the
    // container sends the browser on to the callback of callbackServer.
    void serveCallback()
    {
        // Captured by value, as the handlers outlive this function. callbackServer and
        // parametersInText are read through this at each request, so a test can change them
        // without adding routes again.
        const QByteArray parameters = AuthTexts::parametersFor(QStringLiteral("测试店"));
        server.addRoute(QStringLiteral("/container"), [this, parameters](const FakeHttpServer::Request &) {
            FakeHttpServer::Reply redirect;
            redirect.status = 302;
            redirect.contentType = "text/html";
            // The address has the parameters in both forms. With parametersInText set they are in
            // the text as well, so the [CS] message then shows that the text is preferred.
            const QString callback =
                AuthTexts::callbackUrl(callbackServer->baseUrl(), QStringLiteral("6101SESSION"), parameters);
            redirect.headers.append({"Location", callback.toUtf8()});
            return redirect;
        });
        const FakeHttpServer::Handler callbackPage = [this, parameters](const FakeHttpServer::Request &) {
            FakeHttpServer::Reply page;
            page.contentType = "text/html; charset=utf-8";
            QString body = QStringLiteral("<html><head><title>授权</title></head><body><p>授权成功</p>");
            if (parametersInText) {
                body += QStringLiteral("<p>")
                        + AuthTexts::pageText(QStringLiteral("6101SESSION"), parameters)
                        + QStringLiteral("</p>");
            }
            page.body = (body + QStringLiteral("</body></html>")).toUtf8();
            return page;
        };
        server.addRoute(QStringLiteral("/callback"), callbackPage);
        elsewhere.addRoute(QStringLiteral("/callback"), callbackPage);
    }

    // Presses "授权" once the callback page is in the dialog; gives up with "退出" after a while.
    void grantWhenLoaded()
    {
        // Owned by the window, so a new round, which resets the window, also removes the old
        // timer.
        auto *poll = new QTimer(window.get());
        poll->setInterval(50);
        QObject::connect(poll, &QTimer::timeout, window.get(), [this, poll] {
            ++ticks;
            // The dialog is created deep inside the click, so there is no pointer to it and it is
            // looked for among the top-level widgets.
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *auth = qobject_cast<TfrmAuth *>(top);
                if (!auth || !auth->isVisible())
                    continue;
                // Noted while the dialog is open, since it can't be asked after the click returns.
                dialogSeen = true;
                modal = auth->isModal();
                // Only the path is compared, not the host, so the button is also pressed on the
                // other server's page and the refusal is left to the program.
                if (auth->hasDocument() && auth->browser()->url().path() == QStringLiteral("/callback")) {
                    // Stopped before the click, so that events handled during it can't press the
                    // button a second time.
                    poll->stop();
                    QTest::mouseClick(auth->findChild<QAbstractButton *>(QStringLiteral("btOK")),
                                      Qt::LeftButton);
                } else if (ticks > 600) {
                    // At 50 ms a tick, 600 ticks are about 30 seconds. Rejecting the dialog lets
                    // the blocked test go on and fail in its checks instead of hanging.
                    poll->stop();
                    auth->reject();
                }
            }
        });
        poll->start();
    }

    FakeHttpServer server;
    // Another site (another port is another origin) that a page could send the browser to.
    FakeHttpServer elsewhere;
    FakeHttpServer *callbackServer = &server;
    MessageBoxRecorder boxes;
    std::unique_ptr<TfrmAPI> window;
    int ticks = 0;
    bool dialogSeen = false;
    bool modal = false;
    bool parametersInText = true;
};

TEST_P(AuthPageTest, CallbackPageOfTheContainerAuthorisesTheShop)
{
    for (bool inText : {true, false}) {
        SCOPED_TRACE(inText ? "page text" : "address");
        parametersInText = inText;
        // Makes the request checks below count this round alone.
        server.clearLog();
        // Emptied so that the session found at the end can't be left over from the round before.
        exec(QStringLiteral("update tb_shop set top_session=''"));
        window.reset();
        ticks = 0;
        dialogSeen = false;

        window = std::make_unique<TfrmAPI>();
        ServicePanels panels = ServicePanels::install(*window);
        window->show();
        QTest::mouseClick(window->findChild<QAbstractButton *>(QStringLiteral("btConn")), Qt::LeftButton);
        // Lets events queued by the connect click run before the connection is checked.
        QCoreApplication::processEvents();
        ASSERT_TRUE(window->service()->isConnected());

        grantWhenLoaded();
        QTest::mouseClick(window->findChild<QAbstractButton *>(QStringLiteral("btSysSet")), Qt::LeftButton);
        QTest::mouseClick(panels.key->findChild<QAbstractButton *>(QStringLiteral("btauth")),
                          Qt::LeftButton);

        EXPECT_TRUE(dialogSeen);
        EXPECT_TRUE(modal);
        // At least one and not exactly one, as a browser may ask for a page more than once; the
        // loop then checks the app key of each such request.
        ASSERT_GE(server.requestCount(QStringLiteral("/container")), 1);
        for (const FakeHttpServer::Request &request : server.requests()) {
            if (request.path == QStringLiteral("/container"))
                EXPECT_EQ(request.query.queryItemValue(QStringLiteral("appkey"), QUrl::FullyDecoded),
                          TestInstall::appKey);
        }
        EXPECT_EQ(shopRows().at(0).top_session, QStringLiteral("6101SESSION"));
        // The blue line tells which source was used: [CS] for the page text, [WEB] for the
        // address.
        const QString expected = parametersInText ? QStringLiteral("TOP平台授权成功[CS]!")
                                                  : QStringLiteral("TOP平台授权成功[WEB]!");
        EXPECT_EQ(linesOfColor(window->service()->log(), QColor(Qt::blue)).last(), expected);
        EXPECT_TRUE(redLines(window->service()->log()).isEmpty());
        // The running service must use the new session too, without connecting again.
        EXPECT_EQ(window->service()->requestValues().session, QStringLiteral("6101SESSION"));
    }
}

// The session key is taken only from a page of the authorisation address's own site: a page
// elsewhere that shows the same parameters (its own session for the shop's nick) is no answer.
TEST_P(AuthPageTest, AnAnswerFromAnotherSiteIsRefused)
{
    // Only the redirect target changes; the container page still comes from the configured server.
    callbackServer = &elsewhere;
    for (bool inText : {true, false}) {
        SCOPED_TRACE(inText ? "page text" : "address");
        parametersInText = inText;
        // A known old session, so that both overwriting and clearing it would be noticed.
        exec(QStringLiteral("update tb_shop set top_session='OLD'"));
        window.reset();
        ticks = 0;
        dialogSeen = false;

        window = std::make_unique<TfrmAPI>();
        ServicePanels panels = ServicePanels::install(*window);
        window->show();
        QTest::mouseClick(window->findChild<QAbstractButton *>(QStringLiteral("btConn")), Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_TRUE(window->service()->isConnected());

        grantWhenLoaded();
        QTest::mouseClick(window->findChild<QAbstractButton *>(QStringLiteral("btSysSet")), Qt::LeftButton);
        QTest::mouseClick(panels.key->findChild<QAbstractButton *>(QStringLiteral("btauth")),
                          Qt::LeftButton);

        EXPECT_TRUE(dialogSeen);
        // Proves that the page was really requested, so the refusal isn't just a page that never
        // arrived.
        EXPECT_GE(elsewhere.requestCount(QStringLiteral("/callback")), 1) << "the page was on screen";
        EXPECT_EQ(shopRows().at(0).top_session, QStringLiteral("OLD"));
        EXPECT_NE(window->service()->requestValues().session, QStringLiteral("6101SESSION"));
        const QStringList red = redLines(window->service()->log());
        ASSERT_FALSE(red.isEmpty());
        EXPECT_TRUE(red.last().contains(QStringLiteral("授权失败"))) << red.last().toStdString();
        EXPECT_TRUE(linesOfColor(window->service()->log(), QColor(Qt::blue)).filter(QStringLiteral("授权成功")).isEmpty());
    }
}

// Instantiated for SQLite alone, with backendParamName supplying the name of the parameter.
INSTANTIATE_TEST_SUITE_P(Db, AuthPageTest, testing::Values(Backend::Sqlite), backendParamName);

} // namespace
