/*
 * Drives the member and group windows through their own buttons and dialogs, then compares the
 * rows left in the database with expected text. SetUp opens a session and seeds two shops, and the
 * tests that loop over edits seed again for each case. A typical pass arms a handler with
 * whenModal, clicks the list window's button, lets the handler fill and confirm the dialog, and
 * reads the tables back through rows(). The arming has to come first, because the click does not
 * return while the modal dialog is up.
 */
#include "EditorInput.h"
#include "MessageBoxRecorder.h"
#include "ModalDriver.h"
#include "TestDatabase.h"

#include "db/SqlStatement.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/FieldComboBox.h"
#include "framework/find/FindEditorText.h"
#include "modules/members/ufrmCrmMember.h"
#include "modules/members/ufrmCrmMemberEdit.h"
#include "modules/members/ufrmCrmMemberFind.h"
#include "modules/members/ufrmTBGroup.h"
#include "modules/members/ufrmTBGroupEdit.h"
#include "tests/framework/RecordingOutput.h"
#include "WindowActions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

// Sets the shop as typed text, not by index, so the order of the combo's entries doesn't matter.
// The ASSERT leaves only this helper: a caller carries on after a failure here.
void chooseNick(MasterEditDialog *dialog, const QString &nick)
{
    auto *combo = qobject_cast<QComboBox *>(dialog->editor(QStringLiteral("nick")));
    ASSERT_NE(combo, nullptr);
    combo->setEditText(nick);
}

} // namespace

