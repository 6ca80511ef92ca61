/*
 * Checks how shops and keys travel from the tables to the settings grids and back. AccountSettings
 * loads them as name and value pairs, newest first and with secrets masked; the edited pairs go to
 * save, and the tables are then compared with the expected rows. The same path is run once
 * directly, through a table of edits, and once through the dialog with its buttons and grids.
 * Failures are forced by dropping tb_key. The last tests drive the grid widget alone, without a
 * database.
 */
#include "MessageBoxRecorder.h"
#include "ShopTestSupport.h"

#include "common/AppError.h"
#include "service/AccountSettings.h"
#include "service/NameValueGrid.h"
#include "service/ufrmSetting.h"

#include <QAbstractButton>
#include <QStyledItemDelegate>
#include <QTest>

#include <functional>

namespace {

// The mask has a fixed length of 32, so it doesn't give away how long a secret is: "secret-two"
// has 10 characters and is shown the same way.
const QString mask = QString(32, u'*');

// Starts from three keys and three shops: key 1 is the default and serves shop 1, key 2 serves
// shops 2 and 3, and key 3 has no shop. Only shop 1 has a session.
class AccountsTest : public ServiceDbTest
{
protected:
    void SetUp() override
    {
        ServiceDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Differs from the default stored secret on purpose, so that a save which replaces it can
        // be seen.
        addKey(1, TestInstall::appKey, QStringLiteral("old-default"));
        addKey(2, QStringLiteral("22223333"), QStringLiteral("secret-two"));
        addKey(3, QStringLiteral("44445555"), QStringLiteral("secret-three"));
        addShop(1, QStringLiteral("甲店"), QStringLiteral("alice"), 1, QStringLiteral("S-A"));
        addShop(2, QStringLiteral("乙店"), QStringLiteral("bob"), 2);
        addShop(3, QStringLiteral("丙店"), QStringLiteral("carol"), 2);
        startService(QStringLiteral("甲店"), QStringLiteral("alice"));
    }

    // The rows SetUp inserts, by ascending id. The grids run the other way: grid row 0 is shop 3,
    // which is index 2 here, while index 1 is the same shop in both.
    static QList<Tshop_info> baseShops()
    {
        return {{1, QStringLiteral("甲店"), QStringLiteral("alice"), 1, QStringLiteral("S-A")},
                {2, QStringLiteral("乙店"), QStringLiteral("bob"), 2, QString()},
                {3, QStringLiteral("丙店"), QStringLiteral("carol"), 2, QString()}};
    }
    // After any save the default key holds the default stored secret.
    static QList<Tkey_info> baseKeys()
    {
        return {{1, TestInstall::appKey, TestInstall::storedSecret},
                {2, QStringLiteral("22223333"), QStringLiteral("secret-two")},
                {3, QStringLiteral("44445555"), QStringLiteral("secret-three")}};
    }

