/*
 * Tests TopClient from its static helpers up to whole calls against a local FakeHttpServer. The
 * helper tests pass fixed credentials and a fixed time, so the query and its MD5 signature can be
 * compared character by character. The TopClientHttp fixture sets a temporary program directory,
 * starts the server and then builds the client. Its tests prepare replies or Install.ini entries,
 * run a call, and check the result, error and address it left as well as the requests the server
 * recorded.
 */
#include "common/TopClient.h"

#include "FakeHttpServer.h"
#include "common/AppPaths.h"
#include "common/IniFile.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>

// Readable failures for Qt text.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using Reply = FakeHttpServer::Reply;

// Fixed, because the timestamp is part of the signed text and a real clock would change the
// signature on each run.
const QDateTime kNow(QDate(2024, 1, 2), QTime(3, 4, 5));
// The same moment as it must appear in the query: hyphens become %2D, colons %3A and the blank a
// plus sign.
const QString kEncodedNow = QStringLiteral("2024%2D01%2D02+03%3A04%3A05");

QString md5Upper(const QByteArray &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex().toUpper());
}

// ---------------------------------------------------------------------------------------------
// Signature and address

struct AddressCase
{
    // Also becomes the test's name through the lambda at the end of the instantiation, so it must
    // be unique and free of blanks.
    const char *name;
    // Just the caller's own parameters; myUrl() adds the system ones and the signature.
    Tapi_params params;
    TopCredentials credentials;
    // The exact text the signature is the MD5 of, written out by hand.
    QByteArray signedText;
    // The query up to (not including) "&sign=".
    QString queryBeforeSign;
};

// Without this overload gtest would print the raw bytes of the struct when a case fails.
void PrintTo(const AddressCase &c, std::ostream *os)
{
    *os << c.name;
}

class TopClientAddress : public testing::TestWithParam<AddressCase>
{
};

TEST_P(TopClientAddress, SignatureAndQueryAsTheGatewayExpects)
{
    const AddressCase &c = GetParam();
    // myUrl() appends to the list it is given, and the case itself is const, so it works on a
    // copy.
    Tapi_params params = c.params;
    const QString url = TopClient::myUrl(params, c.credentials, QStringLiteral("http://gw.test"), kNow);

    const QString expectedSign = md5Upper(c.signedText);
    ASSERT_FALSE(params.isEmpty());
    // The signature stands behind the other parameters and is not part of the text it signs.
    EXPECT_EQ(params.last().name, QStringLiteral("sign"));
    EXPECT_EQ(params.last().value, expectedSign);
    EXPECT_EQ(url, QStringLiteral("http://gw.test/router/rest?") + c.queryBeforeSign
                       + QStringLiteral("&sign=") + expectedSign);
}

// System parameters in their fixed order, shared by the cases below. The session is left out
// because it comes before the timestamp and is absent when empty. This must stay below
// kEncodedNow: within one source file such constants are initialised from top to bottom.
const QString kSysQuery = QStringLiteral("&timestamp=") + kEncodedNow
                          + QStringLiteral("&format=xml&app_key=12345&v=2%2E0&sign_method=md5");

