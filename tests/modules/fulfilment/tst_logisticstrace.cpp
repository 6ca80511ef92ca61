/*
 * Drives the logistics trace window from typed input to shown text, against a fake HTTP server and
 * a test database. A typical test gives the server a reply, lets query() fill the two boxes and
 * click the button, and then checks the plain lines, the red spans and the request that arrived.
 * SetUp writes the ini values and opens the session before it builds the window, and TearDown
 * destroys the window before it closes the session and stops the server. Errors are expected as
 * lines in the text box, so several tests also check that no message box came up.
 */
#include "FakeHttpServer.h"
#include "MessageBoxRecorder.h"
#include "TestDatabase.h"

#include "common/AppPaths.h"
#include "common/IniFile.h"
#include "db/SqlStatement.h"
#include "framework/ClassRegistry.h"
#include "framework/Session.h"
#include "modules/fulfilment/ufrmLogistics_Trace.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <memory>

namespace {

using Reply = FakeHttpServer::Reply;

// The ini file holds only the server's base URL, so the window has to add this path itself.
const QString kPath = QStringLiteral("/router/rest");

// The status text also opens the second step, and only the first step has a place in 【】. The red
// spans can therefore tell a coloured status from a coloured step.
const QByteArray kTrace =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><logistics_trace_search_response>"
    "<company_name>圆通速递</company_name><out_sid>YT100200300</out_sid><status>已签收</status>"
    "<trace_list><transit_step_info><status_time>2024-01-02 08:00:00</status_time>"
    "<status_desc>【杭州市】快件已揽收</status_desc></transit_step_info>"
    "<transit_step_info><status_time>2024-01-03 18:30:00</status_time>"
    "<status_desc>已签收,签收人:本人</status_desc></transit_step_info></trace_list>"
    "</logistics_trace_search_response>";

Reply xmlReply(const QByteArray &body)
{
    Reply reply;
    reply.body = body;
    return reply;
}

// Returns the first value under the name. An absent parameter gives "<missing>", so a test can
// tell it from one sent with an empty value.
QString queryValue(const FakeHttpServer::Request &request, const QString &name)
{
    // Full decoding undoes the percent encoding, so Chinese seller names compare directly.
    for (const auto &item : request.query.queryItems(QUrl::FullyDecoded)) {
        if (item.first == name)
            return item.second;
    }
    return QStringLiteral("<missing>");
}

class LogisticsTraceTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function. Without
        // this check the code below would run without a usable database.
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(m_dir.isValid());
        // The program directory is moved to the temporary one before the ini path is asked for,
        // and TearDown clears it again.
        AppPaths::setProgramDir(m_dir.path());
        ASSERT_TRUE(m_server.start());
        IniFile ini(AppPaths::installIni());
        ini.writeString(QStringLiteral("Platform"), QStringLiteral("gateway_url"), m_server.baseUrl());
        // The silence test expects these 500 milliseconds in its message, so the two must change
        // together.
        ini.writeString(QStringLiteral("Http"), QStringLiteral("timeout_ms"), QStringLiteral("500"));
        ini.writeString(QStringLiteral("Tracking"), QStringLiteral("app_key"), QStringLiteral("11223344"));
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        // Trade 3001 is the stored trade whose seller the window fills in when none is typed.
        Sql::exec(Session::database(),
                  QStringLiteral("insert into tb_trade(tid,seller_nick) values('3001','卖家小店')"));
        // The row is opened by its id P900, but the trace must be asked for with tc_order_id 4001
        // and the distributor's name.
        Sql::exec(Session::database(),
                  QStringLiteral("insert into fx_PurchaseOrder(fenxiao_id,id,tc_order_id,distributor_username) "
                                 "values('F1','P900','4001','分销商店')"));
        m_window = std::make_unique<TfrmLogistics_Trace>();
    }
    void TearDown() override
    {
        // Does nothing after the closing test, which has released the window from this pointer.
        m_window.reset();
        Session::close();
        m_server.stop();
        AppPaths::setProgramDir({});
        DatabaseTest::TearDown();
    }

    // An omitted seller empties the second box, so nothing stays there from an earlier query. The
    // tests read the result as soon as this returns, so the window has to finish its request
    // inside click().
    void query(const QString &trade, const QString &seller = {})
    {
        m_window->findChild<QLineEdit *>(QStringLiteral("cxTextEdit1"))->setText(trade);
        m_window->findChild<QLineEdit *>(QStringLiteral("cxTextEdit2"))->setText(seller);
        m_window->findChild<QPushButton *>(QStringLiteral("cxButton1"))->click();
    }
    QTextEdit *text() const { return m_window->findChild<QTextEdit *>(QStringLiteral("RichEdit1")); }
    // An empty text box still gives one empty string, so last() is valid on the result.
    QStringList lines() const { return text()->toPlainText().split(QLatin1Char('\n')); }
    // The red pieces of the text, in order.
    QStringList redSpans() const
    {
        QStringList spans;
        // A fragment is a run of characters with one format inside one block. A red span therefore
        // never crosses a line, and red text next to black text comes out by itself.
        for (QTextBlock block = text()->document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.charFormat().foreground().color() == QColor(Qt::red))
                    spans << fragment.text();
            }
        }
        return spans;
    }

    QTemporaryDir m_dir;
    FakeHttpServer m_server;
    MessageBoxRecorder m_boxes;
    std::unique_ptr<TfrmLogistics_Trace> m_window;
};

