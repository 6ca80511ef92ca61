/*
 * Builds search statements from controls placed on a condition window and runs them against a
 * three-row goods table. The tests set the designer's SQL on the window's composer, add controls
 * and fill them. They then either go through run(), which composes, opens the read-only query and
 * returns the codes found, or call Find, which fills the composer's own query and the result grid.
 * The first two tests compare the composed text or bound values as well as the rows; the Find
 * tests look at the messages, the query and the column widths.
 */
#include "DesignTestSupport.h"
#include "MessageBoxRecorder.h"
#include "TestDatabase.h"

#include "common/AppError.h"
#include "design/vcl/WQCheckListBox.h"
#include "design/vcl/WQComboBox.h"
#include "design/vcl/WQEdit.h"
#include "design/vcl/WQReadOnlyQuery.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"

using namespace DesignTest;

namespace {

// One combination of a designer's WHERE text and a number of filled controls, with the statement
// and the row count expected from it.
struct WhereCase
{
    const char *name;
    QString designerWhere;
    // 0 to 2: 1 fills the name edit, 2 fills the code edit as well.
    int terms;
    // Compared character by character, so the two blanks that follow the last generated term
    // belong to the expectation.
    QString where; // the expected WHERE part of the statement
    int rows;      // rows it finds in the fixture
};

void PrintTo(const WhereCase &c, std::ostream *os) { *os << c.name; }

// Numbers go to controls that give a term, in component order. The blank quantity edit between
// name and code uses none, so the code is number 2 and not 3. Both constants have to stay above
// whereCases, which joins them while the file's globals are initialised from top to bottom.
const QString t1 = QStringLiteral("cast(g.name as text)=:zu_wq_1");
const QString t2 = QStringLiteral("cast(g.code as text)=:zu_wq_2");

// Generated terms go in front of the designer's own condition, and the designer's spelling of the
// keyword is kept. UpperTwoTerms, for example, becomes WHERE, the name term, and, the code term,
// two blanks, then and g.qty < 3; of the quantities 1, 2 and 3 that leaves the row B2 with
// quantity 2. Without terms the designer's text stays as it is: g.qty > 1 finds two rows, and no
// condition finds three.
const WhereCase whereCases[] = {
    {"EmptyNoTerm", {}, 0, {}, 3},
    {"EmptyOneTerm", {}, 1, QStringLiteral("where ") + t1 + QStringLiteral("  "), 1},
    {"EmptyTwoTerms", {}, 2, QStringLiteral("where ") + t1 + QStringLiteral(" and ") + t2 + QStringLiteral("  "), 1},
    {"LowerNoTerm", QStringLiteral("where g.qty > 1"), 0, QStringLiteral("where g.qty > 1"), 2},
    {"LowerOneTerm", QStringLiteral("where g.qty > 1"), 1,
     QStringLiteral("where ") + t1 + QStringLiteral("  and g.qty > 1"), 1},
    {"LowerTwoTerms", QStringLiteral("where g.qty > 1"), 2,
     QStringLiteral("where ") + t1 + QStringLiteral(" and ") + t2 + QStringLiteral("  and g.qty > 1"), 1},
    {"UpperNoTerm", QStringLiteral("WHERE g.qty > 1"), 0, QStringLiteral("WHERE g.qty > 1"), 2},
    {"UpperOneTerm", QStringLiteral("WHERE g.qty < 3"), 1,
     QStringLiteral("WHERE ") + t1 + QStringLiteral("  and g.qty < 3"), 1},
    {"UpperTwoTerms", QStringLiteral("WHERE g.qty < 3"), 2,
     QStringLiteral("WHERE ") + t1 + QStringLiteral(" and ") + t2 + QStringLiteral("  and g.qty < 3"), 1},
};



// Gives each test the same three goods, whose codes, names and quantities all differ, so that a
// wrong condition shows up as a wrong set of codes.
class Composer : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or a skip in the base SetUp ends only that function, so it has to be
        // asked for here before db() is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        createGoods(db());
        addGoods(db(), QStringLiteral("A1"), QStringLiteral("plain"), 1, 1.5, QStringLiteral("2026-03-04 10:00:00"));
        addGoods(db(), QStringLiteral("B2"), QStringLiteral("second"), 2, 2.5, QStringLiteral("2026-03-05 10:00:00"));
        addGoods(db(), QStringLiteral("C3"), QStringLiteral("third"), 3, 3.5, QStringLiteral("2026-03-06 10:00:00"));
    }

    // Composes the window as it stands now, runs the statement and returns the codes in code
    // order. Calling it again after changing a control composes anew.
    QStringList run(ConditionWindow &window, TWQParamSQL::Statement *out = nullptr)
    {
        const TWQParamSQL::Statement statement = window.composer->compose(window.form.get());
        // Copied before the sorting is appended, so callers compare the bare composed text. The
        // order by is there to make the returned list comparable, since SQL promises no row order
        // without it.
        if (out)
            *out = statement;
        SqlDataSet set;
        WQReadOnlyQuery::open(set, database().connectionName(), statement.sql + QStringLiteral(" order by g.code"),
                              statement.values);
        QStringList codes;
        for (int row = 0; row < set.recordCount(); ++row)
            codes << set.valueAt(row, QStringLiteral("code")).toString();
        return codes;
    }
};

