/*
 * Saves designs made of placed controls, loads them into other stages and compares the results.
 * buildDesign makes the sample that most tests start from, and comparing saved bytes is how they
 * tell that two stages hold the same design. The broken documents are derived from that sample or
 * written by hand, and loading them has to fail without changing the stage. The last test copies
 * one control out of a design and pastes it back.
 */
#include "DesignTestSupport.h"

#include "common/AppError.h"
#include "design/vcl/WQBitBtn.h"
#include "design/vcl/WQCheckListBox.h"
#include "design/vcl/WQComboBox.h"
#include "design/vcl/WQDateTimePicker.h"
#include "design/vcl/WQDesignDocument.h"
#include "design/vcl/WQEdit.h"
#include "design/vcl/WQLabel.h"
#include "design/vcl/WQPanel.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Lists class and name of the placed objects in the order the document code returns them, so two
// stages can be compared for content and order at once.
QStringList namesIn(const QWidget &stage)
{
    QStringList names;
    for (const QWidget *object : WQDesignDocument::placedObjects(&stage))
        names << QString::fromLatin1(object->metaObject()->className()) + QLatin1Char(':') + object->objectName();
    return names;
}

// Creates a control the way a design holds it: named, marked as placed, and carrying its order
// number. That number is separate from the order of creation and from the stacking.
template <class T>
T *place(QWidget *parent, const QString &name, int order, const QRect &geometry)
{
    auto *object = new T(parent);
    object->setObjectName(name);
    object->setProperty(WQDesignDocument::placedProperty, true);
    object->setProperty(TWQParamSQL::orderProperty, order);
    object->setGeometry(geometry);
    return object;
}

// A stage with every kind of setting a design keeps, placed in an order unlike the stacking.
void buildDesign(QWidget &stage)
{
    auto *composer = place<TWQParamSQL>(&stage, QStringLiteral("ParamSQL"), 1, QRect(2, 2, 28, 28));
    composer->setDataBaseName(QStringLiteral("dbconn"));
    composer->setSelectSQLText({QStringLiteral("select g.code,"), QStringLiteral(" g.name")});
    composer->setFromSQLText({QStringLiteral("from t_goods g")});
    composer->setWhereSQLText({QStringLiteral("where g.qty > 0")});
    composer->setCodes({QStringLiteral("code"), QStringLiteral("name")});
    // The second caption contains characters that XML has to escape, and the others test text
    // outside ASCII.
    composer->setCaptions({QStringLiteral("编码"), QStringLiteral("名称 <&>")});
    composer->setDisBools({QStringLiteral("TRUE"), QStringLiteral("FALSE")});
    composer->setClientWidth(420);
    composer->setClientHight(300);
    // The panel has order 5 while its combo box has 3, so in this design a child comes before its
    // parent in component order.
    auto *panel = place<TWQPanel>(&stage, QStringLiteral("WQPanel1"), 5, QRect(10, 100, 200, 80));
    panel->setCaption(QStringLiteral("面板"));
    panel->setBevelOuter(TWQPanel::bvLowered);
    auto *date = place<TWQDateTimePicker>(&stage, QStringLiteral("WQDateTimePicker1"), 2, QRect(10, 40, 150, 24));
    date->setFindTable(QStringLiteral("t_goods g"));
    date->setFindField(QStringLiteral("madeday"));
    date->setCompareSign(TWQDateTimePicker::GreaterEqual);
    date->setFormatType(TWQDateTimePicker::FtInt);
    auto *combo = place<TWQComboBox>(panel, QStringLiteral("WQComboBox1"), 3, QRect(5, 5, 120, 24));
    combo->setFindTable(QStringLiteral("t_goods g"));
    combo->setFindField(QStringLiteral("code"));
    combo->setTextList({QStringLiteral("A|甲"), QStringLiteral("B|乙")});
    combo->setKey({QStringLiteral("A"), QStringLiteral("B")});
    combo->setToolTip(QStringLiteral("选一个"));
    auto *list = place<TWQCheckListBox>(&stage, QStringLiteral("WQCheckListBox1"), 4, QRect(220, 40, 100, 80));
    list->setFindParam(QStringLiteral("codes"));
    list->setSQLText(QStringLiteral("select code, name from t_goods"));
    auto *button = place<TWQBitBtn>(&stage, QStringLiteral("WQBitBtn1"), 6, QRect(330, 40, 80, 28));
    button->setEventType(TWQBitBtn::btClear);
    place<TWQLabel>(panel, QStringLiteral("WQLabel1"), 7, QRect(5, 40, 60, 20))->setText(QStringLiteral("标签"));
    // Moves the date to the end of the stage's children, so the stacking differs from both the
    // creation order and the order numbers.
    date->raise();
}