    // Saves with the default key and secret that Install.ini also holds. An AppError from the save
    // passes through to the test.
    void save(const AccountSettings &accounts, const QList<NameValue> &shops,
              const QList<NameValue> &keys) const
    {
        accounts.save(db(), shops, keys, TestInstall::appKey, TestInstall::storedSecret);
    }
};

TEST_P(AccountsTest, LoadsNewestFirstWithMaskedSecrets)
{
    AccountSettings accounts;
    accounts.load(db());
    EXPECT_EQ(accounts.shopRows(), (QList<NameValue>{{QStringLiteral("丙店"), QStringLiteral("carol")},
                                                     {QStringLiteral("乙店"), QStringLiteral("bob")},
                                                     {QStringLiteral("甲店"), QStringLiteral("alice")}}));
    EXPECT_EQ(accounts.keyRows(), (QList<NameValue>{{QStringLiteral("44445555"), mask},
                                                    {QStringLiteral("22223333"), mask},
                                                    {TestInstall::appKey, mask}}));
    // The mask is only for the grid: the loaded object still gives the real secret, and a null
    // string for a key it doesn't know.
    EXPECT_EQ(accounts.FindKeySecret(QStringLiteral("22223333")), QStringLiteral("secret-two"));
    EXPECT_EQ(accounts.FindKeySecret(QStringLiteral("99990000")), QString());
}

TEST_P(AccountsTest, FindKeySecretTakesTheLastLoadedEntry)
{
    // Ids are loaded as 5, 3, 2, 1. A search that stopped at the first match would give
    // "secret-five".
    addKey(5, QStringLiteral("22223333"), QStringLiteral("secret-five"));
    AccountSettings accounts;
    accounts.load(db());
    // Loaded newest first, so the last entry is the oldest row.
    EXPECT_EQ(accounts.FindKeySecret(QStringLiteral("22223333")), QStringLiteral("secret-two"));
}

// One edit and its outcome. The edit works on grid rows, newest first, and expect on table rows by
// ascending id, so the same row can have different indexes: key 3 is k[0] in an edit and k[2] in
// an expectation.
struct EditCase
{
    const char *name;
    std::function<void(QList<NameValue> &shops, QList<NameValue> &keys)> edit;
    std::function<void(QList<Tshop_info> &shops, QList<Tkey_info> &keys)> expect;
};

// Rows as loaded: shops 丙店, 乙店, 甲店; keys 44445555, 22223333, default.
const EditCase editCases[] = {
    {"UnchangedKeepsStoredSecrets", [](auto &, auto &) {}, [](auto &, auto &) {}},
    {"NewValueReplacesTheSecret", [](auto &, auto &k) { k[1].value = QStringLiteral("new-secret"); },
     [](auto &, auto &k) { k[1].app_secret = QStringLiteral("new-secret"); }},
    {"ValueWithAsteriskIsUnchanged", [](auto &, auto &k) { k[0].value = QStringLiteral("ab*cd"); },
     [](auto &, auto &) {}},
    {"DefaultKeyGetsTheDefaultStoredSecret", [](auto &, auto &k) { k[2].value = QStringLiteral("typed"); },
     [](auto &, auto &) {}},
    {"NewKeyGetsTheNextId",
     [](auto &, auto &k) {
         // The spaces must be gone from the stored key. The highest id is 3, so the two new rows
         // get 4 and 5 in grid order.
         k.append({QStringLiteral(" 66667777 "), QStringLiteral("s6")});
         // On a new key the mask stands for no stored secret that could be kept, so the row is
         // saved with an empty one.
         k.append({QStringLiteral("88889999"), mask});
     },
     [](auto &, auto &k) {
         k.append({4, QStringLiteral("66667777"), QStringLiteral("s6")});
         k.append({5, QStringLiteral("88889999"), QString()});
     }},
    {"ClearedShopNameDeletesTheShop", [](auto &s, auto &) { s[1].name.clear(); },
     [](auto &s, auto &) { s.removeAt(1); }},
    {"BlankShopNameDeletesTheShop", [](auto &s, auto &) { s[0].name = QStringLiteral("  "); },
     [](auto &s, auto &) { s.removeAt(2); }},
    {"RemovedRowsAreDeleted",
     [](auto &s, auto &k) {
         // Grid row 0 is shop 3 and key 3, hence index 2 in both expected lists.
         s.removeAt(0);
         k.removeAt(0);
     },
     [](auto &s, auto &k) {
         s.removeAt(2);
         k.removeAt(2);
     }},
    {"ClearedKeyIsDeleted", [](auto &, auto &k) { k[1].name.clear(); },
     [](auto &, auto &k) { k.removeAt(1); }},
    {"EditedNickKeepsKeyAndSession", [](auto &s, auto &) { s[2].value = QStringLiteral("alice2"); },
     [](auto &s, auto &) { s[0].nick = QStringLiteral("alice2"); }},
    {"NewShopGetsTheNextIdTrimmedAndNoKey",
     [](auto &s, auto &) {
         s.append({QStringLiteral(" 丁店 "), QStringLiteral("dave")});
     },
     [](auto &s, auto &) {
         // A new shop has no key yet, which reads back as key_id 0, and no session.
         s.append({4, QStringLiteral("丁店"), QStringLiteral("dave"), 0, QString()});
     }},
    {"QuotesAreData",
     [](auto &s, auto &) {
         // Apostrophes, double quotes and the "--" of an SQL comment must reach the columns
         // unchanged.
         s.append({QStringLiteral("O'Brien's \"店\""), QStringLiteral("o'nick; --")});
     },
     [](auto &s, auto &) {
         s.append({4, QStringLiteral("O'Brien's \"店\""), QStringLiteral("o'nick; --"), 0, QString()});
     }},
    {"EverythingRemoved",
     [](auto &s, auto &k) {
         // The default key gets no exception: with its grid row gone, its table row is deleted too
         // and not put back.
         s.clear();
         k.clear();
     },
     [](auto &s, auto &k) {
         s.clear();
         k.clear();
     }},
};

TEST_P(AccountsTest, SaveAppliesTheGridsEdits)
{
    // The cases share one database, so each round empties both tables and inserts the starting
    // rows again, with fixed ids.
    for (const EditCase &c : editCases) {
        // Names the case in a failure message, as the line number is the same for them all.
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from tb_shop"));
        exec(QStringLiteral("delete from tb_key"));
        addKey(1, TestInstall::appKey, QStringLiteral("old-default"));
        addKey(2, QStringLiteral("22223333"), QStringLiteral("secret-two"));
        addKey(3, QStringLiteral("44445555"), QStringLiteral("secret-three"));
        addShop(1, QStringLiteral("甲店"), QStringLiteral("alice"), 1, QStringLiteral("S-A"));
        addShop(2, QStringLiteral("乙店"), QStringLiteral("bob"), 2);
        addShop(3, QStringLiteral("丙店"), QStringLiteral("carol"), 2);

        // A new object for each case, so that nothing loaded in the round before can reach this
        // save.
        AccountSettings accounts;
        accounts.load(db());
        QList<NameValue> shops = accounts.shopRows();
        QList<NameValue> keys = accounts.keyRows();
        c.edit(shops, keys);
        save(accounts, shops, keys);

        QList<Tshop_info> expectedShops = baseShops();
        QList<Tkey_info> expectedKeys = baseKeys();
        // Expectations are written as changes to the base rows, so a case also proves that the
        // rows it doesn't mention stayed the same.
        c.expect(expectedShops, expectedKeys);
        EXPECT_EQ(shopRows(), expectedShops);
        EXPECT_EQ(keyRows(), expectedKeys);
    }
}

TEST_P(AccountsTest, AFailedSaveChangesNothing)
{
    AccountSettings accounts;
    accounts.load(db());
    QList<NameValue> shops = accounts.shopRows();
    shops.removeAt(0);
    // With the first row removed, index 0 is 乙店. The save now holds both a deletion and a changed
    // nick that must not remain.
    shops[0].value = QStringLiteral("renamed");
    // Dropped after the load, so it is the save that fails. The shop edits are valid in
    // themselves; the shops must still be unchanged, which a save that kept its finished half
    // would not give.
    exec(QStringLiteral("drop table tb_key"));
    EXPECT_THROW(save(accounts, shops, accounts.keyRows()), AppError);
    EXPECT_EQ(shopRows(), baseShops());
}

TEST_P(AccountsTest, DialogSavesWhatTheGridsShow)
{
    // Created before the dialog, so it is in place for any box the dialog raises.
    MessageBoxRecorder boxes;
    TfrmSetting dialog(*service);
    // The dialog is neither shown nor run with exec(); the clicks are sent straight to its
    // buttons, which are found by object name.
    ASSERT_TRUE(dialog.loadAccounts());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("帐户设置"));
    EXPECT_EQ(dialog.currentPage(), QStringLiteral("shop"));
    QTest::mouseClick(dialog.findChild<QAbstractButton *>(QStringLiteral("SBKey")), Qt::LeftButton);
    EXPECT_EQ(dialog.currentPage(), QStringLiteral("key"));
    QTest::mouseClick(dialog.findChild<QAbstractButton *>(QStringLiteral("SBShop")), Qt::LeftButton);
    EXPECT_EQ(dialog.currentPage(), QStringLiteral("shop"));

