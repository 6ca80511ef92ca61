/*
 * Follows named search schemes from the dialog's buttons down to the XML file and back. A probe
 * dialog supplies the editors, the base class turns their contents into a scheme and loads them
 * again when an entry is selected, and FindSchemeStore reads the same file to confirm what was
 * written. Opening a second dialog on the same path shows what survives the first. The file lies
 * in a temporary folder and is absent until a scheme is saved or a test writes one. Message boxes
 * are recorded, so tests can demand one or demand none.
 */
#include "MessageBoxRecorder.h"
#include "ModalDriver.h"

#include "codec/GbkCodec.h"
#include "framework/find/FindSchemeStore.h"
#include "framework/find/FindEditorText.h"
#include "framework/find/ufrmFindBase.h"
#include "framework/find/ufrmFindBaseEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A search dialog with one editor of each kind the scheme rule knows, and a check box.
class TfrmProbeFind : public TfrmFindBase
{
public:
    // The dialog's object name becomes the element that holds its schemes in the file, and each
    // editor's object name becomes an attribute of a scheme. Changing one of these names cuts the
    // editor off from values saved earlier.
    explicit TfrmProbeFind(const QString &path, const QString &name = QStringLiteral("frmProbeFind"))
    {
        setObjectName(name);
        setSchemeFilePath(path);
        auto *form = new QFormLayout(conditionPage());
        name1 = new QLineEdit(conditionPage());
        name1->setObjectName(QStringLiteral("cxTextEdit1"));
        form->addRow(QStringLiteral("名称："), name1);
        state = new QComboBox(conditionPage());
        state->setObjectName(QStringLiteral("cxComboBox1"));
        state->addItems({QStringLiteral("onsale"), QStringLiteral("instock")});
        // No choice is the blank state; without this line the combo box would start on its first
        // entry.
        state->setCurrentIndex(-1);
        form->addRow(QStringLiteral("状态："), state);
        day = new QDateEdit(conditionPage());
        day->setObjectName(QStringLiteral("cxDateEdit1"));
        FindEditorText::allowBlankDate(day);
        form->addRow(QStringLiteral("日期："), day);
        count = new QSpinBox(conditionPage());
        count->setObjectName(QStringLiteral("cxSpinEdit1"));
        // A spin box has no empty state of its own, so -1, one below any real count, stands for
        // blank. Qt shows the special text at the minimum only, and an empty special text would
        // switch the feature off, hence the single space.
        count->setRange(-1, 100000);
        count->setSpecialValueText(QStringLiteral(" "));
        count->setValue(-1);
        form->addRow(QStringLiteral("库存："), count);
        // Present to prove that check boxes stay out of a scheme.
        normal = new QCheckBox(QStringLiteral("正常"), conditionPage());
        normal->setObjectName(QStringLiteral("cxCheckBox1"));
        form->addRow(normal);
    }
    // Reads the visible list rather than the file, so a test can compare the two.
    QStringList entries() const
    {
        QStringList texts;
        auto *list = findChild<QListWidget *>(QStringLiteral("cxListView1"));
        for (int i = 0; i < list->count(); ++i)
            texts.append(list->item(i)->text());
        return texts;
    }
    // Making an entry current is what loads its values into the editors. A missing entry fails the
    // test, but the assertion returns only from this helper, not from the calling test.
    void select(const QString &entry)
    {
        auto *list = findChild<QListWidget *>(QStringLiteral("cxListView1"));
        const auto found = list->findItems(entry, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << entry.toStdString();
        list->setCurrentItem(found.first());
    }
    void click(const char *button) { findChild<QToolButton *>(QString::fromLatin1(button))->click(); }
    // Blank is -1 for the state, an invalid date for the day and -1 for the number; the invalid
    // date is turned into the editor's minimum, which counts as empty.
    void fill(const QString &text, int stateIndex, const QDate &date, int number, bool checked)
    {
        name1->setText(text);
        state->setCurrentIndex(stateIndex);
        day->setDate(date.isValid() ? date : day->minimumDate());
        count->setValue(number);
        normal->setChecked(checked);
    }

    // The condition page owns these widgets, so the pointers are good only as long as the dialog
    // lives.
    QLineEdit *name1;
    QComboBox *state;
    QDateEdit *day;
    QSpinBox *count;
    QCheckBox *normal;
};

// googletest builds a new fixture for each test, so the folder and the recorded boxes start out
// empty and no scheme passes from one test to another.
class FindBaseTest : public ::testing::Test
{
protected:
    QString path() const { return dir.filePath(QStringLiteral("FindDef.xml")); }
    // Replaces the whole content. The file is closed on return, so a dialog created afterwards
    // sees all the bytes. The function returns void because ASSERT_TRUE demands it.
    void writeFile(const QByteArray &bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A missing file and an empty one both give an empty array.
    QByteArray fileBytes() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Names a new scheme through the "新建" button and its name dialog.
    static void newScheme(TfrmProbeFind &dialog, const QString &name)
    {
        // Must be set up before the click: the name dialog is modal, so the click does not return
        // until this handler has filled in the name and confirmed. The name is captured by value
        // because the handler runs later.
        whenModal<TfrmFindBaseEdit>([name](TfrmFindBaseEdit *edit) {
            edit->setSchemeName(name);
            edit->findChild<QPushButton *>(QStringLiteral("cxButton1"))->click();
        });
        dialog.click("bnew");
    }

    QTemporaryDir dir;
    MessageBoxRecorder boxes;
};

} // namespace

TEST_F(FindBaseTest, ASavedSchemeRestoresEveryEditorButTheCheckBox)
{
    TfrmProbeFind dialog(path());
    dialog.show();
    // The text has a quote, brackets and semicolons that must come back unchanged from an XML
    // attribute, and the date is a leap day. State index 1 is "instock".
    dialog.fill(QStringLiteral("红色 T恤 '); drop table zu_goods; --"), 1, QDate(2024, 2, 29), 37, true);
    newScheme(dialog, QStringLiteral("夏季"));
    ASSERT_EQ(dialog.entries(), (QStringList{TfrmFindBase::defaultScheme, QStringLiteral("夏季")}));

    dialog.select(QStringLiteral("夏季"));
    dialog.select(TfrmFindBase::defaultScheme); // not in the file: every editor is emptied
    EXPECT_EQ(dialog.name1->text(), QString());
    EXPECT_EQ(dialog.state->currentIndex(), -1);
    EXPECT_TRUE(dialog.value(QStringLiteral("cxDateEdit1")).isNull());
    EXPECT_TRUE(dialog.value(QStringLiteral("cxSpinEdit1")).isNull());
    // The box was ticked when the scheme was saved. Clearing it here means that a tick after the
    // reload could come only from the scheme.
    dialog.normal->setChecked(false);

    dialog.select(QStringLiteral("夏季"));
    EXPECT_EQ(dialog.name1->text(), QStringLiteral("红色 T恤 '); drop table zu_goods; --"));
    EXPECT_EQ(dialog.state->currentText(), QStringLiteral("instock"));
    EXPECT_EQ(dialog.day->date(), QDate(2024, 2, 29));
    EXPECT_EQ(dialog.count->value(), 37);
    EXPECT_FALSE(dialog.normal->isChecked()) << "check boxes are not part of a scheme";
    EXPECT_TRUE(boxes.boxes().isEmpty());

    // The same scheme comes back in a dialog opened later.
    TfrmProbeFind again(path());
    again.show();
    EXPECT_EQ(again.entries(), (QStringList{TfrmFindBase::defaultScheme, QStringLiteral("夏季")}));
    again.select(QStringLiteral("夏季"));
    EXPECT_EQ(again.text(QStringLiteral("cxDateEdit1")), QStringLiteral("2024-02-29"));
}

TEST_F(FindBaseTest, TheFileIsGb2312AndKeepsCharactersGbkLacks)
{
    TfrmProbeFind dialog(path());
    dialog.show();
    // The emoji has no GBK code, so it has to survive in a file that is otherwise written in GBK.
    const QString text = QStringLiteral("男装 😀 ü");
    dialog.fill(text, -1, {}, -1, false);
    newScheme(dialog, QStringLiteral("方案一"));

    const QByteArray bytes = fileBytes();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"gb2312\"?>"));
    EXPECT_TRUE(bytes.contains(GbkCodec::encode(QStringLiteral("方案一"))));
    // The three bytes are 方, the first character of the scheme name, in UTF-8. Finding them in a
    // file that is valid UTF-8 throughout would mean the header names one encoding and the content
    // uses another.
    EXPECT_FALSE(GbkCodec::isValidUtf8(bytes) && bytes.contains("\xe6\x96\xb9")) << "written as GBK";

    const auto values =
        FindSchemeStore(path()).scheme(QStringLiteral("frmProbeFind"), QStringLiteral("方案一"));
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->value(QStringLiteral("cxTextEdit1")), text);
    // An absent key also yields an empty string here, so this holds however a blank date is
    // stored; the check box needs contains() to prove that it was left out.
    EXPECT_EQ(values->value(QStringLiteral("cxDateEdit1")), QString());
    EXPECT_FALSE(values->contains(QStringLiteral("cxCheckBox1")));
}