TEST(DesignDocument, SavedDesignLoadsBackWithItsObjectsPropertiesAndOrder)
{
    QWidget stage;
    buildDesign(stage);
    const QByteArray saved = WQDesignDocument::save(&stage);

    QWidget other;
    WQDesignDocument::load(saved, &other);
    EXPECT_EQ(namesIn(other), namesIn(stage));
    EXPECT_EQ(namesIn(other).first(), QStringLiteral("TWQParamSQL:ParamSQL"));
    // Equal bytes cover the settings that are not looked at one by one below.
    EXPECT_EQ(WQDesignDocument::save(&other), saved);

    auto *composer = other.findChild<TWQParamSQL *>(QStringLiteral("ParamSQL"));
    ASSERT_NE(composer, nullptr);
    // The blank at the start of the second line has to survive the XML.
    EXPECT_EQ(composer->SelectSQLText(), (QStringList{QStringLiteral("select g.code,"), QStringLiteral(" g.name")}));
    EXPECT_EQ(composer->Captions().at(1), QStringLiteral("名称 <&>"));
    EXPECT_EQ(composer->ClientHight(), 300);
    auto *combo = other.findChild<TWQComboBox *>(QStringLiteral("WQComboBox1"));
    ASSERT_NE(combo, nullptr);
    // The combo box has to come back inside the panel, with its position still relative to the
    // panel and not to the stage.
    EXPECT_EQ(combo->parentWidget()->objectName(), QStringLiteral("WQPanel1"));
    EXPECT_EQ(combo->geometry(), QRect(5, 5, 120, 24));
    EXPECT_EQ(combo->TextList(), (QStringList{QStringLiteral("A|甲"), QStringLiteral("B|乙")}));
    EXPECT_EQ(combo->toolTip(), QStringLiteral("选一个"));
    auto *date = other.findChild<TWQDateTimePicker *>(QStringLiteral("WQDateTimePicker1"));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->CompareSign(), TWQDateTimePicker::GreaterEqual);
    EXPECT_EQ(date->FormatType(), TWQDateTimePicker::FtInt);
    EXPECT_EQ(other.findChild<TWQCheckListBox *>()->FindParam(), QStringLiteral("codes"));
    EXPECT_EQ(other.findChild<TWQBitBtn *>()->EventType(), TWQBitBtn::btClear);
    // The date was raised last: it stays on top of its siblings.
    const QObjectList &children = other.children();
    EXPECT_EQ(children.last(), date);

    // Exported to a file and imported again: the same bytes, the same design.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("design.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(saved);
    // Closing writes out what is still buffered; the file is read back through the same object.
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QWidget imported;
    WQDesignDocument::load(file.readAll(), &imported);
    EXPECT_EQ(WQDesignDocument::save(&imported), saved);
}

TEST(DesignDocument, LoadingSetsPropertiesWithoutSideEffects)
{
    // Written by hand: a binding with both a table and a parameter, and options whose statement
    // would fail if loading ran it.
    const QByteArray content = R"(<?xml version="1.0"?>
<zudesign version="1">
 <object class="TWQParamSQL" name="ParamSQL" parent="" x="0" y="0" w="28" h="28" z="0">
  <property name="DataBaseName">no such connection</property>
 </object>
 <object class="TWQComboBox" name="c" parent="" x="10" y="10" w="100" h="24" z="1">
  <property name="FindTable">t_goods g</property>
  <property name="FindParam">p</property>
  <property name="FindField">code</property>
  <property name="SQLText">select broken from nowhere</property>
  <property name="SetOptions">x</property>
  <property name="Key" list="1"><item>K</item></property>
 </object>
</zudesign>)";
    QWidget stage;
    WQDesignDocument::load(content, &stage);
    auto *combo = stage.findChild<TWQComboBox *>(QStringLiteral("c"));
    ASSERT_NE(combo, nullptr);
    // Setters called normally would not allow this state, as the table and the parameter exclude
    // each other. Loading has to take the values as written, whatever their order.
    EXPECT_EQ(combo->FindTable(), QStringLiteral("t_goods g"));
    EXPECT_EQ(combo->FindParam(), QStringLiteral("p"));
    EXPECT_EQ(combo->FindField(), QStringLiteral("code"));
    EXPECT_EQ(combo->SetOptions(), QStringLiteral("x"));
    // Still the stored key: the list was not refilled from the statement or from the empty text
    // list.
    EXPECT_EQ(combo->Key(), QStringList{QStringLiteral("K")});
    // Outside loading the same setters keep their rules.
    combo->setFindParam(QStringLiteral("q"));
    EXPECT_TRUE(combo->FindTable().isEmpty());
}