    NameValueGrid *shops = dialog.shopGrid();
    NameValueGrid *keys = dialog.keyGrid();
    ASSERT_EQ(shops->rowCount(), 3);
    ASSERT_EQ(keys->rowCount(), 3);
    EXPECT_EQ(shops->horizontalHeaderItem(0)->text(), QStringLiteral("店铺名称"));
    EXPECT_EQ(shops->horizontalHeaderItem(1)->text(), QStringLiteral("店主昵称"));
    EXPECT_EQ(keys->horizontalHeaderItem(0)->text(), QStringLiteral("下载帐号"));
    EXPECT_EQ(keys->horizontalHeaderItem(1)->text(), QStringLiteral("密码"));
    // No secret is in the grid, and a typed one is shown masked.
    for (int r = 0; r < keys->rowCount(); ++r)
        EXPECT_EQ(keys->item(r, 1)->text(), mask);
    // Row 1 is 22223333, the middle key, so it is also index 1 in the expected rows below.
    keys->item(1, 1)->setText(QStringLiteral("typed-secret"));
    // The item keeps the typed text, since the save needs it; hiding it is the delegate's work at
    // display time. The cast gives null for a missing or different delegate, so it is checked
    // before use.
    auto *delegate = qobject_cast<QStyledItemDelegate *>(keys->itemDelegateForColumn(1));
    ASSERT_NE(delegate, nullptr);
    const QString shown = delegate->displayText(keys->item(1, 1)->text(), QLocale());
    EXPECT_FALSE(shown.contains(QStringLiteral("typed"))) << shown.toStdString();
    shops->item(0, 0)->setText(QString()); // 丙店 cleared

