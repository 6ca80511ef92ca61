/*
 * Checks the fake HTTP server over real loopback connections: routing, queued and computed
 * replies, the request log, and the ways a reply can be late, cut short or missing. Most tests
 * start a server, register replies, build a request with requestTo() and pass the client's reply
 * to await(), which turns it into an Outcome that can be compared. Server and client share one
 * thread, so nothing moves unless waitUntil() runs the event loop. Each test has its own server,
 * and so its own port, routes and log.
 */
#include "FakeHttpServer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using Reply = FakeHttpServer::Reply;

// Runs the event loop until done() holds or guardMs pass; the server and the client share
// this thread, so nothing may simply sleep.
bool waitUntil(const std::function<bool()> &done, int guardMs = 10000)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    // The condition is polled every 5 ms rather than tied to one signal, so any state of the
    // client or the server can be waited for.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start();
    guard.start(guardMs);
    loop.exec();
    // Asked once more after the loop, because the loop also ends when the guard fires; the result
    // then tells a met condition from a timeout.
    return done();
}

// What is left of a finished request, copied out of the reply so that tests can compare it after
// the reply is gone. The defaults stand for things that did not arrive: status 0 and an announced
// length of -1.
struct Outcome
{
    bool finished = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;  // 0 when no HTTP status line came back
    QByteArray body;
    QByteArray contentType;
    qint64 announcedLength = -1;
    QUrl finalUrl;
    QNetworkReply *reply = nullptr;  // only for raw headers; deleted with the next event loop
};

Outcome collect(QNetworkReply *reply)
{
    Outcome out;
    // Noted before the abort below, which itself finishes the reply; otherwise a request that ran
    // into the guard would look answered.
    out.finished = reply->isFinished();
    if (!out.finished)
        reply->abort();
    out.error = reply->error();
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A reply that was aborted may already be closed, and reading a closed device only gives a
    // warning.
    if (reply->isOpen())
        out.body = reply->readAll();
    out.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    out.announcedLength = length.isValid() ? length.toLongLong() : -1;
    out.finalUrl = reply->url();
    out.reply = reply;
    // Deletion waits for the event loop, so out.reply can be read until the next wait and must not
    // be touched after it.
    reply->deleteLater();
    return out;
}

// Uses EXPECT because ASSERT cannot return from a function that yields a value. After a timeout
// the test goes on with an Outcome whose finished is false, which is why several tests assert that
// flag first.
Outcome await(QNetworkReply *reply)
{
    EXPECT_TRUE(waitUntil([reply] { return reply->isFinished(); }))
            << "no answer for " << reply->url().toString().toStdString();
    return collect(reply);
}

std::unique_ptr<QNetworkAccessManager> makeClient()
{
    auto nam = std::make_unique<QNetworkAccessManager>();
    // An http_proxy in the environment must not swallow loopback traffic.
    nam->setProxy(QNetworkProxy::NoProxy);
    return nam;
}

QNetworkRequest requestTo(const FakeHttpServer &server, const QByteArray &encodedPathAndQuery)
{
    // Strict mode keeps the bytes exactly as written, so '+' and %XX reach the server untouched.
    const QUrl url = QUrl::fromEncoded(server.baseUrl().toLatin1() + encodedPathAndQuery, QUrl::StrictMode);
    EXPECT_TRUE(url.isValid()) << encodedPathAndQuery.constData();
    return QNetworkRequest(url);
}

// Leaves the content type at the server's default, which the routing test expects to be
// text/xml;charset=UTF-8.
Reply xml(const QByteArray &body, int status = 200)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

std::function<bool(const QUrlQuery &)> methodIs(const QString &method)
{
    // The method name is captured by value, since the matcher is kept by the server and runs long
    // after this call has returned.
    return [method](const QUrlQuery &q) { return q.queryItemValue("method") == method; };
}

} // namespace

// Two servers run at once to show that neither relies on a fixed port. After stop() the same
// request is refused, and the count for /ping stays 1: the log outlives the stop, and the refused
// request never reached it.
TEST(FakeHttpServer, ListensOnItsOwnLoopbackPortUntilStopped)
{
    FakeHttpServer first;
    FakeHttpServer second;
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(second.start());
    EXPECT_NE(first.port(), 0);
    EXPECT_NE(first.port(), second.port());
    EXPECT_EQ(first.baseUrl(), QStringLiteral("http://127.0.0.1:%1").arg(first.port()));

    first.addRoute("/ping", xml("<pong/>"));
    auto nam = makeClient();
    const QNetworkRequest ping = requestTo(first, "/ping");
    EXPECT_EQ(await(nam->get(ping)).body, "<pong/>");

    first.stop();
    const Outcome afterStop = await(nam->get(ping));
    EXPECT_EQ(afterStop.error, QNetworkReply::ConnectionRefusedError);
    EXPECT_EQ(first.requestCount("/ping"), 1);
}

