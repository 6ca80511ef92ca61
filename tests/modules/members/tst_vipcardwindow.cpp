/*
 * Drives the member card window offscreen against a test database and checks both what the window
 * shows and what reaches the tables. The fixture opens a session, inserts the types and cards and
 * only then creates the window, so the first load already finds the rows. Tests act through the
 * window's tree, click methods and dialogs, then compare the list query or a direct SQL read. Code
 * that works a modal dialog has to be in place before the click that opens it, because the click
 * returns only when the dialog is done.
 */
#include "MessageBoxRecorder.h"
#include "ModalDriver.h"
#include "TestDatabase.h"

#include "db/SqlStatement.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/master/MasterEditDialog.h"
#include "modules/members/ufrmVipCard.h"
#include "modules/members/ufrmVipCardType.h"
#include "WindowActions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include <memory>

TEST(VipCardNumber, TheCounterGivesTenDigits)
{
    // The counter is padded on the left with zeros to ten characters: 123 gets seven zeros, 1 gets
    // nine.
    EXPECT_EQ(TfrmVipCard::cardNumber(123), QStringLiteral("0000000123"));
    EXPECT_EQ(TfrmVipCard::cardNumber(1), QStringLiteral("0000000001"));
}

// The card window offscreen over two types and three cards.
class VipCardWindowTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or a skip in the base SetUp does not end this function by itself, so it
        // is asked for before the database is touched.
        if (HasFatalFailure() || IsSkipped())
            return;
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        // Cards 1 and 3 are of type 1 and card 2 is of type 2 with vip_state 1. Only card 1 has a
        // row in zu_vipvalues, so the tests cover a card with totals and cards without.
        for (const char *sql :
             {"insert into zu_viptype(type_id,viptype_name,integral_tax,discount_tax) values(1,'金卡',2,0.8)",
              "insert into zu_viptype(type_id,viptype_name,integral_tax,discount_tax) values(2,'银卡',1,0.9)",
              "insert into zu_vipcard(vip_code,type_id,vip_name,vip_state,isintegral,isdiscount) "
              "values('0000000001',1,'张三',0,1,1)",
              "insert into zu_vipcard(vip_code,type_id,vip_name,vip_state,isintegral,isdiscount) "
              "values('0000000002',2,'李四',1,1,0)",
              "insert into zu_vipcard(vip_code,type_id,vip_name,vip_state,isintegral,isdiscount) "
              "values('0000000003',1,'王五',0,1,1)",
              "insert into zu_vipvalues(vip_code,integral,swap_integral,sales_money,dis_money) "
              "values('0000000001',100,30,500,50)"})
            Sql::exec(Session::database(), QString::fromUtf8(sql));
        window = std::make_unique<TfrmVipCard>();
        window->resize(1100, 600);
        window->show();
        settle();
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: the window goes while the session is still
        // open, and the base class cleans up last.
        window.reset();
        Session::close();
        DatabaseTest::TearDown();
    }
    // Scans the loaded list rather than the table, so it sees the current tree filter and the
    // computed columns. A code that is not listed gives an invalid QVariant, which converts to 0
    // or an empty string.
    QVariant cardValue(const QString &code, const char *field)
    {
        SqlDataSet *list = window->listQuery();
        for (int row = 0; row < list->recordCount(); ++row)
            if (list->valueAt(row, QStringLiteral("vip_code")).toString() == code)
                return list->valueAt(row, QString::fromLatin1(field));
        return {};
    }

    MessageBoxRecorder boxes;
    std::unique_ptr<TfrmVipCard> window;
};

TEST_P(VipCardWindowTest, TheTypeTreeFiltersTheCardsWhichShowTheirRemainingPoints)
{
    QTreeWidget *tree = window->tree();
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem *root = tree->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->text(0), QStringLiteral("所有类别"));
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("金卡"));
    EXPECT_EQ(window->listQuery()->recordCount(), 3);
    // Remaining points are earned minus redeemed: 100 - 30 = 70. Card 3 has no totals row and has
    // to read as 0.
    EXPECT_DOUBLE_EQ(cardValue(QStringLiteral("0000000001"), "sy_integral").toDouble(), 70);
    EXPECT_DOUBLE_EQ(cardValue(QStringLiteral("0000000003"), "sy_integral").toDouble(), 0);
    // The state column is shown as a word: vip_state 1 of card 2 becomes this text.
    EXPECT_EQ(cardValue(QStringLiteral("0000000002"), "state_name").toString(), QStringLiteral("禁用"));
    EXPECT_EQ(cardValue(QStringLiteral("0000000001"), "viptype_name").toString(), QStringLiteral("金卡"));
    screenshot(*window, QStringLiteral("vipcard"));

    // The first type owns cards 1 and 3, so two rows stay and the count text follows the filter.
    // Selecting the root again lifts it.
    tree->setCurrentItem(root->child(0));
    settle();
    EXPECT_EQ(window->listQuery()->recordCount(), 2);
    EXPECT_EQ(window->countText(), QStringLiteral(" 【会员资料】，共 2 条记录！"));
    tree->setCurrentItem(root);
    settle();
    EXPECT_EQ(window->listQuery()->recordCount(), 3);
}

