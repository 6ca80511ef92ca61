/*
 * Renames a nested group in the goods and in the supplier tree with real clicks and keystrokes,
 * and checks that it stays under its parent. A menu user opens the window, a click selects the
 * node, its context menu opens the edit dialog, and a handler registered beforehand types the new
 * name and confirms. The parent is then compared in three places: the dialog's box, the stored row
 * and the tree. The node has to be selected before the menu is used, because the menu helper works
 * on the current item.
 */
#include "EditorInput.h"
#include "MasterDataFixture.h"
#include "MenuUser.h"

#include "framework/master/GroupEditDialog.h"
#include "framework/master/GroupTreeWindow.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

namespace {

// The group trees as a user works them: opened from the menu, a node clicked, the change
// chosen from the node's right-click menu, the dialog typed into.
class GroupTreeWindowTest : public MasterDataFixture
{
protected:
    void SetUp() override
    {
        MasterDataFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // Gives the supplier tree a group below 鞋厂 (3). The goods tree needs no extra row, since
        // 学步鞋 (8) already lies below 童鞋 (6).
        Sql::exec(db(), QStringLiteral("insert into zu_supplier_group(group_id,parent_id,group_name) "
                                       "values(4,3,'童鞋厂')"));
        user = std::make_unique<MenuUser>(db(), QStringLiteral("E01"), QStringLiteral("张三"));
    }
    void TearDown() override
    {
        // The user was created with the database, so it goes first, before the base class cleans
        // up. After a skipped SetUp the pointer is null and the reset does nothing.
        user.reset();
        MasterDataFixture::TearDown();
    }

    static void clickNode(QTreeWidget *tree, const QString &caption)
    {
        const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        // The caption has to be unique in the tree, otherwise the click could hit another group.
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
        // Proves that the click reached the node; one hidden in a closed branch has no visible
        // rectangle to hit.
        ASSERT_EQ(tree->currentItem(), found.first());
    }
    // A right click on the selected node, then the menu entry clicked.
    static void chooseFromMenu(GroupTreeWindow *window, const QString &entry)
    {
        QTreeWidget *tree = window->tree();
        const QPoint at = tree->visualItemRect(tree->currentItem()).center();
        // QTest's mouse clicks produce no context menu event, so it is built and sent by hand. The
        // menu is looked for as soon as sendEvent returns, so it has to be shown without blocking.
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &rightClick);
        QMenu *menu = window->findChild<QMenu *>(QStringLiteral("PopupMenu1"));
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->isVisible());
        for (QAction *action : menu->actions()) {
            if (action->text() == entry) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        }
        FAIL() << "no menu entry " << entry.toStdString();
    }

    std::unique_ptr<MenuUser> user;
};

// The captions drive the window, while table and ids serve to read the stored row. The last
// character of the node's caption is replaced by the test.
struct NestedGroupCase
{
    const char *windowClass;
    const char *menuName;
    const char *table;
    const char *changeEntry;
    const char *node;
    const char *parent;
    int groupId;
    int parentId;
};

TEST_P(GroupTreeWindowTest, RenamingANestedGroupKeepsItsParent)
{
    const NestedGroupCase cases[] = {
        {"TfrmGoodsGroupEx", "商品类别设置", "zu_goods_group", "修改类别(&M)", "学步鞋", "童鞋", 8, 6},
        {"TfrmSupplierGroupEx", "供应商组别设置", "zu_supplier_group", "修改组别(&M)", "童鞋厂", "鞋厂", 4, 3},
    };
    for (const NestedGroupCase &c : cases) {
        SCOPED_TRACE(c.windowClass);
        auto *window = user->open<GroupTreeWindow>(QString::fromLatin1(c.windowClass), QString::fromUtf8(c.menuName),
                                                   {QStringLiteral("lbrefresh")});
        ASSERT_NE(window, nullptr);
        clickNode(window->tree(), QString::fromUtf8(c.node));
        // These start with values that no case expects, so the comparison below also fails if the
        // dialog does not open. They are copied out because the dialog is gone by then.
        QString preselected;
        int preselectedId = -1;
        whenModal<GroupEditDialog>([&](GroupEditDialog *d) {
            preselected = d->parentBox()->currentText();
            preselectedId = d->parentBox()->currentData().toInt();
            if (qEnvironmentVariableIsSet("ZU_SCREENSHOT_DIR"))
                d->grab().save(QDir(qEnvironmentVariable("ZU_SCREENSHOT_DIR"))
                                   .filePath(QString::fromLatin1(c.table) + QStringLiteral("-nested-change.png")));
            // Only the name is changed: the end of it typed over.
            auto *name = d->findChild<QLineEdit *>(QStringLiteral("cxTextEdit1"));
            // End and Backspace remove the last character before 类 is typed: 学步鞋 becomes 学步类. The
            // parent box is not touched, so the parent that gets saved is the one the dialog chose
            // itself.
            name->setFocus();
            QTest::keyClick(name, Qt::Key_End);
            QTest::keyClick(name, Qt::Key_Backspace);
            typeText(name, QStringLiteral("类"));
            QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("cxButton1")), Qt::LeftButton);
        });
        chooseFromMenu(window, QString::fromUtf8(c.changeEntry));
        EXPECT_EQ(preselected, QString::fromUtf8(c.parent));
        EXPECT_EQ(preselectedId, c.parentId);
        const auto stored = [&c](const char *column) {
            return QStringLiteral("select %1 from %2 where group_id=%3")
                .arg(QString::fromLatin1(column), QString::fromLatin1(c.table), QString::number(c.groupId));
        };
        EXPECT_EQ(count(stored("parent_id")), c.parentId);
        QString expectedName = QString::fromUtf8(c.node);
        // The same change made on the expected text: 童鞋厂 loses one character and becomes 童鞋类.
        expectedName.chop(1);
        expectedName += QStringLiteral("类");
        EXPECT_EQ(Sql::scalar(db(), stored("group_name")).toString(), expectedName);
        // The tree shows it under its parent still.
        ASSERT_NE(window->tree()->currentItem(), nullptr);
        // A group that had lost its parent would stand at the top level, where parent() is null.
        ASSERT_NE(window->tree()->currentItem()->parent(), nullptr);
        EXPECT_EQ(window->tree()->currentItem()->parent()->text(0), QString::fromUtf8(c.parent));
    }
}

ZU_INSTANTIATE_BACKENDS(GroupTreeWindowTest);

} // namespace
