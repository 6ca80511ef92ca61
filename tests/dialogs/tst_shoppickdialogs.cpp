/*
 * Checks the item and SKU pick dialogs, whose rows and category tree depend on the shop chosen in
 * the cb_nick box. The tests change shop, category, search or keyword through the widgets and
 * compare what the grid then shows. Shop, category and search narrow the rows together, while
 * ticked rows are kept apart and outlast a change of shop. The rows come from insertShopRows(),
 * with keys that start with the letter of their shop, so a row from the wrong shop stands out in a
 * failure.
 */
#include "MessageBoxRecorder.h"
#include "PickTestData.h"
#include "ShopFixture.h"

#include "common/AppPaths.h"
#include "db/SqlStatement.h"
#include "dialogs/ufrmItemSelected.h"
#include "dialogs/ufrmSkuSelected.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/find/ufrmFindBase.h"
#include "framework/pick/ShopBrowser.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

// Fixture for the dialogs that work per shop. It needs the shop rows and an open session before a
// dialog is created, and gives the program folder its own temporary directory.
class ShopPickTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        insertShopRows(db());
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        AppPaths::setProgramDir(programDir.path());
    }
    void TearDown() override
    {
        AppPaths::setProgramDir(QString());
        Session::close();
        DatabaseTest::TearDown();
    }
    template <class T>
    std::unique_ptr<T> open()
    {
        auto dialog = std::make_unique<T>();
        dialog->setModal(true);
        dialog->show();
        return dialog;
    }
    static QTreeWidget *tree(QWidget &w) { return w.findChild<QTreeWidget *>(QStringLiteral("cxTreeView1")); }
    // Captions in the order the tree shows them, a parent before its children, so one list
    // comparison covers both content and order. The nesting itself is not visible in it and needs
    // a check of its own.
    static QStringList nodeNames(QWidget &w)
    {
        QStringList names;
        for (QTreeWidgetItemIterator it(tree(w)); *it; ++it)
            names.append((*it)->text(0));
        return names;
    }
    // Goes by the shop's name, not its position; findText() gives -1 for an unknown name, which
    // the ASSERT reports. Choosing the shop that is already current emits no change signal, so
    // nothing reloads.
    static void chooseShop(QWidget &w, const QString &nick)
    {
        auto *box = w.findChild<QComboBox *>(QStringLiteral("cb_nick"));
        ASSERT_NE(box, nullptr);
        const int index = box->findText(nick);
        ASSERT_GE(index, 0) << nick.toStdString();
        box->setCurrentIndex(index);
    }
    static void chooseNode(QWidget &w, const QString &caption)
    {
        const auto found = tree(w)->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        tree(w)->setCurrentItem(found.first());
    }

    MessageBoxRecorder boxes;
    QTemporaryDir programDir;
};

TEST_P(ShopPickTest, SwitchingTheShopRebuildsTreeAndRowsAndKeepsTheTickedRows)
{
    auto dialog = open<TfrmItemSelected>();
    EXPECT_EQ(dialog->findChild<QComboBox *>("cb_nick")->currentText(), QStringLiteral("shopA"));
    EXPECT_EQ(shownKeys(*dialog), (QStringList{"A1", "A2", "A3"}));
    EXPECT_EQ(nodeNames(*dialog), (QStringList{"所有类别", "上衣", "衬衫", "大号类目"}));
    EXPECT_EQ(tree(*dialog)->topLevelItem(0)->child(0)->child(0)->text(0), QStringLiteral("衬衫"));
    // A1 is ticked before the switch and B1 after it. Both must come back at the end although A1
    // is no longer among the rows of the result grid.
    tickRow(*dialog, "A1", true);

    chooseShop(*dialog, "shopB");
    EXPECT_EQ(shownKeys(*dialog), QStringList{"B1"});
    EXPECT_EQ(nodeNames(*dialog), (QStringList{"所有类别", "裤子"}));
    EXPECT_EQ(dialog->findChild<QLabel *>("Panel6")->text(), QStringLiteral("  宝贝资料，共 1 条记录！"));
    tickRow(*dialog, "B1", true);
    EXPECT_EQ(keysOf(dialog->chosenRows(), "num_iid"), (QStringList{"A1", "B1"}));
}

TEST_P(ShopPickTest, ACategoryShowsOnlyItsOwnItemsOfTheShop)
{
    auto dialog = open<TfrmItemSelected>();
    const QList<std::pair<QString, QStringList>> cases{
        {"衬衫", {"A1"}},
        {"上衣", {"A3"}},         // its own items, not its sub-category's
        {"大号类目", {"A2"}},     // a category id beyond 32 bits
        {"所有类别", {"A1", "A2", "A3"}},
    };
    // The cases run in one dialog, so a chosen node has to replace the filter of the one before;
    // the root comes last and must bring back all three items.
    for (const auto &[node, keys] : cases) {
        SCOPED_TRACE(node.toStdString());
        chooseNode(*dialog, node);
        EXPECT_EQ(shownKeys(*dialog), keys);
    }
}

