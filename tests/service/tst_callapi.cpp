/*
 * Checks DownService::CallApi against a local fake HTTP server, from the query that is sent to the
 * reply, the log and the address shown in the window. SetUp points the gateway at the server and
 * gives the service its key and session; a test then adds a route and makes the call. Success
 * hands back the reply text, while each failure case gives false and exactly one red line that
 * starts with the method name. In both outcomes the pane shows the address with the session
 * masked. The last test closes the window during a call and expects the call to end early.
 */
#include "ServiceTestSupport.h"

#include "FakeHttpServer.h"
#include "MessageBoxRecorder.h"
#include "service/DownService.h"
#include "service/ufrmMain.h"
#include "common/LogPane.h"

#include <QTest>

#include <QElapsedTimer>
#include <QTextEdit>

namespace {

// An unmistakable text, so a plain contains() finds it wherever it leaks.
const QString session = QStringLiteral("6102a1b2c3SESSIONd4e5");

class CallApiTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The server has to be running first, because its address goes into Install.ini, which in
        // turn must exist before the window is built.
        ASSERT_TRUE(server.start());
        // The timeout of 20 seconds is far above the 5 seconds allowed in the closing test, so an
        // aborted call cannot be mistaken for one that timed out.
        dir.writeFile(QStringLiteral("Install.ini"),
                      QStringLiteral("[Platform]\ngateway_url=%1\n[Http]\ntimeout_ms=20000\n")
                          .arg(server.baseUrl())
                          .toUtf8());
        window = std::make_unique<TfrmAPI>();
        service = window->service();
        RequestValues values;
        values.shopName = QStringLiteral("旗舰店");
        values.nick = QStringLiteral("店主");
        values.session = session;
        values.appKey = QStringLiteral("12345678");
        values.appSecret = QStringLiteral("0123456789abcdef0123456789abcdef");
        service->setRequestValues(values);
    }

    // The pane shows the last address within a tenth of a second.
    QString addressPane() const
    {
        // Waits one full refresh interval of the pane plus a margin of 50 ms, since the text is
        // not updated at the moment of the call.
        QTest::qWait(LogPane::showIntervalMs + 50);
        return window->findChild<QTextEdit *>(QStringLiteral("REUrl"))->toPlainText();
    }

    void expectMaskedAddress() const
    {
        const QString shown = addressPane();
        EXPECT_TRUE(shown.startsWith(server.baseUrl() + QStringLiteral("/router/rest?")))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(QLatin1String("method=taobao"))) << shown.toStdString();
        // The parameter name stays visible and only its value is masked.
        EXPECT_TRUE(shown.contains(QLatin1String("session="))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(session)) << shown.toStdString();
        // lastRequestUrl must give the masked form too, not the address that really went out.
        EXPECT_EQ(service->lastRequestUrl(), shown);
    }

    static Tapi_params itemParams()
    {
        return {{QStringLiteral("num_iid"), QStringLiteral("1001")},
                {QStringLiteral("fields"), QStringLiteral("num_iid,title")}};
    }

    ProgramDir dir;
    MessageBoxRecorder boxes;
    FakeHttpServer server;
    // Declared after the server, so it is destroyed before it and no request outlives its peer.
    std::unique_ptr<TfrmAPI> window;
    DownService *service = nullptr;
};

TEST_F(CallApiTest, SuccessHandsTheReplyBack)
{
    FakeHttpServer::Reply ok;
    ok.body = "<item_get_response><item><num_iid>1001</num_iid></item></item_get_response>";
    server.addRoute(QStringLiteral("/router/rest"), ok);

    Tapi_params params = itemParams();
    QString reply;
    EXPECT_TRUE(service->CallApi(QStringLiteral("taobao.item.get"), params, reply));
    EXPECT_EQ(reply, QString::fromUtf8(ok.body));
    // CallApi changes the caller's list: the method is appended behind the two entries from
    // itemParams.
    EXPECT_EQ(params.last().name, QStringLiteral("method"));
    EXPECT_EQ(params.last().value, QStringLiteral("taobao.item.get"));
    EXPECT_TRUE(redLines(service->log()).isEmpty());

    ASSERT_EQ(server.requestCount(), 1);
    const QUrlQuery sent = server.requests().first().query;
    // Decodes fully, so the values compare as plain text whatever escaping the address used.
    auto value = [&sent](const char *name) {
        return sent.queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
    };
    EXPECT_EQ(value("method"), QStringLiteral("taobao.item.get"));
    EXPECT_EQ(value("num_iid"), QStringLiteral("1001"));
    EXPECT_EQ(value("app_key"), QStringLiteral("12345678"));
    // Masking is for the pane only: the platform receives the session.
    EXPECT_EQ(value("session"), session);
    expectMaskedAddress();
}