// No seller is typed here, so the seller in the box and in the request must come from tb_trade.
TEST_P(LogisticsTraceTest, AStoredTradeShowsItsTraceWithStatusAndPlacesInRed)
{
    m_server.addRoute(kPath, xmlReply(kTrace));
    query(QStringLiteral("3001"));

    EXPECT_EQ(m_window->findChild<QLineEdit *>(QStringLiteral("cxTextEdit2"))->text(), QStringLiteral("卖家小店"));
    // The status is expected on a line of its own, between the trade line and the steps.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("运单号:YT100200300       物流公司：圆通速递"),
                                    QStringLiteral("交易号:3001       状态："), QStringLiteral("已签收"),
                                    QStringLiteral("2024-01-02 08:00:00  【杭州市】快件已揽收"),
                                    QStringLiteral("2024-01-03 18:30:00  已签收,签收人:本人")}));
    EXPECT_EQ(redSpans(), (QStringList{QStringLiteral("已签收"), QStringLiteral("【杭州市】")}));
    // For looking at the window by eye: ZU_SCREENSHOT_DIR=/some/dir keeps a picture of it.
    if (const QString dir = qEnvironmentVariable("ZU_SCREENSHOT_DIR"); !dir.isEmpty()) {
        m_window->show();
        // The backend parameter in the file name keeps one run from overwriting another's picture.
        m_window->grab().save(dir + QStringLiteral("/logistics_trace_%1.png").arg(int(GetParam())));
    }
    // Must be an ASSERT, because first() below needs a request in the list.
    ASSERT_EQ(m_server.requestCount(kPath), 1);
    const auto request = m_server.requests().first();
    EXPECT_EQ(queryValue(request, QStringLiteral("method")), QStringLiteral("taobao.logistics.trace.search"));
    EXPECT_EQ(queryValue(request, QStringLiteral("tid")), QStringLiteral("3001"));
    EXPECT_EQ(queryValue(request, QStringLiteral("seller_nick")), QStringLiteral("卖家小店"));
    EXPECT_EQ(queryValue(request, QStringLiteral("app_key")), QStringLiteral("11223344"));
    // The parameter must be absent, not just empty.
    EXPECT_EQ(queryValue(request, QStringLiteral("session")), QStringLiteral("<missing>"));
    EXPECT_EQ(m_boxes.texts(), QStringList());
}

TEST_P(LogisticsTraceTest, AnUnknownTradeIsAskedForByTheTypedNumberAndTheErrorShowsInRed)
{
    m_server.addRoute(kPath, xmlReply("<?xml version=\"1.0\" encoding=\"utf-8\"?><error_response><code>15</code>"
                                      "<msg>Remote service error</msg><sub_code>isv.trade-not-exist</sub_code>"
                                      "<sub_msg>交易不存在</sub_msg></error_response>"));
    // The spaces must be trimmed: the request carries "9999". The trade is not stored, so the
    // typed seller is needed.
    query(QStringLiteral(" 9999 "), QStringLiteral("手输卖家"));

    ASSERT_EQ(m_server.requestCount(kPath), 1);
    EXPECT_EQ(queryValue(m_server.requests().first(), QStringLiteral("tid")), QStringLiteral("9999"));
    const QStringList shown = lines();
    // One line for the request address and one for the error. The ASSERT guards the at() calls
    // below.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.at(0).startsWith(m_server.baseUrl() + QStringLiteral("/router/rest?")))
        << shown.at(0).toStdString();
    EXPECT_FALSE(shown.at(0).contains(QStringLiteral("7f3ac61d8e25b09c4a7e1f6d20c85b9e")));
    const QString error =
        QStringLiteral("code:15; msg:Remote service error; sub_code=isv.trade-not-exist; sub_msg=交易不存在");
    EXPECT_EQ(shown.at(1), error);
    EXPECT_EQ(redSpans(), QStringList{error});
}

