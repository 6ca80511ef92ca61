/*
 * Describes the brand table zu_brand to the generic list window and registers that window by class
 * name. masterDescription() is the one source for the grid, the edit dialog and the SQL columns:
 * the constructor passes it to the list base class, and TfrmBrandEdit passes it to the dialog base
 * class. A change to a field name here therefore affects both windows.
 */
#include "modules/masterdata/zuDDM70/ufrmBrand.h"

#include "db/MasterCodes.h"
#include "framework/ClassRegistry.h"
#include "modules/masterdata/zuDDM70/ufrmBrandEdit.h"

namespace {
// A namespace-scope object, so its constructor registers the window when the program or library is
// loaded, without a call from elsewhere.
const WindowClassRegistration registration(QStringLiteral("TfrmBrand"), [] { return new TfrmBrand; },
                                           QStringLiteral("品牌定义"));
}

// masterDescription() has to be static: it is called to build the base class, before this object
// exists.
TfrmBrand::TfrmBrand(QWidget *parent)
    : MasterListWindow(masterDescription(), parent)
{
}

MasterDescription TfrmBrand::masterDescription()
{
    MasterDescription d;
    d.formName = QStringLiteral("frmBrand");
    d.caption = QStringLiteral("品牌定义");
    d.table = QStringLiteral("zu_brand");
    d.keyField = QStringLiteral("brand_id");
    d.listSql = QStringLiteral("select * from zu_brand where 1=1");
    d.columns = {{QStringLiteral("品牌代码"), QStringLiteral("brand_id"), 90},
                 {QStringLiteral("品牌名称"), QStringLiteral("brand_name"), 220}};
    d.countNoun = QStringLiteral("品牌资料");
    d.searchHint = QStringLiteral("例如：输入代码、品牌等");
    d.toolbar = {QStringLiteral("m_LBNew"),   QStringLiteral("m_LBEdit"),    QStringLiteral("m_LBDel"),
                 QStringLiteral("m_LBRefresh"), QStringLiteral("m_LBExcel"), QStringLiteral("m_LBPrint"),
                 QStringLiteral("m_LBPreview"), QStringLiteral("m_LBTCol"),  QStringLiteral("m_LBClose")};
    d.dialogName = QStringLiteral("frmBrandEdit");
    d.dialogCaption = QStringLiteral("品牌资料");
    d.dialogTab = QStringLiteral("品牌资料");
    d.dialogSize = QSize(400, 200);
    d.editors = {{MasterEditor::Kind::ReadOnly, QStringLiteral("cxDBTextEdit1"), QStringLiteral("品牌代码："),
                  QStringLiteral("brand_id")},
                 {MasterEditor::Kind::Text, QStringLiteral("cxDBTextEdit2"), QStringLiteral("品牌名称："),
                  QStringLiteral("brand_name")}};
    // The code is generated, which is why its editor is read-only. The rule is handed a connection
    // and draws the next id for zu_brand.brand_id from it.
    d.codeRule = [](const QSqlDatabase &db) {
        return QVariant(MasterCodes::nextId(db, QStringLiteral("zu_brand"), QStringLiteral("zu_brand"),
                                            QStringLiteral("brand_id")));
    };
    d.insertColumns = {QStringLiteral("brand_id"), QStringLiteral("brand_name")};
    // brand_id is missing here on purpose: goods refer to it, so a change of the key would break
    // their link to the brand.
    d.updateColumns = {QStringLiteral("brand_name")};
    // A row found here means that goods still use the brand, and inUseMessage gives the reason for
    // the refusal.
    d.inUseSql = QStringLiteral("select 1 from zu_goods where brand_id=:key");
    d.inUseMessage = QStringLiteral("此品牌下已有【主商品信息】，不能删除！");
    d.deleteQuestion = QStringLiteral("真的要删除【品牌记录】吗!");
    return d;
}

MasterEditDialog *TfrmBrand::createDialog()
{
    return new TfrmBrandEdit;
}