// The signed text is the secret, then the names sorted by bytes, each followed directly by its raw
// value, then the secret again: "sec" and app_key 12345 begin with secapp_key12345. The query
// keeps the caller's order and encodes the values. Capitals sort first, so Zed is signed before
// app_key although the query has it after fields. In the last case the secret has a blank on both
// sides: the outermost two are trimmed, while those next to app_key and 2.0 stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, TopClientAddress,
    testing::Values(AddressCase{"EmptySessionIsNeitherSentNorSigned",
                                {{QStringLiteral("method"), QStringLiteral("taobao.user.get")}},
                                {QStringLiteral("12345"), QStringLiteral("sec"), QString()},
                                "secapp_key12345formatxmlmethodtaobao.user.getsign_methodmd5"
                                "timestamp2024-01-02 03:04:05v2.0sec",
                                QStringLiteral("method=taobao%2Euser%2Eget") + kSysQuery},
                    AddressCase{"SessionIsSentAfterTheCallersParameters",
                                {{QStringLiteral("method"), QStringLiteral("m")}},
                                {QStringLiteral("12345"), QStringLiteral("sec"), QStringLiteral("S1")},
                                "secapp_key12345formatxmlmethodmsessionS1sign_methodmd5"
                                "timestamp2024-01-02 03:04:05v2.0sec",
                                QStringLiteral("method=m&session=S1") + kSysQuery},
                    AddressCase{"BlanksChineseHyphenUnderscoreAndFullStop",
                                {{QStringLiteral("q"), QStringLiteral("a b 中-_.")}},
                                {QStringLiteral("12345"), QStringLiteral("sec"), QString()},
                                "secapp_key12345formatxmlq"
                                "a b \xE4\xB8\xAD-_."
                                "sign_methodmd5"
                                "timestamp2024-01-02 03:04:05v2.0sec",
                                QStringLiteral("q=a+b+%E4%B8%AD%2D%5F%2E") + kSysQuery},
                    AddressCase{"UpperCaseNamesSortFirstAndEmptyValuesDropOut",
                                {{QStringLiteral("fields"), QStringLiteral("num_iid")},
                                 {QStringLiteral("empty"), QString()},
                                 {QStringLiteral("Zed"), QStringLiteral("1")}},
                                {QStringLiteral("12345"), QStringLiteral("sec"), QString()},
                                "secZed1app_key12345fieldsnum_iidformatxmlsign_methodmd5"
                                "timestamp2024-01-02 03:04:05v2.0sec",
                                QStringLiteral("fields=num%5Fiid&Zed=1") + kSysQuery},
                    AddressCase{"SignedTextIsTrimmedOfBlanks",
                                {{QStringLiteral("method"), QStringLiteral("m")}},
                                {QStringLiteral("12345"), QStringLiteral(" sec "), QString()},
                                "sec app_key12345formatxmlmethodmsign_methodmd5"
                                "timestamp2024-01-02 03:04:05v2.0 sec",
                                QStringLiteral("method=m") + kSysQuery}),
    [](const testing::TestParamInfo<AddressCase> &info) { return std::string(info.param.name); });

TEST(TopClientUrl, QueryIsCutAtTwoThousandCharactersLosingTheSignature)
{
    Tapi_params params{{QStringLiteral("q"), QString(3000, QLatin1Char('a'))}};
    const QString gateway = QStringLiteral("http://gw.test");
    const QString url =
        TopClient::myUrl(params, {QStringLiteral("k"), QStringLiteral("s"), {}}, gateway, kNow);
    const QString prefix = gateway + QStringLiteral("/router/rest?");
    ASSERT_TRUE(url.startsWith(prefix));
    const QString query = url.mid(prefix.size());
    // The limit counts the characters after the question mark, not the whole address.
    EXPECT_EQ(query.size(), 2000);
    // "q=" takes 2 of the 2000 characters, which leaves room for 1998 of the 3000 letters;
    // whatever follows them is cut off.
    EXPECT_EQ(query, QStringLiteral("q=") + QString(1998, QLatin1Char('a')));
    // The parameter list still carries the signature; only the address lost it.
    EXPECT_EQ(params.last().name, QStringLiteral("sign"));
}

TEST(TopClientUrl, SystemParametersInTheirOrder)
{
    Tapi_params params;
    TopClient::mySysParams(params, {QStringLiteral("K"), QStringLiteral("S"), QStringLiteral("SESS")}, kNow);
    QStringList names;
    for (const Tapi_param &p : params)
        names << p.name + QLatin1Char('=') + p.value;
    // There is no sign entry here, as mySysParams() adds the system parameters alone and myUrl()
    // signs them. The timestamp is still unencoded at this stage.
    EXPECT_EQ(names,
              QStringList({QStringLiteral("session=SESS"), QStringLiteral("timestamp=2024-01-02 03:04:05"),
                           QStringLiteral("format=xml"), QStringLiteral("app_key=K"),
                           QStringLiteral("v=2.0"), QStringLiteral("sign_method=md5")}));
}

// ---------------------------------------------------------------------------------------------
// Helpers without a client