// The member windows over two shops, their groups and three members.
class MemberWindowsTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or skip in the base SetUp returns from that function alone, so it has to
        // be checked here before the database is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        seed();
    }
    // Undoes SetUp in reverse, closing the session while the database is still there. googletest
    // also calls this after SetUp returned early, so the close can come without an open.
    void TearDown() override
    {
        Session::close();
        DatabaseTest::TearDown();
    }

    void exec(const char *sql) { Sql::exec(db(), QString::fromUtf8(sql)); }

    // Puts the tables back to one known state. It runs from SetUp and again inside the edit loops,
    // so it deletes first; without that a second call would add the same shops, groups and members
    // again.
    void seed()
    {
        for (const char *table : {"tb_Group", "tb_Group_Tr", "tb_CrmMember", "tb_CrmMember_Group", "tb_CrmMember_Tr",
                                  "tb_CrmMember_Group_Tr", "tb_shop", "tb_GradePromotion", "tb_trade"})
            exec(QByteArray("delete from ").append(table).constData());
        // The three members differ in the columns the search tests bound. Trade counts are 5, 2
        // and 3 for B1, B2 and B3, so a bound at 3 splits them and also touches one value exactly.
        for (const char *sql : {
                 "insert into tb_shop(shop_id,shop_name,nick) values(1,'店A','shopA')",
                 "insert into tb_shop(shop_id,shop_name,nick) values(2,'店B','shopB')",
                 "insert into tb_GradePromotion(nick,cur_grade,cur_grade_name) values('shopA','1','普通会员')",
                 "insert into tb_GradePromotion(nick,cur_grade,cur_grade_name) values('shopA','2','高级会员')",
                 // A group the platform knows, one whose create is still queued, two of a member's shop.
                 "insert into tb_Group(nick,group_id,group_name,status) values('shopA','101','老客户','1')",
                 "insert into tb_Group(nick,group_id,group_name,status) values('shopA','','新建组',null)",
                 "insert into tb_Group_Tr(nick,group_id,group_name,operate) values('shopA','','新建组','create')",
                 "insert into tb_Group(nick,group_id,group_name,status) values('shopA','202','乙组','1')",
                 "insert into tb_Group(nick,group_id,group_name,status) values('shopA','203','丙组','0')",
                 "insert into tb_CrmMember(nick,buyer_id,buyer_nick,status,cur_grade,trade_count,trade_amount,"
                 "close_trade_count,close_trade_amount,item_num,item_close_count,province_id,city,avg_price,"
                 "relation_source,last_trade_time) values('shopA','B1','buyer1','normal','1',5,500,1,20,8,1,330000,"
                 "'杭州',100,1,'2026-03-01 23:30:00')",
                 "insert into tb_CrmMember(nick,buyer_id,buyer_nick,status,cur_grade,trade_count,trade_amount,"
                 "close_trade_count,close_trade_amount,item_num,item_close_count,province_id,city,avg_price,"
                 "relation_source,last_trade_time) values('shopA','B2','buyer2','blacklist','2',2,80.5,0,0,2,0,"
                 "310000,'上海',40.25,0,'2026-03-02 08:00:00')",
                 "insert into tb_CrmMember(nick,buyer_id,buyer_nick,status,cur_grade,trade_count,trade_amount,"
                 "close_trade_count,close_trade_amount,item_num,item_close_count,province_id,city,avg_price,"
                 "relation_source,last_trade_time) values('shopB','B3','buyer3','delete','1',3,150,2,50,4,3,330000,"
                 "'杭州',50,2,'2026-03-03 00:00:00')",
                 "insert into tb_CrmMember_Group(nick,buyer_id,group_id,flag) values('shopA','B1','101',1)",
                 "insert into tb_CrmMember_Group(nick,buyer_id,group_id,flag) values('shopA','B2','202',1)",
                 "insert into tb_trade(tid,buyer_nick,receiver_name,receiver_mobile,title,address,payment,"
                 "buyer_email,created,status) values('T100','buyer1','王一','13800000001','店A','杭州西湖',120.5,"
                 "'a@b.c','2026-03-01 10:00:00','TRADE_FINISHED')",
                 "insert into tb_trade(tid,buyer_nick,receiver_name,receiver_mobile,title,address,payment,"
                 "buyer_email,created,status) values('T101','buyer1','王一','13800000001','店A','杭州西湖',80,"
                 "'a@b.c','2026-03-01 23:30:00','WAIT_SELLER_SEND_GOODS')",
                 "insert into tb_trade(tid,buyer_nick,receiver_name,payment,created,status) "
                 "values('T200','buyer2','赵二',10,'2026-03-02 08:00:00','TRADE_FINISHED')",
             })
            exec(sql);
    }

    // The queue rows, in seq order, as "nick|group_id|group_name|operate".
    QStringList rows(const QString &sql)
    {
        // Each row becomes its cells joined by "|", and no rows give an empty list, which is how a
        // case states that a queue must stay empty.
        QStringList out;
        QSqlQuery q = Sql::exec(db(), sql);
        while (q.next()) {
            QStringList cells;
            // NULL and an empty string both come out as an empty cell, so the expected texts can't
            // tell them apart.
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.value(i).isNull() ? QString() : q.value(i).toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    QStringList groupQueue()
    {
        return rows(QStringLiteral("select nick,coalesce(group_id,''),group_name,operate from tb_Group_Tr order by seq"));
    }
    QStringList groups()
    {
        return rows(QStringLiteral("select nick,coalesce(group_id,''),group_name from tb_Group order by nick,group_name"));
    }
    QStringList memberQueue()
    {
        // The column order here fixes the layout of the expected text, for instance
        // shopA|buyer1|blacklist|1|330000|杭州.
        return rows(QStringLiteral("select nick,buyer_nick,status,cur_grade,province_id,city from tb_CrmMember_Tr "
                                   "order by seq"));
    }
    QStringList membershipQueue()
    {
        return rows(QStringLiteral("select nick,buyer_id,group_id,operate from tb_CrmMember_Group_Tr order by seq"));
    }
    QStringList memberships()
    {
        // Sorted by its key columns, so expected lists must be written in that order and not in
        // the order the memberships were added.
        return rows(QStringLiteral("select nick,buyer_id,group_id from tb_CrmMember_Group order by nick,buyer_id,group_id"));
    }

    // Runs the member search with editors set by name (FindEditorText's texts) and ticked groups.
    void search(TfrmCrmMember &window, const QList<std::pair<QString, QString>> &editors,
                const QStringList &groupsTicked = {})
    {
        // Armed before the click below, which is held up until the find dialog closes. Editors not
        // named in the list are left as the dialog shows them.
        whenModal<TfrmCrmMemberFind>([editors, groupsTicked](TfrmCrmMemberFind *find) {
            for (const auto &[name, text] : editors)
                EXPECT_TRUE(FindEditorText::setText(find->findChild<QWidget *>(name), text)) << name.toStdString();
            // Groups are matched by the id kept in the item's UserRole, such as "101", and not by
            // the name shown.
            QListWidget *list = find->groupList();
            for (int i = 0; i < list->count(); ++i) {
                if (groupsTicked.contains(list->item(i)->data(Qt::UserRole).toString()))
                    list->item(i)->setCheckState(Qt::Checked);
            }
            find->findChild<QPushButton *>(QStringLiteral("cxButton1"))->click();
        });
        click(window, "m_LBFind");
        // Lets pending events run, so callers read the list after the search has taken effect.
        settle();
    }

    // Sorts the ids, so a comparison checks which members were found and says nothing about the
    // order of the grid.
    static QStringList buyerIds(const SqlDataSet *list)
    {
        QStringList ids;
        for (int row = 0; row < list->recordCount(); ++row)
            ids << list->valueAt(row, QStringLiteral("buyer_id")).toString();
        ids.sort();
        return ids;
    }

    // googletest builds a new fixture for each test, so the recorder starts empty there. Within a
    // test the texts pile up until clear().
    MessageBoxRecorder boxes;
};

// Each group edit through the group window's dialog and buttons, against the queue rows it leaves.
TEST_P(MemberWindowsTest, GroupEditsLeaveTheirQueueRows)
{
    // The create row that seed() leaves in the queue. It heads the expected queue unless the case
    // edits 新建组 itself.
    const QString seeded = QStringLiteral("shopA||新建组|create");
    // queue is the whole content of tb_Group_Tr after the edit. A group with an id gets an update
    // or delete row carrying 101. A move to shopB becomes a delete for shopA plus a create without
    // an id, and the stored row loses its id and status. For 新建组, still waiting for its create, a
    // rename changes the waiting row and a removal takes it away, leaving nothing to send.
    const struct
    {
        const char *what;
        const char *locate; // group_name of the row acted on; empty: a new row
        // Left empty in the removal cases. Calling an empty std::function throws, so fill may run
        // only in the branch where remove is false.
        std::function<void(TfrmTBGroupEdit *)> fill;
        bool remove;
        QStringList queue;
        QStringList stored = {}; // the shop's groups after the edit, when checked
    } cases[] = {
        {"new", "",
         [](TfrmTBGroupEdit *d) {
             chooseNick(d, QStringLiteral("shopB"));
             typeInto(d->editor(QStringLiteral("group_name")), QStringLiteral("批发"));
         },
         false, {seeded, QStringLiteral("shopB||批发|create")}},
        {"renamed", "老客户",
         [](TfrmTBGroupEdit *d) { typeInto(d->editor(QStringLiteral("group_name")), QStringLiteral("忠实客户")); },
         false, {seeded, QStringLiteral("shopA|101|忠实客户|update")}},
        {"moved to another shop", "老客户", [](TfrmTBGroupEdit *d) { chooseNick(d, QStringLiteral("shopB")); }, false,
         {seeded, QStringLiteral("shopA|101|老客户|delete"), QStringLiteral("shopB||老客户|create")},
         {QStringLiteral("shopB||老客户|")}},
        {"saved unchanged", "老客户", [](TfrmTBGroupEdit *) {}, false, {seeded}},
        {"renamed before its create was sent", "新建组",
         [](TfrmTBGroupEdit *d) { typeInto(d->editor(QStringLiteral("group_name")), QStringLiteral("新组二")); },
         false, {QStringLiteral("shopA||新组二|create")}},
        {"removed", "老客户", {}, true, {seeded, QStringLiteral("shopA|101|老客户|delete")}},
        {"removed before its create was sent", "新建组", {}, true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Seeding comes before the window is built, so the window loads fresh rows and no edit
        // from the previous case reaches this one.
        seed();
        boxes.clear();
        TfrmTBGroup window;
        window.show();
        settle();
        // Makes the row current, as the edit and delete buttons take no row of their own. A failed
        // locate ends the whole test, since going on would act on some other row.
        if (*c.locate)
            ASSERT_TRUE(window.listQuery()->locate(QStringLiteral("group_name"), QString::fromUtf8(c.locate)));
        if (c.remove) {
            // The answer is set before the click because the question appears, and has to be
            // answered, while the click is still running.
            boxes.answerNext(true);
            click(window, "m_LBDel");
            EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的要删除【会员分组信息】吗!")});
        } else {
            whenModal<TfrmTBGroupEdit>([&c](TfrmTBGroupEdit *d) {
                c.fill(d);
                click(*d, "cxButton1");
            });
            click(window, *c.locate ? "m_LBEdit" : "m_LBNew");
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_EQ(groupQueue(), c.queue);
        // Filled in for the move alone. The expected shopB||老客户| ends in an empty cell, the
        // status, and being the single row it also shows that shopB has no second group.
        if (!c.stored.isEmpty())
            EXPECT_EQ(rows(QStringLiteral("select nick,coalesce(group_id,''),group_name,coalesce(status,'') "
                                          "from tb_Group where nick='shopB'")),
                      c.stored);
    }
}

// The group dialog: checks, several new groups in a row, and a failed insert that stays open.
TEST_P(MemberWindowsTest, TheGroupDialogChecksAddsInARowAndStaysOpenOnAFailedInsert)
{
    TfrmTBGroup window;
    window.show();
    settle();
    screenshot(window, QStringLiteral("tbgroup"));
    // Starts false and is set inside the handler, so the check after the click also fails if the
    // dialog never came up.
    bool stayedOpen = false;
    whenModal<TfrmTBGroupEdit>([this, &stayedOpen](TfrmTBGroupEdit *d) {
        auto *combo = qobject_cast<QComboBox *>(d->editor(QStringLiteral("nick")));
        // The shops' nicks are offered.
        EXPECT_EQ(combo->count(), 2);
        // Confirmed with both fields empty, yet a single text is expected: the shop is checked
        // first and the group name isn't reached.
        click(*d, "cxButton1");
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("掌柜名称不能为空！")});
        chooseNick(d, QStringLiteral("shopA"));
        click(*d, "cxButton1");
        // The first refusal is still in the recorder, hence last().
        EXPECT_EQ(boxes.texts().last(), QStringLiteral("分组名称不能为空！"));
        // With this box ticked the dialog stays open after a save and takes another group, which
        // is what lets the loop confirm three times in one dialog.
        d->findChild<QCheckBox *>(QStringLiteral("cxCheckBox1"))->setChecked(true);
        for (const char *name : {"一组", "二组", "三组"}) {
            // The shop is chosen again for each group, so the loop doesn't depend on its being
            // carried over to the new row.
            chooseNick(d, QStringLiteral("shopA"));
            typeInto(d->editor(QStringLiteral("group_name")), QString::fromUtf8(name));
            click(*d, "cxButton1");
        }
        // A name the shop already has: refused, and the dialog stays on the row.
        boxes.clear();
        chooseNick(d, QStringLiteral("shopA"));
        typeInto(d->editor(QStringLiteral("group_name")), QStringLiteral("老客户"));
        click(*d, "cxButton1");
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("该掌柜已有同名的会员分组！")});
        // Read before the cancel button is pressed, while the refused row is still being edited.
        stayedOpen = d->isVisible();
        screenshot(*d, QStringLiteral("tbgroupedit"));
        click(*d, "cxButton2");
    });
    click(window, "m_LBNew");
    EXPECT_TRUE(stayedOpen);
    // The refused 老客户 has no create row: a failed insert must leave nothing in the queue.
    EXPECT_EQ(groupQueue(), (QStringList{QStringLiteral("shopA||新建组|create"), QStringLiteral("shopA||一组|create"),
                                         QStringLiteral("shopA||二组|create"), QStringLiteral("shopA||三组|create")}));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from tb_Group where nick='shopA' and group_name='老客户'")),
              QStringList{QStringLiteral("1")});
    // Four seeded groups plus the three added make 7, so the refused row has not stayed behind in
    // the list after the cancel.
    EXPECT_EQ(window.listQuery()->recordCount(), 7);
}

