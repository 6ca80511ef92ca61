// The upload as the service window runs it: "立刻上传", the automatic mode and the listing check
// that the upload run starts.
#include "FakeShop.h"
#include "FakeUpdates.h"

#include "common/AppPaths.h"
#include "db/SqlStatement.h"
#include "service/DownService.h"
#include "service/ServiceRoutines.h"
#include "service/ufrmMain.h"

#include <QAbstractButton>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

// Runs the real service window against the fake platform: start() writes the settings, opens the
// window and connects, and the tests then press its buttons and wait for lines in its log. The
// window provides the service, so the service pointer is valid only while the window lives.
class UploadServiceTest : public testing::Test
{
protected:
    void start(const QString &options)
    {
        ASSERT_TRUE(dir.isValid());
        // The program directory and both ini files are in place before the window is created, so
        // whatever it reads on the way up comes from the temporary directory and points to the
        // fake gateway.
        AppPaths::setProgramDir(dir.path());
        write(QStringLiteral("Install.ini"),
              QStringLiteral("[Platform]\ngateway_url=%1\n").arg(platform.gateway()));
        // The options are appended behind the AUTO section, so they must begin with a section
        // header of their own, as in "[UPOPTION]" followed by up_3=1. Without one the keys would
        // land in AUTO.
        write(QStringLiteral("Config.ini"),
              QStringLiteral("[SHOP]\nNICK=owner\n[AUTO]\ninterval=60000\n") + options);
        window = std::make_unique<TfrmAPI>();
        service = window->service();
        ServiceRoutines::install(*service);
        click("btConn");
        ASSERT_TRUE(service->isConnected()) << log().toStdString();
        // The current shop as the shop panel sets it after connecting.
        RequestValues values = service->requestValues();
        // Changes the nick in a copy of the current values and sets the whole back, so the other
        // request values are kept.
        values.nick = QStringLiteral("owner");
        service->setRequestValues(values);
    }
    void TearDown() override
    {
        // service is still null when start() failed before the window existed. Otherwise the work
        // is stopped first, while the window and its service are still there.
        if (service)
            service->stopAll();
        window.reset();
        // The program directory is shared by the whole process, so it is reset before the
        // temporary directory disappears.
        AppPaths::setProgramDir(QString());
    }
    void write(const QString &name, const QString &text)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    // Uses the service's own database, so it can be called only after start() has connected.
    void exec(const QString &sql, const QVariantMap &params = {})
    {
        Sql::exec(service->database(), sql, params);
    }
    QString log() const { return window->findChild<QPlainTextEdit *>(QStringLiteral("RELog"))->toPlainText(); }
    bool waitForLog(const QString &text, int ms = 20000)
    {
        // qWaitFor() keeps processing events while it waits, which the window needs for its timers
        // and replies. It looks at the whole log, so a line written earlier counts as well.
        return QTest::qWaitFor([&] { return log().contains(text); }, ms);
    }
    void click(const char *button)
    {
        auto *b = window->findChild<QAbstractButton *>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        ASSERT_TRUE(b->isEnabled()) << button;
        b->click();
    }
    void titleToSend()
    {
        // The new title is reached over three links: item 9001 has a sku with commodity C1, C1
        // belongs to goods G1, and G1 is named New while the item is still titled Old.
        exec("insert into tb_item(num_iid,nick,title) values('9001','owner','Old')");
        exec("insert into zu_goods(goods_code,group_id,goods_name,brand_id) values('G1',1,'New',1)");
        exec("insert into zu_commodity(commodity_code,goods_code) values('C1','G1')");
        exec("insert into tb_sku(num_iid,sku_id,commodity_code) values('9001','9001','C1')");
    }

    // The platform must be declared before shop and updates, which are constructed with it.
    QTemporaryDir dir;
    FakePlatform platform;
    FakeShop shop{platform};
    FakeUpdates updates{platform};
    std::unique_ptr<TfrmAPI> window;
    DownService *service = nullptr;
};

TEST_F(UploadServiceTest, TheUploadButtonRunsTheUpload)
{
    start(QStringLiteral("[UPOPTION]\nup_3=1\n"));
    titleToSend();

    click("btCurUp");

    ASSERT_TRUE(waitForLog(QStringLiteral("本次上传完成"))) << log().toStdString();
    EXPECT_EQ(updates.sent(), QStringList({"item.update(num_iid=9001,title=New)"}));
    EXPECT_FALSE(log().contains(QStringLiteral("功能不可用"))) << log().toStdString();
    EXPECT_FALSE(service->isUploadBusy());
}

TEST_F(UploadServiceTest, TheAutomaticModeUploadsAfterItsDownload)
{
    start(QStringLiteral("[UPOPTION]\nup_3=1\n"));
    titleToSend();

    click("btAutoDown");

    ASSERT_TRUE(waitForLog(QStringLiteral("本次上传完成"))) << log().toStdString();
    // Both lines have to appear, but their order is not checked, as each wait searches the full
    // log.
    ASSERT_TRUE(waitForLog(QStringLiteral("本次下载完成"))) << log().toStdString();
    EXPECT_EQ(updates.sent(), QStringList({"item.update(num_iid=9001,title=New)"}));
    EXPECT_FALSE(log().contains(QStringLiteral("上传功能不可用!"))) << log().toStdString();
}

// The upload run loads the schedule and starts the check; an entry due two seconds later runs.
TEST_F(UploadServiceTest, TheListingCheckRunsAScheduleEntryWhenItsMomentComes)
{
    start(QStringLiteral("[UPOPTION]\nup_6=1\n"));
    // Weekday and time are both taken from the due moment, not from now: started on a Monday at
    // 23:59:59, the entry is due on Tuesday at 00:00:01, and Monday's weekday would put it almost
    // a week away.
    const QDateTime due = QDateTime::currentDateTime().addSecs(2);
    exec("insert into tb_listing_time(listing_id,listing_week,listing_time) values('SJ00000001',:w,:t)",
         {{"w", due.date().dayOfWeek()}, {"t", due.time().toString("HH:mm:ss")}});
    exec("insert into tb_listing(listing_id,nick,num_iid,is_listing) values('SJ00000001','owner','9301',0)");
    // This quantity is the number the item is listed with, hence num=3 in the call below.
    exec("insert into tb_sku(num_iid,sku_id,quantity) values('9301','9301',3)");

    click("btCurUp");

    ASSERT_TRUE(waitForLog(QStringLiteral("[9301]上架成功！"), 10000)) << log().toStdString();
    EXPECT_EQ(updates.sent(), QStringList({"item.update.listing(num_iid=9301,num=3)"}));
    // Checked on, but the moment is not run twice.
    QTest::qWait(1500);
    EXPECT_EQ(updates.sent().size(), 1);
}

} // namespace