struct VariantCase
{
    const char *name;
    QVariant value;
    const char *type;
    QVariant expected;
};

TEST(TopClientVariant, TypedAndCleanedValues)
{
    const QString x250 = QString(250, QLatin1Char('x'));
    // Text is cut at the maximum and trimmed only if it reaches that length once its apostrophes
    // are gone. In the first case 248 x, 2 blanks and 50 z make 300 characters; the first 250 are
    // the x and both blanks, and trimming leaves 248. The third case has 249 characters, so its
    // final blank survives. A null becomes empty text, false or the integer 0, depending on the
    // type name.
    const VariantCase cases[] = {
        {"300 characters keep the first 250, trimmed",
         QString(QString(248, QLatin1Char('x')) + QStringLiteral("  ") + QString(50, QLatin1Char('z'))),
         "STRING", QString(248, QLatin1Char('x'))},
        {"exactly 250 ending in a blank lose it", QString(249, QLatin1Char('x')) + QLatin1Char(' '),
         "STRING", QString(249, QLatin1Char('x'))},
        {"249 characters are kept whole, blanks too", QString(248, QLatin1Char('x')) + QLatin1Char(' '),
         "string", QString(248, QLatin1Char('x')) + QLatin1Char(' ')},
        {"exactly 250 without blanks are kept", x250, "STRING", x250},
        {"apostrophes are removed", QStringLiteral("it's 'quoted'"), "STRING", QStringLiteral("its quoted")},
        {"apostrophes go before the length is measured",
         QString(QString(249, QLatin1Char('x')) + QStringLiteral("''")), "STRING",
         QString(249, QLatin1Char('x'))},
        {"null text", QVariant(), "STRING", QString()},
        {"null flag", QVariant(), "Boolean", false},
        {"null number", QVariant(), "INTEGER", 0},
        {"null of any other type", QVariant(), "FLOAT", 0},
        {"database null text", QVariant(QMetaType::fromType<QString>()), "STRING", QString()},
        {"other types keep apostrophes", QStringLiteral("it's"), "INTEGER", QStringLiteral("it's")},
        {"non-text values are unchanged", 42, "STRING", 42},
    };
    for (const VariantCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant result = TopClient::myVariant(c.value, QString::fromLatin1(c.type), 250);
        // QVariant compares numbers across types by value, so the type check is what tells an
        // integer 0 from a floating-point one.
        EXPECT_EQ(result.typeId(), c.expected.typeId());
        EXPECT_EQ(result, c.expected) << result.toString().toStdString();
    }
}

TEST(TopClientVariant, ShorterMaximumCutsThere)
{
    // The first four characters are "abc" and a blank, and the blank is then trimmed.
    EXPECT_EQ(TopClient::myVariant(QStringLiteral("abc de"), QStringLiteral("STRING"), 4).toString(),
              QStringLiteral("abc"));
}