// Each edit of a member through the member dialog, against the rows it leaves.
TEST_P(MemberWindowsTest, MemberEditsLeaveTheirQueueRows)
{
    // A template for B1's row in the member queue: %1 is the status and %2 the city. The grade 1
    // and province 330000 are fixed, because no case changes them.
    const QString b1 = QStringLiteral("shopA|buyer1|%1|1|330000|%2");
    // memberRows and membershipRows are kept apart since each edit must fill its own queue only: a
    // new city leaves no membership row, and a ticked group leaves no member row. membershipsAfter
    // covers both members, so it also shows that B2 keeps group 202 when B1 joins it.
    const struct
    {
        const char *what;
        std::function<void(TfrmCrmMemberEdit *)> change;
        const char *stored; // status|city of the member after the save
        QStringList memberRows;
        QStringList membershipRows;
        QStringList membershipsAfter;
    } cases[] = {
        {"saved unchanged", [](TfrmCrmMemberEdit *) {}, "normal|杭州", {}, {},
         {QStringLiteral("shopA|B1|101"), QStringLiteral("shopA|B2|202")}},
        {"blacklisted",
         [](TfrmCrmMemberEdit *d) { d->statusBox()->setCurrentText(QStringLiteral("黑名单")); }, "blacklist|杭州",
         {b1.arg(QStringLiteral("blacklist"), QStringLiteral("杭州"))}, {},
         {QStringLiteral("shopA|B1|101"), QStringLiteral("shopA|B2|202")}},
        {"deleted by the buyer",
         [](TfrmCrmMemberEdit *d) { d->statusBox()->setCurrentText(QStringLiteral("被买家删除")); }, "delete|杭州",
         {b1.arg(QStringLiteral("delete"), QStringLiteral("杭州"))}, {},
         {QStringLiteral("shopA|B1|101"), QStringLiteral("shopA|B2|202")}},
        {"city changed",
         [](TfrmCrmMemberEdit *d) { typeInto(d->editor(QStringLiteral("city")), QStringLiteral("宁波")); }, "normal|宁波",
         {b1.arg(QStringLiteral("normal"), QStringLiteral("宁波"))}, {},
         {QStringLiteral("shopA|B1|101"), QStringLiteral("shopA|B2|202")}},
        {"a group ticked that holds another member",
         [](TfrmCrmMemberEdit *d) { d->groupList()->topLevelItem(1)->setCheckState(0, Qt::Checked); },
         "normal|杭州", {},
         {QStringLiteral("shopA|B1|202|create")},
         {QStringLiteral("shopA|B1|101"), QStringLiteral("shopA|B1|202"), QStringLiteral("shopA|B2|202")}},
        {"a membership unticked",
         [](TfrmCrmMemberEdit *d) { d->groupList()->topLevelItem(0)->setCheckState(0, Qt::Unchecked); },
         "normal|杭州", {},
         {QStringLiteral("shopA|B1|101|delete")}, {QStringLiteral("shopA|B2|202")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        seed();
        boxes.clear();
        TfrmCrmMember window;
        window.show();
        settle();
        // A search without conditions fills the list, so that B1 can be located in it.
        search(window, {});
        ASSERT_TRUE(window.listQuery()->locate(QStringLiteral("buyer_id"), QStringLiteral("B1")));
        whenModal<TfrmCrmMemberEdit>([&c](TfrmCrmMemberEdit *d) {
            // The shop's groups of status 1, the member's ticked.
            QTreeWidget *list = d->groupList();
            EXPECT_EQ(list->topLevelItemCount(), 2);
            // EXPECT doesn't stop the handler and topLevelItem() gives null past the end, so the
            // items are touched only if both exist. Of shopA's four groups 203 has status 0 and
            // 新建组 has none, which leaves 101 and 202.
            if (list->topLevelItemCount() == 2) {
                EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("101"));
                EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked);
                EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Unchecked);
                c.change(d);
            }
            EXPECT_EQ(d->statusBox()->currentText().isEmpty(), false);
            // Outside the check above on purpose: the dialog has to be confirmed even after a
            // failed expectation, or the click that opened it would not return.
            click(*d, "cxButton1");
        });
        click(window, "m_LBEdit");
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(memberQueue(), c.memberRows);
        EXPECT_EQ(membershipQueue(), c.membershipRows);
        EXPECT_EQ(memberships(), c.membershipsAfter);
        // Checked in the member table as well as the queue, because the edit has to reach both.
        EXPECT_EQ(rows(QStringLiteral("select status,city from tb_CrmMember where buyer_id='B1'")),
                  QStringList{QString::fromUtf8(c.stored)});
    }
}