TEST_P(LogisticsTraceTest, MissingTradeOrSellerIsSaidInRedWithoutARequest)
{
    // Three spaces count as no trade number.
    query(QStringLiteral("   "));
    EXPECT_EQ(redSpans(), QStringList{QStringLiteral("淘宝订单号不能为空！")});
    // Trade 8888 is not stored and no seller is typed, so the seller is what is missing. Messages
    // are appended, hence the first one is expected again.
    query(QStringLiteral("8888"));
    EXPECT_EQ(redSpans(), (QStringList{QStringLiteral("淘宝订单号不能为空！"), QStringLiteral("卖家帐号不能为空！")}));
    EXPECT_EQ(m_server.requestCount(), 0);
}

TEST_P(LogisticsTraceTest, UnreadableRepliesAndSilenceBecomeLines)
{
    Reply silent;
    silent.neverAnswer = true;
    const struct
    {
        const char *name;
        Reply reply;
        QString start;
    } cases[] = {
        {"broken xml", xmlReply("<logistics_trace_search_response><out_sid>1</status>"),
         QStringLiteral("物流信息无法解析")},
        {"silence", silent, QStringLiteral("请求超时(500毫秒)")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The reply is queued for each case, since the same window asks twice and must get a
        // different answer each time. Its text grows, so only the last line is checked.
        m_server.enqueue(kPath, c.reply);
        query(QStringLiteral("3001"));
        EXPECT_TRUE(lines().last().startsWith(c.start)) << text()->toPlainText().toStdString();
    }
    EXPECT_EQ(m_boxes.texts(), QStringList());
}

TEST_P(LogisticsTraceTest, ADistributionRowFollowsTheDistributorsOwnTradeAtOnce)
{
    m_server.addRoute(kPath, xmlReply(kTrace));
    // Both properties are set before show(), because the window starts the query by itself once it
    // is shown.
    m_window->setProperty("FTradeID", QStringLiteral("P900"));
    m_window->setProperty("FDistribution", true);
    m_window->show();
    // Turns the event loop until the request arrives. The limit of 50 rounds makes a window that
    // never asks fail at the ASSERT below instead of hanging.
    for (int i = 0; i < 50 && m_server.requestCount(kPath) == 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    ASSERT_EQ(m_server.requestCount(kPath), 1);
    EXPECT_EQ(queryValue(m_server.requests().first(), QStringLiteral("tid")), QStringLiteral("4001"));
    EXPECT_EQ(queryValue(m_server.requests().first(), QStringLiteral("seller_nick")), QStringLiteral("分销商店"));
    // The box keeps the purchase order's number although the request carried 4001.
    EXPECT_EQ(m_window->findChild<QLineEdit *>(QStringLiteral("cxTextEdit1"))->text(), QStringLiteral("P900"));
}

TEST_P(LogisticsTraceTest, ClosingWhileThePlatformIsSilentEndsTheWait)
{
    Reply silent;
    silent.neverAnswer = true;
    m_server.addRoute(kPath, silent);
    // As the host shows it: the window frees itself when closed.
    QPointer<TfrmLogistics_Trace> window = m_window.release();
    window->show();
    // Fires while click() below is still waiting, well before the 500 millisecond timeout. With
    // the window as context object, the timer call is dropped if the window is already gone.
    QTimer::singleShot(50, window, [window] { window->close(); });
    window->findChild<QLineEdit *>(QStringLiteral("cxTextEdit1"))->setText(QStringLiteral("3001"));
    window->findChild<QPushButton *>(QStringLiteral("cxButton1"))->click();
    // A deferred delete runs only when its event is delivered, so it is pushed through here before
    // the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // Deleting null does nothing. If the check above failed, this frees the window.
    delete window.data();
    EXPECT_EQ(m_boxes.texts(), QStringList());
}

TEST_P(LogisticsTraceTest, TheHostCanOpenItByName)
{
    std::unique_ptr<QWidget> window(ClassRegistry::instance().create(QStringLiteral("TfrmLogistics_Trace")));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("物流流转信息查询"));
    EXPECT_NE(window->findChild<QPushButton *>(QStringLiteral("m_LBClose")), nullptr);
}

ZU_INSTANTIATE_BACKENDS(LogisticsTraceTest);

} // namespace