TEST_F(FindBaseTest, AUtf8FileIsReadInItsOwnEncoding)
{
    // The smallest useful file: a root, an element named after the dialog, and an item with its
    // name and one attribute per editor. Here the header names UTF-8, so the text must not be read
    // as GBK.
    writeFile(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root><frmProbeFind>"
                             "<item name=\"旧方案\" cxTextEdit1=\"连衣裙\"/></frmProbeFind></Root>")
                  .toUtf8());
    TfrmProbeFind dialog(path());
    dialog.show();
    dialog.select(QStringLiteral("旧方案"));
    EXPECT_EQ(dialog.name1->text(), QStringLiteral("连衣裙"));
}

TEST_F(FindBaseTest, RenameAndDelete)
{
    TfrmProbeFind dialog(path());
    dialog.show();
    dialog.fill(QStringLiteral("a"), -1, {}, -1, false);
    newScheme(dialog, QStringLiteral("一"));
    dialog.fill(QStringLiteral("b"), -1, {}, -1, false);
    newScheme(dialog, QStringLiteral("二"));

    // Double-click renames; the values of the editors as they stand go with it.
    dialog.select(QStringLiteral("一"));
    dialog.name1->setText(QStringLiteral("c"));
    // Set up before the double-click signal below, which opens the modal name dialog. The old name
    // must already be filled in.
    whenModal<TfrmFindBaseEdit>([](TfrmFindBaseEdit *edit) {
        EXPECT_EQ(edit->schemeName(), QStringLiteral("一"));
        edit->setSchemeName(QStringLiteral("甲"));
        edit->findChild<QPushButton *>(QStringLiteral("cxButton1"))->click();
    });
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("cxListView1"));
    emit list->itemDoubleClicked(list->currentItem());
    // The renamed scheme keeps its place: 甲 stands where 一 stood, still ahead of 二.
    EXPECT_EQ(dialog.entries(),
              (QStringList{TfrmFindBase::defaultScheme, QStringLiteral("甲"), QStringLiteral("二")}));
    FindSchemeStore store(path());
    // The default entry is missing here because it is always listed by the dialog but has never
    // been saved.
    EXPECT_EQ(store.schemeNames(QStringLiteral("frmProbeFind")),
              (QStringList{QStringLiteral("甲"), QStringLiteral("二")}));
    EXPECT_EQ(store.scheme(QStringLiteral("frmProbeFind"), QStringLiteral("甲"))
                  ->value(QStringLiteral("cxTextEdit1")),
              QStringLiteral("c"));

    dialog.select(QStringLiteral("二"));
    dialog.click("bdel");
    EXPECT_EQ(dialog.entries(), (QStringList{TfrmFindBase::defaultScheme, QStringLiteral("甲")}));
    // The store was created before the deletion and still reports it, so it does not answer from
    // an old copy of the file.
    EXPECT_EQ(store.schemeNames(QStringLiteral("frmProbeFind")), QStringList{QStringLiteral("甲")});

    // The fixed entry is neither deleted nor renamed.
    dialog.select(TfrmFindBase::defaultScheme);
    dialog.click("bdel");
    // No handler is waiting for a name dialog here, so one that opened would have nobody to close
    // it. Item 0 is the default entry.
    emit list->itemDoubleClicked(list->item(0));
    EXPECT_EQ(dialog.entries(), (QStringList{TfrmFindBase::defaultScheme, QStringLiteral("甲")}));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(FindBaseTest, RenamingASchemeTheFileLacksCreatesItUnderTheNewName)
{
    // There is no file yet, so the rename has to create the file and the dialog's element as well
    // as the scheme.
    FindSchemeStore store(path());
    store.rename(QStringLiteral("frmProbeFind"), QStringLiteral("缺"), QStringLiteral("新"),
                 {{QStringLiteral("cxTextEdit1"), QStringLiteral("x")}});
    EXPECT_EQ(store.schemeNames(QStringLiteral("frmProbeFind")), QStringList{QStringLiteral("新")});
}