// A relation source the boxes do not name shows empty and is kept; "被买家删除" is stored as "delete".
TEST_P(MemberWindowsTest, AnUnnamedRelationSourceIsKeptAndTheStatusIsStored)
{
    TfrmCrmMember window;
    window.show();
    settle();
    EXPECT_EQ(window.listQuery()->recordCount(), 0); // empty until the first search
    search(window, {});
    ASSERT_TRUE(window.listQuery()->locate(QStringLiteral("buyer_id"), QStringLiteral("B3")));
    // B3 is seeded with relation_source 2, for which there is no name, while its province 330000
    // does resolve to one.
    EXPECT_EQ(window.listQuery()->value(QStringLiteral("source_name")).toString(), QString());
    EXPECT_EQ(window.listQuery()->value(QStringLiteral("province_name")).toString(), QStringLiteral("浙江省"));
    whenModal<TfrmCrmMemberEdit>([](TfrmCrmMemberEdit *d) {
        EXPECT_EQ(d->relationBox()->currentText(), QString());
        EXPECT_EQ(d->statusBox()->currentText(), QStringLiteral("被买家删除"));
        // Changes the status only. The relation box is still empty at the save, and that empty
        // text must not replace the stored 2.
        d->statusBox()->setCurrentText(QStringLiteral("正常"));
        click(*d, "cxButton1");
    });
    click(window, "m_LBEdit");
    EXPECT_EQ(rows(QStringLiteral("select status,relation_source from tb_CrmMember where buyer_id='B3'")),
              QStringList{QStringLiteral("normal|2")});
    // Read without a new search: the list's current row has to take up the saved status and its
    // name.
    EXPECT_EQ(window.listQuery()->value(QStringLiteral("status_name")).toString(), QStringLiteral("正常"));
}