TEST(FakeHttpServer, RoutesByPathThenFirstMatchingQuery)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    server.addRoute("/router/rest", methodIs("taobao.trades.sold.get"), xml("<trades/>"));
    server.addRoute("/router/rest",
                    [](const QUrlQuery &q) { return q.queryItemValue("method").startsWith("taobao."); },
                    xml("<taobao/>"));
    server.addRoute("/router/rest", methodIs("taobao.item.get"), xml("<item/>"));  // shadowed
    server.addRoute("/router/rest", xml("<fallback/>", 500));
    server.addRoute("/router/rest", xml("<never/>"));  // shadowed by the fallback
    server.addRoute("/other", xml("<other/>"));
    server.addRoute("/picky", methodIs("taobao.shop.get"), xml("<shop/>"));

    struct Case
    {
        QByteArray target;
        int status;
        QByteArray body;  // for 404 only a fragment the body must contain
    };
    const Case cases[] = {
        {"/router/rest?method=taobao.trades.sold.get", 200, "<trades/>"},
        {"/router/rest?method=taobao.item.get&fields=num_iid", 200, "<taobao/>"},
        {"/router/rest?method=alipay.user.get", 500, "<fallback/>"},
        {"/router/rest", 500, "<fallback/>"},
        {"/other?method=taobao.trades.sold.get", 200, "<other/>"},
        {"/picky?method=taobao.shop.get", 200, "<shop/>"},
        {"/picky?method=taobao.item.get", 404, "/picky"},
        {"/router/rest/extra", 404, "/router/rest/extra"},
        {"/nowhere?method=taobao.trades.sold.get", 404, "/nowhere"},
    };

    auto nam = makeClient();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target.constData());
        const Outcome out = await(nam->get(requestTo(server, c.target)));
        ASSERT_TRUE(out.finished);
        EXPECT_EQ(out.status, c.status);
        // The 404 page is the server's own text, so only the path it names is checked, not the
        // whole body.
        if (c.status == 404) {
            EXPECT_EQ(out.error, QNetworkReply::ContentNotFoundError);
            EXPECT_TRUE(out.body.contains(c.body)) << out.body.constData();
        } else {
            EXPECT_EQ(out.body, c.body);
            EXPECT_EQ(out.contentType, "text/xml;charset=UTF-8");
        }
    }
    // Requests that matched no route are logged too: nine cases, nine requests, three of them
    // answered with 404.
    EXPECT_EQ(server.requestCount(), int(std::size(cases)));
}

// Each path has a queue of its own: the request for /once between the two queued replies of
// /router/rest does not use one up. When a queue is empty the route answers, as often as it is
// asked; /once has no route, so its second request ends in 404.
TEST(FakeHttpServer, QueuedRepliesAreUsedOnceInOrderBeforeRoutes)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    server.addRoute("/router/rest", xml("<route/>"));
    server.enqueue("/router/rest", xml("<first/>"));
    server.enqueue("/router/rest", xml("<second/>", 503));
    server.enqueue("/once", xml("<once/>"));

    const struct
    {
        QByteArray target;
        int status;
        QByteArray body;
    } expected[] = {
        {"/router/rest", 200, "<first/>"},
        {"/once", 200, "<once/>"},
        {"/router/rest", 503, "<second/>"},
        {"/router/rest", 200, "<route/>"},
        {"/router/rest", 200, "<route/>"},
        {"/once", 404, {}},
    };

    auto nam = makeClient();
    for (const auto &step : expected) {
        SCOPED_TRACE(step.target.constData());
        const Outcome out = await(nam->get(requestTo(server, step.target)));
        EXPECT_EQ(out.status, step.status);
        // An empty body in the table means that the body is not compared, as for the 404 text.
        if (!step.body.isEmpty()) {
            EXPECT_EQ(out.body, step.body);
        }
    }
}