TEST_F(FindBaseTest, ABlankSchemeNameIsRefused)
{
    TfrmFindBaseEdit edit;
    edit.show();
    edit.setSchemeName(QStringLiteral("   "));
    edit.findChild<QPushButton *>(QStringLiteral("cxButton1"))->click();
    // The result alone would not tell: 0 is also the value of a cancelled dialog. Being visible
    // shows that it is still open.
    EXPECT_TRUE(edit.isVisible());
    EXPECT_EQ(edit.result(), 0);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("查询方案名不能为空!")});
    edit.setSchemeName(QStringLiteral(" 名 "));
    edit.findChild<QPushButton *>(QStringLiteral("cxButton1"))->click();
    EXPECT_EQ(edit.result(), QDialog::Accepted);
    EXPECT_EQ(edit.schemeName(), QStringLiteral(" 名 ")) << "the name is kept as typed";
}

TEST_F(FindBaseTest, FirstUseKeepsTheEditorsAndSavingTheDefaultCreatesTheFile)
{
    TfrmProbeFind dialog(path());
    // Set before the dialog is shown, because showing it is when a stored default would replace
    // the editors' contents. With nothing stored, the preset must stay.
    dialog.name1->setText(QStringLiteral("预设"));
    dialog.show();
    EXPECT_EQ(dialog.name1->text(), QStringLiteral("预设"));
    EXPECT_FALSE(QFile::exists(path()));

    // The default entry is current, so the values are saved under its name and the file comes into
    // being.
    dialog.click("bsave");
    FindSchemeStore store(path());
    EXPECT_EQ(store.schemeNames(QStringLiteral("frmProbeFind")), QStringList{TfrmFindBase::defaultScheme});

    // The stored default is loaded at the next opening, and is not listed twice.
    TfrmProbeFind again(path());
    again.show();
    EXPECT_EQ(again.entries(), QStringList{TfrmFindBase::defaultScheme});
    EXPECT_EQ(again.name1->text(), QStringLiteral("预设"));
}