// The search bounds: left editor the lower bound, right the upper, a value of 0 no bound, dates a
// range of whole days.
TEST_P(MemberWindowsTest, TheMemberSearchBoundsAndBoxes)
{
    using Editors = QList<std::pair<QString, QString>>;
    // Builds one editor entry. The value goes through UTF-8 because some are Chinese, such as the
    // city 杭州.
    auto e = [](const char *name, const char *text) { return std::pair{QString::fromLatin1(name), QString::fromUtf8(text)}; };
    // Several bounds sit exactly on a seeded value to show that both ends count: 80.5 to 150 finds
    // B2 with 80.5 and B3 with 150. The upper date 2026-03-02 takes in B2 at 08:00 that day but
    // not B3 at 00:00 on the 3rd. Ticked boxes or groups of one kind widen the result, so 101 and
    // 202 together find B1 and B2.
    const struct
    {
        const char *what;
        Editors editors;
        QStringList groupsTicked;
        QStringList expected;
    } cases[] = {
        {"no condition", {}, {}, {"B1", "B2", "B3"}},
        {"trade count from 3, right 0 is no bound", {e("cxSpinEdit1", "3"), e("cxSpinEdit2", "0")}, {}, {"B1", "B3"}},
        {"trade count up to 3", {e("cxSpinEdit2", "3")}, {}, {"B2", "B3"}},
        {"trade amount 80.5 to 150", {e("cxSpinEdit3", "80.5"), e("cxSpinEdit4", "150")}, {}, {"B2", "B3"}},
        {"close count from 1", {e("cxSpinEdit5", "1")}, {}, {"B1", "B3"}},
        {"close amount up to 20", {e("cxSpinEdit8", "20")}, {}, {"B1", "B2"}},
        {"items bought 3 to 8", {e("cxSpinEdit9", "3"), e("cxSpinEdit10", "8")}, {}, {"B1", "B3"}},
        {"items closed up to 1", {e("cxSpinEdit12", "1")}, {}, {"B1", "B2"}},
        {"average price 45 to 60", {e("cxSpinEdit13", "45"), e("cxSpinEdit14", "60")}, {}, {"B3"}},
        {"last trade on the 1st or 2nd", {e("cxDateEdit1", "2026-03-01"), e("cxDateEdit2", "2026-03-02")}, {},
         {"B1", "B2"}},
        {"last trade from the 2nd", {e("cxDateEdit1", "2026-03-02")}, {}, {"B2", "B3"}},
        {"status normal or blacklist", {e("cxCheckBox1", "1"), e("cxCheckBox3", "1")}, {}, {"B1", "B2"}},
        {"relation 交易成功", {e("cxCheckBox4", "1")}, {}, {"B1"}},
        {"relation 未成交", {e("cxCheckBox5", "1")}, {}, {"B2"}},
        {"city", {e("cxTextEdit2", "杭州")}, {}, {"B1", "B3"}},
        {"member name", {e("cxTextEdit1", "buyer2")}, {}, {"B2"}},
        {"a name with a quote finds nobody", {e("cxTextEdit1", "x' or '1'='1")}, {}, {}},
        {"grade", {e("cxLookupComboBox1", "2")}, {}, {"B2"}},
        {"province", {e("cxLookupComboBox2", "310000")}, {}, {"B2"}},
        {"shop", {e("cxLookupComboBox3", "shopB")}, {}, {"B3"}},
        {"groups", {}, {"101", "202"}, {"B1", "B2"}},
    };
    TfrmCrmMember window;
    window.show();
    settle();
    // One window serves all cases, and they expect no condition to survive from the search before.
    // Were "from 3" kept, "up to 3" would find B3 alone instead of B2 and B3.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        search(window, c.editors, c.groupsTicked);
        EXPECT_EQ(buyerIds(window.listQuery()), c.expected);
    }
}

