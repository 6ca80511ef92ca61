/*
 * Opens five document list windows in turn and checks that the two person choosers in their search
 * dialog offer the employees by code. SetUp opens the session and adds the employees before a
 * window exists. The test then shows each list, and the callback given to whenModal copies the
 * names out through offered() and rejects the dialog. The names are compared only after the dialog
 * is gone.
 */
#include "ModalDriver.h"
#include "TestDatabase.h"
#include "WindowActions.h"

#include "db/SqlStatement.h"
#include "framework/Session.h"
#include "framework/document/DocumentListWindow.h"
#include "framework/find/ufrmFindBase.h"
#include "modules/finance/zuProofD70/ufrmProofList.h"
#include "modules/fulfilment/ufrmPickingList.h"
#include "modules/members/ufrmVipSwapList.h"
#include "modules/stock/ufrmPurchList.h"
#include "modules/stock/ufrmSmsList.h"

#include <QApplication>
#include <QComboBox>
#include <QThread>

#include <functional>
#include <memory>
#include <string>

namespace {

// The names a persons chooser offers, of the employees the test added only.
QStringList offered(const TfrmFindBase &find, const char *chooser)
{
    const auto *combo = find.findChild<QComboBox *>(QString::fromLatin1(chooser));
    // A missing chooser gives one entry such as "no cxComboBox1", so the comparison fails with the
    // reason in its text.
    if (!combo)
        return {QStringLiteral("no ") + QString::fromLatin1(chooser)};
    QStringList names;
    for (int i = 0; i < combo->count(); ++i) {
        const QString name = combo->itemText(i);
        if (name.startsWith(QStringLiteral("员工")))
            names.append(name);
    }
    return names;
}

} // namespace

// The search dialogs of the document lists, as the list shows them after its first activation.
class DocumentFindTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or a skip in the base SetUp returns from that call only, so it has to be
        // asked for here before the database is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        Session::open(database().config(), QStringLiteral("admin"), QStringLiteral("系统管理员"));
        // Added out of code order, and named against it.
        for (const char *sql : {"insert into zu_employe(emp_code,emp_name) values('E03','员工甲')",
                                "insert into zu_employe(emp_code,emp_name) values('E01','员工丙')",
                                "insert into zu_employe(emp_code,emp_name) values('E02','员工乙')"})
            Sql::exec(db(), QString::fromUtf8(sql));
    }
    void TearDown() override
    {
        Session::close();
        DatabaseTest::TearDown();
    }
};

TEST_P(DocumentFindTest, ThePersonsWhoEnteredAndAuditedAreChosenAmongTheEmployeesInCodeOrder)
{
    const struct
    {
        const char *list;
        std::function<DocumentListWindow *()> open;
    } lists[] = {
        {"进货单报表", [] { return new TfrmPurchList; }},
        {"发货单报表", [] { return new TfrmPickingList; }},
        {"会员积分换礼报表", [] { return new TfrmVipSwapList; }},
        {"短信定制单报表", [] { return new TfrmSmsList; }},
        {"资金流水凭证报表", [] { return new TfrmProofList; }},
    };
    // Inserted as E03, E01, E02; by code that is E01 员工丙, E02 员工乙, E03 员工甲.
    const std::string inCodeOrder = "员工丙|员工乙|员工甲";
    for (const auto &c : lists) {
        SCOPED_TRACE(c.list);
        std::unique_ptr<DocumentListWindow> list(c.open());
        bool asked = false;
        std::string entered;
        std::string audited;
        whenModal<TfrmFindBase>([&](TfrmFindBase *find) {
            asked = true;
            entered = offered(*find, "cxComboBox1").join(QLatin1Char('|')).toStdString();
            audited = offered(*find, "cxComboBox2").join(QLatin1Char('|')).toStdString();
            // The dialog is modal: left open, it would keep the processEvents() call below from
            // returning.
            find->reject();
        });
        list->show();
        list->activateWindow();
        // Waits at most 200 rounds of 5 ms, about a second plus the time the events take.
        for (int i = 0; i < 200 && !asked; ++i) {
            QApplication::processEvents();
            QThread::msleep(5);
        }
        settle();
        ASSERT_TRUE(asked);
        EXPECT_EQ(entered, inCodeOrder);
        EXPECT_EQ(audited, inCodeOrder);
    }
}

ZU_INSTANTIATE_BACKENDS(DocumentFindTest);
