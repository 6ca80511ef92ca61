/*
 * Tests the two option panels, TfrmDown and TfrmUP, which show and edit one shared DownSettings
 * object. The table-driven test takes a config.ini through loading, showing, editing, hiding and
 * saving, and compares the settings in memory first and then as read back from disk. The other
 * tests build a panel on default settings and check its controls, captions, linked boxes and
 * placeholder labels. Widgets are found by object name, so those names are part of what is tested.
 */
#include "tests/service/ServiceTestSupport.h"

#include "common/IniFile.h"
#include "service/DownSettings.h"
#include "service/ufrmDown.h"
#include "service/ufrmUP.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

#include <functional>

namespace {

// Records a failure and returns null when no widget of that type has the name. It uses EXPECT
// because ASSERT returns without a value and so does not compile in a function that returns one.
// setText and click skip a null widget.
template<typename T = QWidget>
T *child(const QWidget &panel, const char *name)
{
    T *widget = panel.findChild<T *>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// QLineEdit::setText bypasses any validator, so a test can put in text that typing might not
// allow. It emits textChanged but not textEdited.
void setText(const QWidget &panel, const char *name, const QString &text)
{
    if (auto *edit = child<QLineEdit>(panel, name))
        edit->setText(text);
}

void click(const QWidget &panel, const char *name)
{
    // Aims near the left edge, where a left-to-right checkbox has its indicator. The middle of a
    // box stretched by its layout can lie beyond the caption, where a click does not toggle it.
    if (auto *box = child<QAbstractButton>(panel, name))
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
}

// Reads config.ini anew into a fresh object on each call, so a call after SaveConfig sees what
// really reached the disk.
DownSettings loaded()
{
    DownSettings settings;
    settings.LoadConfig(IniFile(AppPaths::configIni()), QString());
    return settings;
}

// Compares field by field with EXPECT, so one run reports every setting that differs. Both
// numbered loops start at 1, which leaves slot 0 of down and up unchecked.
void expectSame(const DownSettings &actual, const DownSettings &expected)
{
    for (int n = 1; n < int(expected.down.size()); ++n)
        EXPECT_EQ(actual.down.at(n), expected.down.at(n)) << "down_" << n;
    for (int section : DownSettings::windowSections()) {
        const TimeWindow a = actual.windows.value(section);
        const TimeWindow e = expected.windows.value(section);
        // The outer parentheses keep the preprocessor from splitting the braced lists at their
        // commas into extra macro arguments.
        EXPECT_EQ((std::array{a.startDays, a.startMinutes, a.endDays, a.endMinutes}),
                  (std::array{e.startDays, e.startMinutes, e.endDays, e.endMinutes}))
            << "down_" << section;
    }
    EXPECT_EQ(actual.down17_1, expected.down17_1);
    for (int n = 1; n < int(expected.up.size()); ++n)
        EXPECT_EQ(actual.up.at(n), expected.up.at(n)) << "up_" << n;
    EXPECT_EQ(actual.up1_1, expected.up1_1);
    EXPECT_EQ(actual.up1_2, expected.up1_2);
    EXPECT_EQ(actual.up4_1, expected.up4_1);
    EXPECT_EQ(actual.up4_2, expected.up4_2);
}

// One row of the round trip. edit works on the live panels, while expect makes the matching
// changes to a copy of the settings; a row that edits nothing leaves expect empty, which demands
// that showing the panels alters nothing.
struct RoundTrip
{
    const char *name;
    // Text for config.ini; when it is empty, no file is written and the defaults apply.
    QString config;
    // Checks what the panels show, then edits them.
    std::function<void(const TfrmDown &, const TfrmUP &)> edit;
    // The settings as read from the file before, changed to what must be read after.
    std::function<void(DownSettings &)> expect;
};

// Has blanks at both ends, a plain line feed and a carriage return with line feed, besides
// separators and quotes that an ini reader might treat specially.
const QString messyTemplate = QStringLiteral(
    "  {consignee},您好!\n\"订单\"'已发货'，“{shopName}”\r\n单号{logisNum}; 谢谢  ");

const RoundTrip roundTrips[] = {
    {"MissingFileGivesTheDefaults", QString(),
     [](const TfrmDown &down, const TfrmUP &up) {
         const std::pair<const char *, const char *> shown[] = {
             {"EdPayDayB", "0"},   {"EdPayDayE", "5"}, {"EdPayMUB", "0"}, {"EdPayMUE", "5"},
             {"EdSendDayB", "30"}, {"EdRefundDayB", "30"}, {"Edit1", "7"}, {"Edit17", "7"},
             {"Edit21", "30"},     {"Edit24", "0"},
         };
         for (const auto &[name, text] : shown)
             EXPECT_EQ(child<QLineEdit>(down, name)->text(), QLatin1String(text)) << name;
         // Covers whatever checkboxes the panel has, so a new one that starts ticked fails here
         // without being listed.
         for (QCheckBox *box : down.findChildren<QCheckBox *>())
             EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
         EXPECT_EQ(child<QTextEdit>(up, "RichEdit1")->toPlainText(), DownSettings::defaultSmsTemplate);
         EXPECT_EQ(child<QSpinBox>(up, "UpDown1")->value(), 0);
     },
     [](DownSettings &) {}},
    {"NonNumericEditsReadAsZero", QStringLiteral("[down_1]\ndown_1_2=9\n[down_7]\ndown_7_1=3\n"),
     [](const TfrmDown &down, const TfrmUP &) {
         EXPECT_EQ(child<QLineEdit>(down, "EdPayDayE")->text(), QStringLiteral("9"));
         // The edits of one window follow the order of its keys, not the sound of their names:
         // DayB holds the start days, DayE the start minutes, MUB the end days and MUE the end
         // minutes. That is why down_1_2=9 shows up in EdPayDayE, and why clearing it changes
         // startMinutes below.
         setText(down, "EdPayDayE", QStringLiteral("abc"));
         setText(down, "Edit5", QString());
         setText(down, "Edit24", QStringLiteral("1.5"));
         setText(down, "EdSendMUE", QStringLiteral(" 12 "));
         setText(down, "EdCloseDayB", QStringLiteral("-3"));
         setText(down, "EdFinashMUB", QStringLiteral("0x10"));
     },
     [](DownSettings &s) {
         // Text that is not a whole decimal number counts as 0: abc, the empty text, 1.5 and 0x10.
         // Blanks around a number are ignored, so " 12 " gives 12, and a minus sign is kept, so -3
         // stays -3.
         s.windows[1].startMinutes = 0;
         s.windows[7].startDays = 0;
         s.windows[14].endMinutes = 0;
         s.windows[2].endMinutes = 12;
         s.windows[4].startDays = -3;
         s.windows[3].endDays = 0;
     }},
    {"TemplateWithCommasQuotesLineBreaksAndChinese", QString(),
     [](const TfrmDown &, const TfrmUP &up) {
         child<QTextEdit>(up, "RichEdit1")->setPlainText(messyTemplate);
     },
     [](DownSettings &s) {
         // Outer blanks and line breaks are gone, with nothing put in place of the breaks, while
         // commas, quotes and the semicolon stay. The settings are compared before SaveConfig too,
         // so the text must already have this form once the panels are closed.
         s.up4_1 = QStringLiteral("{consignee},您好!\"订单\"'已发货'，“{shopName}”单号{logisNum}; 谢谢");
     }},
    {"FileValuesAreShownAndKept",
     QStringLiteral(
         "[DOWNOPTION]\ndown_3=1\ndown_16=1\ndown_15=1\n[down_17]\ndown_17_1=1\n[down_5]\ndown_5_1=2\n"
         "down_5_2=3\ndown_5_3=4\ndown_5_4=5\n[UPOPTION]\nup_2=1\nup_8=1\n[up_1]\nup_1_1=5000\nup_1_2=1\n"
         "[up_4]\nup_4_1=您好,{consignee}\nup_4_2=1\n"),
     [](const TfrmDown &down, const TfrmUP &up) {
         EXPECT_TRUE(child<QCheckBox>(down, "CBFinashDown")->isChecked());
         EXPECT_TRUE(child<QCheckBox>(down, "CBServiceDown")->isChecked());
         EXPECT_TRUE(child<QCheckBox>(down, "CheckBox8")->isChecked());
         // The file sets down_17_1 but not down_17, so this dependent box must show its own stored
         // value while its leader, CheckBox9, stays unticked.
         EXPECT_TRUE(child<QCheckBox>(down, "CheckBox10")->isChecked());
         EXPECT_EQ(child<QLineEdit>(down, "EdRefundDayB")->text(), QStringLiteral("2"));
         EXPECT_EQ(child<QLineEdit>(down, "EdRefundDayE")->text(), QStringLiteral("3"));
         EXPECT_EQ(child<QLineEdit>(down, "EdRefundMUB")->text(), QStringLiteral("4"));
         EXPECT_EQ(child<QLineEdit>(down, "EdRefundMUE")->text(), QStringLiteral("5"));
         EXPECT_TRUE(child<QCheckBox>(up, "CBPriceUp")->isChecked());
         EXPECT_TRUE(child<QCheckBox>(up, "CheckBox4")->isChecked());
         EXPECT_TRUE(child<QCheckBox>(up, "CheckBox5")->isChecked());
         EXPECT_EQ(child<QTextEdit>(up, "RichEdit1")->toPlainText(), QStringLiteral("您好,{consignee}"));
         // The panel cannot show more than 1000.
         EXPECT_EQ(child<QSpinBox>(up, "UpDown1")->value(), 1000);
     },
     [](DownSettings &) {}},
    {"TickedBoxesAndOffsetAreStored", QStringLiteral("[up_1]\nup_1_1=5000\n"),
     [](const TfrmDown &down, const TfrmUP &up) {
         click(down, "CBPayDown");
         click(down, "CheckBox1");
         click(down, "CheckBox9");
         click(up, "CBStoreUp");
         click(up, "CheckBox3");
         click(up, "CheckBox4");
         // A real change of the box does replace the stored number: 5000 from the file becomes
         // 250.
         child<QSpinBox>(up, "UpDown1")->setValue(250);
     },
     [](DownSettings &s) {
         // Numbers in the box names are not the setting numbers: CheckBox1 belongs to down 10 and
         // CheckBox9 to down 17. The single click on CheckBox9 accounts for two settings, because
         // it ticks CheckBox10 as well, which is down17_1.
         s.down[1] = true;
         s.down[10] = true;
         s.down[17] = true;
         s.down17_1 = true;
         s.up[1] = true;
         s.up[7] = true;
         s.up1_2 = true;
         s.up1_1 = 250;
     }},
};

class OptionPanelsRoundTrip : public testing::TestWithParam<RoundTrip>
{
protected:
    // The framework builds a new fixture for each row, so each row writes its config.ini through
    // its own ProgramDir.
    ProgramDir dir;
};

TEST_P(OptionPanelsRoundTrip, ConfigIniThroughThePanelsAndBack)
{
    const RoundTrip &c = GetParam();
    if (!c.config.isEmpty())
        dir.writeConfig(c.config);
    DownSettings settings = loaded();
    // Must be copied before the panels exist, because they write into settings itself.
    DownSettings expected = settings;
    c.expect(expected);

    {
        // Both panels work on the same object. They are hidden and destroyed before the
        // comparison, so the result does not depend on which of those steps writes an edit back.
        TfrmDown down(settings);
        TfrmUP up(settings);
        down.show();
        up.show();
        c.edit(down, up);
        down.hide();
        up.hide();
    }
    // Checks memory before anything is saved. If this passes and the comparison after saving
    // fails, the loss lies in SaveConfig or LoadConfig and not in the panels.
    expectSame(settings, expected);

    IniFile ini(AppPaths::configIni());
    settings.SaveConfig(ini);
    expectSame(loaded(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionPanelsRoundTrip, testing::ValuesIn(roundTrips),
                         [](const auto &info) { return std::string(info.param.name); });

// Holds default-constructed settings that were not loaded from a file. As a member, the object
// outlives the panel each test creates on its stack.
class OptionPanels : public testing::Test
{
protected:
    ProgramDir dir;
    DownSettings settings;
};

TEST_F(OptionPanels, DownloadPanelControlsAndCaptions)
{
    TfrmDown down(settings);
    EXPECT_EQ(down.windowTitle(), QStringLiteral("下载选择设置"));
    const std::pair<const char *, QString> boxes[] = {
        {"CBPayDown", QStringLiteral("已付款订单")},    {"CBSendDown", QStringLiteral("已发货订单")},
        {"CBFinashDown", QStringLiteral("已完成订单")}, {"CBCloseDown", QStringLiteral("已关闭订单")},
        {"CBRefundDown", QStringLiteral("买家退款单")}, {"CheckBox2", QStringLiteral("已付款分销单")},
        {"CheckBox3", QStringLiteral("已发货分销单")},  {"CheckBox4", QStringLiteral("已完成分销单")},
        {"CheckBox5", QStringLiteral("已关闭分销单")},  {"CheckBox6", QStringLiteral("退款中分销单")},
        {"CheckBox7", QStringLiteral("店铺会员管理")},
        {"CheckBox8", QStringLiteral("下载会员信息时，同时下载最后一次订单")},
        {"CBServiceDown", QStringLiteral("客服信息")},   {"CheckBox9", QStringLiteral("分销产品及合同")},
        {"CheckBox10", QStringLiteral("下载合同信息时，同时下载产品分销记录")},
        {"CheckBox1", QStringLiteral("标准商品类目")},  {"CBSalesDown", QStringLiteral("出售中宝贝")},
        {"CBStoreDown", QStringLiteral("仓库中宝贝")},
    };
    for (const auto &[name, caption] : boxes) {
        SCOPED_TRACE(name);
        auto *box = child<QCheckBox>(down, name);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), caption);
        // Expects every listed box to be enabled except CBServiceDown. The string_view makes this
        // a comparison of characters; two plain char pointers would compare addresses.
        EXPECT_EQ(box->isEnabled(), std::string_view(name) != "CBServiceDown");
    }
    EXPECT_EQ(child<QGroupBox>(down, "GBDown")->title(), QStringLiteral("下载选项"));
    EXPECT_EQ(child<QGroupBox>(down, "GBMuDown")->title(), QStringLiteral("下载详细选项"));
    // parentWidget gives the direct parent, so the box must sit in the detail group itself and not
    // in a container inside it.
    EXPECT_EQ(child<QCheckBox>(down, "CheckBox8")->parentWidget(), child(down, "GBMuDown"));
    // Eleven time windows of four edits.
    EXPECT_EQ(child(down, "GBMuDown")->findChildren<QLineEdit *>().size(), 44);
    QStringList captions;
    for (const QLabel *label : child(down, "GBMuDown")->findChildren<QLabel *>())
        captions.append(label->text());
    // Each text must equal a whole label caption. Captions that occur several times, such as the
    // units, are checked for presence and not for number.
    for (const char *text : {"开始时间", "< 系统当前时间 <", "结束时间", "已付款：", "退货：", "退款中：",
                             "最近交易：", "天", "分前", "分后"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(text))) << text;
}

TEST_F(OptionPanels, UploadPanelControlsAndCaptions)
{
    TfrmUP up(settings);
    EXPECT_EQ(up.windowTitle(), QStringLiteral("上传选项设置"));
    const std::pair<const char *, QString> boxes[] = {
        {"CBStoreUp", QStringLiteral("库存同步")}, {"CBPriceUp", QStringLiteral("价格同步")},
        {"CBNameUp", QStringLiteral("名称同步")},  {"CBSendUp", QStringLiteral("同步发货")},
        {"CheckBox1", QStringLiteral("自动橱窗")}, {"CheckBox2", QStringLiteral("自动上架")},
        {"CheckBox3", QStringLiteral("同步会员")}, {"CheckBox4", QStringLiteral("零库存下架")},
        {"CheckBox5", QStringLiteral("同步发货同步短信模板：")},
    };
    for (const auto &[name, caption] : boxes) {
        auto *box = child<QCheckBox>(up, name);
        ASSERT_NE(box, nullptr) << name;
        EXPECT_EQ(box->text(), caption) << name;
    }
    auto *price = child<QCheckBox>(up, "CBPriceUp");
    EXPECT_TRUE(price->font().bold());
    EXPECT_EQ(price->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(price->toolTip(), QStringLiteral("需要短授权(二次授权)"));
    EXPECT_EQ(child<QGroupBox>(up, "GBUp")->title(), QStringLiteral("上传选项"));
    EXPECT_EQ(child<QGroupBox>(up, "GBMuUp")->title(), QStringLiteral("上传详细选项"));
    auto *upDown = child<QSpinBox>(up, "UpDown1");
    EXPECT_EQ(upDown->minimum(), 0);
    EXPECT_EQ(upDown->maximum(), 1000);
    // Qt gives the editor inside a spin box a name of its own, so finding Edit1 there means the
    // panel has renamed it.
    EXPECT_NE(upDown->findChild<QLineEdit *>(QStringLiteral("Edit1")), nullptr);
    QStringList captions;
    for (const QLabel *label : up.findChildren<QLabel *>())
        captions.append(label->text());
    for (const char *text : {"淘宝库存＝本地库存 +", "{logisName}", "{logisNum}", "{consignee}", "{shopName}",
                             "物流公司：", "物流单号：", "收货人：", "收货店铺："})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(text))) << text;
}

// Ticking a leader ticks its dependent, and unticking it unticks the dependent. In between, the
// dependent can be changed alone without moving the leader.
TEST_F(OptionPanels, LeadingBoxesCarryTheirDependentsWhichThenChangeAlone)
{
    TfrmDown down(settings);
    down.show();
    const std::pair<const char *, const char *> links[] = {{"CheckBox7", "CheckBox8"},
                                                           {"CheckBox9", "CheckBox10"}};
    for (const auto &[leader, dependent] : links) {
        SCOPED_TRACE(leader);
        click(down, leader);
        EXPECT_TRUE(child<QCheckBox>(down, dependent)->isChecked());
        click(down, dependent);
        EXPECT_FALSE(child<QCheckBox>(down, dependent)->isChecked());
        EXPECT_TRUE(child<QCheckBox>(down, leader)->isChecked());
        // Ticked again so that the last check has something to prove: the dependent is on, and
        // only the click on the leader can turn it off.
        click(down, dependent);
        click(down, leader);
        EXPECT_FALSE(child<QCheckBox>(down, dependent)->isChecked());
    }
}

TEST_F(OptionPanels, PlaceholderReplacesTheSelectionOrGoesInAtTheCursor)
{
    TfrmUP up(settings);
    up.show();
    auto *box = child<QTextEdit>(up, "RichEdit1");
    struct Case
    {
        const char *label;
        int anchor;
        int position;
        QString expected;
    };
    // Positions count the gaps between characters: 1 to 3 in ABCDEF selects BC, which the
    // placeholder replaces. The second row selects the same letters backwards, and equal positions
    // mean a bare cursor, here at the start and at the end.
    const Case cases[] = {
        {"Label7", 1, 3, QStringLiteral("A{logisName}DEF")},
        {"Label8", 3, 1, QStringLiteral("A{logisNum}DEF")},
        {"Label9", 0, 0, QStringLiteral("{consignee}ABCDEF")},
        {"Label10", 6, 6, QStringLiteral("ABCDEF{shopName}")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        box->setPlainText(QStringLiteral("ABCDEF"));
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(c.anchor);
        cursor.setPosition(c.position, QTextCursor::KeepAnchor);
        // textCursor returns a copy, so the selection takes effect only when it is set back.
        box->setTextCursor(cursor);
        QTest::mouseClick(child<QLabel>(up, c.label), Qt::LeftButton);
        EXPECT_EQ(box->toPlainText(), c.expected);
        // The cursor stays in front of the inserted text, also after a backward selection. For the
        // first row that is position 1, right after the A.
        EXPECT_EQ(box->textCursor().position(), std::min(c.anchor, c.position));
        EXPECT_FALSE(box->textCursor().hasSelection());
    }
}

} // namespace