// Lives in the unnamed namespace, so the struct of the same name in the connection tests does not
// clash with it.
struct FailureCase
{
    const char *name;
    FakeHttpServer::Reply reply;
    QString expectedError; // empty: only the method prefix is checked
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

FakeHttpServer::Reply body(const QByteArray &text)
{
    FakeHttpServer::Reply reply;
    reply.body = text;
    return reply;
}

FakeHttpServer::Reply dropped()
{
    FakeHttpServer::Reply reply;
    reply.dropConnection = true;
    return reply;
}

// The body is deliberately no API reply, so the failure has to come from the status code.
FakeHttpServer::Reply status(int code)
{
    FakeHttpServer::Reply reply;
    reply.status = code;
    reply.body = "busy";
    return reply;
}

// Adds GetParam to the plain fixture, so that the TEST_F tests can go on using CallApiTest without
// parameters.
class CallApiFailureTest : public CallApiTest, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(CallApiFailureTest, IsARedLineAndTheAddressIsStillShown)
{
    server.addRoute(QStringLiteral("/router/rest"), GetParam().reply);
    Tapi_params params = itemParams();
    QString reply;
    EXPECT_FALSE(service->CallApi(QStringLiteral("taobao.item.get"), params, reply));

    const QStringList red = redLines(service->log());
    // One failure must give one line, not a second one from a lower layer.
    ASSERT_EQ(red.size(), 1);
    EXPECT_TRUE(red.first().startsWith(QStringLiteral("taobao.item.get "))) << red.first().toStdString();
    if (!GetParam().expectedError.isEmpty())
        EXPECT_EQ(red.first(), QStringLiteral("taobao.item.get ") + GetParam().expectedError);
    EXPECT_FALSE(red.first().contains(session));
    expectMaskedAddress();
}

INSTANTIATE_TEST_SUITE_P(
    Platform, CallApiFailureTest,
    testing::Values(
        FailureCase{"ErrorReply",
                    body("<?xml version=\"1.0\" encoding=\"utf-8\" ?><error_response><code>27</code>"
                         "<msg>Invalid session</msg><sub_code>isv.invalid</sub_code>"
                         "<sub_msg>bad</sub_msg></error_response>"),
                    QStringLiteral("code:27; msg:Invalid session; sub_code=isv.invalid; sub_msg=bad")},
        FailureCase{"ErrorReplyWithoutSubCode",
                    body("<error_response><code>7</code><msg>App Call Limited</msg></error_response>"),
                    QStringLiteral("code:7; msg:App Call Limited; sub_code=; sub_msg=")},
        FailureCase{"DroppedConnection", dropped(), QString()},
        FailureCase{"HttpError", status(503), QString()}),
    [](const testing::TestParamInfo<FailureCase> &info) { return info.param.name; });

TEST_F(CallApiTest, ClosingTheWindowAbortsTheRequestInFlight)
{
    FakeHttpServer::Reply silent;
    // The server takes the request and stays silent, so only an abort or the timeout can end the
    // call.
    silent.neverAnswer = true;
    server.addRoute(QStringLiteral("/router/rest"), silent);
    window->show();

    bool result = true;
    bool returned = false;
    qint64 waitedMs = 0;
    service->routines().download = [&](bool) {
        // Fires while CallApi is still waiting for the reply, so the close request arrives in the
        // middle of the call.
        QTimer::singleShot(300, window.get(), [this] { window->close(); });
        QElapsedTimer clock;
        clock.start();
        Tapi_params params = itemParams();
        QString reply;
        result = service->CallApi(QStringLiteral("taobao.items.onsale.get"), params, reply);
        waitedMs = clock.elapsed();
        returned = true;
        // The window stays open until the running routine has returned, so the routine never works
        // with a closed window; the hiding is awaited further down.
        EXPECT_TRUE(window->isVisible());
    };
    service->startDownload();
    // The flag is polled because the routine need not have finished when startDownload returns.
    ASSERT_TRUE(waitUntil([&] { return returned; }, 10000));
    EXPECT_FALSE(result);
    EXPECT_LT(waitedMs, 5000); // aborted, not timed out (20 s)
    const QStringList red = redLines(service->log());
    ASSERT_EQ(red.size(), 1);
    EXPECT_TRUE(red.first().startsWith(QStringLiteral("taobao.items.onsale.get ")))
        << red.first().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); }));

    // Nothing further goes out while closing.
    Tapi_params params = itemParams();
    QString reply;
    EXPECT_FALSE(service->CallApi(QStringLiteral("taobao.item.get"), params, reply));
    // The count still stands at the one aborted request, so the second call failed without
    // reaching the network.
    EXPECT_EQ(server.requestCount(), 1);
}

} // namespace
