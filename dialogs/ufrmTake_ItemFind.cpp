/*
 * Builds the search form for stocktaking lines: a stocktaking batch together with the usual
 * commodity criteria. The constructor only creates the editors, and the window that opens the form
 * reads them by name.
 */
#include "dialogs/ufrmTake_ItemFind.h"

#include "dialogs/GoodsLookups.h"
#include "framework/ClassRegistry.h"
#include "framework/find/FindFormBuilder.h"

namespace {
const WindowClassRegistration registration(
    QStringLiteral("TfrmTake_ItemFind"), [] { return new TfrmTake_ItemFind; }, QStringLiteral("盘点查询"),
    ClassRegistry::Use::OpenedByWindows);
}

TfrmTake_ItemFind::TfrmTake_ItemFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmTake_ItemFind"));
    setWindowTitle(QStringLiteral("盘点查询"));
    FindFormBuilder form(this);
    // Named cxLookupComboBox3 because 1 and 2 are the names under which the other goods forms have
    // their group and brand lists. The user sees take_name, with take_id as the key.
    form.addLookup(QStringLiteral("cxLookupComboBox3"), QStringLiteral("盘点批号*："),
                   QStringLiteral("q_take_stock"), QStringLiteral("select * from zu_take_stock"),
                   QStringLiteral("take_id"), QStringLiteral("take_name"));
    GoodsLookups::addGroupAndBrand(form);
    form.addText(QStringLiteral("cxTextEdit1"), QStringLiteral("商品代码："));
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("商品名称："));
    form.addText(QStringLiteral("cxTextEdit5"), QStringLiteral("款式："));
    form.addText(QStringLiteral("cxTextEdit6"), QStringLiteral("颜色："));
    form.addText(QStringLiteral("cxTextEdit4"), QStringLiteral("淘宝代码："));
    form.addText(QStringLiteral("cxTextEdit3"), QStringLiteral("sku码："));
    form.addText(QStringLiteral("cxTextEdit7"), QStringLiteral("条形码："));
    // The state is a fixed list here, so the opener gets one text and not the two flags that
    // TfrmCommodityFind offers.
    form.addFixedList(QStringLiteral("cxComboBox1"), QStringLiteral("商品状态："),
                      {QStringLiteral("正常"), QStringLiteral("禁用")});
}