TEST(TopClientMask, SessionValueIsReplaced)
{
    // The name has to be exactly session, so sessionx and my_session keep their values. The value
    // ends at the next ampersand or blank, which lets masking work on an address inside a longer
    // error message without swallowing the words behind it.
    const struct
    {
        const char *url;
        const char *expected;
    } cases[] = {
        {"http://gw/router/rest?method=m&session=6102abc&timestamp=1",
         "http://gw/router/rest?method=m&session=******&timestamp=1"},
        {"http://gw/router/rest?session=6102abc", "http://gw/router/rest?session=******"},
        {"http://gw/router/rest?method=m&sessionx=keep&my_session=keep",
         "http://gw/router/rest?method=m&sessionx=keep&my_session=keep"},
        {"Error transferring http://gw/router/rest?session=XYZ - server replied: Bad",
         "Error transferring http://gw/router/rest?session=****** - server replied: Bad"},
        {"http://gw/router/rest?method=m", "http://gw/router/rest?method=m"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(TopClient::maskSession(QString::fromLatin1(c.url)), QString::fromLatin1(c.expected));
    }
}

TEST(TopClientRegExp, FirstCaseSensitiveMatchOrEmpty)
{
    const QString body = QStringLiteral("<a><error_response>1</error_response><error_response>2"
                                        "</error_response></a>");
    // The class [\s\S] also matches line breaks, which a plain dot does not. The lazy *? stops at
    // the first closing tag; a greedy one would return both elements as a single match.
    const QString pattern = QStringLiteral("<error_response>[\\s\\S]*?</error_response>");
    EXPECT_EQ(TopClient::myRunRegExp(body, pattern), QStringLiteral("<error_response>1</error_response>"));
    EXPECT_EQ(TopClient::myRunRegExp(QStringLiteral("<ERROR_RESPONSE>1</ERROR_RESPONSE>"), pattern),
              QString());
    // An unclosed bracket is no valid pattern; the caller gets the same empty text as for no
    // match.
    EXPECT_EQ(TopClient::myRunRegExp(QStringLiteral("abc"), QStringLiteral("(")), QString());
}

TEST(TopClientProxy, ParsedAsTheWindowsSettingIs)
{
    // Both host and port are required. The port may fill ten characters, so 0000003128 still gives
    // 3128, but it must fit in 16 bits, which rules out 70000 because the highest port is 65535.
    const struct
    {
        const char *text;
        bool ok;
        const char *host;
        quint16 port;
    } cases[] = {
        {"127.0.0.1:8080", true, "127.0.0.1", 8080},
        {"proxy.lan:3128", true, "proxy.lan", 3128},
        {"proxy.lan:0000003128", true, "proxy.lan", 3128},
        {"proxy.lan", false, "", 0},
        {":8080", false, "", 0},
        {"proxy.lan:", false, "", 0},
        {"proxy.lan:port", false, "", 0},
        // Per-protocol lists: the ten characters after the colon are not a number.
        {"proxy.lan:8080;https=proxy.lan:8443", false, "", 0},
        {"proxy.lan:70000", false, "", 0},
        {"", false, "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        QString host;
        quint16 port = 0;
        EXPECT_EQ(TopClient::parseProxy(QString::fromLatin1(c.text), host, port), c.ok);
        // Host and port are compared on success only; what parseProxy() leaves in them after a
        // failure is not fixed by this test.
        if (c.ok) {
            EXPECT_EQ(host, QString::fromLatin1(c.host));
            EXPECT_EQ(port, c.port);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Against a fake gateway

const QString kSession = QStringLiteral("6102SESSIONKEY77");
// Like the session above, this consists of letters and digits alone, so URL encoding leaves it
// unchanged and a plain text search finds it inside an address as well.
const QString kSecret = QStringLiteral("SECRETabc123");

class TopClientHttp : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Redirects AppPaths to the temporary folder, so that the Install.ini entries of one test
        // reach neither a real installation nor the next test.
        AppPaths::setProgramDir(m_dir.path());
        ASSERT_TRUE(m_server.start());
        // The time-out of 2000 ms is given directly here; a test that wants the value from
        // Install.ini builds its own client with 0.
        m_client = std::make_unique<TopClient>(m_server.baseUrl(), 2000);
        m_client->setCredentials({QStringLiteral("12345"), kSecret, kSession});
    }
    void TearDown() override
    {
        // The client goes first, so that it holds no open request when the server stops.
        m_client.reset();
        m_server.stop();
        // The directory is a static setting that outlives the fixture; left alone, it would point
        // later tests at a deleted folder.
        AppPaths::setProgramDir({});
    }

    // Runs one request and waits for its end. Reply, error and address land in the fixture's
    // members, where the next call replaces them, so they must be checked before calling again.
    bool call(const Tapi_params &params = {{QStringLiteral("method"), QStringLiteral("taobao.user.get")}})
    {
        return m_client->myXml(params, m_reply, m_error, m_url);
    }

    void expectNoSecrets(const QString &text)
    {
        EXPECT_FALSE(text.contains(kSession)) << text.toStdString();
        EXPECT_FALSE(text.contains(kSecret)) << text.toStdString();
    }

    // Writes an entry of the Http section. The proxy tests do this after SetUp() has built the
    // client and keep that client, so they rely on the proxy entries being read later than its
    // construction.
    void setInstall(const QString &key, const QString &value)
    {
        IniFile(AppPaths::installIni()).writeString(QStringLiteral("Http"), key, value);
    }

    // Declared first and therefore destroyed last, so the folder is still there while the other
    // members are taken down.
    QTemporaryDir m_dir;
    FakeHttpServer m_server;
    std::unique_ptr<TopClient> m_client;
    QString m_reply;
    QString m_error;
    QString m_url;
};

const QString kPath = QStringLiteral("/router/rest");

Reply xmlReply(const QByteArray &body, int status = 200)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

TEST_F(TopClientHttp, NormalReplyGivesTheBody)
{
    const QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                            "<user_get_response><user><nick>小店</nick></user></user_get_response>";
    m_server.addRoute(kPath, xmlReply(body));
    EXPECT_TRUE(call());
    EXPECT_EQ(m_error, QString());
    EXPECT_EQ(m_reply, QString::fromUtf8(body));
    // Only the start is compared, because the rest of the address holds the current time and a
    // signature that depends on it.
    EXPECT_TRUE(
        m_url.startsWith(m_server.baseUrl() + QStringLiteral("/router/rest?method=taobao%2Euser%2Eget&")));
    EXPECT_FALSE(m_client->isBusy());
}

TEST_F(TopClientHttp, ServerReceivesTheParametersAndAVerifiableSignature)
{
    m_server.addRoute(kPath, xmlReply("<ok/>"));
    // The values mix Chinese, a blank, a hyphen, an underscore, a full stop and a comma, to show
    // that encoding survives the way to the server. The empty one must not be sent at all.
    const Tapi_params params{{QStringLiteral("method"), QStringLiteral("taobao.items.onsale.get")},
                             {QStringLiteral("q"), QStringLiteral("夏装 T恤-新款_2024.")},
                             {QStringLiteral("fields"), QStringLiteral("num_iid,title")},
                             {QStringLiteral("skipped"), QString()}};
    ASSERT_TRUE(call(params)) << m_error.toStdString();
    ASSERT_EQ(m_server.requests().size(), 1);
    const FakeHttpServer::Request request = m_server.requests().first();
    EXPECT_EQ(request.method, QByteArray("GET"));
    EXPECT_EQ(request.path, kPath);

    QList<QPair<QString, QString>> items = request.query.queryItems(QUrl::FullyDecoded);
    auto value = [&items](const QString &name) {
        for (const auto &item : items) {
            if (item.first == name)
                return item.second;
        }
        // A marker that no parameter has as its value, so that an absent parameter can be told
        // from one sent empty.
        return QStringLiteral("<missing>");
    };
    EXPECT_EQ(value(QStringLiteral("method")), QStringLiteral("taobao.items.onsale.get"));
    EXPECT_EQ(value(QStringLiteral("q")), QStringLiteral("夏装 T恤-新款_2024."));
    EXPECT_EQ(value(QStringLiteral("fields")), QStringLiteral("num_iid,title"));
    EXPECT_EQ(value(QStringLiteral("session")), kSession);
    EXPECT_EQ(value(QStringLiteral("app_key")), QStringLiteral("12345"));
    EXPECT_EQ(value(QStringLiteral("format")), QStringLiteral("xml"));
    EXPECT_EQ(value(QStringLiteral("v")), QStringLiteral("2.0"));
    EXPECT_EQ(value(QStringLiteral("sign_method")), QStringLiteral("md5"));
    EXPECT_EQ(value(QStringLiteral("skipped")), QStringLiteral("<missing>"));
    const QDateTime sent =
        QDateTime::fromString(value(QStringLiteral("timestamp")), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(sent.isValid());
    // This call signs with the real clock and not with kNow, so a minute of slack is allowed.
    EXPECT_LE(qAbs(sent.secsTo(QDateTime::currentDateTime())), 60);

    // The gateway's side of the check: everything but sign, sorted by name bytes.
    QString received;
    for (const auto &item : items) {
        if (item.first == QLatin1String("sign"))
            received = item.second;
    }
    // The signature has to leave the list before the rest is sorted and joined, since it was not
    // part of its own input.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](const auto &item) { return item.first == QLatin1String("sign"); }),
                items.end());
    // For this request the order is app_key, fields, format, method, q, session, sign_method,
    // timestamp, v. Comparing UTF-8 bytes keeps it independent of the locale.
    std::sort(items.begin(), items.end(),
              [](const auto &a, const auto &b) { return a.first.toUtf8() < b.first.toUtf8(); });
    QByteArray text = kSecret.toUtf8();
    for (const auto &item : items)
        text += item.first.toUtf8() + item.second.toUtf8();
    text += kSecret.toUtf8();
    EXPECT_EQ(received, md5Upper(text));
}

TEST_F(TopClientHttp, ErrorRepliesInThePlatformsWording)
{
    // An error_response anywhere in the body makes the call fail, but the four fields are read
    // from the children of the root. With rsp as the root they lie one level too deep, so the
    // message has its fixed wording with empty values. Apostrophes are taken out of the message,
    // so '123' becomes 123.
    const struct
    {
        const char *name;
        QByteArray body;
        QString expected;
    } cases[] = {
        {"without sub code",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?><error_response><code>27</code>"
         "<msg>Invalid session</msg></error_response>",
         QStringLiteral("code:27; msg:Invalid session; sub_code=; sub_msg=")},
        {"with sub code",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?><error_response><code>15</code><msg>Remote service "
         "error</msg>"
         "<sub_code>isv.item-not-exist</sub_code><sub_msg>宝贝'123'不存在</sub_msg></error_response>",
         QStringLiteral(
             "code:15; msg:Remote service error; sub_code=isv.item-not-exist; sub_msg=宝贝123不存在")},
        {"error inside a bigger document reads the root's children",
         "<rsp><error_response><code>7</code></error_response></rsp>",
         QStringLiteral("code:; msg:; sub_code=; sub_msg=")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_server.enqueue(kPath, xmlReply(c.body));
        EXPECT_FALSE(call());
        EXPECT_EQ(m_error, c.expected);
        // Unlike after a transport failure, the caller still gets the body, apostrophes included.
        EXPECT_EQ(m_reply, QString::fromUtf8(c.body));
    }
}

TEST_F(TopClientHttp, TransportFailuresAreReportedWithoutSecrets)
{
    // Written before the new client is built. The 300 appears again in the expected time-out
    // message, which shows that the value came from the file.
    setInstall(QStringLiteral("timeout_ms"), QStringLiteral("300"));
    m_client = std::make_unique<TopClient>(m_server.baseUrl(), 0); // time-out from Install.ini
    m_client->setCredentials({QStringLiteral("12345"), kSecret, kSession});

    Reply status500 = xmlReply("<html>boom</html>", 500);
    Reply dropped;
    dropped.dropConnection = true;
    Reply truncated = xmlReply("<user_get_response><user>");
    truncated.brokenBody = true;
    Reply silent;
    silent.neverAnswer = true;
    // The msg element is never closed: the text is recognised as an error reply, but parsing it as
    // XML fails.
    Reply brokenXml = xmlReply("<error_response><code>27</code><msg>Invalid</error_response>");
    const struct
    {
        const char *name;
        Reply reply;
        const char *mustContain;
    } cases[] = {
        {"HTTP 500", status500, "500"},
        {"dropped connection", dropped, ""},
        {"truncated body", truncated, ""},
        {"no answer", silent, "请求超时(300毫秒)"},
        {"unreadable error reply", brokenXml, "XML"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_server.enqueue(kPath, c.reply);
        EXPECT_FALSE(call());
        EXPECT_FALSE(m_error.isEmpty());
        EXPECT_TRUE(m_error.contains(QString::fromUtf8(c.mustContain))) << m_error.toStdString();
        // No part of a body gets through, not even the page sent with status 500 or the beginning
        // of the truncated reply.
        EXPECT_EQ(m_reply, QString());
        expectNoSecrets(m_error);
        EXPECT_FALSE(m_client->isBusy());
    }
    // The address itself is returned unmasked for the caller, which masks it for display.
    EXPECT_TRUE(m_url.contains(QStringLiteral("session=") + kSession));
}

// A change the gateway may already have carried out is never sent a second time: not when the
// kept-alive connection drops after the request arrived, not after a time-out. The caller learns
// that the outcome is unknown.
TEST_F(TopClientHttp, AnAtMostOnceRequestReachesTheGatewayOnceWhateverHappensToTheConnection)
{
    m_server.setKeepAlive(true);
    m_client = std::make_unique<TopClient>(m_server.baseUrl(), 300);
    m_client->setCredentials({QStringLiteral("12345"), kSecret, kSession});
    // HTTP lets a client repeat a GET by itself when a reused connection drops. This setting must
    // rule that out, so the test counts what reached the server and does not rely on the return
    // value alone.
    m_client->setDelivery(TopClient::Delivery::AtMostOnce);
    m_server.addRoute(kPath, xmlReply("<item_update_response><item/></item_update_response>"));

    // A first call leaves a kept-alive connection behind, which the next one reuses.
    ASSERT_TRUE(call()) << m_error.toStdString();
    EXPECT_EQ(m_server.requestCount(kPath), 1);

    Reply dropped;
    dropped.dropConnection = true;
    Reply silent;
    silent.neverAnswer = true;
    const struct
    {
        const char *name;
        Reply reply;
    } cases[] = {{"dropped after the request arrived", dropped}, {"no answer within the time-out", silent}};
    // Starts at 1 for the successful call above that opened the connection.
    int sent = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A queued reply is used up by one request; afterwards the route added above answers
        // again, which the last call of this test depends on.
        m_server.enqueue(kPath, c.reply);
        EXPECT_FALSE(call());
        ++sent;
        // Give a resend every chance to arrive before counting.
        QTest::qWait(300);
        // Exactly one more request per call: 2 after the dropped connection, 3 after the time-out.
        EXPECT_EQ(m_server.requestCount(kPath), sent);
        EXPECT_TRUE(m_error.contains(QStringLiteral("结果未知"))) << m_error.toStdString();
        expectNoSecrets(m_error);
    }

    // The parameters still travel in the address of a GET.
    ASSERT_TRUE(call()) << m_error.toStdString();
    const FakeHttpServer::Request last = m_server.requests().constLast();
    EXPECT_EQ(last.method, QByteArray("GET"));
    EXPECT_EQ(last.query.queryItemValue(QStringLiteral("method")), QStringLiteral("taobao.user.get"));
}

TEST_F(TopClientHttp, AbortEndsTheWaitingCallAndASecondCallIsRefused)
{
    Reply silent;
    silent.neverAnswer = true;
    m_server.addRoute(kPath, silent);

    // Starts as true, so the test also fails if the timer's code never ran.
    bool nestedResult = true;
    QString nestedError;
    // Stop once the server holds the waiting request: an abort before it arrived would leave it
    // in flight to take the reply queued for the next call.
    QTimer poll;
    poll.setInterval(10);
    // The waiting call keeps processing events, so this runs in the middle of it. The client is
    // the context object, which ends the connection should the client be destroyed first.
    QObject::connect(&poll, &QTimer::timeout, m_client.get(), [&] {
        if (m_server.requests().isEmpty())
            return;
        // Stopped before the nested call, so that a further tick cannot start the same steps
        // again.
        poll.stop();
        // Separate outputs for the nested call: the fixture's members belong to the call that is
        // still waiting.
        QString reply, url;
        nestedResult =
            m_client->myXml({{QStringLiteral("method"), QStringLiteral("m2")}}, reply, nestedError, url);
        // Comes after the nested attempt, because the refusal can be shown only while the first
        // call is still in progress.
        m_client->abort();
    });
    poll.start();
    EXPECT_FALSE(call());
    EXPECT_FALSE(nestedResult);
    EXPECT_FALSE(nestedError.isEmpty());
    expectNoSecrets(nestedError);
    EXPECT_TRUE(m_error.contains(QStringLiteral("中止"))) << m_error.toStdString();
    EXPECT_FALSE(m_client->isBusy());

    // The client is usable again afterwards.
    m_server.enqueue(kPath, xmlReply("<ok/>"));
    EXPECT_TRUE(call()) << m_error.toStdString();
    EXPECT_EQ(m_reply, QStringLiteral("<ok/>"));
}

TEST_F(TopClientHttp, ClientDestroyedWhileWaitingEndsTheCall)
{
    Reply silent;
    silent.neverAnswer = true;
    m_server.addRoute(kPath, silent);
    // Gives up ownership, because the timer deletes the client; otherwise the unique_ptr would
    // delete it a second time. TearDown() then finds an empty pointer and has nothing to do.
    TopClient *client = m_client.release();
    QTimer::singleShot(100, client, [client] { delete client; });
    // The client is destroyed while this call is on the stack, so after the wait myXml() may no
    // longer touch its own members. The three outputs belong to the fixture and stay valid.
    EXPECT_FALSE(client->myXml({{QStringLiteral("method"), QStringLiteral("m")}}, m_reply, m_error, m_url));
    EXPECT_FALSE(m_error.isEmpty());
    EXPECT_EQ(m_reply, QString());
}

TEST_F(TopClientHttp, EnabledProxyCarriesTheRequest)
{
    setInstall(QStringLiteral("proxy_enable"), QStringLiteral("1"));
    // The fake server plays the proxy, so a request that takes the proxy shows up in its list.
    setInstall(QStringLiteral("proxy_server"), QStringLiteral("127.0.0.1:%1").arg(m_server.port()));
    m_server.addRoute(kPath, xmlReply("<ok/>"));
    // Plain http is allowed to this machine only; another loopback address still shows that the
    // request took the proxy.
    m_client->setGateway(QStringLiteral("http://127.0.0.2:9"));
    ASSERT_TRUE(call()) << m_error.toStdString();
    ASSERT_EQ(m_server.requests().size(), 1);
    // A proxy receives the full address in the request, so the host meant for the gateway can be
    // read here although the connection went to 127.0.0.1.
    EXPECT_EQ(m_server.requests().first().url.host(), QStringLiteral("127.0.0.2"));
}

// The request's address carries the shop's session key: over plain http to another machine it
// would cross the network (here: reach the proxy) in the clear.
TEST_F(TopClientHttp, APlainHttpGatewayOffThisMachineGetsNothing)
{
    // With the fake server as proxy, a request that did leave the client would be recorded,
    // whatever host it was meant for.
    setInstall(QStringLiteral("proxy_enable"), QStringLiteral("1"));
    setInstall(QStringLiteral("proxy_server"), QStringLiteral("127.0.0.1:%1").arg(m_server.port()));
    m_server.addRoute(kPath, xmlReply("<ok/>"));
    // Besides the ordinary case, the list has a scheme in capitals, a host that merely begins with
    // localhost, and a scheme that is neither http nor https.
    for (const char *gateway : {"http://gw.api.taobao.com", "HTTP://gw.example.invalid", "http://localhost.example",
                                "ftp://gw.example.invalid"}) {
        SCOPED_TRACE(gateway);
        m_client->setGateway(QString::fromLatin1(gateway));
        EXPECT_FALSE(call());
        EXPECT_TRUE(m_error.contains(QStringLiteral("https://"))) << m_error.toStdString();
        expectNoSecrets(m_error);
    }
    // Checked once after the loop, so it covers all four addresses.
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(TopClientHttp, ProxyOffUsesTheEnvironmentButNeverForThisMachine)
{
    const QByteArray saved = qgetenv("http_proxy");
    // Nothing is expected to listen on port 1, so a call that followed this variable would fail.
    qputenv("http_proxy", "http://127.0.0.1:1");
    m_server.addRoute(kPath, xmlReply("<ok/>"));
    const bool ok = call();
    // The environment belongs to the whole process, so it is restored before the result is
    // checked. A null value means the variable was not set, which differs from set but empty, and
    // so it is removed again.
    if (saved.isNull())
        qunsetenv("http_proxy");
    else
        qputenv("http_proxy", saved);
    EXPECT_TRUE(ok) << m_error.toStdString();
    EXPECT_EQ(m_server.requestCount(kPath), 1);
}

} // namespace