TEST_P(Composer, DesignerWhereAndTerms)
{
    // The cases share one filled table, while each gets a new window, so no text is carried over
    // from the case before. The trace names the case, because a failed EXPECT lets the loop go on.
    for (const WhereCase &c : whereCases) {
        SCOPED_TRACE(c.name);
        ConditionWindow window(database().connectionName());
        // No designer text means an empty list here, not a list holding one empty line.
        window.composer->setWhereSQLText(c.designerWhere.isEmpty() ? QStringList() : QStringList{c.designerWhere});
        // Controls in component order: the name first, then the code; an empty one between them.
        auto *byName = window.add<TWQEdit>(QStringLiteral("e1"));
        byName->setFindTable(QStringLiteral("t_goods g"));
        byName->setFindField(QStringLiteral("name"));
        // Stays blank in each case: it must add no term and use up no placeholder number.
        auto *empty = window.add<TWQEdit>(QStringLiteral("e2"));
        empty->setFindTable(QStringLiteral("t_goods g"));
        empty->setFindField(QStringLiteral("qty"));
        auto *byCode = window.add<TWQEdit>(QStringLiteral("e3"));
        byCode->setFindTable(QStringLiteral("t_goods g"));
        byCode->setFindField(QStringLiteral("code"));
        if (c.terms >= 1)
            byName->setText(QStringLiteral("second"));
        if (c.terms >= 2)
            byCode->setText(QStringLiteral("B2"));
        TWQParamSQL::Statement statement;
        const QStringList codes = run(window, &statement);
        EXPECT_EQ(statement.sql, QStringLiteral("select g.code, g.name, g.qty, g.price from t_goods g ") + c.where);
        EXPECT_EQ(codes.size(), c.rows);
    }
}

// Controls bound to a parameter add no term of their own; they supply values for names the
// designer's WHERE already contains.
TEST_P(Composer, ParameterBoundControlsFillTheDesignersPlaceholders)
{
    ConditionWindow window(database().connectionName());
    // The declared type decides how a text is bound: the edit's "2" for minqty arrives as the
    // integer 2.
    window.composer->setParamText(QStringLiteral("minqty int, codes varchar(40), grp varchar(40)"));
    // A NULL grp makes the first half of the bracket true, so the group then restricts nothing.
    window.composer->setWhereSQLText({QStringLiteral("where g.qty >= :minqty and (cast(:grp as varchar(40)) is null"
                                                     " or g.name = :grp) and g.code in (:codes)")});
    auto *min = window.add<TWQEdit>(QStringLiteral("min"));
    min->setFindParam(QStringLiteral("minqty"));
    min->setText(QStringLiteral("2"));
    auto *group = window.add<TWQComboBox>(QStringLiteral("grp"));
    group->setFindParam(QStringLiteral("grp"));
    group->setTextList({QStringLiteral("plain|一")});
    group->myInit(); // nothing chosen: the parameter is NULL
    auto *codes = window.add<TWQCheckListBox>(QStringLiteral("codes"));
    codes->setFindParam(QStringLiteral("codes"));
    codes->setTextList({QStringLiteral("A1|a"), QStringLiteral("B2|b"), QStringLiteral("C3|c")});
    codes->myInit();
    codes->setChecked(0, true);
    codes->setChecked(2, true);

    TWQParamSQL::Statement statement;
    // Quantity 2 or more leaves B2 and C3, the ticked codes are A1 and C3, and the group is NULL,
    // so C3 remains.
    EXPECT_EQ(run(window, &statement), QStringList{QStringLiteral("C3")});
    // A list parameter is spread into one placeholder for each ticked key, numbered from 1 after
    // the parameter's name.
    EXPECT_TRUE(statement.sql.contains(QStringLiteral("g.code in (:codes_1, :codes_2)")));
    EXPECT_EQ(statement.values.value(QStringLiteral("minqty")), QVariant(qlonglong(2)));
    // Asked separately because value() also returns a null variant for a missing name; the
    // parameter has to be bound, and bound as NULL.
    EXPECT_TRUE(statement.values.contains(QStringLiteral("grp")));
    EXPECT_TRUE(statement.values.value(QStringLiteral("grp")).isNull());
    EXPECT_EQ(statement.values.value(QStringLiteral("codes_1")), QVariant(QStringLiteral("A1")));

    group->setCurrentIndex(0); // "plain" now
    min->setText(QStringLiteral("1"));
    // Quantity 1 or more lets all three rows in, the ticked codes leave A1 and C3, and the name
    // plain leaves A1.
    EXPECT_EQ(run(window), QStringList{QStringLiteral("A1")});
}

