#include "TestDatabase.h"

#include "db/SqlStatement.h"
#include "framework/DataSetModel.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"

// What the pick and search dialogs ask of a dataset: an order by a column, the filter taken and
// put back, a row found again after the order and the filter changed, and the session's
// connection when the set names none.
class DataOrderTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        Sql::exec(db(), QStringLiteral("create table t_item(code varchar(10), name varchar(20), qty numeric(18,4))"));
        const QList<std::tuple<QString, QString, QVariant>> rows{
            {"A1", "pear", 10}, {"A2", "apple", 9.5}, {"A3", "fig", QVariant()}, {"A4", "banana", 100}};
        for (const auto &[code, name, qty] : rows) {
            Sql::exec(db(), QStringLiteral("insert into t_item values(:c,:n,:q)"),
                      {{"c", code}, {"n", name}, {"q", qty}});
        }
        // No connection name: the session's.
        m_set.setSql(QStringLiteral("select code,name,qty from t_item order by code"));
        m_set.open();
    }
    void TearDown() override
    {
        m_set.close();
        Session::close();
        DatabaseTest::TearDown();
    }

    QStringList codes() const
    {
        QStringList list;
        for (int row = 0; row < m_set.recordCount(); ++row)
            list << m_set.valueAt(row, "code").toString();
        return list;
    }

    SqlDataSet m_set;
};

TEST_P(DataOrderTest, OpensOnTheSessionsConnectionWhenItNamesNone)
{
    EXPECT_TRUE(m_set.connectionName().isEmpty());
    EXPECT_EQ(m_set.effectiveConnectionName(), Session::dbconn());
    EXPECT_EQ(m_set.recordCount(), 4);
}

TEST_P(DataOrderTest, SortsByAColumnKeepingTheCursorOnItsRow)
{
    struct Case
    {
        QString field;
        Qt::SortOrder order;
        QStringList expected;
    };
    const QList<Case> cases{
        {"qty", Qt::AscendingOrder, {"A3", "A2", "A1", "A4"}}, // numbers as numbers, null first
        {"qty", Qt::DescendingOrder, {"A4", "A1", "A2", "A3"}},
        {"name", Qt::AscendingOrder, {"A2", "A4", "A3", "A1"}},
        {"code", Qt::DescendingOrder, {"A4", "A3", "A2", "A1"}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(m_set.locate("code", "A1"));
        m_set.sort(c.field, c.order);
        EXPECT_EQ(codes(), c.expected) << c.field.toStdString();
        EXPECT_EQ(m_set.value("code").toString(), "A1") << c.field.toStdString();
    }
    // The order survives a re-open; an empty field gives back the statement's order.
    m_set.open();
    EXPECT_EQ(codes(), (QStringList{"A4", "A3", "A2", "A1"}));
    m_set.sort(QString());
    m_set.open();
    EXPECT_EQ(codes(), (QStringList{"A1", "A2", "A3", "A4"}));
}

TEST_P(DataOrderTest, AGridHeaderSortsTheSetThroughTheModel)
{
    DataSetModel model(&m_set);
    model.sort(model.columnOfField("name"), Qt::AscendingOrder);
    EXPECT_EQ(m_set.sortField(), "name");
    EXPECT_EQ(model.index(0, model.columnOfField("name")).data().toString(), "apple");
}

TEST_P(DataOrderTest, AFilterIsTakenAndPutBackAndABookmarkFindsItsRowAgain)
{
    ASSERT_TRUE(m_set.locate("code", "A4"));
    const SqlDataSet::Bookmark banana = m_set.bookmark();
    m_set.setFilter([](const SqlDataSet::Row &row) { return row.value("qty").toDouble() >= 10; });
    ASSERT_EQ(codes(), (QStringList{"A1", "A4"}));

    // A pick dialog narrows the set for a while, then restores the caller's filter.
    const SqlDataSet::RowFilter saved = m_set.filter();
    m_set.setFilter([](const SqlDataSet::Row &row) { return row.value("name").toString().startsWith('p'); });
    EXPECT_EQ(codes(), (QStringList{"A1"}));
    EXPECT_FALSE(m_set.gotoBookmark(banana)); // out of sight: the cursor stays
    EXPECT_EQ(m_set.value("code").toString(), "A1");
    m_set.setFilter(saved);
    EXPECT_EQ(codes(), (QStringList{"A1", "A4"}));

    m_set.sort("qty", Qt::DescendingOrder);
    m_set.first();
    ASSERT_TRUE(m_set.gotoBookmark(banana));
    EXPECT_EQ(m_set.value("name").toString(), "banana");

    // A row added later has a bookmark of its own; a deleted one is gone.
    m_set.append();
    m_set.setValue("code", "A5");
    m_set.setValue("qty", 50);
    m_set.post();
    const SqlDataSet::Bookmark added = m_set.bookmark();
    EXPECT_NE(added, banana);
    ASSERT_TRUE(m_set.gotoBookmark(banana));
    m_set.remove();
    EXPECT_FALSE(m_set.gotoBookmark(banana));
    ASSERT_TRUE(m_set.gotoBookmark(added));
    EXPECT_EQ(m_set.value("code").toString(), "A5");
}

ZU_INSTANTIATE_BACKENDS(DataOrderTest);
