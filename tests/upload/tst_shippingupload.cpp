// Shipping: the trades of audited picking documents are confirmed to the platform with their
// courier and waybill, marked shipped locally and announced by text message.
#include "UploadFixture.h"

#include "db/DbTransaction.h"
#include "service/upload/PlatformUpdates.h"
#include "service/upload/ShippingUpload.h"

namespace {

// Uses four placeholders at once, so the one message text compared in
// TheMessageIsQueuedFromTheTemplate covers the receiver, the courier's name, the waybill and the
// shop.
const QString kTemplate = QStringLiteral("{consignee}您好,{logisName}单号{logisNum},{shopName}");

// Each test fills the tables through document() and trade(), makes one or more shipping passes
// with run(), and then compares the calls the fake platform recorded with the marks left in the
// tables. A document carries the courier and waybill, and its trades hang on it by picking_id.
class ShippingUploadTest : public UploadFixture
{
protected:
    void SetUp() override
    {
        UploadFixture::SetUp();
        // ASSERT and GTEST_SKIP leave only the function they stand in, so the base SetUp() returns
        // normally even after a failure or a skip. Without this check the insert below would run
        // on a fixture that was never set up.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The code SF is what goes to the platform as company_code, while the text message shows
        // the name from this row.
        exec("insert into tb_logistics(logistics_code,logistics_name) values('SF',:name)",
             {{"name", QStringLiteral("顺丰速运")}});
    }
    // The defaults describe a document that is sent: order type 1 and state 2. Tests pass state 1
    // for a document that is not audited and order type 2 for a distribution order. ispick starts
    // at 0, and a pass that completes the document sets it to 1.
    void document(const QString &pickingId, const QString &post, const QString &postNo, int orderType = 1,
                  int state = 2)
    {
        exec("insert into "
             "zu_picking_master(picking_id,picking_state,order_type,receiver_name,receiver_mobile,"
             "post,post_no,ispick) values(:id,:state,:type,:name,'13800000000',:post,:no,0)",
             {{"id", pickingId},
              {"state", state},
              {"type", orderType},
              {"name", QStringLiteral("张三")},
              {"post", post},
              {"no", postNo}});
    }
    // A trade waiting for shipping with one line, taken into the document.
    void trade(const QString &pickingId, const QString &tid,
               const QString &status = "WAIT_SELLER_SEND_GOODS",
               const QString &nick = QStringLiteral("owner"))
    {
        // The tid must be new in each call, because the line's oid is built from it: T1 gets the
        // single line T1-1. That is also why lineMark() can look the line up by tid alone.
        exec("insert into tb_trade(tid,status) values(:tid,:status)", {{"tid", tid}, {"status", status}});
        exec("insert into tb_order(oid,tid,dbstatus) values(:oid,:tid,'WAIT_PICKING')",
             {{"oid", tid + "-1"}, {"tid", tid}});
        exec("insert into zu_picking_detail(picking_id,tid,oid,nick) values(:p,:tid,:oid,:nick)",
             {{"p", pickingId}, {"tid", tid}, {"oid", tid + "-1"}, {"nick", nick}});
    }
    // Both objects are built anew for each pass, so a second run() in the same test knows only
    // what the first one left in the database.
    void run(bool queueSms = true)
    {
        PlatformUpdates calls(*host);
        ShippingUpload shipping(*host, calls);
        // A fixed clock makes the queued send time predictable: it is stored as 2026-12-17
        // 16:30:05.
        shipping.setClock([] { return QDateTime(QDate(2026, 12, 17), QTime(16, 30, 5)); });
        shipping.run({queueSms, kTemplate, QStringLiteral("小店")});
    }
    QString status(const QString &tid)
    {
        return text("select status from tb_trade where tid=:t", {{"t", tid}});
    }
    QString lineMark(const QString &tid)
    {
        return text("select dbstatus from tb_order where tid=:t", {{"t", tid}});
    }
    int isPick(const QString &pickingId)
    {
        return value("select ispick from zu_picking_master where picking_id=:p", {{"p", pickingId}}).toInt();
    }
};

// A trade the platform refused keeps its document selected and goes out again on the next run;
// the one it took is not sent twice.
TEST_P(ShippingUploadTest, ATradeThatFailedIsSentAgainOnTheNextRun)
{
    document("FH00000001", "SF", "SF123");
    trade("FH00000001", "T1");
    trade("FH00000001", "T2");
    // Only the call whose tid is T2 is refused, and it stays refused until clearOverrides().
    updates.refuse("taobao.logistics.offline.send", "tid", "T2");

    run();

    // The refused call is in the list too, since sent() shows what was asked and not what was
    // accepted. T1's success therefore has to be read from the tables below.
    EXPECT_EQ(updates.sent(), QStringList({"logistics.offline.send(tid=T1,company_code=SF,out_sid=SF123)",
                                           "logistics.offline.send(tid=T2,company_code=SF,out_sid=SF123)"}));
    EXPECT_EQ(status("T1"), "WAIT_BUYER_CONFIRM_GOODS");
    EXPECT_EQ(lineMark("T1"), "WAIT_BUYER_CONFIRM_GOODS");
    // A refusal must leave both marks as they were, because a trade that no longer waits for the
    // seller would not be picked up by the next run.
    EXPECT_EQ(status("T2"), "WAIT_SELLER_SEND_GOODS");
    EXPECT_EQ(lineMark("T2"), "WAIT_PICKING");
    // One trade of two went through, and the document is finished only when none of its trades is
    // left over.
    EXPECT_EQ(isPick("FH00000001"), 0);
    // The single message belongs to T1; a trade the platform refused is not announced to the
    // receiver.
    EXPECT_EQ(count("from zu_sms_send"), 1);
    EXPECT_TRUE(host->hasLine(QStringLiteral("同步发货 T1 现在订单状态:WAIT_BUYER_CONFIRM_GOODS"),
                              DownloadHost::Progress));
    EXPECT_FALSE(host->hasLine(QStringLiteral("同步发货 T2 现在订单状态:WAIT_BUYER_CONFIRM_GOODS"),
                               DownloadHost::Progress));

    // Empties the record, so that the next sent() shows the second run alone. The refusal of T2 is
    // lifted separately in the following line.
    platform.clearCalls();
    platform.clearOverrides(); // the platform takes T2 now
    run();

    // The document is still selected, but T1 now stands at WAIT_BUYER_CONFIRM_GOODS and is passed
    // over, just as T12 is in WhatIsSentAndWhatIsLeft.
    EXPECT_EQ(updates.sent(), QStringList({"logistics.offline.send(tid=T2,company_code=SF,out_sid=SF123)"}));
    EXPECT_EQ(status("T2"), "WAIT_BUYER_CONFIRM_GOODS");
    EXPECT_EQ(isPick("FH00000001"), 1);
    // The table is not emptied between the runs: one message for T1 from the first and one for T2
    // from the second.
    EXPECT_EQ(count("from zu_sms_send"), 2);
}

TEST_P(ShippingUploadTest, TheMessageIsQueuedFromTheTemplate)
{
    document("FH00000002", "SF", "SF555");
    trade("FH00000002", "T3");

    run();

    QSqlQuery row = Sql::exec(db(), "select mobile,content,sendtime,sort,send_count from zu_sms_send");
    ASSERT_TRUE(row.next());
    EXPECT_EQ(Sql::value(row, "mobile").toString(), "13800000000");
    EXPECT_EQ(Sql::value(row, "content").toString(), QStringLiteral("张三您好,顺丰速运单号SF555,小店"));
    EXPECT_EQ(Sql::value(row, "sendtime").toString(), "2026-12-17 16:30:05");
    EXPECT_EQ(Sql::value(row, "sort").toInt(), 0);
    EXPECT_EQ(Sql::value(row, "send_count").toInt(), 0);
    EXPECT_FALSE(row.next());
}

// A known placeholder is filled wherever it stands, also repeatedly, and an unknown one stays as
// written. Filled-in text is not searched again: replacing one placeholder after the other would
// turn the receiver {shopName} into 小店 and give 小店,小店 in the last case.
TEST_P(ShippingUploadTest, TemplateTexts)
{
    const struct
    {
        const char *templateText;
        const char *consignee;
        const char *expected;
    } cases[] = {
        {"已发货,请注意查收", "张三", "已发货,请注意查收"},
        {"{shopName}:{consignee}的包裹已发出[{shopName}]", "张三", "小店:张三的包裹已发出[小店]"},
        {"{logisName}/{logisNum}/{unknown}", "张三", "顺丰/SF1/{unknown}"},
        // A receiver named like a placeholder is written as given.
        {"{consignee},{shopName}", "{shopName}", "{shopName},小店"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.templateText);
        EXPECT_EQ(ShippingUpload::messageText(QString::fromUtf8(c.templateText), QStringLiteral("顺丰"),
                                              "SF1", QString::fromUtf8(c.consignee), QStringLiteral("小店")),
                  QString::fromUtf8(c.expected));
    }
}

// Which rows go out and with which waybill.
TEST_P(ShippingUploadTest, WhatIsSentAndWhatIsLeft)
{
    document("FH00000010", "OTHER", ""); // no waybill of its own: the fixed number
    trade("FH00000010", "T10");
    document("FH00000011", "SF", ""); // no waybill: skipped
    trade("FH00000011", "T11");
    document("FH00000012", "SF", "SF12"); // the trade was shipped meanwhile: skipped
    trade("FH00000012", "T12", "WAIT_BUYER_CONFIRM_GOODS");
    document("FH00000013", "SF", "SF13", 1, 1); // not audited
    trade("FH00000013", "T13");
    document("FH00000014", "SF", "SF14"); // another shop's trade
    trade("FH00000014", "T14", "WAIT_SELLER_SEND_GOODS", "other");

    // Messages are switched off here, so the empty zu_sms_send below shows that the option holds
    // even though T10 was shipped.
    run(false);

    EXPECT_EQ(updates.sent(),
              QStringList({"logistics.offline.send(tid=T10,company_code=OTHER,out_sid=F0000000000)"}));
    EXPECT_EQ(isPick("FH00000010"), 1);
    for (const char *id : {"FH00000011", "FH00000012", "FH00000013", "FH00000014"})
        EXPECT_EQ(isPick(id), 0) << id;
    EXPECT_EQ(count("from zu_sms_send"), 0);
    EXPECT_EQ(host->texts(DownloadHost::Milestone),
              QStringList({QStringLiteral("***********开始同步发货***********"),
                           QStringLiteral("***********完成同步发货***********")}));
}

TEST_P(ShippingUploadTest, ADistributionOrderIsCheckedAndMarkedInTheDistributionTables)
{
    // For order type 2 the tid of the picking detail is matched with the id column of the
    // distribution tables, not with fenxiao_id. No tb_trade row exists here, so the status check
    // and both marks can only come from those tables.
    document("FH00000020", "SF", "SF20", 2);
    exec("insert into fx_PurchaseOrder(fenxiao_id,id,status) values('F1','D20','WAIT_SELLER_SEND_GOODS')");
    exec("insert into fx_SubPurchaseOrder(fenxiao_id,id,dbstatus) values('S1','D20','WAIT_PICKING')");
    exec("insert into zu_picking_detail(picking_id,tid,nick) values('FH00000020','D20','owner')");

    run(false);

    EXPECT_EQ(updates.sent(), QStringList({"logistics.offline.send(tid=D20,company_code=SF,out_sid=SF20)"}));
    EXPECT_EQ(text("select status from fx_PurchaseOrder where id='D20'"), "WAIT_BUYER_CONFIRM_GOODS");
    EXPECT_EQ(text("select dbstatus from fx_SubPurchaseOrder where id='D20'"), "WAIT_BUYER_CONFIRM_GOODS");
    EXPECT_EQ(isPick("FH00000020"), 1);
}

TEST_P(ShippingUploadTest, NoRequestIsAwaitedInsideATransaction)
{
    document("FH00000030", "SF", "SF30");
    trade("FH00000030", "T30");
    trade("FH00000030", "T31");
    // Collected with a logical or, so one request made inside a transaction is remembered whatever
    // the later ones do.
    bool insideTransaction = false;
    host->beforeCall = [&](const QString &, const Tapi_params &) {
        insideTransaction = insideTransaction || DbTransaction::isActive(db());
    };

    run();

    // Without this count the next check would prove nothing, because the flag also stays false
    // when no request is made at all.
    EXPECT_EQ(updates.sent().size(), 2);
    EXPECT_FALSE(insideTransaction);
    EXPECT_EQ(isPick("FH00000030"), 1);
}

// TEST_P cases run only once their suite is instantiated, so the tests above depend on this line.
ZU_INSTANTIATE_BACKENDS(ShippingUploadTest);

} // namespace
