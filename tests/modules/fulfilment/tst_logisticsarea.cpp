/*
 * Drives the courier outlet window through its own widgets against a local HTTP server and a
 * seeded area table. A test fills in a trade number or chooses areas, clicks the search button,
 * and then compares the request the server recorded with the rows, text and message boxes the
 * window shows. The window reaches the server through an ini file in a temporary program directory
 * and the data through the global Session, so both must be in place before it is created. The last
 * test checks the window's static text and code helpers without any of this.
 */
#include "FakeHttpServer.h"
#include "MessageBoxRecorder.h"
#include "TestDatabase.h"

#include "common/AppPaths.h"
#include "common/IniFile.h"
#include "db/SqlStatement.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "modules/fulfilment/ufrmLogistics_Area.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QUrlQuery>

#include <memory>

namespace {

using Reply = FakeHttpServer::Reply;

const QString kPath = QStringLiteral("/logistics/kuaidi100/network.do");

// Two outlets as the service answers: emphasis tags around the searched words, line-break tags.
const QByteArray kOutlets = R"({"pager":{"totalCount":2,"result":[
 {"companyName":"<em>圆通</em>速递","name":"北京<em>朝阳</em>分部","address":"<em>朝阳区</em>望京路1号",
  "tel":"010-1234<em>5</em>","fullName":"北京-北京市-<em>朝阳区</em>",
  "workArea":"望京<br/>酒仙<em>桥</em><br>朝阳区全境"},
 {"companyName":"中通快递","name":"朝阳二部","address":"东三环8号","tel":"010-5555",
  "fullName":"北京-北京市-朝阳区","workArea":"国贸一带"}]}})";

// The body is declared as text/html even when it holds JSON, so the window has to parse it
// whatever the header says. The same helper also wraps a body that is not JSON at all.
Reply jsonReply(const QByteArray &body)
{
    Reply reply;
    reply.body = body;
    reply.contentType = "text/html;charset=UTF-8";
    return reply;
}

// Fixture that owns the temporary directory, the server, the message box recorder and the window.
// Tests reach the widgets by object name, so renaming one in the window breaks the lookups here.
class LogisticsAreaTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(m_dir.isValid());
        AppPaths::setProgramDir(m_dir.path());
        ASSERT_TRUE(m_server.start());
        // Written after the server has started, so that baseUrl() belongs to the running server.
        IniFile(AppPaths::installIni())
            .writeString(QStringLiteral("Courier"), QStringLiteral("search_url"), m_server.baseUrl());
        IniFile(AppPaths::installIni()).writeString(QStringLiteral("Http"), QStringLiteral("timeout_ms"),
                                                    QStringLiteral("2000"));
        // The session uses the test database's own configuration, so the areas and the trade
        // inserted through it below are what the window finds.
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        const QSqlDatabase s = Session::database();
        // The areas form a tree of three levels, type 2 over 3 over 4, linked by parent: 110105
        // belongs to 110100, which belongs to 110000.
        const struct
        {
            const char *id;
            const char *name;
            int type;
            const char *parent;
        } areas[] = {
            {"110000", "北京", 2, ""},      {"330000", "浙江省", 2, ""},  {"110100", "北京市", 3, "110000"},
            {"330100", "杭州市", 3, "330000"}, {"110105", "朝阳区", 4, "110100"}, {"330106", "西湖区", 4, "330100"},
            {"330102", "上城区", 4, "330100"},
        };
        for (const auto &a : areas) {
            Sql::exec(s, QStringLiteral("insert into zu_area(id,name,type,parent_id) values(:id,:n,:t,:p)"),
                      {{QStringLiteral("id"), QString::fromUtf8(a.id)},
                       {QStringLiteral("n"), QString::fromUtf8(a.name)},
                       {QStringLiteral("t"), a.type},
                       {QStringLiteral("p"), QString::fromUtf8(a.parent)}});
        }
        // The trade holds area names and no codes, and the names match rows of zu_area. The window
        // has to get from these names to the code it sends.
        Sql::exec(s, QStringLiteral("insert into tb_trade(tid,receiver_state,receiver_city,receiver_district) "
                                    "values('T9','北京','北京市','朝阳区')"));
        // Created last, because the province box is expected to be filled without any further
        // action.
        m_window = std::make_unique<TfrmLogistics_Area>();
        m_window->show();
    }
    void TearDown() override
    {
        // The window goes first, while the session and the server it uses still exist. The program
        // directory is reset so that later tests do not read settings from this temporary one.
        m_window.reset();
        Session::close();
        m_server.stop();
        AppPaths::setProgramDir({});
        DatabaseTest::TearDown();
    }

    template <typename T>
    T *child(const char *name) const
    {
        // Both the type and the object name have to match; otherwise findChild() returns null, and
        // the callers here use the pointer directly.
        return m_window->findChild<T *>(QString::fromLatin1(name));
    }
    QStringList items(const char *name) const
    {
        QStringList result;
        auto *box = child<QComboBox>(name);
        for (int i = 0; i < box->count(); ++i)
            result << box->itemText(i);
        return result;
    }
    void choose(const char *name, const QString &text)
    {
        auto *box = child<QComboBox>(name);
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        // Changing the index in code does not emit activated(), which Qt reserves for a choice by
        // the user, so the signal is sent by hand.
        emit box->activated(index);
    }
    SqlDataSet *rows() const { return child<DataGrid>("cxGrid1TableView1")->dataSet(); }
    QString cell(int row, const char *field) const
    {
        // Reading a cell moves the current row and leaves it there, which also changes what the
        // window shows for the selected outlet.
        rows()->setCurrentRow(row);
        return rows()->value(QString::fromLatin1(field)).toString();
    }
    QStringList redSpans() const
    {
        QStringList spans;
        auto *text = child<QTextEdit>("RichEdit1");
        for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next()) {
            // A fragment is a run of text with one character format, so each entry in the result
            // is one unbroken red stretch and not a single word or letter.
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (it.fragment().charFormat().foreground().color() == QColor(Qt::red))
                    spans << it.fragment().text();
            }
        }
        return spans;
    }

    QTemporaryDir m_dir;
    FakeHttpServer m_server;
    MessageBoxRecorder m_boxes;
    std::unique_ptr<TfrmLogistics_Area> m_window;
};

