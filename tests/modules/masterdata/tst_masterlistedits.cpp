/*
 * Works two dictionary grids with real key and mouse events to check how refreshing treats edits
 * that are not saved. Each list goes through one round with the edit ended by Enter and one with
 * it left in the cell's editor, four rounds in all. A round resets the stored value, opens the
 * window, refreshes it clean, refuses a refresh and saves, then accepts a refresh that drops a
 * second edit. That second half expects the value saved by the first, so the steps cannot be
 * swapped.
 */
#include "EditorInput.h"
#include "MasterDataFixture.h"
#include "MenuUser.h"

#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/master/MasterListWindow.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// The dictionary lists whose grid takes edits, as a user with the role's grants works them:
// opened from the menu, a value typed into a cell, then "刷新" clicked before "保存".
class MasterListEditsTest : public MasterDataFixture
{
protected:
    void SetUp() override
    {
        MasterDataFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // YT is the row the test edits; SF is a second row, so the edited row has to be found by
        // its key.
        Sql::exec(db(), QStringLiteral("insert into tb_logistics(logistics_code,logistics_name,logistics_state,"
                                       "logistics_fee,isdefault) values('SF','顺丰',0,12,1),('YT','圆通',0,8,0)"));
        Sql::exec(db(), QStringLiteral("update zu_setting set si_cur='0571-1' where si_id=10"));
        user = std::make_unique<MenuUser>(db(), QStringLiteral("E01"), QStringLiteral("张三"));
    }
    void TearDown() override
    {
        // The menu user was built on this database, so it goes before the base fixture takes the
        // database down.
        user.reset();
        MasterDataFixture::TearDown();
    }

    // Types into the cell as a person does: F2, the old text erased, the new one typed; with
    // enter the edit is ended with Enter, else it stays in the cell's editor.
    static void typeInCell(DataGrid *grid, const QModelIndex &cell, const QString &text, bool enter)
    {
        // The helper ends the edit for the Enter variant; the rest of this function handles the
        // variant in which the editor stays open.
        if (enter) {
            ASSERT_TRUE(typeIntoCell(grid, cell, text));
            return;
        }
        grid->setFocus();
        grid->setCurrentIndex(cell);
        QTest::keyClick(grid, Qt::Key_F2);
        QLineEdit *editor = nullptr;
        // The viewport may hold more than one line edit, so the visible one is taken as the open
        // editor.
        for (QLineEdit *line : grid->viewport()->findChildren<QLineEdit *>()) {
            if (line->isVisible())
                editor = line;
        }
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_End);
        // The length is read once, before the first key, so the old text gets exactly one
        // Backspace per character: six for "0571-1".
        for (qsizetype i = editor->text().size(); i > 0; --i)
            QTest::keyClick(editor, Qt::Key_Backspace);
        // No Enter and no change of focus follows, so the text is still only in the editor when
        // the next button is clicked.
        QTest::keyClicks(editor, text);
    }
    static void clickButton(QWidget *window, const char *name)
    {
        auto *button = window->findChild<QToolButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        // Finding a button by name also succeeds when it is hidden, so visibility is checked
        // before the click. A failed assertion returns from this helper only.
        ASSERT_TRUE(button->isVisible()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }

    std::unique_ptr<MenuUser> user;
};

// One list and the cell to edit in it. Table and field names are put into SQL text as they stand,
// while key and values are bound as parameters.
struct EditCase
{
    const char *windowClass;
    const char *menuName;
    const char *keyField;
    const char *key;
    const char *field;
    const char *stored; // before the edits
    const char *first;  // typed, kept on Cancel and saved
    const char *second; // typed, dropped on OK
    const char *table;
    // Compare as numbers instead of text, for fields whose text form may differ between grid and
    // database.
    bool numeric;
};