TEST(FakeHttpServer, HandlerComputesEachReplyFromItsRequest)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    constexpr int lastPage = 3;
    // The lambda needs no capture for lastPage, because it only uses the value of a constant
    // expression.
    server.addRoute("/router/rest", [](const FakeHttpServer::Request &request) {
        bool ok = false;
        const int page = request.query.queryItemValue("page_no").toInt(&ok);
        // A request without page_no gives an empty string, which toInt() rejects; the request
        // after the loop relies on this to get its 400.
        if (!ok)
            return xml("<error_response><code>40</code></error_response>", 400);
        return xml("<trades_sold_get_response><page>" + QByteArray::number(page) + "</page><has_next>"
                   + (page < lastPage ? "true" : "false") + "</has_next></trades_sold_get_response>");
    });

    auto nam = makeClient();
    QList<QByteArray> bodies;
    // Pages through the replies as a client would. Pages 1 and 2 say has_next true and page 3 says
    // false, so the loop stops after three; the limit of 10 only keeps a wrong has_next from
    // looping on.
    for (int page = 1; page <= 10; ++page) {
        const Outcome out = await(nam->get(
                requestTo(server, "/router/rest?method=taobao.trades.sold.get&page_no=" + QByteArray::number(page))));
        ASSERT_EQ(out.status, 200);
        bodies.append(out.body);
        if (out.body.contains("<has_next>false</has_next>"))
            break;
    }
    ASSERT_EQ(bodies.size(), lastPage);
    for (int i = 0; i < lastPage; ++i)
        EXPECT_TRUE(bodies.at(i).contains("<page>" + QByteArray::number(i + 1) + "</page>")) << bodies.at(i).constData();

    const Outcome missing = await(nam->get(requestTo(server, "/router/rest?method=taobao.trades.sold.get")));
    EXPECT_EQ(missing.status, 400);
    // Three pages and the request without a page number make four.
    EXPECT_EQ(server.requestCount("/router/rest"), lastPage + 1);
}

// Sends every awkward encoding in one query and checks that the log gives the decoded values back.
// A plus sign means a space while %2B means a plus, so the two must be told apart before
// percent-decoding: 1%2B1 has to arrive as 1+1, and a+b+ as "a b " with its trailing space.
TEST(FakeHttpServer, LogKeepsRequestsInArrivalOrderWithDecodedQueries)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    const QString summerDress = QString::fromUtf8("夏季 连衣裙");
    server.addRoute("/router/rest",
                    [&](const QUrlQuery &q) { return q.queryItemValue("q", QUrl::FullyDecoded) == summerDress; },
                    xml("<hit/>"));
    server.addRoute("/router/rest", xml("<miss/>"));
    server.addRoute("/upload", xml("<ok/>"));

    const struct
    {
        QByteArray encoded;
        QString decoded;
    } values[] = {
        {"%E5%A4%8F%E5%AD%A3+%E8%BF%9E%E8%A1%A3%E8%A3%99", summerDress},
        {"%E4%B8%AD%E6%96%87", QString::fromUtf8("中文")},
        {"1%2B1", "1+1"},
        {"a+b+", "a b "},
        {"a%3Db%26c%3D", "a=b&c="},
        {"100%25", "100%"},
        {"2024-05-01+08%3A00%3A00", "2024-05-01 08:00:00"},
        {"", ""},
    };
    QByteArray query = "?method=taobao.items.onsale.get";
    for (qsizetype i = 0; i < std::ssize(values); ++i)
        query += "&k" + QByteArray::number(i) + '=' + values[i].encoded;
    // Repeats the first value under the name the matcher looks at, so <hit/> also proves that
    // matchers see decoded text.
    query += "&q=" + values[0].encoded;

    auto nam = makeClient();
    QNetworkRequest get = requestTo(server, "/router/rest" + query);
    get.setRawHeader("X-Trace-Id", "t-42");
    EXPECT_EQ(await(nam->get(get)).body, "<hit/>");

    QNetworkRequest post = requestTo(server, "/upload");
    post.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    const QByteArray form = "title=%E4%B8%AD&num=2";
    // The GET has been awaited before the POST is sent, which fixes their order in the log.
    EXPECT_EQ(await(nam->post(post, form)).body, "<ok/>");

    const QList<FakeHttpServer::Request> log = server.requests();
    ASSERT_EQ(log.size(), 2);

    const FakeHttpServer::Request &first = log.at(0);
    EXPECT_EQ(first.method, "GET");
    EXPECT_EQ(first.path, "/router/rest");
    EXPECT_EQ(first.url.port(), server.port());
    // The header was sent as X-Trace-Id; the log stores names in lower case, so lookups must use
    // that form.
    EXPECT_EQ(first.headers.value("x-trace-id"), "t-42");
    EXPECT_TRUE(first.body.isEmpty());
    EXPECT_EQ(first.query.queryItemValue("method"), "taobao.items.onsale.get");
    for (qsizetype i = 0; i < std::ssize(values); ++i) {
        const QString key = QStringLiteral("k%1").arg(i);
        SCOPED_TRACE(values[i].encoded.constData());
        // Tells a key with an empty value, as the last entry has, from a key that is missing; both
        // would read as an empty string.
        EXPECT_TRUE(first.query.hasQueryItem(key));
        // Fully decoded, because the default form of QUrlQuery can leave some sequences, such as
        // %25, encoded.
        EXPECT_EQ(first.query.queryItemValue(key, QUrl::FullyDecoded), values[i].decoded);
    }

    const FakeHttpServer::Request &second = log.at(1);
    EXPECT_EQ(second.method, "POST");
    EXPECT_EQ(second.path, "/upload");
    // The body is logged as the raw bytes sent, still percent-encoded: 21 of them here, which is
    // also the logged content-length.
    EXPECT_EQ(second.body, form);
    EXPECT_EQ(second.headers.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(second.headers.value("content-length"), QByteArray::number(form.size()));

    EXPECT_EQ(server.requestCount(), 2);
    EXPECT_EQ(server.requestCount("/upload"), 1);
    EXPECT_EQ(server.requestCount("/nowhere"), 0);
    // Counts and the list of requests are emptied together.
    server.clearLog();
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(server.requests().isEmpty());
}

