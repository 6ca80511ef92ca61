// A SKU mapping made by the windows' mapping routine is kept by the item download.
#include "DownloadFixture.h"
#include "MessageBoxRecorder.h"

#include "dialogs/SkuMapping.h"
#include "service/download/ItemDownload.h"

namespace {

// Downloads an item, maps one of its SKUs to the other SKU's commodity through SkuMapping, and
// downloads again. The two sides meet in the tb_sku row, where the filled commodity_code is what
// makes the download leave the mapping alone.
class MappingDownloadTest : public DownloadFixture
{
protected:
    bool downloadItems()
    {
        ItemDownload items(*host);
        return items.DownloadItems(0, 1);
    }
    QString skuCode(const QString &skuId)
    {
        return text(QStringLiteral("select commodity_code from tb_sku where sku_id=:id"), {{"id", skuId}});
    }
    QString errors() const { return host->texts(DownloadHost::Error).join('\n'); }

    MessageBoxRecorder boxes;
};

TEST_P(MappingDownloadTest, AMappingMadeByBarcodeSurvivesTheNextItemDownload)
{
    shop.onsale = {FakeShop::itemWithSkus("1001", 2)};
    ASSERT_TRUE(downloadItems()) << errors().toStdString();
    ASSERT_EQ(skuCode("100101"), "20001001");
    // This is the bar of the second SKU's commodity, so typing it for SKU 100101 must lead to
    // 20001002.
    const QString otherBar =
        text(QStringLiteral("select bar from zu_commodity where commodity_code='20001002'"));
    ASSERT_FALSE(otherBar.isEmpty());

    const SkuMapping mapping(SkuMappingTarget::platformSku(), db());
    const QVariantMap key{{QStringLiteral("num_iid"), QStringLiteral("1001")},
                          {QStringLiteral("sku_id"), QStringLiteral("100101")}};
    ASSERT_TRUE(mapping.mapTyped(nullptr, key, otherBar, QStringLiteral("20001001")).written);
    // The changed title proves below that the second download really rewrote the item and did not
    // just skip it.
    shop.onsale[0].title = QStringLiteral("新标题");

    EXPECT_TRUE(downloadItems()) << errors().toStdString();

    EXPECT_EQ(skuCode("100101"), "20001002");
    // Two SKUs may share one commodity; the second keeps its own mapping.
    EXPECT_EQ(skuCode("100102"), "20001002");
    EXPECT_EQ(text(QStringLiteral("select title from tb_item where num_iid='1001'")), QStringLiteral("新标题"));
}

ZU_INSTANTIATE_BACKENDS(MappingDownloadTest);

} // namespace
