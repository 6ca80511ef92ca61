/*
 * Adds the shared search editors to a dialog and later reads them back as conditions. The two
 * halves meet only in the object names, such as cxDateEdit1 to cxDateEdit4 for the dates. The
 * number editor cxTextEdit1 and the state boxes are read but not created here, so each dialog adds
 * them itself.
 */
#include "modules/finance/zuSRM70/SettlementSearch.h"

#include "dialogs/CodePickEditor.h"
#include "framework/find/FindFormBuilder.h"
#include "framework/find/ufrmFindBase.h"

#include <QLineEdit>

void SettlementSearch::addSupplier(FindFormBuilder &form, TfrmFindBase *dialog)
{
    CodePickEditor::add(form, dialog, QStringLiteral("cxButtonEdit1"), QStringLiteral("供应商名称："),
                        CodePickEditor::Source::Supplier);
}

void SettlementSearch::addPersons(FindFormBuilder &form)
{
    form.addLookup(QStringLiteral("cxComboBox1"), QStringLiteral("录入人："), QStringLiteral("q_employe"),
                   QStringLiteral("select emp_name from zu_employe order by emp_code"),
                   QStringLiteral("emp_name"), QStringLiteral("emp_name"));
    // Names the q_employe query that the lookup above defines with its select, so the two calls
    // must keep this order.
    form.addLookupOn(QStringLiteral("cxComboBox2"), QStringLiteral("审核人："), QStringLiteral("q_employe"),
                     QStringLiteral("emp_name"), QStringLiteral("emp_name"));
}

void SettlementSearch::addDates(FindFormBuilder &form)
{
    form.addDateRange(QStringLiteral("cxDateEdit1"), QStringLiteral("cxDateEdit2"),
                      QStringLiteral("录入日期："));
    form.addDateRange(QStringLiteral("cxDateEdit3"), QStringLiteral("cxDateEdit4"),
                      QStringLiteral("审核日期："));
}

DocumentSearchConditions SettlementSearch::conditions(const TfrmFindBase &find,
                                                      const QList<QPair<const char *, int>> &states)
{
    auto value = [&find](const char *name) { return find.value(QString::fromLatin1(name)); };
    DocumentSearchConditions c;
    c.inputFrom = value("cxDateEdit1").toDate();
    c.inputTo = value("cxDateEdit2").toDate();
    c.auditFrom = value("cxDateEdit3").toDate();
    c.auditTo = value("cxDateEdit4").toDate();
    c.number = value("cxTextEdit1").toString();
    c.supplierCode = value("cxButtonEdit1").toString();
    c.inputRen = value("cxComboBox1").toString();
    c.auditRen = value("cxComboBox2").toString();
    // The caller pairs each box with its state number: a ticked box paired with 2 appends 2. With
    // no box ticked the list stays empty.
    for (const auto &[box, state] : states) {
        if (find.isChecked(QString::fromLatin1(box)))
            c.states.append(state);
    }
    return c;
}
