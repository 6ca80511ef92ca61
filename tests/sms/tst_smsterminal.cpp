/*
 * Checks how SmsTerminal treats the rows of the outbox, on either database backend. A test queues
 * rows, scripts the gateway's replies, calls SendPending() and then compares the number of
 * requests, the rows left behind, the log table and the red lines. Behind many of the tests stands
 * one rule: a message whose outcome is unknown must not be sent again, so its row is parked with
 * send_count 5, the count at which rows are no longer picked. Later tests add worker processes
 * that share the outbox, and the gateway can serve them only while the test turns its event loop.
 */
#include "FakeHttpServer.h"
#include "FakeSmsGateway.h"
#include "TestDatabase.h"

#include "common/AppPaths.h"
#include "common/IniFile.h"
#include "common/InstallSettings.h"
#include "common/ServiceLog.h"
#include "db/SqlStatement.h"
#include "sms/SmsRequest.h"
#include "sms/SmsTerminal.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kPath = QStringLiteral("/software/sendsms.php");

SmsTerminal::Settings settingsFor(const QString &gateway, int timeoutMs = 3000)
{
    SmsTerminal::Settings s;
    s.gatewayUrl = gateway;
    // The fake gateway deciphers with the same default keys; with others the signature check would
    // fail.
    s.keys.rc4Key = InstallSettings::defaultValue(QStringLiteral("Security"), QStringLiteral("rc4_key"));
    s.keys.signKey = InstallSettings::defaultValue(QStringLiteral("Sms"), QStringLiteral("sign_key"));
    s.timeoutMs = timeoutMs;
    // No pause between messages, which keeps the tests quick.
    s.pauseMs = 0;
    return s;
}

FakeHttpServer::Reply text(const QByteArray &body, int status = 200)
{
    FakeHttpServer::Reply r;
    r.status = status;
    r.body = body;
    r.contentType = "text/plain";
    return r;
}

} // namespace

// The terminal against the fake gateway and the outbox on either backend.
class SmsTerminalTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // After a failure or a skip in the base class there may be no database to connect to.
        // TearDown copes with this, since resetting an empty pointer does nothing.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The log is created first because each terminal is handed a plain pointer to it.
        log = std::make_unique<ServiceLog>(nullptr, QStringLiteral("  "));
        terminal = makeTerminal(QStringLiteral("terminal-A"));
    }
    void TearDown() override
    {
        terminal.reset();
        DatabaseTest::TearDown();
    }
    std::unique_ptr<SmsTerminal> makeTerminal(const QString &id, int timeoutMs = 3000)
    {
        // Terminals made here write to the same log and ask the same gateway; they differ in
        // identity and time-out. A failed connection is recorded, but the terminal is still
        // returned.
        auto t = std::make_unique<SmsTerminal>(log.get(), id);
        t->setSettings(settingsFor(gateway.baseUrl(), timeoutMs));
        EXPECT_TRUE(t->ConnectDatabase(database().config()));
        return t;
    }
    void queue(const QString &mobile, const QString &content, int sort = 0, int count = 0)
    {
        Sql::exec(db(),
                  QStringLiteral("insert into zu_sms_send(mobile,content,sendtime,sort,send_count) "
                                 "values(:m,:c,{{NOW}},:s,:n)"),
                  {{QStringLiteral("m"), mobile},
                   {QStringLiteral("c"), content},
                   {QStringLiteral("s"), sort},
                   {QStringLiteral("n"), count}});
    }
    // mobile|send_count|claimed of the outbox rows in seq order.
    QStringList outbox()
    {
        QStringList rows;
        QSqlQuery q = Sql::exec(db(), QStringLiteral("select mobile,send_count,claimed_by from zu_sms_send order by seq"));
        // A row reads like "13800000001|1|free": the number, the attempts so far, and whether a
        // terminal holds a claim on it, that is whether claimed_by is set.
        while (q.next())
            rows.append(QStringLiteral("%1|%2|%3")
                            .arg(Sql::value(q, 0).toString())
                            .arg(Sql::value(q, 1).toInt())
                            .arg(Sql::value(q, 2).isNull() ? QStringLiteral("free") : QStringLiteral("claimed")));
        return rows;
    }
    int logged() { return Sql::scalar(db(), QStringLiteral("select count(*) from zu_sms_send_log")).toInt(); }
    QStringList redLines()
    {
        QStringList lines;
        for (int i = 0; i < log->lineCount(); ++i)
            if (log->lineColor(i) == ServiceLog::colorOf(ServiceLog::Error))
                lines.append(log->lines().at(i));
        return lines;
    }

    FakeSmsGateway gateway;
    std::unique_ptr<ServiceLog> log;
    std::unique_ptr<SmsTerminal> terminal;
};