// The slow request goes out first and must still finish last, which shows that the delay holds
// back one reply and not the server's thread.
TEST(FakeHttpServer, DelayedReplyLetsOtherRequestsThrough)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    constexpr int delayMs = 400;
    Reply slow = xml("<slow/>");
    slow.delayMs = delayMs;
    server.addRoute("/slow", slow);
    server.addRoute("/fast", xml("<fast/>"));

    auto nam = makeClient();
    QStringList finishedOrder;
    qint64 slowElapsed = -1;
    QElapsedTimer clock;
    // Started before the request is sent, so the measured time includes the full 400 ms delay.
    clock.start();
    QNetworkReply *slowReply = nam->get(requestTo(server, "/slow"));
    QObject::connect(slowReply, &QNetworkReply::finished, [&] {
        slowElapsed = clock.elapsed();
        finishedOrder << "slow";
    });
    QNetworkReply *fastReply = nam->get(requestTo(server, "/fast"));
    QObject::connect(fastReply, &QNetworkReply::finished, [&] { finishedOrder << "fast"; });

    ASSERT_TRUE(waitUntil([&] { return slowReply->isFinished() && fastReply->isFinished(); }));
    const Outcome slowOut = collect(slowReply);
    const Outcome fastOut = collect(fastReply);
    EXPECT_EQ(slowOut.body, "<slow/>");
    EXPECT_EQ(fastOut.body, "<fast/>");
    EXPECT_EQ(finishedOrder, QStringList({"fast", "slow"}));
    EXPECT_GE(slowElapsed, delayMs);
}

// How the client notices a cut body is left open: it may report an error, or deliver fewer bytes
// than the header announced. What does arrive must be a true beginning of the body.
TEST(FakeHttpServer, BrokenBodyIsNeverDeliveredAsComplete)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    const QByteArray body = "<trades_sold_get_response><total_results>3</total_results><trades>";
    Reply broken = xml(body);
    broken.brokenBody = true;
    server.addRoute("/router/rest", broken);

    auto nam = makeClient();
    const Outcome out = await(nam->get(requestTo(server, "/router/rest")));
    ASSERT_TRUE(out.finished);
    EXPECT_TRUE(body.startsWith(out.body)) << out.body.constData();
    // Without a length header announcedLength is -1, so this is false and the client must have
    // reported an error.
    const bool shortBody = out.announcedLength > out.body.size();
    EXPECT_TRUE(out.error != QNetworkReply::NoError || shortBody)
            << "error " << out.error << ", " << out.body.size() << " of " << out.announcedLength << " bytes";
}

