/*
 * Drives the base window's calls to the platform gateway against a fake HTTP server in the same
 * process, and checks a few of its small helpers. The fixture writes the server's address into the
 * installation ini of a temporary program directory, and myXml signs the parameters, sends them
 * there and hands back a success flag, the response, an error text and the address used. Replies
 * are routed or queued on the server before the call. While myXml waits it keeps handling events,
 * so timers in the tests can close the window, destroy it or start a second call in the middle.
 */
#include "FakeHttpServer.h"
#include "common/AppPaths.h"
#include "common/IniFile.h"
#include "framework/ufrmBase.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Reply = FakeHttpServer::Reply;

// Has to match the path in the address that myUrl builds, as replies are registered under it.
const QString kPath = QStringLiteral("/router/rest");
const QString kAppKey = QStringLiteral("57713866");
const QString kSecret = QStringLiteral("7f7aefb8a3e5dbc9f3832781e18d7160");

const QByteArray kTraceReply =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><logistics_trace_search_response>"
    "<company_name>圆通速递</company_name><out_sid>YT100200300</out_sid><status>已签收</status>"
    "<trace_list><transit_step_info><status_time>2024-01-02 08:00:00</status_time>"
    "<status_desc>【杭州】已揽收</status_desc></transit_step_info></trace_list>"
    "</logistics_trace_search_response>";

// The address test expects tid directly after the question mark, so it has to stay the first
// entry.
Tapi_params traceParams(const QString &tid = QStringLiteral("1234567890"))
{
    return {{QStringLiteral("tid"), tid},
            {QStringLiteral("seller_nick"), QStringLiteral("小店")},
            {QStringLiteral("method"), QStringLiteral("taobao.logistics.trace.search")}};
}

// Returns a marker for a parameter that was not sent, so that it differs from one sent empty.
// Values are fully decoded, which lets the tests compare them with plain text.
QString queryValue(const FakeHttpServer::Request &request, const QString &name)
{
    const auto items = request.query.queryItems(QUrl::FullyDecoded);
    for (const auto &item : items) {
        if (item.first == name)
            return item.second;
    }
    return QStringLiteral("<missing>");
}

class BasePlatformTest : public testing::Test
{
protected:
    // The program directory comes first because setInstall writes to the ini that AppPaths finds
    // through it, and the server is started before its address is written there.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        AppPaths::setProgramDir(m_dir.path());
        ASSERT_TRUE(m_server.start());
        setInstall(QStringLiteral("Platform"), QStringLiteral("gateway_url"), m_server.baseUrl());
        setInstall(QStringLiteral("Http"), QStringLiteral("timeout_ms"), QStringLiteral("2000"));
    }
    // AppPaths is shared by the whole process, so the directory is set back before the temporary
    // one disappears with the fixture.
    void TearDown() override
    {
        m_server.stop();
        AppPaths::setProgramDir({});
    }

    // Some tests change a setting when their window already exists, so the window has to read the
    // ini when a helper is called, not when it is built.
    void setInstall(const QString &section, const QString &key, const QString &value)
    {
        IniFile(AppPaths::installIni()).writeString(section, key, value);
    }

    // The results land in the fixture's fields and stay there until the next call overwrites them.
    // The session is passed empty.
    bool call(TfrmBase &window, const Tapi_params &params = traceParams())
    {
        return window.myXml(params, kAppKey, kSecret, QString(), m_response, m_error, m_url);
    }

    QTemporaryDir m_dir;
    FakeHttpServer m_server;
    QString m_response;
    QString m_error;
    QString m_url;
};

Reply xmlReply(const QByteArray &body)
{
    Reply reply;
    reply.body = body;
    return reply;
}