// The chosen member's trades below the members, with their status names and the payment sum.
TEST_P(MemberWindowsTest, TheMemberWindowShowsTheChosenMembersTrades)
{
    TfrmCrmMember window;
    window.resize(1200, 700);
    window.show();
    settle();
    search(window, {});
    EXPECT_EQ(window.countText(), QStringLiteral(" 【会员信息】，共 3 条记录！"));
    ASSERT_TRUE(window.listQuery()->locate(QStringLiteral("buyer_id"), QStringLiteral("B1")));
    // The trades follow the current member, so events are allowed to run before they are read.
    settle();
    SqlDataSet *trades = window.tradeQuery();
    // An ASSERT, because the lines below read rows 0 and 1.
    ASSERT_EQ(trades->recordCount(), 2);
    EXPECT_EQ(trades->valueAt(0, QStringLiteral("status_name")).toString(), QStringLiteral("交易成功"));
    EXPECT_EQ(trades->valueAt(1, QStringLiteral("status_name")).toString(), QStringLiteral("等待卖家发货"));
    // The sum over B1's two trades, 120.5 + 80.
    EXPECT_DOUBLE_EQ(window.tradeGrid()->footerValue(QStringLiteral("payment")).toDouble(), 200.5);
    // The member row stores grade 1; the name comes from shopA's entry in tb_GradePromotion.
    EXPECT_EQ(window.listQuery()->value(QStringLiteral("cur_grade_name")).toString(), QStringLiteral("普通会员"));
    screenshot(window, QStringLiteral("crmmember"));
    ASSERT_TRUE(window.listQuery()->locate(QStringLiteral("buyer_id"), QStringLiteral("B2")));
    settle();
    // The pointer fetched for B1 is used again: the same data set now has to hold B2's single
    // trade, T200.
    EXPECT_EQ(trades->recordCount(), 1);
}

