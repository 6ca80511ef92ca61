/*
 * Opens the search dialogs by class name and checks their captions, editors, lookup lists, saved
 * schemes and toolbar buttons against the rows of insertPickRows. Most tests go through show(),
 * which creates the dialog from the class registry, points its schemes at a file in the test's
 * temporary folder and only then makes it visible. Editors are filled by setEditor and read back
 * by the dialog's value() and text(). The session opened in SetUp stays open until TearDown.
 */
#include "MessageBoxRecorder.h"
#include "PickTestData.h"

#include "db/SqlStatement.h"
#include "dialogs/ufrmCommodityFind.h"
#include "dialogs/ufrmFxCooperationFind.h"
#include "dialogs/ufrmFxProductFind.h"
#include "dialogs/ufrmGoodsFind.h"
#include "dialogs/ufrmItemFind.h"
#include "dialogs/ufrmSkuFind.h"
#include "dialogs/ufrmSupplierFind.h"
#include "dialogs/ufrmTake_ItemFind.h"
#include "dialogs/ufrmVipCardFind.h"
#include "framework/ClassRegistry.h"
#include "framework/GrantProvider.h"
#include "framework/Session.h"
#include "framework/find/FindEditorText.h"
#include "framework/find/FindSchemeStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <memory>

class FindDialogTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        insertPickRows(db());
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
    }
    void TearDown() override
    {
        // The session runs on the test database, so it goes first and the database after it.
        Session::close();
        DatabaseTest::TearDown();
    }
    // The dialog as its opener shows it, its schemes kept in a file of the test's own.
    std::unique_ptr<TfrmFindBase> show(const QString &className)
    {
        QWidget *window = ClassRegistry::instance().create(className);
        auto *find = qobject_cast<TfrmFindBase *>(window);
        // An ASSERT cannot be used in a function that returns a value, so a wrong class is
        // recorded here and handed back as an empty pointer for the caller to test.
        EXPECT_NE(find, nullptr) << className.toStdString();
        if (!find) {
            // The registry hands over a plain pointer. No smart pointer owns the window yet on
            // this path, so it is deleted by hand.
            delete window;
            return {};
        }
        // The path is set before show() so that a default scheme stored in that file can fill the
        // editors, as the test with the lost lookup key expects.
        find->setSchemeFilePath(dir.filePath(QStringLiteral("FindDef.xml")));
        find->show();
        return std::unique_ptr<TfrmFindBase>(find);
    }
    // Returns the entries in the order the list shows them. A missing combo box gives an empty
    // list instead of a crash, so a wrong name appears as a failed comparison.
    static QStringList lookupNames(const TfrmFindBase &find, const QString &editor)
    {
        QStringList names;
        const auto *combo = find.findChild<QComboBox *>(editor);
        for (int i = 0; combo && i < combo->count(); ++i)
            names.append(combo->itemText(i));
        return names;
    }

    QTemporaryDir dir;
    MessageBoxRecorder boxes;
};

