#include "EditorInput.h"
#include "MenuUser.h"
#include "MessageBoxRecorder.h"
#include "ModalDriver.h"
#include "TestDatabase.h"

#include "db/SqlStatement.h"
#include "framework/Session.h"
#include "framework/editors/LookupComboBox.h"
#include "framework/master/MasterEditDialog.h"
#include "modules/members/ufrmVipCard.h"
#include "modules/members/ufrmVipCardType.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

namespace {

// The member window as the clerk uses it: opened from the menu, cards and types entered by
// keyboard and mouse.
class VipCardEntryTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        Sql::exec(db(), QStringLiteral("insert into zu_viptype(type_id,viptype_name,integral_tax,discount_tax) "
                                       "values(1,'金卡',2,0.8)"));
        user = std::make_unique<MenuUser>(db(), QStringLiteral("E01"), QStringLiteral("张三"));
        window = user->open<TfrmVipCard>(QStringLiteral("TfrmVipCard"), QStringLiteral("会员资料"),
                                         {QStringLiteral("m_LBNew"), QStringLiteral("m_LBEdit")});
    }
    void TearDown() override
    {
        user.reset();
        Session::close();
        DatabaseTest::TearDown();
    }
    int count(const char *sql) { return Sql::scalar(db(), QString::fromUtf8(sql)).toInt(); }

    // The clerk clicks the tree's root, 所有类别.
    void clickRoot()
    {
        QTreeWidget *tree = window->tree();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(tree->topLevelItem(0)).center());
    }
    // A right click on the tree's selected node, then the entry of the menu that opens.
    void chooseTypeMenu(const QString &entry)
    {
        QTreeWidget *tree = window->tree();
        // The entry is chosen by its underlined letter once the menu is up.
        const QChar letter = entry.at(entry.indexOf(QLatin1Char('&')) + 1);
        auto *poll = new QTimer;
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, letter] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            QTest::keyClick(menu, letter.toLatin1());
        });
        poll->start();
        const QPoint at = tree->visualItemRect(tree->currentItem()).center();
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &rightClick);
    }

    MessageBoxRecorder boxes;
    std::unique_ptr<MenuUser> user;
    TfrmVipCard *window = nullptr;
};

// With the tree's root chosen the new card has no type yet: the dialog asks for one before it
// stores anything, and the card is stored once a type is chosen.
TEST_P(VipCardEntryTest, ACardAddedUnderTheRootAsksForItsType)
{
    ASSERT_NE(window, nullptr);
    clickRoot();
    ASSERT_EQ(window->tree()->currentItem(), window->tree()->topLevelItem(0));
    QStringList refusals;
    QString typeShown = QStringLiteral("?");
    whenModal<MasterEditDialog>([&](MasterEditDialog *d) {
        auto *type = qobject_cast<LookupComboBox *>(d->editor(QStringLiteral("type_id")));
        typeShown = type->currentText();
        auto *name = qobject_cast<QLineEdit *>(d->editor(QStringLiteral("vip_name")));
        QTest::mouseClick(name, Qt::LeftButton);
        typeText(name, QStringLiteral("赵六"));
        auto *ok = d->findChild<QAbstractButton *>(QStringLiteral("cxButton1"));
        QTest::mouseClick(ok, Qt::LeftButton);
        refusals = boxes.texts();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->focusWidget(), type);
        // The clerk picks the type and confirms again.
        chooseKey(type, 1);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QTest::mouseClick(window->findChild<QAbstractButton *>(QStringLiteral("m_LBNew")), Qt::LeftButton);
    EXPECT_TRUE(typeShown.isEmpty());
    EXPECT_EQ(refusals, QStringList{QStringLiteral("会员类别不能为空！")});
    EXPECT_EQ(count("select count(*) from zu_vipcard where type_id=0 or type_id is null"), 0);
    EXPECT_EQ(count("select type_id from zu_vipcard where vip_name='赵六'"), 1);
}

// Enter in a field of the type dialog moves on to the next one and presses no button; the type
// is stored only when 确定 is pressed.
TEST_P(VipCardEntryTest, EnterInTheTypeDialogMovesOnWithoutConfirming)
{
    ASSERT_NE(window, nullptr);
    clickRoot();
    ASSERT_NE(window->tree()->currentItem(), nullptr);
    bool shownAfterEnters = false;
    QStringList focusPath;
    whenModal<TfrmVipCardType>([&](TfrmVipCardType *d) {
        const struct
        {
            const char *editor;
            const char *typed;
        } fields[] = {{"cxTextEdit1", "钻石卡"}, {"cxTextEdit2", "1.5"}, {"cxTextEdit3", "0.7"}};
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        d->findChild<QLineEdit *>(QStringLiteral("cxTextEdit1"))->setFocus();
        for (const auto &f : fields) {
            QWidget *at = QApplication::focusWidget();
            ASSERT_NE(at, nullptr);
            EXPECT_EQ(at->objectName(), QString::fromLatin1(f.editor));
            typeText(at, QString::fromUtf8(f.typed));
            QTest::keyClick(at, Qt::Key_Return);
            QWidget *next = QApplication::focusWidget();
            focusPath << (next ? next->objectName() : QString());
        }
        shownAfterEnters = d->isVisible();
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(count("select count(*) from zu_viptype"), 1);
        QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
    }, 180000); // the maximised member window takes long to lay out on a small screen
    chooseTypeMenu(QStringLiteral("增加组别(&A)"));
    EXPECT_TRUE(shownAfterEnters);
    EXPECT_EQ(focusPath, (QStringList{QStringLiteral("cxTextEdit2"), QStringLiteral("cxTextEdit3"),
                                      QStringLiteral("btnOK")}));
    EXPECT_DOUBLE_EQ(
        Sql::scalar(db(), QStringLiteral("select integral_tax from zu_viptype where viptype_name='钻石卡'")).toDouble(),
        1.5);
}

ZU_INSTANTIATE_BACKENDS(VipCardEntryTest);

} // namespace
