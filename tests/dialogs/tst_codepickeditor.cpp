/*
 * Presses the button of a code editor, answers the picker that opens, and checks the text left in
 * the editor, for commodities, goods and suppliers in turn. Each case builds a bare search dialog
 * holding one editor, sets up the answer for the modal picker, and only then triggers the button.
 * The pickers show the rows of insertPickRows and run within the session opened in SetUp.
 */
#include "MessageBoxRecorder.h"
#include "ModalDriver.h"
#include "PickTestData.h"

#include "common/AppPaths.h"
#include "dialogs/CodePickEditor.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/find/FindFormBuilder.h"
#include "framework/find/ufrmFindBase.h"
#include "framework/pick/PickDialog.h"

#include <QAction>
#include <QLineEdit>
#include <QTemporaryDir>

// The code editors of the search dialogs: the button opens the source's picker in single mode
// and writes the chosen row's code; a closed picker leaves the editor as it was.
class CodePickEditorTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        insertPickRows(db());
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        // The program folder is static state that outlives the test, so it points to a temporary
        // folder here and is reset in TearDown.
        AppPaths::setProgramDir(programDir.path());
    }
    void TearDown() override
    {
        AppPaths::setProgramDir(QString());
        // The session was opened on the test database's configuration, so it is closed before the
        // base class takes the database down.
        Session::close();
        DatabaseTest::TearDown();
    }

    QTemporaryDir programDir;
    MessageBoxRecorder boxes;
};

TEST_P(CodePickEditorTest, TheButtonWritesThePickedCodeOfEachSource)
{
    // Each key is a seeded row with state 0, and keyField is the column the picker's dataset is
    // searched by.
    const struct
    {
        CodePickEditor::Source source;
        const char *keyField;
        const char *key;
    } cases[] = {{CodePickEditor::Source::Commodity, "commodity_code", "G002001"},
                 {CodePickEditor::Source::Goods, "goods_code", "G002"},
                 {CodePickEditor::Source::Supplier, "supplier_code", "000003"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        TfrmFindBase find;
        FindFormBuilder form(&find);
        QLineEdit *edit = CodePickEditor::add(form, &find, QStringLiteral("cxButtonEdit1"),
                                              QStringLiteral("代码："), c.source);
        ASSERT_EQ(find.findChild<QLineEdit *>(QStringLiteral("cxButtonEdit1")), edit);
        // The button is an action inside the line edit, named after the editor with "Button"
        // added.
        auto *button = edit->findChild<QAction *>(QStringLiteral("cxButtonEdit1Button"));
        ASSERT_NE(button, nullptr);

        QString mode;
        // Capturing by reference works because the picker opens and closes within trigger() below,
        // while mode and c still exist.
        whenModal<PickDialog>([&](PickDialog *picker) {
            mode = picker->selectMode();
            ASSERT_TRUE(picker->mainQuery()->locate(QLatin1String(c.keyField), QLatin1String(c.key)));
            auto *grid = picker->findChild<DataGrid *>(QStringLiteral("cxGrid1"));
            // The signal stands for a double click on the row that locate has just made current,
            // so locate has to come first.
            emit grid->rowDoubleClicked(picker->mainQuery()->currentRow());
        });
        button->trigger();
        EXPECT_EQ(mode, QStringLiteral("single"));
        EXPECT_EQ(edit->text(), QLatin1String(c.key));

        // Closed without a choice: the code typed before stays.
        edit->setText(QStringLiteral("typed"));
        // The second round starts from typed text instead of the picked code, so an editor that
        // was cleared or overwritten on closing would show up.
        whenModal<PickDialog>([](PickDialog *picker) { picker->reject(); });
        button->trigger();
        EXPECT_EQ(edit->text(), QStringLiteral("typed"));
    }
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('\n').toStdString();
}

ZU_INSTANTIATE_BACKENDS(CodePickEditorTest);