TEST_P(SmsTerminalTest, ASentMessageMovesToTheLogAndTheGatewayReadsItSigned)
{
    queue(QStringLiteral("13800000001"), QStringLiteral("您的包裹已发出，单号 123"), 1);

    terminal->SendPending(QStringLiteral("卖家小店"), QStringLiteral("CODE-42"));

    const QList<FakeSmsGateway::Message> got = gateway.received();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].nick, QStringLiteral("卖家小店"));
    EXPECT_EQ(got[0].mask, QStringLiteral("CODE-42"));
    EXPECT_EQ(got[0].phone, QStringLiteral("13800000001"));
    EXPECT_EQ(got[0].context, QStringLiteral("您的包裹已发出，单号 123"));
    EXPECT_TRUE(got[0].signatureValid);
    EXPECT_TRUE(outbox().isEmpty());
    EXPECT_EQ(logged(), 1);
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select sort from zu_sms_send_log")).toInt(), 1);
    // The exact count also shows that a successful send writes a single line.
    ASSERT_EQ(log->lineCount(), 3); // connecting, connected, sent
    EXPECT_TRUE(log->lines().last().endsWith(
        QStringLiteral("  13800000001   您的包裹已发出，单号 123....  发送完成")));
    // Neither the code nor the address that carries it ever reaches the log.
    for (const QString &line : log->lines()) {
        EXPECT_FALSE(line.contains(QLatin1String("CODE-42")));
        EXPECT_FALSE(line.contains(QLatin1String("sendsms")));
    }
}