TEST_P(Composer, FindShowsNoRowsMessageAndFillsTheGrid)
{
    // Set up before the first search, so that the message of an empty result is recorded.
    MessageBoxRecorder boxes;
    ConditionWindow window(database().connectionName());
    auto *edit = window.add<TWQEdit>(QStringLiteral("e"));
    edit->setFindTable(QStringLiteral("t_goods g"));
    edit->setFindField(QStringLiteral("code"));
    edit->setText(QStringLiteral("nothing"));
    window.composer->Find(window.form.get());
    EXPECT_EQ(window.composer->Query()->recordCount(), 0);
    EXPECT_EQ(boxes.texts(), QStringList{TWQParamSQL::noRowsText});
    // Otherwise the first search's message would still be there when the second is checked for
    // silence.
    boxes.clear();
    edit->setText(QStringLiteral("B2"));
    window.composer->Find(window.form.get());
    EXPECT_TRUE(boxes.texts().isEmpty());
    // Stops here if the row is missing, since the next line reads a field from it.
    ASSERT_EQ(window.composer->Query()->recordCount(), 1);
    EXPECT_EQ(window.composer->Query()->value(QStringLiteral("name")).toString(), QStringLiteral("second"));
}

// The result grid's text columns are as wide as their fields' sizes ask (80 below 20, 100 below
// 50, else 300) where the database tells the size, 100 where it does not (SQLite); every column
// at least 8 pixels per character of its field name.
TEST_P(Composer, ResultColumnsAreAsWideAsTheirFieldsAsk)
{
    MessageBoxRecorder boxes;
    ConditionWindow window(database().connectionName());
    // The form owns the grid. The test passes it to the composer in no other way than by this
    // parent and the object name set next.
    auto *grid = new DataGrid(window.form.get());
    grid->setObjectName(QStringLiteral("DBGridEh"));
    // The cast gives the first column a size of 10, which asks for 80 pixels where sizes are
    // known. The last alias has 22 characters, so its name asks for 8 * 22 = 176, more than the 80
    // of the other numeric column.
    window.composer->setSelectSQLText({QStringLiteral("select cast(g.code as varchar(10)) as c, g.code, g.name, "
                                                      "g.qty, g.qty as quantity_on_hand_total")});
    const QStringList codes{QStringLiteral("c"), QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("qty"),
                            QStringLiteral("quantity_on_hand_total")};
    window.composer->setCodes(codes);
    window.composer->Find(window.form.get());
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    const bool sized = !isSqlite();
    const struct
    {
        const char *field;
        int width;
    } expected[] = {{"c", sized ? 80 : 100},
                    {"code", 100},
                    {"name", sized ? 300 : 100},
                    {"qty", 80},
                    {"quantity_on_hand_total", 8 * 22}};
    for (const auto &e : expected) {
        const int column = grid->columnOfField(QString::fromLatin1(e.field));
        // A column that was not found must not reach columnWidth.
        ASSERT_GE(column, 0) << e.field;
        EXPECT_EQ(grid->columnWidth(column), e.width) << e.field;
    }
}

ZU_INSTANTIATE_BACKENDS(Composer);

} // namespace