TEST_P(LogisticsAreaTest, ATradeInBeijingIsSearchedByTheProvinceCodeAndListsCleanOutlets)
{
    m_server.addRoute(kPath, jsonReply(kOutlets));
    child<QLineEdit>("cxTextEdit1")->setText(QStringLiteral("T9"));
    child<QPushButton>("cxButton1")->click();

    ASSERT_EQ(m_server.requestCount(kPath), 1);
    const FakeHttpServer::Request request = m_server.requests().first();
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_EQ(request.query.queryItemValue(QStringLiteral("action")), QStringLiteral("search"));
    EXPECT_EQ(request.query.queryItemValue(QStringLiteral("pageSize")), QStringLiteral("100"));
    EXPECT_EQ(request.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    EXPECT_EQ(request.headers.value("user-agent"), QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
    const QUrlQuery form(QString::fromLatin1(request.body));
    // The trade's city is 北京市, 110100, but for this municipality the search must carry the
    // province-level code 110000.
    EXPECT_EQ(form.queryItemValue(QStringLiteral("cityIdHidden")), QStringLiteral("110000"));
    // The keyword is percent-encoded in the form, so it is fully decoded before it is compared
    // with the district name.
    EXPECT_EQ(form.queryItemValue(QStringLiteral("keywordHidden"), QUrl::FullyDecoded), QStringLiteral("朝阳区"));

    EXPECT_EQ(child<QComboBox>("cxComboBox1")->currentText(), QStringLiteral("北京"));
    EXPECT_EQ(child<QComboBox>("cxComboBox3")->currentText(), QStringLiteral("朝阳区"));
    ASSERT_EQ(rows()->recordCount(), 2);
    EXPECT_EQ(cell(0, "companyName"), QStringLiteral("<em>圆通</em>速递")); // shown as received
    EXPECT_EQ(cell(0, "tel"), QStringLiteral("010-1234<em>5</em>"));
    EXPECT_EQ(cell(0, "name"), QStringLiteral("北京朝阳分部"));
    EXPECT_EQ(cell(0, "address"), QStringLiteral("朝阳区望京路1号"));
    EXPECT_EQ(cell(0, "fullName"), QStringLiteral("北京-北京市-朝阳区"));
    // Both spellings of the line-break tag become a newline, and the emphasis tags vanish without
    // splitting the word they surround.
    EXPECT_EQ(cell(0, "workArea"), QStringLiteral("望京\n酒仙桥\n朝阳区全境"));
    EXPECT_EQ(cell(1, "companyName"), QStringLiteral("中通快递"));
    EXPECT_EQ(m_boxes.texts(), QStringList());

    // The cell checks above left row 1 selected, so row 0 has to be selected again before its work
    // area can be read from the text box.
    rows()->setCurrentRow(0);
    EXPECT_EQ(child<QTextEdit>("RichEdit1")->toPlainText(), QStringLiteral("望京\n酒仙桥\n朝阳区全境"));
    // Only the searched district is red: in 朝阳区全境 the first three characters are marked and the
    // rest keeps its normal colour.
    EXPECT_EQ(redSpans(), QStringList{QStringLiteral("朝阳区")});
    // For looking at the window by eye: ZU_SCREENSHOT_DIR=/some/dir keeps a picture of it.
    if (const QString dir = qEnvironmentVariable("ZU_SCREENSHOT_DIR"); !dir.isEmpty())
        m_window->grab().save(dir + QStringLiteral("/logistics_area_%1.png").arg(int(GetParam())));
}

TEST_P(LogisticsAreaTest, TheAreaBoxesFollowTheChosenProvinceAndCity)
{
    EXPECT_EQ(items("cxComboBox1"), (QStringList{QStringLiteral("北京"), QStringLiteral("浙江省")}));
    // This choice switches the input from the trade number to the area boxes, which is why the one
    // is disabled and the other enabled.
    child<QRadioButton>("RadioButton2")->setChecked(true);
    EXPECT_FALSE(child<QLineEdit>("cxTextEdit1")->isEnabled());
    EXPECT_TRUE(child<QComboBox>("cxComboBox1")->isEnabled());

    // A new province fills the city box, but the district box stays empty until a city has been
    // chosen as well.
    choose("cxComboBox1", QStringLiteral("浙江省"));
    EXPECT_EQ(items("cxComboBox2"), QStringList{QStringLiteral("杭州市")});
    EXPECT_TRUE(items("cxComboBox3").isEmpty());
    choose("cxComboBox2", QStringLiteral("杭州市"));
    // 西湖区 was inserted before 上城区, so the expected order shows that the box does not simply follow
    // the order of insertion.
    EXPECT_EQ(items("cxComboBox3"), (QStringList{QStringLiteral("上城区"), QStringLiteral("西湖区")}));
    choose("cxComboBox3", QStringLiteral("西湖区"));

    m_server.addRoute(kPath, jsonReply(R"({"pager":{"result":[]}})"));
    child<QPushButton>("cxButton1")->click();
    ASSERT_EQ(m_server.requestCount(kPath), 1);
    const QUrlQuery form(QString::fromLatin1(m_server.requests().first().body));
    // Hangzhou is an ordinary city, so its own code is sent unchanged, unlike the Beijing case.
    EXPECT_EQ(form.queryItemValue(QStringLiteral("cityIdHidden")), QStringLiteral("330100"));
    EXPECT_EQ(rows()->recordCount(), 0);
}

TEST_P(LogisticsAreaTest, ARepliesThatAreNotOutletsAreSaidInABoxAndListNothing)
{
    Reply down;
    down.status = 500;
    const struct
    {
        const char *name;
        Reply reply;
        // Only the beginning of the message is compared, which leaves the window free to add
        // details after it.
        QString start;
    } cases[] = {
        {"not json", jsonReply("<html>busy</html>"), QStringLiteral("快递网点信息无法解析")},
        {"server error", down, QStringLiteral("HTTP错误 500")},
    };
    child<QLineEdit>("cxTextEdit1")->setText(QStringLiteral("T9"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first runs a good search that lists two outlets. Without those rows, the count
        // of 0 after the bad reply would not prove that the old list was cleared.
        m_server.enqueue(kPath, jsonReply(kOutlets));
        child<QPushButton>("cxButton1")->click();
        ASSERT_EQ(rows()->recordCount(), 2);
        m_boxes.clear();
        m_server.enqueue(kPath, c.reply);
        child<QPushButton>("cxButton1")->click();
        ASSERT_EQ(m_boxes.texts().size(), 1);
        EXPECT_TRUE(m_boxes.texts().first().startsWith(c.start)) << m_boxes.texts().first().toStdString();
        EXPECT_EQ(rows()->recordCount(), 0);
    }
}

// The four municipality codes are raised to province level, 310100 to 310000 for example, while
// 330100 stays as it is. In cleanText() the flag decides only about line breaks: with true they
// become newlines, with false the tag stays. Emphasis tags go in both cases, including a closing
// one whose slash is escaped.
TEST(LogisticsAreaText, MunicipalitiesAndTags)
{
    EXPECT_EQ(TfrmLogistics_Area::searchCityId(QStringLiteral("110100")), QStringLiteral("110000"));
    EXPECT_EQ(TfrmLogistics_Area::searchCityId(QStringLiteral("120100")), QStringLiteral("120000"));
    EXPECT_EQ(TfrmLogistics_Area::searchCityId(QStringLiteral("310100")), QStringLiteral("310000"));
    EXPECT_EQ(TfrmLogistics_Area::searchCityId(QStringLiteral("500100")), QStringLiteral("500000"));
    EXPECT_EQ(TfrmLogistics_Area::searchCityId(QStringLiteral("330100")), QStringLiteral("330100"));
    EXPECT_EQ(TfrmLogistics_Area::cleanText(QStringLiteral("a<br/>b<em>c</em>d<\\/em>"), true),
              QStringLiteral("a\nbcd"));
    EXPECT_EQ(TfrmLogistics_Area::cleanText(QStringLiteral("a<br/>b<em>c</em>"), false), QStringLiteral("a<br/>bc"));
}

ZU_INSTANTIATE_BACKENDS(LogisticsAreaTest);

} // namespace
