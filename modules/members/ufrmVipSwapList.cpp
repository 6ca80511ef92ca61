/*
 * Lists the points redemptions and opens their documents. The constructor gives the base class the
 * statement, the columns and the factories for the search dialog and the document window. When a
 * search is made, conditionsFrom turns the dialog's editors into conditions for that statement,
 * using the object names set in TfrmVipSwapFind.
 */
#include "modules/members/ufrmVipSwapList.h"

#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/document/DocumentFindReader.h"
#include "framework/find/ufrmFindBase.h"
#include "modules/members/VipSwapDocument.h"
#include "modules/members/ufrmVipSwap.h"
#include "modules/members/ufrmVipSwapFind.h"

namespace {

// Constructed during static initialization, so the window is registered under its class name
// without a call from elsewhere.
const WindowClassRegistration registration(
    QStringLiteral("TfrmVipSwapList"), [] { return new TfrmVipSwapList; },
    QStringLiteral("会员积分换礼报表"));

} // namespace

TfrmVipSwapList::TfrmVipSwapList(QWidget *parent)
    : DocumentListWindow(VipSwapDocument::kind(), QStringLiteral("q_vipswap_master"),
                         VipSwapDocument::listSelect(), parent)
{
    setObjectName(QStringLiteral("frmVipSwapList"));
    setWindowTitle(QStringLiteral("会员积分换礼报表"));
    const QString points = QStringLiteral("0.##");
    setColumns(QList<Column>{
        {QStringLiteral("vipswap_id"), QStringLiteral("总换单号"), 90},
        {QStringLiteral("vip_code"), QStringLiteral("会员ID"), 90},
        {QStringLiteral("vip_name"), QStringLiteral("会员名称"), 100},
        {QStringLiteral("vip_integral"), QStringLiteral("兑换前积分"), 80, points},
        {QStringLiteral("vipswap_integral"), QStringLiteral("兑换积分"), 80, points},
    } + stateAndEntryColumns());
    grid()->setFooterSum(QStringLiteral("vipswap_integral"));
    addSelectButton();
    // The factories create a new dialog or window at each call; nothing is built here.
    setParts({[] { return new TfrmVipSwapFind; }, [] { return new TfrmVipSwap; }, true,
              &VipSwapDocument::prepareDetail});
}

DocumentSearchConditions TfrmVipSwapList::conditionsFrom(const TfrmFindBase &find) const
{
    auto text = [&find](const char *name) { return find.text(QString::fromLatin1(name)).trimmed(); };
    DocumentSearchConditions c = DocumentFindReader::conditions(find);
    c.commodityCode = text("cxButtonEdit1");
    c.brandId = find.value(QStringLiteral("cxLookupComboBox1"));
    const QVariant type = find.value(QStringLiteral("cxLookupComboBox2"));
    // The member's columns are the card's, as the list shows them.
    c.terms = {
        {QStringLiteral("zu_vipcard.vip_code=%1"), text("cxTextEdit2")},
        {QStringLiteral("zu_vipcard.type_id=%1"),
         type.isNull() || type.toString().isEmpty() ? QVariant() : QVariant(type.toInt())},
        {QStringLiteral("zu_vipcard.vip_name=%1"), text("cxTextEdit3")},
    };
    // The numbers are the stored state values; the third box stands for -1, not 3.
    DocumentFindReader::addStates(c, find, {{"cxCheckBox1", 1}, {"cxCheckBox2", 2}, {"cxCheckBox3", -1}});
    return c;
}