TEST_F(BasePlatformTest, AddressGoesToTheInstalledGatewayWithTheCallersKeyAndAVerifiableSign)
{
    TfrmBase window;
    // Kept in a variable because myUrl adds the system parameters and the sign to the caller's
    // list, which is read back below.
    Tapi_params params = traceParams();
    const QString url = window.myUrl(params, kAppKey, kSecret, QString());

    // tid is still in front although app_key would sort before it: the sorted order serves the
    // signature, not the address.
    EXPECT_TRUE(url.startsWith(m_server.baseUrl() + QStringLiteral("/router/rest?tid=1234567890&")))
        << url.toStdString();
    EXPECT_FALSE(url.contains(kSecret));
    // An empty session is neither sent nor signed.
    EXPECT_FALSE(url.contains(QStringLiteral("session=")));
    ASSERT_FALSE(params.isEmpty());
    EXPECT_EQ(params.last().name, QStringLiteral("sign"));

    // Works the sign out again without mySign. All parameters but the sign are sorted by the UTF-8
    // bytes of their names, and names and values are joined without separators, so tid adds
    // tid1234567890. The secret stands before and after, and the MD5 of the whole is written in
    // upper-case hex.
    Tapi_params unsigned_ = params.mid(0, params.size() - 1);
    std::sort(unsigned_.begin(), unsigned_.end(),
              [](const Tapi_param &a, const Tapi_param &b) { return a.name.toUtf8() < b.name.toUtf8(); });
    QByteArray text = kSecret.toUtf8();
    for (const Tapi_param &p : unsigned_) {
        // A parameter with an empty value adds nothing, not even its name.
        if (!p.value.isEmpty())
            text += p.name.toUtf8() + p.value.toUtf8();
    }
    text += kSecret.toUtf8();
    const QString expected =
        QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex().toUpper());
    EXPECT_EQ(params.last().value, expected);
    EXPECT_EQ(window.mySign(unsigned_, kSecret), expected);
}

TEST_F(BasePlatformTest, SysParamsCarryTheGivenKeyAndSession)
{
    TfrmBase window;
    Tapi_params params;
    window.mySysParams(params, QStringLiteral("11112222"), QStringLiteral("sess"));
    QStringList names;
    for (const Tapi_param &p : params)
        names << p.name;
    // The order is part of the check, and the positions 0 and 3 read below depend on it.
    EXPECT_EQ(names, (QStringList{QStringLiteral("session"), QStringLiteral("timestamp"),
                                  QStringLiteral("format"), QStringLiteral("app_key"), QStringLiteral("v"),
                                  QStringLiteral("sign_method")}));
    EXPECT_EQ(params.at(0).value, QStringLiteral("sess"));
    EXPECT_EQ(params.at(3).value, QStringLiteral("11112222"));
}

TEST_F(BasePlatformTest, TraceReplyComesBackWhole)
{
    m_server.addRoute(kPath, xmlReply(kTraceReply));
    TfrmBase window;
    EXPECT_TRUE(call(window)) << m_error.toStdString();
    EXPECT_EQ(m_error, QString());
    // The body holds Chinese text, so equality also shows that it was decoded as UTF-8 and not
    // cut.
    EXPECT_EQ(m_response, QString::fromUtf8(kTraceReply));
    EXPECT_TRUE(m_url.startsWith(m_server.baseUrl()));
    ASSERT_EQ(m_server.requests().size(), 1);
    const auto request = m_server.requests().first();
    EXPECT_EQ(queryValue(request, QStringLiteral("method")), QStringLiteral("taobao.logistics.trace.search"));
    EXPECT_EQ(queryValue(request, QStringLiteral("seller_nick")), QStringLiteral("小店"));
    EXPECT_EQ(queryValue(request, QStringLiteral("app_key")), kAppKey);
    // The busy mark has to be gone once the call returns, or the window would refuse its next
    // call.
    EXPECT_FALSE(window.platformCallBusy());
}