// Each dialog by its class name: its caption, and the editors its openers read by name.
TEST_P(FindDialogTest, EveryDialogHasTheEditorsItsOpenersRead)
{
    struct Case
    {
        const char *className;
        const char *caption;
        QStringList editors;
    };
    // The lists hold object names, which openers use to read the editors, so renaming an editor in
    // a dialog fails here. An editor that a dialog has beyond its list is not reported.
    const QList<Case> cases{
        {"TfrmGoodsFind",
         "主商品资料查询",
         {"cxLookupComboBox1", "cxLookupComboBox2", "cxTextEdit1", "cxTextEdit2", "cxTextEdit3",
          "cxCheckBox1", "cxCheckBox2"}},
        {"TfrmCommodityFind",
         "商品信息查询",
         {"cxLookupComboBox1", "cxLookupComboBox2", "cxTextEdit8", "cxTextEdit1", "cxTextEdit2",
          "cxTextEdit5", "cxTextEdit6", "cxTextEdit4", "cxTextEdit3", "cxTextEdit7", "cxTextEdit9",
          "cxCheckBox1", "cxCheckBox2"}},
        {"TfrmSupplierFind",
         "供应商资料查询",
         {"cxLookupComboBox1", "cxTextEdit1", "cxTextEdit2", "cxTextEdit3", "cxTextEdit4", "cxTextEdit5",
          "cxCheckBox1", "cxCheckBox2"}},
        {"TfrmVipCardFind",
         "会员资料查询",
         {"cxLookupComboBox1", "cxTextEdit1", "cxTextEdit2", "cxTextEdit5", "cxTextEdit3", "cxTextEdit4",
          "cxDateEdit1", "cxCheckBox1", "cxCheckBox2"}},
        {"TfrmItemFind",
         "宝贝资料查询",
         {"cxTextEdit1", "cxTextEdit3", "cxTextEdit2", "cxTextEdit4", "cxComboBox1", "cxComboBox3"}},
        {"TfrmSkuFind",
         "SKU宝贝查询",
         {"cxTextEdit1", "cxTextEdit3", "cxTextEdit2", "cxTextEdit4", "cxTextEdit5", "cxComboBox1",
          "cxComboBox3"}},
        {"TfrmFxProductFind",
         "分销产品资料查询",
         {"cxTextEdit1", "cxTextEdit4", "cxTextEdit3", "cxTextEdit2", "cxSpinEdit1", "cxSpinEdit2",
          "cxSpinEdit3", "cxSpinEdit4", "cxLookupComboBox1", "cxComboBox1", "cxComboBox3", "cxComboBox2"}},
        {"TfrmFxCooperationFind",
         "分销合作关系查询",
         {"cxTextEdit1", "cxTextEdit3", "cxTextEdit2", "cxDateEdit1", "cxDateEdit2", "cxDateEdit3",
          "cxDateEdit4", "cxComboBox1", "cxComboBox3"}},
        {"TfrmTake_ItemFind",
         "盘点查询",
         {"cxLookupComboBox3", "cxLookupComboBox1", "cxLookupComboBox2", "cxTextEdit1", "cxTextEdit2",
          "cxTextEdit5", "cxTextEdit6", "cxTextEdit4", "cxTextEdit3", "cxTextEdit7", "cxComboBox1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.className);
        std::unique_ptr<TfrmFindBase> find = show(QString::fromLatin1(c.className));
        // Stops the whole test, since the checks below would go through an empty pointer.
        ASSERT_TRUE(find);
        EXPECT_EQ(find->windowTitle(), QString::fromUtf8(c.caption));
        // Every editor starts empty, and all but the check boxes are kept by a scheme.
        for (const QString &name : c.editors) {
            QWidget *editor = find->findChild<QWidget *>(name);
            ASSERT_NE(editor, nullptr) << name.toStdString();
            // A null value means nothing was entered. A check box passes whatever its value is,
            // because it has a state even when nobody has touched it.
            EXPECT_TRUE(FindEditorText::value(editor).isNull() || qobject_cast<QCheckBox *>(editor))
                << name.toStdString();
            // Both sides must agree, so a check box that is kept by a scheme fails just as a text
            // editor that is not.
            EXPECT_EQ(FindEditorText::isSchemeEditor(editor), !qobject_cast<QCheckBox *>(editor))
                << name.toStdString();
        }
    }
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.texts().join('\n').toStdString();
}

TEST_P(FindDialogTest, LookupsListTheirRowsAndKeepKeys)
{
    std::unique_ptr<TfrmFindBase> goods = show(QStringLiteral("TfrmGoodsFind"));
    // The default category and the default brand are not among the rows of insertPickRows, yet
    // they head their lists. 衬衫 is a child of 男装 but appears as an entry of its own.
    EXPECT_EQ(lookupNames(*goods, "cxLookupComboBox1"),
              (QStringList{QStringLiteral("默认类别"), QStringLiteral("男装"), QStringLiteral("衬衫")}));
    EXPECT_EQ(lookupNames(*goods, "cxLookupComboBox2"),
              (QStringList{QStringLiteral("默认品牌"), QStringLiteral("海澜")}));
    // The editor is given the key 2. It has to display the brand's name, 海澜, while value() and
    // text() go on returning the key, so a brand renamed later would still be found by a saved
    // scheme.
    setEditor(goods.get(), "cxLookupComboBox2", "2");
    EXPECT_EQ(goods->findChild<QComboBox *>("cxLookupComboBox2")->currentText(), QStringLiteral("海澜"));
    EXPECT_EQ(goods->value("cxLookupComboBox2").toInt(), 2);
    EXPECT_EQ(goods->text("cxLookupComboBox2"), QStringLiteral("2"))
        << "a scheme keeps the key, not the name";

    std::unique_ptr<TfrmFindBase> vip = show(QStringLiteral("TfrmVipCardFind"));
    // For card types and supplier groups the seeded rows are the whole list, with no default entry
    // in front.
    EXPECT_EQ(lookupNames(*vip, "cxLookupComboBox1"),
              (QStringList{QStringLiteral("普通卡"), QStringLiteral("金卡")}));
    std::unique_ptr<TfrmFindBase> suppliers = show(QStringLiteral("TfrmSupplierFind"));
    EXPECT_EQ(lookupNames(*suppliers, "cxLookupComboBox1"),
              (QStringList{QStringLiteral("面料"), QStringLiteral("辅料")}));
}

TEST_P(FindDialogTest, ADefaultSchemeWhoseLookupKeyIsGoneLeavesTheLookupEmpty)
{
    // The scheme is filed under frmGoodsFind, without the T of the class name. No seeded category
    // has the key 99, while brand 2 exists.
    FindSchemeStore(dir.filePath(QStringLiteral("FindDef.xml")))
        .save(QStringLiteral("frmGoodsFind"), TfrmFindBase::defaultScheme,
              {{QStringLiteral("cxLookupComboBox1"), QStringLiteral("99")},
               {QStringLiteral("cxLookupComboBox2"), QStringLiteral("2")},
               {QStringLiteral("cxTextEdit2"), QStringLiteral("衬衫")}});
    std::unique_ptr<TfrmFindBase> goods = show(QStringLiteral("TfrmGoodsFind"));
    // The lookup must be empty both in value and in display; falling back to the first category
    // would narrow a search nobody asked for.
    EXPECT_TRUE(goods->value("cxLookupComboBox1").isNull());
    EXPECT_EQ(goods->findChild<QComboBox *>("cxLookupComboBox1")->currentText(), QString());
    // One lost key does not spoil the rest of the scheme: the brand and the text are still filled
    // in.
    EXPECT_EQ(goods->value("cxLookupComboBox2").toInt(), 2);
    EXPECT_EQ(goods->value("cxTextEdit2").toString(), QStringLiteral("衬衫"));
}

TEST_P(FindDialogTest, ProductLinesFollowTheShopNick)
{
    Sql::exec(db(), "insert into fx_ProductCat(nick,id,name) values('店甲','1','女装线')");
    Sql::exec(db(), "insert into fx_ProductCat(nick,id,name) values('店乙','2','童装线')");
    // An empty nick lists the lines of both shops, and a nick lists its own alone. The third nick
    // contains a quote and matches no shop, so it must give an empty list and, by the check after
    // the loop, no message box either.
    const QList<std::pair<QString, QStringList>> cases{
        {QString(), {QStringLiteral("女装线"), QStringLiteral("童装线")}},
        {QStringLiteral("店乙"), {QStringLiteral("童装线")}},
        {QStringLiteral("店'甲"), {}},
    };
    for (const auto &[nick, expected] : cases) {
        SCOPED_TRACE(nick.toStdString());
        // The dialog is built directly instead of by show(), because FNick belongs to this class
        // and must be set before the dialog appears.
        auto find = std::make_unique<TfrmFxProductFind>();
        find->setSchemeFilePath(dir.filePath(QStringLiteral("FindDef.xml")));
        find->FNick = nick;
        find->show();
        QStringList names = lookupNames(*find, "cxLookupComboBox1");
        // The order of the lines is not under test, so the names are sorted; the first expected
        // list is already in that order.
        names.sort();
        EXPECT_EQ(names, expected);
    }
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.texts().join('\n').toStdString();
}

TEST_P(FindDialogTest, FixedListsOfferOnlyTheirEntries)
{
    std::unique_ptr<TfrmFindBase> item = show(QStringLiteral("TfrmItemFind"));
    auto *showcase = item->findChild<QComboBox *>("cxComboBox1");
    EXPECT_FALSE(showcase->isEditable());
    // setEditor requires setText to report success, so text that is no entry of the list is taken
    // without an error but leaves the editor with no value.
    setEditor(item.get(), "cxComboBox1", "maybe");
    EXPECT_TRUE(item->value("cxComboBox1").isNull());
    setEditor(item.get(), "cxComboBox3", "instock");
    // This is the stored word itself, which is what the caller goes on to search with.
    EXPECT_EQ(item->value("cxComboBox3").toString(), QStringLiteral("instock"));
}

// The grantable buttons seeded for each window class are exactly the buttons of its toolbar.
// The pick and search dialogs work for whoever may use the window that opens them: none of their
// buttons is offered for grants, and rows naming them (an older installation's) restrict nothing.
TEST_P(FindDialogTest, DialogsHaveNoButtonGrantsOfTheirOwn)
{
    const QStringList classes{"TfrmGoodsSelected", "TfrmCommoditySelected", "TfrmSupplierSelected",
                              "TfrmVipCardSelected", "TfrmGoodsFind", "TfrmCommodityFind",
                              "TfrmSupplierFind", "TfrmVipCardFind", "TfrmItemFind",
                              "TfrmSkuFind", "TfrmFxProductFind", "TfrmFxCooperationFind",
                              "TfrmTake_ItemFind", "TfrmItemSelected", "TfrmSkuSelected",
                              "TfrmFxProductSelect"};
    // Grants that would refuse every button of every class.
    struct : GrantProvider
    {
        ButtonGrants grantsOf(const QString &) const override
        {
            // The answer ignores the class name it is asked about, so each window gets the same
            // names in the first list and nothing in the second.
            return ButtonGrants({"m_LBSelected", "m_LBSession", "lbfind", "m_LBFind", "m_LBClose",
                                 "m_LBExcel", "bnew", "bdel", "bsave"},
                                {});
        }
    } nothingGranted;
    // The provider is installed by address and must outlive the windows created in the loop, so it
    // is declared before them.
    GrantProvider::install(&nothingGranted);
    for (const QString &className : classes) {
        SCOPED_TRACE(className.toStdString());
        // No row may name the class in the table of grantable buttons, whatever the installed
        // provider says.
        EXPECT_FALSE(Sql::exists(db(), "select 1 from zu_buttons where from_class=:c", {{"c", className}}));
        // Held as a plain QWidget because the list mixes search dialogs with pick dialogs, which
        // show() would reject.
        std::unique_ptr<QWidget> window(ClassRegistry::instance().create(className));
        ASSERT_TRUE(window);
        window->show();
        int buttons = 0;
        for (const QToolBar *bar : window->findChildren<QToolBar *>()) {
            for (const QToolButton *button : bar->findChildren<QToolButton *>()) {
                // Qt adds tool buttons of its own, such as the one that opens an overfull toolbar,
                // and gives them names starting with qt_. They may well be hidden, so only the
                // named buttons of the dialog count.
                if (button->objectName().isEmpty() || button->objectName().startsWith("qt_"))
                    continue;
                ++buttons;
                // isVisibleTo asks whether the button would show inside this window, so the result
                // does not depend on how the desktop treats the window.
                EXPECT_TRUE(button->isVisibleTo(window.get()) && button->isEnabled())
                    << button->objectName().toStdString();
            }
        }
        // Without a minimum, a window whose buttons were not found would pass with nothing
        // checked.
        EXPECT_GE(buttons, 3);
        window->hide();
    }
    // The provider is a local object, so it is withdrawn before it goes out of scope and later
    // tests do not ask it.
    GrantProvider::uninstall(&nothingGranted);
}

ZU_INSTANTIATE_BACKENDS(FindDialogTest);