// Print preview acts on the grid the user is in: with the focus in the search text the member
// and group lists' preview does nothing.
TEST_P(MemberWindowsTest, PreviewActsOnlyWhileTheListGridHasTheFocus)
{
    // Factories rather than finished windows, so each window is built when its turn comes and is
    // gone before the next one.
    const std::function<std::unique_ptr<MasterListWindow>()> windows[] = {
        [] { return std::make_unique<TfrmCrmMember>(); }, [] { return std::make_unique<TfrmTBGroup>(); }};
    for (const auto &make : windows) {
        std::unique_ptr<MasterListWindow> window = make();
        SCOPED_TRACE(window->objectName().toStdString());
        window->show();
        // Qt gives a widget the keyboard focus only inside the active window, so without this the
        // setFocus calls below would have no effect.
        QApplication::setActiveWindow(window.get());
        settle();
        // Created anew for each window, so the single call expected at the end can't include one
        // from the window before.
        RecordingOutput output(QDir::temp().filePath(QStringLiteral("zu_member_preview.pdf")));
        window->findChild<QLineEdit *>(QStringLiteral("findtext"))->setFocus();
        settle();
        click(*window, "m_LBPreview");
        EXPECT_TRUE(output.calls.isEmpty()) << output.calls.join(' ').toStdString();
        // The same button is pressed again with only the focus changed, so the difference between
        // no call and one call comes from the focus.
        window->grid()->setFocus();
        settle();
        click(*window, "m_LBPreview");
        EXPECT_EQ(output.calls.size(), 1) << output.calls.join(' ').toStdString();
    }
}

// TEST_P bodies don't run by themselves; this line supplies the backends they are run with.
ZU_INSTANTIATE_BACKENDS(MemberWindowsTest);