    QTest::mouseClick(dialog.findChild<QAbstractButton *>(QStringLiteral("btSave")), Qt::LeftButton);
    // Accepting sets the result even without exec(), so this shows that the save went through and
    // closed the dialog.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    QList<Tshop_info> expectedShops = baseShops();
    expectedShops.removeAt(2);
    QList<Tkey_info> expectedKeys = baseKeys();
    expectedKeys[1].app_secret = QStringLiteral("typed-secret");
    EXPECT_EQ(shopRows(), expectedShops);
    EXPECT_EQ(keyRows(), expectedKeys);
}

TEST_P(AccountsTest, DialogStaysOpenWhenTheSaveFails)
{
    MessageBoxRecorder boxes;
    TfrmSetting dialog(*service);
    ASSERT_TRUE(dialog.loadAccounts());
    // Only a nick is changed; the save then fails on the dropped key table, and the nick must not
    // be stored.
    dialog.shopGrid()->item(0, 1)->setText(QStringLiteral("renamed"));
    exec(QStringLiteral("drop table tb_key"));
    // Fixes the starting value, so that Accepted could only come from the click.
    dialog.setResult(QDialog::Rejected);
    QTest::mouseClick(dialog.findChild<QAbstractButton *>(QStringLiteral("btSave")), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The failure is reported twice, once in a box for the user and once as a red log line.
    // startService cleared the log, so the count starts at zero.
    EXPECT_EQ(boxes.count(MessageBoxPresenter::Kind::Error), 1);
    EXPECT_EQ(red().size(), 1);
    EXPECT_EQ(shopRows(), baseShops());
}

// A failed read comes back as false and one red line, not as an exception, so a caller can test
// the result before showing the dialog.
TEST_P(AccountsTest, DialogIsNotShownWhenTheTablesCannotBeRead)
{
    exec(QStringLiteral("drop table tb_key"));
    TfrmSetting dialog(*service);
    EXPECT_FALSE(dialog.loadAccounts());
    EXPECT_EQ(red().size(), 1);
}

// Runs the TEST_P tests above once for each backend. The grid tests below use TEST_F, as they need
// no database.
ZU_INSTANTIATE_BACKENDS(AccountsTest);

// A grid of two rows, a=1 and b=2. The recorder is declared first, so it exists before the grid
// and outlives it.
class NameValueGridTest : public testing::Test
{
protected:
    NameValueGridTest()
    {
        grid.setRows(
            {{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("2")}});
    }
    MessageBoxRecorder boxes;
    NameValueGrid grid{QStringLiteral("名称"), QStringLiteral("值")};
};

// From row 0 the first press only moves to row 1. Row 1 is the last, so the second press adds an
// empty row and moves into it, giving three rows.
TEST_F(NameValueGridTest, DownArrowOnTheLastRowAddsARow)
{
    grid.setCurrentCell(0, 0);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.currentRow(), 1);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_EQ(grid.rows().last(), NameValue{});
}

TEST_F(NameValueGridTest, CtrlDeleteRemovesTheCurrentRow)
{
    // The current cell is in the value column, to show that the whole row goes whichever column is
    // current.
    grid.setCurrentCell(0, 1);
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(grid.rows(), (QList<NameValue>{{QStringLiteral("b"), QStringLiteral("2")}}));
}

TEST_F(NameValueGridTest, ADuplicateNameIsRefused)
{
    // Names are compared without surrounding spaces, so " a " clashes with row 0. The cell goes
    // back to "b" and one error box is raised.
    grid.item(1, 0)->setText(QStringLiteral(" a "));
    EXPECT_EQ(grid.item(1, 0)->text(), QStringLiteral("b"));
    EXPECT_EQ(boxes.count(MessageBoxPresenter::Kind::Error), 1);
    // An accepted edit becomes the new text to return to: after "c" is taken, the refused "a"
    // restores "c" and not the first "b".
    grid.item(1, 0)->setText(QStringLiteral("c"));
    grid.item(1, 0)->setText(QStringLiteral("a"));
    EXPECT_EQ(grid.item(1, 0)->text(), QStringLiteral("c"));
}

} // namespace