// What each reply of the gateway does to the message's row.
TEST_P(SmsTerminalTest, EachReplyLeavesTheRowAsItMust)
{
    // There are four outcomes. "succeed", trimmed, moves the row to the log. "stopsend" leaves the
    // count at 0 and raises the stop flag. Another reply costs one attempt, and so does an HTTP
    // error, even with "succeed" in its body. A connection lost after the request went out leaves
    // the result unknown, and the count jumps to 5.
    const struct
    {
        const char *name;
        FakeHttpServer::Reply reply;
        QString row;       // the row afterwards; empty: sent and gone
        bool stopped;
        QString redLine;   // the end of the red line, if any
    } cases[] = {
        {"succeed", text("succeed"), {}, false, {}},
        {"succeed with blanks", text("  succeed\r\n"), {}, false, {}},
        {"stopsend", text("stopsend: balance empty"), QStringLiteral("13800000001|0|free"), true,
         QStringLiteral("stopsend: balance empty")},
        {"other text", text("error: bad phone"), QStringLiteral("13800000001|1|free"), false,
         QStringLiteral("error: bad phone")},
        {"empty body", text(""), QStringLiteral("13800000001|1|free"), false, {}},
        {"HTTP 500", text("succeed", 500), QStringLiteral("13800000001|1|free"), false,
         QStringLiteral("短信网关错误: HTTP 500")},
        {"dropped after sending",
         [] {
             FakeHttpServer::Reply r;
             // The server has already counted the request when it drops the connection, so the
             // terminal cannot know whether the message was accepted.
             r.dropConnection = true;
             return r;
         }(),
         QStringLiteral("13800000001|5|free"), false, QStringLiteral("发送结果不明,不再自动发送")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Sql::exec(db(), QStringLiteral("delete from zu_sms_send"));
        Sql::exec(db(), QStringLiteral("delete from zu_sms_send_log"));
        log->clear();
        // The stopsend case leaves the flag set; without this reset the cases after it would send
        // nothing.
        terminal->setStopFlag(false);
        gateway.server.clearLog();
        gateway.server.enqueue(kPath, c.reply);
        queue(QStringLiteral("13800000001"), QStringLiteral("hello"));

        terminal->SendPending(QStringLiteral("nick"), QStringLiteral("mask"));

        EXPECT_EQ(gateway.server.requestCount(), 1);
        EXPECT_EQ(outbox(), c.row.isEmpty() ? QStringList() : QStringList{c.row});
        EXPECT_EQ(logged(), c.row.isEmpty() ? 1 : 0);
        EXPECT_EQ(terminal->stopFlag(), c.stopped);
        // An empty expectation means no red line at all. This covers the empty body too, which
        // costs an attempt without writing one.
        if (c.redLine.isEmpty())
            EXPECT_TRUE(redLines().isEmpty());
        else
            EXPECT_TRUE(!redLines().isEmpty() && redLines().last().endsWith(c.redLine)) << redLines().join('\n').toStdString();
    }
}

namespace {

// A port on 127.0.0.1 whose listen queue is full and never emptied: the system drops further
// connection requests, so a client waits for its connection until it gives up.
class FullListenQueue
{
public:
    FullListenQueue()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        // The port is left at 0, so the system picks a free one, and getsockname reads it back
        // into the same structure. If any of the calls fails, m_port stays 0, which the test
        // checks for.
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            ::listen(m_fd, 0) != 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // The listener never accepts, so the connections made here keep occupying its queue for as
        // long as the object lives.
        for (int i = 0; i < 2; ++i) {
            m_fillers.push_back(std::make_unique<QTcpSocket>());
            m_fillers.back()->connectToHost(QHostAddress::LocalHost, m_port);
        }
        // Only the first connection is awaited; the second may find the queue full already and
        // never complete.
        m_fillers.front()->waitForConnected(2000);
    }
    ~FullListenQueue()
    {
        // The waiting connections are dropped before the listening socket is closed.
        m_fillers.clear();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    std::vector<std::unique_ptr<QTcpSocket>> m_fillers;
};

} // namespace

// A request that never left the machine is one failed attempt, and the run goes on.
TEST_P(SmsTerminalTest, ARequestThatNeverLeftCountsOneAttempt)
{
    // Takes a free port from the system and gives it back, so that connecting to it is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    FullListenQueue full;
    ASSERT_NE(full.port(), 0);
    const struct
    {
        const char *name;
        quint16 port;
        QString redLine;
    } cases[] = {
        {"refused", closedPort, QStringLiteral("短信网关连接失败: ConnectionRefusedError")},
        {"no connection within the time-out", full.port(), QStringLiteral("短信网关在 500 毫秒内没有连通")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Sql::exec(db(), QStringLiteral("delete from zu_sms_send"));
        log->clear();
        // The terminal stays connected to its database; only the address and the time-out change.
        // With 500 milliseconds the full queue is given up quickly.
        terminal->setSettings(settingsFor(QStringLiteral("http://127.0.0.1:%1").arg(c.port), 500));
        queue(QStringLiteral("13800000001"), QStringLiteral("hello"));
        queue(QStringLiteral("13800000002"), QStringLiteral("world"));

        terminal->SendPending(QStringLiteral("nick"), QStringLiteral("mask"));

        // Both rows are at 1 and free again: the request was never delivered, so a later pass may
        // safely repeat it, unlike a request that went out and got no reply.
        EXPECT_EQ(outbox(), QStringList({QStringLiteral("13800000001|1|free"), QStringLiteral("13800000002|1|free")}));
        EXPECT_EQ(redLines().size(), 2) << redLines().join('\n').toStdString();
        for (const QString &line : redLines())
            EXPECT_TRUE(line.endsWith(c.redLine)) << line.toStdString();
    }
}

// The request carries the account's code: a gateway on plain http off this machine is never
// asked (not even through the proxy), and the message counts one failed attempt.
TEST_P(SmsTerminalTest, APlainHttpGatewayOffThisMachineGetsNothing)
{
    QTemporaryDir programDir;
    AppPaths::setProgramDir(programDir.path());
    // Runs on every way out, a failed assertion included. It is declared after the temporary
    // directory, so the path is reset before that directory is removed.
    const auto restore = qScopeGuard([] { AppPaths::setProgramDir({}); });
    // A working proxy is set up on purpose: if the terminal tried to go through it, the request
    // would be recorded here.
    FakeHttpServer proxy;
    ASSERT_TRUE(proxy.start());
    IniFile install(AppPaths::installIni());
    install.writeString(QStringLiteral("Http"), QStringLiteral("proxy_enable"), QStringLiteral("1"));
    install.writeString(QStringLiteral("Http"), QStringLiteral("proxy_server"),
                        QStringLiteral("127.0.0.1:%1").arg(proxy.port()));
    // Names under .invalid are reserved and never resolve, so no real host can be reached.
    terminal->setSettings(settingsFor(QStringLiteral("http://sms.example.invalid")));
    queue(QStringLiteral("13800000001"), QStringLiteral("hello"));

    terminal->SendPending(QStringLiteral("nick"), QStringLiteral("CODE-42"));

    EXPECT_TRUE(proxy.requests().isEmpty());
    EXPECT_TRUE(gateway.received().isEmpty());
    EXPECT_EQ(outbox(), QStringList{QStringLiteral("13800000001|1|free")});
    ASSERT_EQ(redLines().size(), 1);
    // The red line has to point to https and must not give away the account's code.
    EXPECT_TRUE(redLines().first().contains(QStringLiteral("https://"))) << redLines().first().toStdString();
    EXPECT_FALSE(redLines().first().contains(QStringLiteral("CODE-42")));
}

TEST_P(SmsTerminalTest, AGatewaySilentPastTheTimeOutIsNeverAskedAgain)
{
    // The shorter time-out keeps the test quick. The new terminal is connected before the one from
    // SetUp is destroyed.
    terminal = makeTerminal(QStringLiteral("terminal-A"), 500);
    FakeHttpServer::Reply silent;
    silent.neverAnswer = true;
    // Only the first request meets silence; the second gets the standing "succeed" reply.
    gateway.server.enqueue(kPath, silent);
    queue(QStringLiteral("13800000001"), QStringLiteral("hello"));
    queue(QStringLiteral("13800000002"), QStringLiteral("world"));

    terminal->SendPending(QStringLiteral("nick"), QStringLiteral("mask"));
    // The second pass would ask again about the first message if its row could still be picked.
    terminal->SendPending(QStringLiteral("nick"), QStringLiteral("mask"));

    // The first is parked after its time-out, the second goes on; nothing is sent twice.
    EXPECT_EQ(gateway.server.requestCount(), 2);
    // The count is 5 after a single attempt: it marks the row as parked and is not a tally of
    // requests.
    EXPECT_EQ(outbox(), QStringList({QStringLiteral("13800000001|5|free")}));
    EXPECT_EQ(logged(), 1);
    EXPECT_TRUE(redLines().join('\n').contains(QStringLiteral("13800000001   hello....  发送结果不明,不再自动发送")));
}

TEST_P(SmsTerminalTest, ElevenRowsGoAsTenThenOne)
{
    // The index is padded to four digits, so index 10 gives 13800000010, the row left over after
    // the first pass.
    for (int i = 0; i < 11; ++i)
        queue(QStringLiteral("1380000%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("m%1").arg(i));

    terminal->SendPending(QStringLiteral("nick"), QStringLiteral("mask"));
    // One pass takes at most ten rows. The eleventh stays untouched, with count 0 and no claim,
    // until the next call.
    EXPECT_EQ(gateway.server.requestCount(), 10);
    EXPECT_EQ(outbox(), QStringList({QStringLiteral("13800000010|0|free")}));

    terminal->SendPending(QStringLiteral("nick"), QStringLiteral("mask"));
    EXPECT_EQ(gateway.server.requestCount(), 11);
    EXPECT_TRUE(outbox().isEmpty());
    EXPECT_EQ(logged(), 11);
}

TEST_P(SmsTerminalTest, AfterFiveFailuresTheRowStaysAndIsNoLongerSent)
{
    // Six replies for six passes: should the sixth pass send after all, it would get an error as
    // well, and the request count would show 6 instead of 5.
    for (int i = 0; i < 6; ++i)
        gateway.server.enqueue(kPath, text("error"));
    queue(QStringLiteral("13800000001"), QStringLiteral("hello"));

    for (int run = 0; run < 6; ++run)
        terminal->SendPending(QStringLiteral("nick"), QStringLiteral("mask"));

    // Each pass adds one failed attempt. After the fifth the count is 5, and the sixth pass no
    // longer picks the row.
    EXPECT_EQ(gateway.server.requestCount(), 5);
    EXPECT_EQ(outbox(), QStringList({QStringLiteral("13800000001|5|free")}));
}

TEST_P(SmsTerminalTest, TheStopFlagIsTestedBeforeEachRow)
{
    queue(QStringLiteral("13800000001"), QStringLiteral("a"));
    queue(QStringLiteral("13800000002"), QStringLiteral("b"));
    gateway.server.enqueue(kPath, text("stopsend"));

    terminal->SendPending(QStringLiteral("nick"), QStringLiteral("mask"));
    // The flag outlives the pass that set it. The first pass stops before its second row, and this
    // one stops before its first, so there is one request in all.
    terminal->SendPending(QStringLiteral("nick"), QStringLiteral("mask"));

    EXPECT_EQ(gateway.server.requestCount(), 1);
    EXPECT_EQ(outbox().size(), 2);
}

namespace {

// Runs sms_worker with the database of the test; returns the process, started.
QProcess *startWorker(const DbConfig &config, const QString &terminalId, const QString &gateway, int timeoutMs)
{
    // The caller owns the process and has to delete it. What the worker writes to stderr, its log
    // lines included, appears in the test's own output.
    auto *worker = new QProcess;
    worker->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The worker is expected beside the test program. For SQLite it is given the path of the
    // database file in place of a database name. The call does not wait for the process to be
    // running.
    worker->start(QCoreApplication::applicationDirPath() + QStringLiteral("/sms_worker"),
                  {DbConfig::providerText(config.provider), config.source,
                   config.provider == DbConfig::Provider::Sqlite ? config.sqliteFile() : config.dbname, config.user,
                   terminalId, gateway, QString::number(timeoutMs)});
    return worker;
}

// Spins the event loop (the fake gateway lives on it) until the condition holds or time is up.
bool spinUntil(const std::function<bool()> &condition, int ms)
{
    QEventLoop loop;
    QTimer tick;
    // The condition is tested every 20 milliseconds, the first time after one such interval.
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    tick.start(20);
    loop.exec();
    // Testing once more lets a condition count that came true just as the time ran out.
    return condition();
}

} // namespace

// Two terminals on one outbox at the same time: every message reaches the gateway once.
TEST_P(SmsTerminalTest, TwoTerminalsOnOneOutboxSendEachMessageOnce)
{
    FakeHttpServer::Reply slow = text("succeed");
    // The short delay stretches each request, so that the two workers really overlap. Eight rows
    // are fewer than one pass may take, so either worker could try to send them all.
    slow.delayMs = 30;
    for (int i = 0; i < 8; ++i) {
        gateway.server.enqueue(kPath, slow);
        queue(QStringLiteral("1390000%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("m%1").arg(i));
    }
    QList<QProcess *> workers{startWorker(database().config(), QStringLiteral("T1"), gateway.baseUrl(), 5000),
                              startWorker(database().config(), QStringLiteral("T2"), gateway.baseUrl(), 5000)};

    // A blocking wait for the processes would not do: the gateway answers from this event loop,
    // and the workers would run into their time-outs.
    EXPECT_TRUE(spinUntil([&] { return workers[0]->state() == QProcess::NotRunning &&
                                       workers[1]->state() == QProcess::NotRunning; },
                          60000));
    qDeleteAll(workers);

    QStringList phones;
    for (const FakeSmsGateway::Message &m : gateway.received())
        phones.append(m.phone);
    phones.sort();
    EXPECT_EQ(phones.size(), 8);
    // removeDuplicates returns how many entries it removed, so 0 means no number arrived twice.
    EXPECT_EQ(phones.removeDuplicates(), 0);
    EXPECT_TRUE(outbox().isEmpty());
    EXPECT_EQ(logged(), 8);
}

// A terminal killed while its request is out: on its restart that row is parked, not resent.
TEST_P(SmsTerminalTest, ARowLeftClaimedByAKilledTerminalIsParkedOnRestart)
{
    FakeHttpServer::Reply silent;
    silent.neverAnswer = true;
    gateway.server.enqueue(kPath, silent);
    queue(QStringLiteral("13800000001"), QStringLiteral("hello"));
    queue(QStringLiteral("13800000002"), QStringLiteral("world"));
    // The worker uses the identity of the later restart, and a time-out long enough for it to be
    // still waiting when it is killed.
    QProcess *worker = startWorker(database().config(), QStringLiteral("terminal-A"), gateway.baseUrl(), 60000);

    // The kill must come after the request has arrived; earlier, the row might not be claimed yet.
    ASSERT_TRUE(spinUntil([&] { return gateway.server.requestCount() == 1; }, 30000));
    worker->kill();
    worker->waitForFinished(10000);
    delete worker;
    // The killed process could not clean up, so its claim stays in the row. The second row is
    // still free, which shows that rows are claimed one at a time.
    EXPECT_EQ(outbox(), QStringList({QStringLiteral("13800000001|0|claimed"), QStringLiteral("13800000002|0|free")}));

    // The restart: the same terminal identity.
    terminal = makeTerminal(QStringLiteral("terminal-A"));
    terminal->SendPending(QStringLiteral("nick"), QStringLiteral("mask"));

    // The count includes the killed worker's request, so the restarted terminal sent just one, for
    // the second message.
    EXPECT_EQ(gateway.server.requestCount(), 2);
    EXPECT_EQ(gateway.received().last().phone, QStringLiteral("13800000002"));
    EXPECT_EQ(outbox(), QStringList({QStringLiteral("13800000001|5|free")}));
    EXPECT_TRUE(redLines().join('\n').contains(
        QStringLiteral("13800000001   hello....  发送中断,结果不明,不再自动发送")));
}

// Another terminal's claim is left alone while it may still be waiting for its reply.
TEST_P(SmsTerminalTest, AnotherTerminalsFreshClaimIsLeftAlone)
{
    queue(QStringLiteral("13800000001"), QStringLiteral("hello"));
    // Writing the claim by hand stands for a second terminal that has just taken the row; no other
    // process is needed.
    Sql::exec(db(), QStringLiteral("update zu_sms_send set claimed_by='terminal-B',claimed_at={{NOW}}"));

    terminal->SendPending(QStringLiteral("nick"), QStringLiteral("mask"));

    EXPECT_EQ(gateway.server.requestCount(), 0);
    // The row was neither sent nor parked: its count is still 0 and the claim is still in place.
    EXPECT_EQ(outbox(), QStringList({QStringLiteral("13800000001|0|claimed")}));
}

// Runs the terminal tests above with the backends as their parameter.
ZU_INSTANTIATE_BACKENDS(SmsTerminalTest);
