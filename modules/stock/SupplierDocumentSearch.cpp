/*
 * Builds the search fields common to supplier documents and reads them back as search conditions.
 * addDates() and addCommon() create editors under fixed object names, and conditions() finds them
 * by the same names, so a rename has to be made on both sides. It also reads cxTextEdit1 and
 * cxButtonEdit1, which neither of the two creates; the dialog adds those itself.
 */
#include "modules/stock/SupplierDocumentSearch.h"

#include "dialogs/CodePickEditor.h"
#include "framework/find/FindFormBuilder.h"
#include "framework/find/ufrmFindBase.h"

#include <QLineEdit>

void SupplierDocumentSearch::pickInto(QLineEdit *edit, TfrmFindBase *dialog, bool commodity)
{
    CodePickEditor::attach(edit, dialog,
                           commodity ? CodePickEditor::Source::Commodity : CodePickEditor::Source::Supplier);
}

void SupplierDocumentSearch::addCommon(FindFormBuilder &form, TfrmFindBase *dialog,
                                       const QString &storageCaption)
{
    // The brand and storage lookups show a name but yield the id, which is what conditions()
    // passes on.
    form.addLookup(QStringLiteral("cxLookupComboBox1"), QStringLiteral("品牌："), QStringLiteral("q_brand"),
                   QStringLiteral("select brand_id,brand_name from zu_brand order by brand_id"),
                   QStringLiteral("brand_id"), QStringLiteral("brand_name"));
    form.addLookup(QStringLiteral("cxLookupComboBox2"), storageCaption, QStringLiteral("q_storage"),
                   QStringLiteral("select storage_id,storage_name from zu_storage order by storage_id"),
                   QStringLiteral("storage_id"), QStringLiteral("storage_name"));
    pickInto(form.addText(QStringLiteral("cxButtonEdit2"), QStringLiteral("供应商代码：")), dialog, false);
    // Here emp_name is both key and shown text, so the search receives the person's name and not
    // emp_code.
    form.addLookup(QStringLiteral("cxComboBox1"), QStringLiteral("录入人："), QStringLiteral("q_employe"),
                   QStringLiteral("select emp_code,emp_name from zu_employe order by emp_code"),
                   QStringLiteral("emp_name"), QStringLiteral("emp_name"));
    // Refers to q_employe without a statement of its own, so it has to follow the lookup above
    // that defines it.
    form.addLookupOn(QStringLiteral("cxComboBox2"), QStringLiteral("审核人："), QStringLiteral("q_employe"),
                     QStringLiteral("emp_name"), QStringLiteral("emp_name"));
}

void SupplierDocumentSearch::addDates(FindFormBuilder &form)
{
    form.addDateRange(QStringLiteral("cxDateEdit1"), QStringLiteral("cxDateEdit2"),
                      QStringLiteral("录入日期："));
    form.addDateRange(QStringLiteral("cxDateEdit3"), QStringLiteral("cxDateEdit4"),
                      QStringLiteral("审核日期："));
}

DocumentSearchConditions SupplierDocumentSearch::conditions(const TfrmFindBase &find)
{
    auto value = [&find](const char *name) { return find.value(QString::fromLatin1(name)); };
    DocumentSearchConditions c;
    c.inputFrom = value("cxDateEdit1").toDate();
    c.inputTo = value("cxDateEdit2").toDate();
    c.auditFrom = value("cxDateEdit3").toDate();
    c.auditTo = value("cxDateEdit4").toDate();
    // Texts are passed on as typed, without trimming.
    c.number = value("cxTextEdit1").toString();
    c.commodityCode = value("cxButtonEdit1").toString();
    // Brand and storage stay QVariant, so the key keeps its type and an empty choice is not turned
    // into a number or text.
    c.brandId = value("cxLookupComboBox1");
    c.storageId = value("cxLookupComboBox2");
    c.supplierCode = value("cxButtonEdit2").toString();
    c.inputRen = value("cxComboBox1").toString();
    c.auditRen = value("cxComboBox2").toString();
    return c;
}