// One search with a single editor filled. text is a UTF-8 literal and is converted before it is
// entered, as some cases hold Chinese characters.
struct ItemFindCase
{
    const char *name;
    const char *editor;
    const char *text;
    QStringList keys; // of shop A
};

TEST_P(ShopPickTest, TheSearchNarrowsWithinTheChosenShop)
{
    // The showcase box has three states: "false" is a condition of its own and finds A2 and A3,
    // while the empty text sets none and finds all three. B1 exists, but in the other shop, so
    // searching for it here must find nothing.
    const QList<ItemFindCase> cases{
        {"showcase false", "cxComboBox1", "false", {"A2", "A3"}},
        {"showcase true", "cxComboBox1", "true", {"A1"}},
        {"showcase empty", "cxComboBox1", "", {"A1", "A2", "A3"}},
        {"a quote in a title", "cxTextEdit3", "O'Neil", {"A2"}},
        {"item id", "cxTextEdit1", "A3", {"A3"}},
        {"property", "cxTextEdit2", "红", {"A1", "A2"}},
        {"merchant code", "cxTextEdit4", "MA2", {"A2"}},
        {"listing state", "cxComboBox3", "instock", {"A2"}},
        {"another shop's item", "cxTextEdit1", "B1", {}},
    };
    for (const ItemFindCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case starts again from the first shop with no search, so a case
        // cannot be influenced by the one before.
        auto dialog = open<TfrmItemSelected>();
        searchWith(*dialog,
                   [&c](TfrmFindBase *find) { setEditor(find, c.editor, QString::fromUtf8(c.text)); });
        // An empty key list would also come from a query that failed and was closed; this check
        // rules that out for the case that expects no rows.
        EXPECT_TRUE(dialog->mainQuery()->isOpen());
        EXPECT_EQ(shownKeys(*dialog), c.keys);
    }
}

TEST_P(ShopPickTest, TheKeywordHighlightsInBothGridsAndBlanksHighlightNothing)
{
    auto dialog = open<TfrmItemSelected>();
    auto *keyword = dialog->findChild<QLineEdit *>("findtext");
    auto *result = dialog->findChild<DataGrid *>("cxGrid1");
    auto *selection = dialog->findChild<DataGrid *>("cxGrid2");
    // The blanks around the word are cut off before it reaches the grids. Text of blanks only
    // therefore becomes empty and clears the highlight instead of marking spaces.
    keyword->setText(QStringLiteral(" 衬衫 "));
    EXPECT_EQ(result->searchText(), QStringLiteral("衬衫"));
    EXPECT_EQ(selection->searchText(), QStringLiteral("衬衫"));
    keyword->setText(QStringLiteral("   "));
    EXPECT_TRUE(result->searchText().isEmpty());
    EXPECT_TRUE(selection->searchText().isEmpty());
}

TEST_P(ShopPickTest, TheSkuDialogListsSkusWithPropertyNamesPerShop)
{
    auto dialog = open<TfrmSkuSelected>();
    EXPECT_EQ(shownKeys(*dialog), (QStringList{"A1-b", "A1-r", "A2-r"}));
    EXPECT_EQ(dialog->findChild<QLabel *>("Panel6")->text(), QStringLiteral("  SKU宝贝资料，共 3 条记录！"));
    // SKUs follow the category of their item: A1 is in 衬衫 and brings both its SKUs, while A2-r
    // drops out.
    chooseNode(*dialog, "衬衫");
    EXPECT_EQ(shownKeys(*dialog), (QStringList{"A1-b", "A1-r"}));
    // value() reads the current row, so the SKU has to be located first.
    dialog->mainQuery()->locate("sku_id", "A1-r");
    EXPECT_EQ(dialog->mainQuery()->value("pvs_name").toString(), QStringLiteral("颜色:红色"));
    chooseShop(*dialog, "shopB");
    EXPECT_EQ(shownKeys(*dialog), QStringList{"B1-b"});
    searchWith(*dialog, [](TfrmFindBase *find) { setEditor(find, "cxTextEdit5", "B1-b"); });
    EXPECT_EQ(shownKeys(*dialog), QStringList{"B1-b"});
    searchWith(*dialog, [](TfrmFindBase *find) { setEditor(find, "cxTextEdit4", "SA1r"); });
    EXPECT_TRUE(shownKeys(*dialog).isEmpty()); // shop A's SKU, shop B chosen
    // The search outlasts the change of shop. It found nothing in shop B, and back in shop A it
    // leaves A1-r alone instead of the three SKUs seen at the start.
    chooseShop(*dialog, "shopA");
    EXPECT_EQ(shownKeys(*dialog), QStringList{"A1-r"});
}

ZU_INSTANTIATE_BACKENDS(ShopPickTest);