// The type dialog's factors are parsed: what does not read as one number is refused.
TEST_P(VipCardWindowTest, ATypeIsAddedWithItsFactorsAndAFactorThatIsNoNumberIsRefused)
{
    // The refused attempt comes first, so the accepted one also shows that a refusal leaves the
    // window usable.
    const struct
    {
        const char *points;
        bool accepted;
    } attempts[] = {{"1.2.3", false}, {"1.5", true}};
    for (const auto &attempt : attempts) {
        boxes.clear();
        // Replaces the step that runs the type dialog: the window hands over its dialog, the test
        // fills it, presses OK and reports whether it was accepted. No modal loop is needed.
        window->runTypeDialog = [&](TfrmVipCardType &dialog) {
            dialog.findChild<QLineEdit *>(QStringLiteral("cxTextEdit1"))->setText(QStringLiteral("钻石卡"));
            dialog.findChild<QLineEdit *>(QStringLiteral("cxTextEdit2"))->setText(QString::fromLatin1(attempt.points));
            dialog.findChild<QLineEdit *>(QStringLiteral("cxTextEdit3"))->setText(QStringLiteral("0.7"));
            dialog.okClick();
            return dialog.result() == QDialog::Accepted;
        };
        window->addTypeClick();
        if (!attempt.accepted)
            EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("积分系数不是有效的数字!")});
    }
    // Two seeded types plus the one accepted attempt make 3; a row stored for "1.2.3" would make
    // 4.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from zu_viptype")).toInt(), 3);
    EXPECT_DOUBLE_EQ(
        Sql::scalar(db(), QStringLiteral("select integral_tax from zu_viptype where viptype_name='钻石卡'")).toDouble(),
        1.5);
    // After an add, the tree has to stand on the new type.
    EXPECT_EQ(window->tree()->currentItem()->text(0), QStringLiteral("钻石卡"));
}

// The card dialog edits the birthday as a date and the sex as one of three choices; both reach
// the card's row.
TEST_P(VipCardWindowTest, TheCardDialogTakesTheBirthdayAsADateAndTheSexFromItsList)
{
    // editClick works on the current row, so the card is located first.
    ASSERT_TRUE(window->listQuery()->locate(QStringLiteral("vip_code"), QStringLiteral("0000000003")));
    // Set inside the callback; without it the test could pass its dialog checks by never running
    // them.
    bool shown = false;
    whenModal<MasterEditDialog>([&](MasterEditDialog *dialog) {
        shown = true;
        auto *birthday = dialog->findChild<QDateEdit *>(QStringLiteral("cxDBDateEdit1"));
        auto *sex = dialog->findChild<QComboBox *>(QStringLiteral("cxDBComboBox1"));
        ASSERT_NE(birthday, nullptr);
        ASSERT_NE(sex, nullptr);
        EXPECT_FALSE(sex->isEditable());
        QStringList offered;
        for (int i = 0; i < sex->count(); ++i)
            offered << sex->itemText(i);
        EXPECT_EQ(offered, (QStringList{QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("其它")}));
        birthday->setDate(QDate(1990, 5, 20));
        sex->setCurrentIndex(1);
        // Setting the index from code does not emit textActivated, which Qt sends only for a
        // user's choice, so the signal is emitted by hand.
        emit sex->textActivated(sex->currentText());
        dialog->findChild<QAbstractButton *>(QStringLiteral("cxButton1"))->click();
    });
    window->editClick();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    // One query serves both columns: %1 is replaced by the column name.
    const QString card = QStringLiteral("select %1 from zu_vipcard where vip_code='0000000003'");
    EXPECT_EQ(Sql::scalar(db(), card.arg(QStringLiteral("birthday"))).toDate(), QDate(1990, 5, 20));
    EXPECT_EQ(Sql::scalar(db(), card.arg(QStringLiteral("sex"))).toString(), QStringLiteral("女"));

    // Opened again, the dialog shows what was stored.
    whenModal<MasterEditDialog>([&](MasterEditDialog *dialog) {
        EXPECT_EQ(dialog->findChild<QDateEdit *>(QStringLiteral("cxDBDateEdit1"))->date(), QDate(1990, 5, 20));
        EXPECT_EQ(dialog->findChild<QComboBox *>(QStringLiteral("cxDBComboBox1"))->currentText(),
                  QStringLiteral("女"));
        screenshot(*dialog, QStringLiteral("vipcard_edit"));
        // The dialog has to be closed here, or editClick below would not return.
        dialog->findChild<QAbstractButton *>(QStringLiteral("cxButton2"))->click();
    });
    window->editClick();
}

// TEST_P bodies run only through an instantiation; the plain TEST at the top needs none.
ZU_INSTANTIATE_BACKENDS(VipCardWindowTest);