// Declared ahead because truncated() calls validDesign() before its definition.
QByteArray validDesign();
QByteArray withUnknownClass();
QByteArray withoutComposer();
// Half of a valid document, so the XML breaks off before its closing tags.
QByteArray truncated() { return validDesign().left(validDesign().size() / 2); }
QByteArray notADesign() { return QByteArray("<html><body/></html>"); }
QByteArray empty() { return {}; }

// A document that must be refused, with the words its error has to contain.
struct BrokenCase
{
    const char *name;
    QByteArray (*content)(); // made when the test runs: designs need the application
    const char *message;     // part of the message
};

class BrokenDesign : public ::testing::TestWithParam<BrokenCase>
{};

TEST_P(BrokenDesign, IsRefusedAndTheStageStaysAsItWas)
{
    QWidget stage;
    buildDesign(stage);
    // Taken from a filled stage, so that a load which clears or partly replaces the objects before
    // failing is noticed.
    const QByteArray before = WQDesignDocument::save(&stage);
    try {
        WQDesignDocument::load(GetParam().content(), &stage);
        // Records the failure without leaving the test, so the stage is still compared below.
        ADD_FAILURE() << "loaded";
    } catch (const AppError &failure) {
        // Only a part of the message is compared, so the rest of its wording may change.
        EXPECT_TRUE(failure.message().contains(QString::fromUtf8(GetParam().message))) << failure.message().toStdString();
    }
    EXPECT_EQ(WQDesignDocument::save(&stage), before);
}

QByteArray validDesign()
{
    QWidget stage;
    buildDesign(stage);
    return WQDesignDocument::save(&stage);
}

QByteArray withUnknownClass()
{
    QByteArray content = validDesign();
    // Names a class that exists in Qt but is no design control. The replacement depends on how
    // save writes the attribute: if the text is not found, the document stays valid and the test
    // reports that it loaded.
    content.replace("class=\"TWQLabel\"", "class=\"QProcess\"");
    return content;
}

QByteArray withoutComposer()
{
    QByteArray content = validDesign();
    // The object and its class remain; it is the required name ParamSQL that is gone.
    content.replace("name=\"ParamSQL\"", "name=\"Other\"");
    return content;
}

// The functions are stored here without being called, since these values are made before the
// application exists.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenDesign,
    ::testing::Values(BrokenCase{"Truncated", truncated, "损坏"},
                      BrokenCase{"UnknownClass", withUnknownClass, "未知的控件类：QProcess"},
                      BrokenCase{"NoComposer", withoutComposer, "ParamSQL"},
                      BrokenCase{"NotADesign", notADesign, "无法识别"},
                      BrokenCase{"Empty", empty, "为空"}),
    [](const ::testing::TestParamInfo<BrokenCase> &info) { return std::string(info.param.name); });

TEST(DesignDocument, PasteRenamesAndKeepsOneComposer)
{
    QWidget stage;
    buildDesign(stage);
    auto *combo = stage.findChild<TWQComboBox *>(QStringLiteral("WQComboBox1"));
    // Saves the one control in the list rather than the whole stage, although it sits inside the
    // panel.
    const QByteArray copy = WQDesignDocument::save({combo}, &stage);
    const QList<QWidget *> pasted = WQDesignDocument::paste(copy, &stage, &stage, QPoint(8, 8));
    ASSERT_EQ(pasted.size(), 1);
    // WQComboBox1 is still on the stage, so the copy takes the next number.
    EXPECT_EQ(pasted.first()->objectName(), QStringLiteral("WQComboBox2"));
    EXPECT_EQ(pasted.first()->parentWidget(), &stage);
    // The position inside the panel, 5 and 5, is kept as it was and moved by the offset of 8,
    // giving 13 and 13 on the stage; the size does not change.
    EXPECT_EQ(pasted.first()->geometry(), QRect(13, 13, 120, 24));
    EXPECT_EQ(stage.findChildren<TWQParamSQL *>().size(), 1);
    EXPECT_EQ(qobject_cast<TWQComboBox *>(pasted.first())->TextList(), combo->TextList());
}

} // namespace
