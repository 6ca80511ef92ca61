/*
 * Checks what condition controls contribute to a search, first without a database and then with
 * one. In the table-driven part a setup function places a control on a window, the control writes
 * its term while a binder collects the values, and term, values and parameter values are compared.
 * Single tests cover the rules between table, field and parameter bindings, key lists, text
 * helpers and the button. The last part composes whole statements and runs them on three goods
 * whose codes and times are chosen to be awkward.
 */
#include "DesignTestSupport.h"
#include "TestDatabase.h"

#include "common/AppError.h"
#include "design/vcl/WQBinder.h"
#include "design/vcl/WQBitBtn.h"
#include "design/vcl/WQCheckBox.h"
#include "design/vcl/WQCheckListBox.h"
#include "design/vcl/WQComboBox.h"
#include "design/vcl/WQDateTimePicker.h"
#include "design/vcl/WQEdit.h"
#include "design/vcl/WQRadioGroup.h"
#include "design/vcl/WQShare.h"
#include "framework/SqlDataSet.h"
#include "design/vcl/WQReadOnlyQuery.h"

#include <functional>

using namespace DesignTest;

namespace {

// One control in one state and what it should contribute. The setup is a function because widgets
// can be created only once the application exists, which is later than this table.
struct TermCase
{
    const char *name;
    // Places and sets one control on the window; returns it.
    std::function<IWQInterface *(ConditionWindow &)> setup;
    // Empty when the control leaves the search unrestricted.
    QString term;          // expected GetWhere
    QVariantList values;   // the values bound, in placeholder order
    // Empty for a control without a parameter. An empty edit bound to one gives a list holding one
    // empty string, which is not the same thing.
    QVariantList param;    // expected GetParam
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside TermCase; it
// then shows the case name instead of the raw bytes.
void PrintTo(const TermCase &c, std::ostream *os) { *os << c.name; }

// Places a control bound to a column, by default the goods code. The table is set before the
// field, because a field without a table is refused.
template <class T>
T *bound(ConditionWindow &w, const QString &table = QStringLiteral("t_goods g"),
         const QString &field = QStringLiteral("code"))
{
    T *control = w.add<T>(QStringLiteral("c"));
    control->setFindTable(table);
    control->setFindField(field);
    return control;
}

// Makes a bound control with a key list. Each line is "key|caption", and myInit turns the lines
// into keys and items, so a case can choose by index afterwards.
template <class T>
T *keyed(ConditionWindow &w, const QStringList &lines)
{
    T *control = bound<T>(w);
    control->setTextList(lines);
    control->myInit();
    return control;
}

// Makes a picker for 5 March 2026, bound to the column its format compares with: FtInt goes with
// madeday and a number, 2026 * 10000 + 3 * 100 + 5 = 20260305, the other format with made and the
// text 2026-03-05.
TWQDateTimePicker *date(ConditionWindow &w, TWQDateTimePicker::TCompareSign sign,
                        TWQDateTimePicker::TFormatType format, bool checked)
{
    auto *picker = bound<TWQDateTimePicker>(w, QStringLiteral("t_goods g"),
                                            format == TWQDateTimePicker::FtInt ? QStringLiteral("madeday")
                                                                               : QStringLiteral("made"));
    picker->setCompareSign(sign);
    picker->setFormatType(format);
    picker->setDate(QDate(2026, 3, 5));
    // An unticked picker gives no term, although it holds a date.
    picker->setChecked(checked);
    return picker;
}

// The column as it appears in the expected terms of the text controls; it has to be defined before
// the table that uses it.
const QString cast = QStringLiteral("cast(g.code as text)");

// Values go to the binder and the term holds placeholders, so O'Brien needs no quoting. An edit
// with nothing but blanks gives no term, yet " A1 " is bound with its blanks. The date terms are
// expected with their {{DATE(...)}} marker still in place, as GetWhere returns it.
const TermCase termCases[] = {
    {"EditText", [](ConditionWindow &w) { auto *e = bound<TWQEdit>(w); e->setText(QStringLiteral(" A1 ")); return e; },
     cast + QStringLiteral("=:zu_wq_1"), {QStringLiteral(" A1 ")}, {}},
    {"EditBlank", [](ConditionWindow &w) { auto *e = bound<TWQEdit>(w); e->setText(QStringLiteral("  ")); return e; },
     {}, {}, {}},
    {"EditQuote", [](ConditionWindow &w) { auto *e = bound<TWQEdit>(w); e->setText(QStringLiteral("O'Brien")); return e; },
     cast + QStringLiteral("=:zu_wq_1"), {QStringLiteral("O'Brien")}, {}},
    {"EditParamEmptyGivesEmptyText",
     [](ConditionWindow &w) { auto *e = w.add<TWQEdit>(QStringLiteral("c")); e->setFindParam(QStringLiteral("code")); return e; },
     {}, {}, {QString()}},
    {"ComboSelected", [](ConditionWindow &w) {
         // The second line's key K2 is bound, not the caption shown to the user.
         auto *c = keyed<TWQComboBox>(w, {QStringLiteral("K1|一"), QStringLiteral("K2|二")});
         c->setCurrentIndex(1);
         return c; },
     cast + QStringLiteral("=:zu_wq_1"), {QStringLiteral("K2")}, {}},
    {"ComboBeyondKeys", [](ConditionWindow &w) {
         // The added item has index 1 while the key list ends at index 0; an item beyond the keys
         // gives no term.
         auto *c = keyed<TWQComboBox>(w, {QStringLiteral("K1|一")});
         c->addItem(QStringLiteral("extra"));
         c->setCurrentIndex(1);
         return c; },
     {}, {}, {}},
    {"ComboNoSelection", [](ConditionWindow &w) { return keyed<TWQComboBox>(w, {QStringLiteral("K1|一")}); },
     {}, {}, {}},
    {"ComboTypedOtherText", [](ConditionWindow &w) {
         // Typing over the chosen caption cancels the choice: K1 must not be searched for while
         // the box shows another text.
         auto *c = keyed<TWQComboBox>(w, {QStringLiteral("K1|一")});
         c->setCurrentIndex(0);
         c->setEditText(QStringLiteral("something else"));
         return c; },
     {}, {}, {}},
    {"RadioChecked", [](ConditionWindow &w) {
         auto *r = keyed<TWQRadioGroup>(w, {QStringLiteral("R1|甲"), QStringLiteral("R2|乙")});
         r->setItemIndex(0);
         return r; },
     cast + QStringLiteral("=:zu_wq_1"), {QStringLiteral("R1")}, {}},
    {"RadioNone", [](ConditionWindow &w) { return keyed<TWQRadioGroup>(w, {QStringLiteral("R1|甲")}); }, {}, {}, {}},
    {"RadioItemWithoutKey", [](ConditionWindow &w) {
         // A line without a bar gives an item whose key is empty, and choosing it adds no term.
         auto *r = keyed<TWQRadioGroup>(w, {QStringLiteral("no bar")});
         r->setItemIndex(0);
         return r; },
     {}, {}, {}},
    {"CheckListTwo", [](ConditionWindow &w) {
         // Ticking items 0 and 2 gives two consecutive placeholders, bound to A and C; the
         // unticked B uses no number.
         auto *l = keyed<TWQCheckListBox>(w, {QStringLiteral("A|a"), QStringLiteral("B|b"), QStringLiteral("C|c")});
         l->setChecked(0, true);
         l->setChecked(2, true);
         return l; },
     cast + QStringLiteral(" in (:zu_wq_1,:zu_wq_2)"), {QStringLiteral("A"), QStringLiteral("C")}, {}},
    {"CheckListNone", [](ConditionWindow &w) { return keyed<TWQCheckListBox>(w, {QStringLiteral("A|a")}); },
     {}, {}, {}},
    {"CheckListParam", [](ConditionWindow &w) {
         // keyed() binds to the table first, and setting the parameter removes that binding. The
         // term is therefore empty and the ticked keys come from GetParam.
         auto *l = keyed<TWQCheckListBox>(w, {QStringLiteral("A|a"), QStringLiteral("B|b")});
         l->setFindParam(QStringLiteral("codes"));
         l->setChecked(0, true);
         l->setChecked(1, true);
         return l; },
     {}, {}, {QStringLiteral("A"), QStringLiteral("B")}},
    {"CheckBoxTicked", [](ConditionWindow &w) {
         auto *c = bound<TWQCheckBox>(w);
         c->setCheckText(QStringLiteral("Y"));
         c->setUnCheckText(QStringLiteral("N"));
         c->setChecked(true);
         return c; },
     cast + QStringLiteral("=:zu_wq_1"), {QStringLiteral("Y")}, {}},
    {"CheckBoxUnticked", [](ConditionWindow &w) {
         // With both texts set, an unticked box still restricts the search, to the value N.
         auto *c = bound<TWQCheckBox>(w);
         c->setCheckText(QStringLiteral("Y"));
         c->setUnCheckText(QStringLiteral("N"));
         return c; },
     cast + QStringLiteral("=:zu_wq_1"), {QStringLiteral("N")}, {}},
    {"CheckBoxWithoutUncheckText", [](ConditionWindow &w) {
         // With one of the two texts missing the box gives no term, even when ticked.
         auto *c = bound<TWQCheckBox>(w);
         c->setCheckText(QStringLiteral("Y"));
         c->setChecked(true);
         return c; },
     {}, {}, {}},
    {"DateUnticked", [](ConditionWindow &w) { return date(w, TWQDateTimePicker::Equal, TWQDateTimePicker::FtData, false); },
     {}, {}, {}},
    {"DateLessThan", [](ConditionWindow &w) { return date(w, TWQDateTimePicker::LessThan, TWQDateTimePicker::FtData, true); },
     QStringLiteral("{{DATE(g.made)}} < :zu_wq_1"), {QStringLiteral("2026-03-05")}, {}},
    {"DateLessEqual", [](ConditionWindow &w) { return date(w, TWQDateTimePicker::LessEqual, TWQDateTimePicker::FtData, true); },
     QStringLiteral("{{DATE(g.made)}} <= :zu_wq_1"), {QStringLiteral("2026-03-05")}, {}},
    {"DateEqual", [](ConditionWindow &w) { return date(w, TWQDateTimePicker::Equal, TWQDateTimePicker::FtData, true); },
     QStringLiteral("{{DATE(g.made)}} = :zu_wq_1"), {QStringLiteral("2026-03-05")}, {}},
    {"DateGreaterThan", [](ConditionWindow &w) { return date(w, TWQDateTimePicker::GreaterThan, TWQDateTimePicker::FtData, true); },
     QStringLiteral("{{DATE(g.made)}} > :zu_wq_1"), {QStringLiteral("2026-03-05")}, {}},
    {"DateGreaterEqual", [](ConditionWindow &w) { return date(w, TWQDateTimePicker::GreaterEqual, TWQDateTimePicker::FtData, true); },
     QStringLiteral("{{DATE(g.made)}} >= :zu_wq_1"), {QStringLiteral("2026-03-05")}, {}},
    {"DateNotEqual", [](ConditionWindow &w) { return date(w, TWQDateTimePicker::NotEqual, TWQDateTimePicker::FtData, true); },
     QStringLiteral("{{DATE(g.made)}} <> :zu_wq_1"), {QStringLiteral("2026-03-05")}, {}},
    {"DateFtInt", [](ConditionWindow &w) { return date(w, TWQDateTimePicker::GreaterEqual, TWQDateTimePicker::FtInt, true); },
     QStringLiteral("g.madeday >= :zu_wq_1"), {20260305}, {}},
};

class ConditionTerms : public ::testing::TestWithParam<TermCase>
{};

TEST_P(ConditionTerms, GiveTheirTermAndBoundValues)
{
    const TermCase &c = GetParam();
    ConditionWindow window;
    // The window owns the control, so it has to live until the last check.
    IWQInterface *control = c.setup(window);
    // A new binder for each case starts its numbering at 1, which the expected placeholders rely
    // on.
    WQBinder binder;
    EXPECT_EQ(control->GetWhere(binder), c.term);
    QVariantList bound;
    // Read by number to get placeholder order whatever order the container keeps. A gap in the
    // numbers would yield an invalid value and fail the comparison below.
    for (int i = 1; i <= binder.values().size(); ++i)
        bound << binder.values().value(QStringLiteral("zu_wq_%1").arg(i));
    EXPECT_EQ(bound, c.values);
    EXPECT_EQ(control->GetParam(), c.param);
}

// The case names become part of the test names, so they have to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Controls, ConditionTerms, ::testing::ValuesIn(termCases),
                         [](const ::testing::TestParamInfo<TermCase> &info) { return std::string(info.param.name); });

// A control is bound either to a table and field or to a parameter; setting one side clears the
// other.
TEST(ConditionBinding, FindTableRemovesParamAndParamRemovesColumn)
{
    TWQEdit edit;
    edit.setFindParam(QStringLiteral("p"));
    edit.setFindField(QStringLiteral("code")); // refused: no table
    EXPECT_TRUE(edit.FindField().isEmpty());
    // Replaces the parameter, after which the same field that was refused above is accepted.
    edit.setFindTable(QStringLiteral("t_goods g"));
    EXPECT_TRUE(edit.FindParam().isEmpty());
    edit.setFindField(QStringLiteral("code"));
    EXPECT_EQ(edit.FindField(), QStringLiteral("code"));
    // Clears the field together with its table, so no field is left without one.
    edit.setFindParam(QStringLiteral("q"));
    EXPECT_TRUE(edit.FindTable().isEmpty());
    EXPECT_TRUE(edit.FindField().isEmpty());
    EXPECT_TRUE(edit.IsParam());
}

TEST(ConditionBinding, NamesThatAreNotNamesAreRefused)
{
    TWQEdit edit;
    edit.setFindTable(QStringLiteral("t_goods g"));
    // The table is already set, so the field is not dropped for lack of one; the bad name shows
    // itself when the term is built.
    edit.setFindField(QStringLiteral("code) or (1=1"));
    // Needed because a blank edit gives no term at all.
    edit.setText(QStringLiteral("x"));
    WQBinder binder;
    EXPECT_THROW(edit.GetWhere(binder), AppError);
}

TEST(ConditionKeys, InitTwiceKeepsEachLineOnce)
{
    ConditionWindow window;
    auto *combo = window.add<TWQComboBox>(QStringLiteral("c"));
    // Blanks around key and caption are trimmed. The line without a bar becomes a caption with an
    // empty key, which keeps keys and items at the same indexes.
    combo->setTextList({QStringLiteral(" K1 | 一 "), QStringLiteral("plain")});
    combo->myInit();
    // The second call has to rebuild the list: appending would give four items instead of two.
    combo->myInit();
    EXPECT_EQ(combo->Key(), (QStringList{QStringLiteral("K1"), QString()}));
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("一"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("plain"));
}

TEST(ConditionShare, TableNameAndRepcopy)
{
    // The alias is returned when there is one, otherwise the table name itself.
    EXPECT_EQ(WQShare::GetTableName(QStringLiteral(" zu_goods  g ")), QStringLiteral("g"));
    EXPECT_EQ(WQShare::GetTableName(QStringLiteral("zu_goods")), QStringLiteral("zu_goods"));
    // The arguments are the new text, the text to look for and the source. The first match alone
    // is replaced, and a source without a match comes back unchanged.
    EXPECT_EQ(WQShare::Repcopy(QStringLiteral("X"), QStringLiteral("ab"), QStringLiteral("ab ab")),
              QStringLiteral("X ab"));
    EXPECT_EQ(WQShare::Repcopy(QStringLiteral("X"), QStringLiteral("zz"), QStringLiteral("ab")), QStringLiteral("ab"));
}

TEST(ConditionButton, KindSetsCaptionAndClearEmptiesTheWindow)
{
    // Declared on the stack as the parent of both widgets, which it deletes with itself.
    QWidget form;
    auto *edit = new TWQEdit(&form);
    edit->setText(QStringLiteral("x"));
    auto *button = new TWQBitBtn(&form);
    EXPECT_EQ(button->text(), QStringLiteral("查询"));
    button->setEventType(TWQBitBtn::btExit);
    EXPECT_EQ(button->text(), QStringLiteral("退出"));
    button->setEventType(TWQBitBtn::btClear);
    EXPECT_EQ(button->text(), QStringLiteral("清除"));
    // The button reaches the edit through the form they share; no other link between them is set.
    button->click();
    EXPECT_TRUE(edit->text().isEmpty());
}

// Searching the database with what the controls give: each value finds its own row and only it.
class ConditionSearch : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        createGoods(db());
        // The quantities give the order of the results. The codes hold a quote and a whole SQL
        // statement, which have to be matched as plain text. The last two times lie one second
        // apart across midnight, so a comparison that kept the time of day would put them on the
        // wrong side.
        addGoods(db(), QStringLiteral("A1"), QStringLiteral("plain"), 1, 1.5, QStringLiteral("2026-03-04 10:00:00"));
        addGoods(db(), QStringLiteral("O'Brien"), QStringLiteral("quote"), 2, 2.5, QStringLiteral("2026-03-05 23:59:59"));
        addGoods(db(), QStringLiteral("'; drop table t_goods; --"), QStringLiteral("inject"), 3, 3.5,
                 QStringLiteral("2026-03-06 00:00:00"));
    }

    // Composes and runs the window's search and returns the codes by quantity, which is the order
    // in which SetUp adds the rows.
    QStringList found(ConditionWindow &window)
    {
        const TWQParamSQL::Statement statement = window.composer->compose(window.form.get());
        SqlDataSet set;
        WQReadOnlyQuery::open(set, database().connectionName(), statement.sql + QStringLiteral(" order by g.qty"),
                              statement.values);
        QStringList codes;
        for (int row = 0; row < set.recordCount(); ++row)
            codes << set.valueAt(row, QStringLiteral("code")).toString();
        return codes;
    }
};