TEST_F(BasePlatformTest, FailuresComeBackAsFalseWithTheirTextAndNeverThrow)
{
    // Keeps the silent case short. The 300 appears again in that case's expected error text, so
    // change both together.
    setInstall(QStringLiteral("Http"), QStringLiteral("timeout_ms"), QStringLiteral("300"));
    Reply silent;
    silent.neverAnswer = true;
    Reply dropped;
    dropped.dropConnection = true;
    const struct
    {
        const char *name;
        Reply reply;
        QString errorStart;   // what the error text begins with
        // Only a readable error reply keeps its body; with broken XML the response stays empty
        // although the server did send one.
        bool bodyKept;        // whether Response holds the body
        int copies = 1;       // a dropped connection is retried once by the client
    } cases[] = {
        {"error reply",
         xmlReply("<?xml version=\"1.0\" encoding=\"utf-8\"?><error_response><code>15</code>"
                  "<msg>Remote service error</msg><sub_code>isv.logistics-trace-not-exist</sub_code>"
                  "<sub_msg>物流信息不存在</sub_msg></error_response>"),
         QStringLiteral("code:15; msg:Remote service error; sub_code=isv.logistics-trace-not-exist; "
                        "sub_msg=物流信息不存在"),
         true},
        {"broken error reply", xmlReply("<error_response><code>15</msg></error_response>"),
         QStringLiteral("平台返回的XML无法解析"), false},
        {"silence", silent, QStringLiteral("请求超时(300毫秒)"), false},
        {"dropped connection", dropped, QStringLiteral("网络错误"), false, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The dropped connection needs two queued replies, one for the first try and one for the
        // retry. One too many would be left to answer the next case.
        for (int i = 0; i < c.copies; ++i)
            m_server.enqueue(kPath, c.reply);
        TfrmBase window;
        // Starts as true so that a call that throws before assigning it fails the check below as
        // well.
        bool ok = true;
        EXPECT_NO_THROW(ok = call(window));
        EXPECT_FALSE(ok);
        EXPECT_TRUE(m_error.startsWith(c.errorStart)) << m_error.toStdString();
        // m_response still holds the error reply's body when the second case begins, so an empty
        // one there shows that myXml clears it.
        EXPECT_EQ(m_response.isEmpty(), !c.bodyKept);
        EXPECT_FALSE(m_error.contains(kSecret));
        // The address is filled in even when the call fails.
        EXPECT_FALSE(m_url.isEmpty());
    }
}

TEST_F(BasePlatformTest, ClosingTheWindowAbortsTheWaitingCall)
{
    Reply silent;
    silent.neverAnswer = true;
    m_server.addRoute(kPath, silent);
    // A window the host shows frees itself when closed.
    QPointer<TfrmBase> window = new TfrmBase;
    window->show();
    bool busyWhileWaiting = false;
    // Fires from inside myXml's wait, after the call has marked the window busy. With the window
    // as context, the timer is dropped if the window goes first.
    QTimer::singleShot(100, window, [window, &busyWhileWaiting] {
        busyWhileWaiting = window->platformCallBusy();
        window->close();
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(window->myXml(traceParams(), kAppKey, kSecret, QString(), m_response, m_error, m_url));
    EXPECT_LT(clock.elapsed(), 1500); // ended by the close, not by the 2 s time-out
    EXPECT_TRUE(busyWhileWaiting);
    EXPECT_TRUE(m_error.startsWith(QStringLiteral("平台请求已中止"))) << m_error.toStdString();
    EXPECT_TRUE(m_response.isEmpty());
    // No event loop runs here, so a deletion that is still pending has to be carried out by hand
    // before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // Does nothing when the check above held, and otherwise frees the window.
    delete window.data();
}

// The window disappears while its own myXml is still running. After the wait, that method may use
// only its arguments and locals unless it has made sure that the object still exists.
TEST_F(BasePlatformTest, DestroyingTheWindowWhileItWaitsDoesNotCrash)
{
    Reply silent;
    silent.neverAnswer = true;
    m_server.addRoute(kPath, silent);
    QPointer<TfrmBase> window = new TfrmBase;
    QTimer::singleShot(100, [window] { delete window.data(); });
    // Starts with a text so that the check below proves the response is cleared even when the
    // window is gone.
    QString response = QStringLiteral("old");
    QString error;
    QString url;
    EXPECT_FALSE(window->myXml(traceParams(), kAppKey, kSecret, QString(), response, error, url));
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(response.isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(BasePlatformTest, SecondCallWhileOneWaitsIsRefusedUnsent)
{
    Reply slow = xmlReply(kTraceReply);
    // Keeps the first call open for 300 ms, so the timer at 50 ms falls within its wait.
    slow.delayMs = 300;
    m_server.addRoute(kPath, slow);
    TfrmBase window;
    // Starts as true, so a timer that never fired would fail the test too.
    bool secondOk = true;
    QString secondError;
    QTimer::singleShot(50, &window, [&] {
        // Uses strings of its own, because the first call has yet to write its results into the
        // fixture's fields.
        QString response;
        QString url;
        secondOk = window.myXml(traceParams(), kAppKey, kSecret, QString(), response, secondError, url);
    });
    EXPECT_TRUE(call(window)) << m_error.toStdString();
    EXPECT_FALSE(secondOk);
    EXPECT_FALSE(secondError.isEmpty());
    // One request means that the second call was turned away before sending, while the first still
    // finished normally.
    EXPECT_EQ(m_server.requestCount(kPath), 1);
}

// An empty value becomes the default of the named type, whatever the case of the name: an empty
// text, false or 0. Any other value passes unchanged, even against its type name, so 42 given as
// STRING stays the integer 42.
TEST(BasePlatformHelpers, VariantKeepsTextsAndTypesNulls)
{
    TfrmBase window;
    const QString longText = QString(300, QLatin1Char('x')) + QStringLiteral("'quoted' ");
    const struct
    {
        QVariant value;
        const char *type;
        QVariant expected;
    } cases[] = {
        {QVariant(), "string", QVariant(QString())},
        {QVariant(QMetaType::fromType<QString>()), "STRING", QVariant(QString())},
        {QVariant(), "Boolean", QVariant(false)},
        {QVariant(), "integer", QVariant(0)},
        {QVariant(longText), "STRING", QVariant(longText)},
        {QVariant(QStringLiteral("it's")), "STRING", QVariant(QStringLiteral("it's"))},
        {QVariant(42), "STRING", QVariant(42)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        const QVariant result = window.myVariant(c.value, QString::fromLatin1(c.type));
        // The type is compared separately because QVariant's equality converts between number
        // types, and 0 in place of false could pass.
        EXPECT_EQ(result.typeId(), c.expected.typeId());
        EXPECT_EQ(result, c.expected);
    }
}

// A pattern that does not match and one that does not compile both give an empty text, so the
// caller cannot tell them apart.
TEST(BasePlatformHelpers, RegExpGivesTheFirstMatchOnly)
{
    TfrmBase window;
    const QString text = QStringLiteral("<a>1</a><a>2</a>");
    EXPECT_EQ(window.myRunRegExp(text, QStringLiteral("<a>\\d</a>")), QStringLiteral("<a>1</a>"));
    EXPECT_EQ(window.myRunRegExp(text, QStringLiteral("<b>")), QString());
    EXPECT_EQ(window.myRunRegExp(text, QStringLiteral("(unclosed")), QString());
}

TEST_F(BasePlatformTest, ProxyFollowsTheInstallation)
{
    TfrmBase window;
    QNetworkAccessManager manager;
    setInstall(QStringLiteral("Http"), QStringLiteral("proxy_enable"), QStringLiteral("1"));
    setInstall(QStringLiteral("Http"), QStringLiteral("proxy_server"), QStringLiteral("10.1.2.3:8080"));
    window.mySetIPProxy(&manager);
    EXPECT_EQ(manager.proxy().type(), QNetworkProxy::HttpProxy);
    EXPECT_EQ(manager.proxy().hostName(), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(manager.proxy().port(), 8080);

    // The proxy is still enabled, but the text is no host and port. The manager must drop the
    // proxy it had from the first call instead of keeping it.
    setInstall(QStringLiteral("Http"), QStringLiteral("proxy_server"), QStringLiteral("not a proxy"));
    window.mySetIPProxy(&manager);
    EXPECT_EQ(manager.proxy().type(), QNetworkProxy::NoProxy);
    window.mySetIPProxy(nullptr); // nothing to set, nothing happens
}

} // namespace
