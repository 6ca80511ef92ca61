/*
 * Extends the generic goods dialog with a shortcut to the brand window and a tab of suppliers. The
 * constructor relies on the page the base class has built from TfrmGoods::masterDescription(),
 * slips two extra rows into its form and hands the supplier rules to a LinkedRowsTab. Those rules
 * cover the whole life of a link in zu_supplier_goods: listing, checking a typed code, picking
 * from a dialog, and the statements that insert, change and delete it.
 */
#include "modules/masterdata/zuBIM70/ufrmGoodsEdit.h"

#include "dialogs/ufrmSupplierSelected.h"
#include "framework/SqlDataSet.h"
#include "framework/master/LinkedRowsTab.h"
#include "modules/masterdata/zuBIM70/ufrmGoods.h"
#include "modules/masterdata/zuDDM70/ufrmBrand.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include <QTabWidget>

#include <memory>

TfrmGoodsEdit::TfrmGoodsEdit(QWidget *parent)
    : MasterEditDialog(TfrmGoods::masterDescription(), parent)
{
    auto *brand = new QPushButton(QStringLiteral("..."), firstPage());
    brand->setObjectName(QStringLiteral("cxButton3"));
    brand->setToolTip(QStringLiteral("添加商品品牌"));
    brand->setMaximumWidth(40);
    // The position is searched for rather than fixed, so the button follows the brand editor if
    // the editors are reordered: an editor in row 4 puts it in row 5. Were the editor not in this
    // form, row would stay -1 and the button would land at the top.
    if (auto *form = qobject_cast<QFormLayout *>(firstPage()->layout())) {
        int row = -1;
        QFormLayout::ItemRole role;
        form->getWidgetPosition(editor(QStringLiteral("brand_id")), &row, &role);
        form->insertRow(row + 1, QString(), brand);
    }
    // Searched only now, because the button inserted above has moved the later rows down by one.
    if (auto *form = qobject_cast<QFormLayout *>(firstPage()->layout())) {
        int row = -1;
        QFormLayout::ItemRole role;
        form->getWidgetPosition(editor(QStringLiteral("num_iid")), &row, &role);
        auto *note = new QLabel(QStringLiteral("注：淘宝代码请谨慎修改"), firstPage());
        note->setObjectName(QStringLiteral("cxLabel1"));
        note->setStyleSheet(QStringLiteral("color: red"));
        form->insertRow(row + 1, QString(), note);
    }
    connect(brand, &QPushButton::clicked, this, [this] { guard([this] { brandClick(); }); });
    setLinkedRows(new LinkedRowsTab(suppliersDescription(), this, pages()));
}

void TfrmGoodsEdit::brandClick()
{
    std::unique_ptr<TfrmBrand> brands(new TfrmBrand);
    brands->inheritButtons(*this);
    brands->exec();
    // The brand window is destroyed before the lookup is read again. The result of exec() is not
    // tested, so the reload happens even if no brand was added.
    brands.reset();
    reloadLookup(QStringLiteral("brand_id"));
}

LinkedRowsDescription TfrmGoodsEdit::suppliersDescription()
{
    LinkedRowsDescription d;
    d.tabCaption = QStringLiteral("对应供应商");
    d.gridName = QStringLiteral("cxGrid1");
    d.listSql = QStringLiteral(
        "select zu_supplier_goods.supplier_code,zu_supplier.supplier_name,zu_supplier_goods.goods_code "
        "from zu_supplier_goods left join zu_supplier on zu_supplier.supplier_code=zu_supplier_goods.supplier_code "
        "where zu_supplier_goods.goods_code=:owner order by zu_supplier_goods.supplier_code");
    d.ownerField = QStringLiteral("goods_code");
    d.codeField = QStringLiteral("supplier_code");
    // Only suppliers with state 0 are found, so typing the code of a disabled one gives the same
    // message as an unknown code. Links that already exist are listed whatever the supplier's
    // state.
    d.lookupSql = QStringLiteral(
        "select supplier_code,supplier_name from zu_supplier where state=0 and supplier_code=:code");
    d.notFoundText = QStringLiteral("此供应商不存在！");
    d.columns = {{QStringLiteral("供应商代码"), QStringLiteral("supplier_code"), 100},
                 {QStringLiteral("供应商名称"), QStringLiteral("supplier_name"), 260}};
    d.insertSql = {QStringLiteral(
        "insert into zu_supplier_goods(supplier_code,goods_code) values(:supplier_code,:goods_code)")};
    // The row is found by its values before the edit. Changing supplier S1 to S2 for item G1 sets
    // S2 where the pair is still S1 and G1; searching by the new values would match nothing.
    d.modifySql = {QStringLiteral("update zu_supplier_goods set supplier_code=:supplier_code,goods_code=:goods_code "
                                  "where supplier_code=:OLD_supplier_code and goods_code=:OLD_goods_code")};
    d.deleteSql = {QStringLiteral(
        "delete from zu_supplier_goods where supplier_code=:OLD_supplier_code and goods_code=:OLD_goods_code")};
    d.buttonNames = {QStringLiteral("m_LBNew"),   QStringLiteral("m_LBEdit"),    QStringLiteral("m_LBDel"),
                     QStringLiteral("m_LBSave"),  QStringLiteral("m_LBCancel"),  QStringLiteral("m_LBExcel"),
                     QStringLiteral("m_LBPrint"), QStringLiteral("m_LBPreview"), QStringLiteral("m_LBTCol")};
    d.pick = [](TfrmBase &opener, const QVariant &owner) {
        auto dialog = std::make_unique<TfrmSupplierSelected>();
        dialog->inheritButtons(opener);
        // Offers enabled suppliers not yet linked to the item. The exclusion reads the saved
        // links, so a row added to the tab but not yet written does not count. Query and parameter
        // must be set before exec().
        dialog->mainQuery()->setSql(QStringLiteral(
            "select zu_supplier.*,zu_supplier_group.group_name from zu_supplier "
            "left join zu_supplier_group on zu_supplier_group.group_id=zu_supplier.group_id "
            "where zu_supplier.state=0 and zu_supplier.supplier_code not in "
            "(select supplier_code from zu_supplier_goods where goods_code=:owner)"));
        dialog->mainQuery()->setParam(QStringLiteral("owner"), owner);
        // Cancelling returns an empty list, which the caller cannot tell from a confirmed dialog
        // without chosen rows.
        if (dialog->exec() != QDialog::Accepted)
            return QList<QVariantMap>();
        return dialog->chosenRows();
    };
    return d;
}