TEST_P(ConditionSearch, AnEditFindsWhatItSaysAndNothingElse)
{
    for (const QString &code : {QStringLiteral("A1"), QStringLiteral("O'Brien"),
                                QStringLiteral("'; drop table t_goods; --")}) {
        ConditionWindow window(database().connectionName());
        auto *edit = bound<TWQEdit>(window);
        edit->setText(code);
        EXPECT_EQ(found(window), QStringList{code});
    }
    // The three rows are still there, so the code that reads like a drop statement was searched
    // for and not executed.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from t_goods")).toInt(), 3);
}

TEST_P(ConditionSearch, ACheckListFindsItsTickedKeys)
{
    ConditionWindow window(database().connectionName());
    // The middle key matches no row and stays unticked. The last one contains quotes, a semicolon
    // and dashes, but the bar is what ends a key.
    auto *list = keyed<TWQCheckListBox>(window, {QStringLiteral("A1|a"), QStringLiteral("x|x"),
                                                 QStringLiteral("'; drop table t_goods; --|i")});
    list->setChecked(0, true);
    list->setChecked(2, true);
    EXPECT_EQ(found(window), (QStringList{QStringLiteral("A1"), QStringLiteral("'; drop table t_goods; --")}));
}

TEST_P(ConditionSearch, DatesCompareTheDay)
{
    struct Case { TWQDateTimePicker::TCompareSign sign; TWQDateTimePicker::TFormatType format; QStringList codes; };
    const QString a = QStringLiteral("A1"), b = QStringLiteral("O'Brien"), c = QStringLiteral("'; drop table t_goods; --");
    // The picker's day is the middle one. LessEqual, for example, has to include the row of
    // 23:59:59 on the 5th, and Equal has to find that row alone although its time is not midnight.
    const Case cases[] = {
        {TWQDateTimePicker::Equal, TWQDateTimePicker::FtData, {b}},
        {TWQDateTimePicker::LessThan, TWQDateTimePicker::FtData, {a}},
        {TWQDateTimePicker::LessEqual, TWQDateTimePicker::FtData, {a, b}},
        {TWQDateTimePicker::GreaterThan, TWQDateTimePicker::FtData, {c}},
        {TWQDateTimePicker::GreaterEqual, TWQDateTimePicker::FtData, {b, c}},
        {TWQDateTimePicker::NotEqual, TWQDateTimePicker::FtData, {a, c}},
        {TWQDateTimePicker::GreaterEqual, TWQDateTimePicker::FtInt, {b, c}},
    };
    for (const Case &test : cases) {
        ConditionWindow window(database().connectionName());
        // The returned pointer is not needed, since the window keeps the control and compose finds
        // it there.
        date(window, test.sign, test.format, true);
        EXPECT_EQ(found(window), test.codes) << int(test.sign) << " " << int(test.format);
    }
}

TEST_P(ConditionSearch, KeyedListsFillFromTheirStatement)
{
    ConditionWindow window(database().connectionName());
    auto *combo = bound<TWQComboBox>(window);
    combo->setSQLText(QStringLiteral("select code, name from t_goods order by qty"));
    combo->setTextList({QStringLiteral("Z|末")});
    // Set last, after the statement and the fixed lines. No myInit follows, so this call is what
    // has to fill the list.
    combo->setSetOptions(QStringLiteral("anything"));
    // The statement's rows come first, with the first column as key and the second as caption; the
    // fixed line follows them. Three rows and one line make four items.
    EXPECT_EQ(combo->Key(), (QStringList{QStringLiteral("A1"), QStringLiteral("O'Brien"),
                                         QStringLiteral("'; drop table t_goods; --"), QStringLiteral("Z")}));
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->itemText(1), QStringLiteral("quote"));
    // Index 1 is the second row by quantity, so its key O'Brien is what gets searched for.
    combo->setCurrentIndex(1);
    EXPECT_EQ(found(window), QStringList{QStringLiteral("O'Brien")});
}

ZU_INSTANTIATE_BACKENDS(ConditionSearch);

} // namespace
