/*
 * Lists supplier returns and registers the list under its class name. The constructor passes the
 * base the select, the columns and the factories for the search form and the return window.
 * conditionsFrom() turns a filled search form into conditions, and printLinks() names the fields
 * that tie a return to its rows for printing.
 */
#include "modules/stock/ufrmRejectList.h"

#include "framework/ClassRegistry.h"
#include "framework/document/DocumentFindReader.h"
#include "framework/find/ufrmFindBase.h"
#include "modules/stock/SupplierDocumentSearch.h"
#include "modules/stock/SupplierReturn.h"
#include "modules/stock/ufrmReject.h"
#include "modules/stock/ufrmRejectFind.h"

namespace {
const WindowClassRegistration registration(
    QStringLiteral("TfrmRejectList"), [] { return new TfrmRejectList; }, QStringLiteral("供应商退货单报表"));
}

TfrmRejectList::TfrmRejectList(QWidget *parent)
    : DocumentListWindow(SupplierReturn::kind(), QStringLiteral("q_reject_master"),
                         SupplierReturn::listSelect(), parent)
{
    setObjectName(QStringLiteral("frmRejectList"));
    setWindowTitle(QStringLiteral("供应商退货单报表"));
    const QString money = QStringLiteral("0.00");
    setColumns(QList<Column>{
        {QStringLiteral("reject_id"), QStringLiteral("退货单号"), 90},
        {QStringLiteral("supplier_code"), QStringLiteral("供应商代码"), 80},
        {QStringLiteral("supplier_name"), QStringLiteral("供应商名称"), 140},
        {QStringLiteral("reject_money"), QStringLiteral("退货金额"), 90, money},
        {QStringLiteral("storage_name"), QStringLiteral("退货仓库"), 80},
    } + stateAndEntryColumns());
    addSelectButton();
    setParts({[] { return new TfrmRejectFind; }, [] { return new TfrmReject; }, false,
              &SupplierReturn::prepareDetail});
}

DocumentSearchConditions TfrmRejectList::conditionsFrom(const TfrmFindBase &find) const
{
    DocumentSearchConditions c = SupplierDocumentSearch::conditions(find);
    // Only the bar code is read here by name, besides the states; the other entries go through the
    // shared supplier search.
    c.bar = find.value(QStringLiteral("cxTextEdit2")).toString();
    // Each box name is paired with its document state; cancelled is -1, so it does not continue
    // the count from 4.
    DocumentFindReader::addStates(c, find,
                                      {{"cxCheckBox1", 1},
                                       {"cxCheckBox2", 2},
                                       {"cxCheckBox3", 3},
                                       {"cxCheckBox4", 4},
                                       {"cxCheckBox5", -1}});
    return c;
}

// The return number alone is not enough, because the detail select also takes a storage_id
// parameter, the one TfrmReject sets when it opens a return.
QList<std::pair<QString, QString>> TfrmRejectList::printLinks() const
{
    return {{QStringLiteral("reject_id"), QStringLiteral("reject_id")},
            {QStringLiteral("storage_id"), QStringLiteral("storage_id")}};
}
