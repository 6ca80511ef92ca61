// The download routines as the service window runs them: the buttons, the timers and the
// service's own settings, log and platform calls.
#include "FakeShop.h"

#include "common/AppPaths.h"
#include "db/SqlStatement.h"
#include "service/DownService.h"
#include "common/ServiceLog.h"
#include "service/ServiceRoutines.h"
#include "service/ufrmMain.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

class ServiceWiringTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        AppPaths::setProgramDir(dir.path());
        write(QStringLiteral("Install.ini"),
              QStringLiteral("[Platform]\ngateway_url=%1\n").arg(platform.gateway()));
        // The embedded database, the owner's nick, and items on sale to download.
        write(QStringLiteral("Config.ini"), QStringLiteral("[SHOP]\nNICK=owner\n[DOWNOPTION]\ndown_11=1\n"));
        window = std::make_unique<TfrmAPI>();
        service = window->service();
        ServiceRoutines::install(*service);
        click("btConn");
        ASSERT_TRUE(service->isConnected()) << log().toStdString();
    }
    void TearDown() override
    {
        window.reset();
        AppPaths::setProgramDir(QString());
    }
    void write(const QString &name, const QString &text)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    QString log() const { return window->findChild<QTextEdit *>(QStringLiteral("RELog"))->toPlainText(); }
    int rows(const QString &table) const
    {
        return Sql::scalar(service->database(), QStringLiteral("select count(*) from ") + table).toInt();
    }
    void click(const char *button)
    {
        auto *b = window->findChild<QAbstractButton *>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        ASSERT_TRUE(b->isEnabled()) << button;
        b->click();
    }

    QTemporaryDir dir;
    FakePlatform platform;
    FakeShop shop{platform};
    std::unique_ptr<TfrmAPI> window;
    DownService *service = nullptr;
};

TEST_F(ServiceWiringTest, ManualDownloadMirrorsTheEnabledOptions)
{
    shop.onsale = {FakeShop::itemWithSkus(QStringLiteral("9001"), 2), FakeShop::item(QStringLiteral("9002"))};
    click("btMDown");
    ASSERT_TRUE(QTest::qWaitFor([&] { return log().contains(QStringLiteral("本次下载完成")); }, 20000)) << log().toStdString();
    EXPECT_EQ(rows(QStringLiteral("tb_item")), 2);
    EXPECT_EQ(rows(QStringLiteral("tb_sku")), 3);
    // The owner's items became goods with their commodities.
    EXPECT_EQ(rows(QStringLiteral("zu_goods")), 2);
    EXPECT_EQ(rows(QStringLiteral("zu_commodity")), 3);
    EXPECT_TRUE(log().contains(QStringLiteral("正在下载宝贝信息.第1页,共1页")));
    EXPECT_FALSE(service->isDownloadBusy());
}

TEST_F(ServiceWiringTest, SingleItemButtonDownloadsThatItem)
{
    shop.onsale = {FakeShop::item(QStringLiteral("9003"))};
    window->findChild<QLineEdit *>(QStringLiteral("EdItem"))->setText(QStringLiteral(" 9003 "));
    click("btItemDown");
    ASSERT_TRUE(QTest::qWaitFor([&] { return log().contains(QStringLiteral("单品下载完成!")); }, 20000)) << log().toStdString();
    EXPECT_EQ(Sql::scalar(service->database(), QStringLiteral("select num_iid from tb_item")).toString(),
              QStringLiteral("9003"));
    EXPECT_EQ(platform.calls(QStringLiteral("taobao.item.get")).size(), 1);
}

} // namespace