TEST(FakeHttpServer, DroppedConnectionIsANetworkError)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    Reply drop;
    drop.dropConnection = true;
    server.addRoute("/router/rest", drop);

    auto nam = makeClient();
    const Outcome out = await(nam->get(requestTo(server, "/router/rest?method=taobao.item.get")));
    ASSERT_TRUE(out.finished);
    // Which error appears depends on when the client notices the closed connection, so three are
    // accepted.
    EXPECT_TRUE(out.error == QNetworkReply::RemoteHostClosedError
                || out.error == QNetworkReply::ConnectionRefusedError
                || out.error == QNetworkReply::UnknownNetworkError)
            << "error " << out.error;
    EXPECT_EQ(out.status, 0);
    EXPECT_TRUE(out.body.isEmpty());
    // The client may retry a connection that died before any reply; each attempt is logged.
    EXPECT_GE(server.requestCount("/router/rest"), 1);
}

TEST(FakeHttpServer, SilentPeerEndsInClientTransferTimeout)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    Reply silent;
    silent.neverAnswer = true;
    server.addRoute("/router/rest", silent);

    auto nam = makeClient();
    QNetworkRequest request = requestTo(server, "/router/rest");
    // Far below the 10 s guard of await(), so it is the client's own timeout that ends the request
    // and not the abort in collect().
    request.setTransferTimeout(300);
    const Outcome out = await(nam->get(request));
    ASSERT_TRUE(out.finished);
    EXPECT_TRUE(out.error == QNetworkReply::OperationCanceledError || out.error == QNetworkReply::TimeoutError)
            << "error " << out.error;
    EXPECT_EQ(out.status, 0);
    // The request is logged although it was never answered.
    EXPECT_EQ(server.requestCount("/router/rest"), 1);
}

// Goes through both ways a server can end, stop() and its destructor. A raw socket takes the
// client's place, so that the state of the connection and any stray byte can be seen directly.
TEST(FakeHttpServer, StopAndDestructionCloseSilentConnections)
{
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "stopped");
        auto server = std::make_unique<FakeHttpServer>();
        ASSERT_TRUE(server->start());
        Reply silent;
        silent.neverAnswer = true;
        server->addRoute("/hang", silent);

        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server->port());
        // Qt buffers what is written before the connection is up. The empty line at the end
        // completes the request, so the server can log it.
        socket.write("GET /hang HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        ASSERT_TRUE(waitUntil([&] { return server->requestCount("/hang") == 1; }));

        // Still open and silent a while later...
        EXPECT_FALSE(waitUntil(
                [&] { return socket.state() != QAbstractSocket::ConnectedState || socket.bytesAvailable() > 0; },
                200));

        // ...until the server goes away.
        if (destroy)
            server.reset();
        else
            server->stop();
        EXPECT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
        // The connection must simply close; a late reply sent while stopping would show up here.
        EXPECT_TRUE(socket.readAll().isEmpty());
    }
}

TEST(FakeHttpServer, RedirectHeadersPassThrough)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    Reply moved;
    moved.status = 302;
    moved.contentType.clear();
    moved.headers = {{"Location", "/new?page_no=2"}, {"X-Seller-Nick", "zu-shop"}};
    server.addRoute("/old", moved);
    server.addRoute("/new", xml("<new/>"));

    auto nam = makeClient();
    // Asks for /old twice: first with redirects left to the caller, to see the 302 and its
    // headers, then with the client following them.
    QNetworkRequest manual = requestTo(server, "/old");
    manual.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const Outcome seen = await(nam->get(manual));
    EXPECT_EQ(seen.status, 302);
    // Raw headers are read here because the reply is deleted once the next await() runs the event
    // loop.
    EXPECT_EQ(seen.reply->rawHeader("Location"), "/new?page_no=2");
    EXPECT_EQ(seen.reply->rawHeader("X-Seller-Nick"), "zu-shop");
    EXPECT_EQ(server.requestCount("/new"), 0);

    QNetworkRequest followed = requestTo(server, "/old");
    followed.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    const Outcome landed = await(nam->get(followed));
    EXPECT_EQ(landed.status, 200);
    EXPECT_EQ(landed.body, "<new/>");
    // The relative Location was resolved against the server's address, and its query came along,
    // as the log shows below.
    EXPECT_EQ(landed.finalUrl.path(), "/new");
    ASSERT_EQ(server.requestCount("/new"), 1);
    EXPECT_EQ(server.requests().last().query.queryItemValue("page_no"), "2");
}