// "刷新" over edits not saved yet asks first: Cancel keeps them (typed with or without Enter)
// and "保存" stores them; OK reloads the stored rows. Without edits it reloads at once.
TEST_P(MasterListEditsTest, RefreshAsksBeforeItDropsTheEditsTypedInTheGrid)
{
    // For the fee of YT the stored value goes from 8 to 15, and 99 is typed but never stored.
    const EditCase cases[] = {
        {"TfrmSetting", "系统参数设置", "si_id", "10", "si_cur", "0571-1", "0571-88886666", "999", "zu_setting", false},
        {"TfrmLogistics", "物流公司定义", "logistics_code", "YT", "logistics_fee", "8", "15", "99", "tb_logistics", true},
    };
    const QString question = QStringLiteral("列表中有尚未保存的修改，刷新后这些修改将丢失，真的要刷新吗？");
    for (const EditCase &c : cases) {
        for (const bool enter : {true, false}) {
            SCOPED_TRACE(std::string(c.windowClass) + (enter ? " typed with Enter" : " left in the cell"));
            // The previous round saved its first value, so without this reset the second round on
            // the logistics list would start at 15 instead of 8.
            Sql::exec(db(), QStringLiteral("update %1 set %2=:v where %3=:k")
                                .arg(QString::fromLatin1(c.table), QString::fromLatin1(c.field),
                                     QString::fromLatin1(c.keyField)),
                      {{QStringLiteral("v"), QString::fromLatin1(c.stored)},
                       {QStringLiteral("k"), QString::fromLatin1(c.key)}});
            // The two buttons named here are the ones clicked below.
            auto *window = user->open<MasterListWindow>(
                QString::fromLatin1(c.windowClass), QString::fromUtf8(c.menuName),
                {QStringLiteral("m_LBSave"), QStringLiteral("m_LBRefresh")});
            ASSERT_NE(window, nullptr);
            SqlDataSet *list = window->listQuery();
            DataGrid *grid = window->grid();
            const QString field = QString::fromLatin1(c.field);
            // Looks the row up by key on each call, since a reload may move it. A missing row
            // gives an empty text, which fails the comparison.
            const auto shown = [&] {
                const int row = list->find({QString::fromLatin1(c.keyField)}, {QString::fromLatin1(c.key)});
                return row < 0 ? QString() : list->valueAt(row, field).toString();
            };
            // A new index is built for each edit, because one kept from before a reload might no
            // longer be valid.
            const auto cell = [&] {
                const int row = list->find({QString::fromLatin1(c.keyField)}, {QString::fromLatin1(c.key)});
                return grid->model()->index(row, grid->columnOfField(field));
            };
            // Asks the database directly, so a value that exists only in the grid does not count
            // as saved.
            const auto stored = [&] {
                return Sql::scalar(db(), QStringLiteral("select %1 from %2 where %3=:k")
                                             .arg(field, QString::fromLatin1(c.table), QString::fromLatin1(c.keyField)),
                                   {{QStringLiteral("k"), QString::fromLatin1(c.key)}})
                    .toString();
            };
            // As numbers, "15" and "15.00" are equal. The test for an empty text is needed because
            // converting one gives 0, which would pass for a real zero.
            const auto same = [&c](const QString &a, const char *b) {
                return c.numeric ? !a.isEmpty() && a.toDouble() == QByteArray(b).toDouble()
                                 : a == QString::fromLatin1(b);
            };

            // Nothing typed: no question.
            boxes.clear();
            clickButton(window, "m_LBRefresh");
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();

            typeInCell(grid, cell(), QString::fromLatin1(c.first), enter);
            // false stands for Cancel and has to be arranged before the click that raises the
            // question.
            boxes.answerNext(false);
            clickButton(window, "m_LBRefresh");
            EXPECT_EQ(boxes.texts(), QStringList{question});
            // Reads the data set, not the editor, so text left in the cell must have been taken
            // over by now even though the refresh was refused.
            EXPECT_TRUE(same(shown(), c.first)) << shown().toStdString();
            // Clears the question, so the check after saving sees only boxes raised by the save.
            boxes.clear();
            clickButton(window, "m_LBSave");
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(same(stored(), c.first)) << stored().toStdString();

            typeInCell(grid, cell(), QString::fromLatin1(c.second), enter);
            boxes.answerNext(true);
            clickButton(window, "m_LBRefresh");
            EXPECT_EQ(boxes.texts(), QStringList{question});
            // The accepted refresh brings back the first value, now the stored one, and not the
            // value from before the round.
            EXPECT_TRUE(same(shown(), c.first)) << shown().toStdString();
            EXPECT_FALSE(list->hasPendingUpdates());
            EXPECT_TRUE(same(stored(), c.first)) << stored().toStdString();
            // Closes this round's window before the next round opens one of the same class.
            window->close();
            QApplication::processEvents();
        }
    }
}

ZU_INSTANTIATE_BACKENDS(MasterListEditsTest);

} // namespace