TEST_F(FindBaseTest, TwoDialogsKeepTheirOwnSchemesInOneFile)
{
    TfrmProbeFind first(path(), QStringLiteral("frmGoodsFind"));
    first.show();
    newScheme(first, QStringLiteral("甲"));
    TfrmProbeFind second(path(), QStringLiteral("frmSupplierFind"));
    second.show();
    // This save rewrites a file that already holds the other dialog's scheme, which must still be
    // there afterwards.
    newScheme(second, QStringLiteral("乙"));

    TfrmProbeFind firstAgain(path(), QStringLiteral("frmGoodsFind"));
    firstAgain.show();
    EXPECT_EQ(firstAgain.entries(), (QStringList{TfrmFindBase::defaultScheme, QStringLiteral("甲")}));
}

// Each file is broken in a different way; each is reported once, the dialog stays usable and the
// file is left as it was.
TEST_F(FindBaseTest, AMalformedFileIsReportedNotFatal)
{
    const QList<std::pair<const char *, QByteArray>> cases{
        {"not xml at all", QByteArray("this is not xml")},
        {"an element never closed",
         QByteArray("<?xml version=\"1.0\"?><Root><frmProbeFind><item name=\"a\">")},
        {"an empty file", QByteArray()},
        {"an encoding nobody knows", QByteArray("<?xml version=\"1.0\" encoding=\"x-nothing\"?><Root/>")},
    };
    for (const auto &[why, bytes] : cases) {
        SCOPED_TRACE(why);
        writeFile(bytes);
        // Cleared before the dialog is built, so the count below covers this case only.
        boxes.clear();
        TfrmProbeFind dialog(path());
        dialog.show();
        // Fatal on purpose: the next lines take the first box, which must exist.
        ASSERT_EQ(boxes.boxes().size(), 2) << "listing and loading the default each report it";
        EXPECT_EQ(boxes.boxes().first().kind, MessageBoxPresenter::Kind::Error);
        EXPECT_TRUE(boxes.boxes().first().text.contains(path()));
        EXPECT_EQ(dialog.entries(), QStringList{TfrmFindBase::defaultScheme});

        boxes.clear();
        // Saving has to read the existing file first, and that failure gives the single report.
        dialog.click("bsave");
        EXPECT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(fileBytes(), bytes) << "a file that cannot be read is never overwritten";
        dialog.name1->setText(QStringLiteral("x"));
        EXPECT_EQ(dialog.value(QStringLiteral("cxTextEdit1")).toString(), QStringLiteral("x"));
    }
}

TEST_F(FindBaseTest, EnterInAnEditorMovesToTheNextControl)
{
    TfrmProbeFind dialog(path());
    dialog.show();
    // A widget gets the keyboard focus only in an active window; without this the focus check
    // could hold for the wrong reason.
    dialog.activateWindow();
    dialog.name1->setFocus();
    QTest::keyClick(dialog.name1, Qt::Key_Return);
    EXPECT_FALSE(dialog.name1->hasFocus());
    EXPECT_TRUE(dialog.isVisible()) << "Enter does not confirm the dialog";
}
