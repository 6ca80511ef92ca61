#include "modules/stock/StockFindDialog.h"

#include "dialogs/ufrmCommoditySelected.h"
#include "dialogs/ufrmGoodsSelected.h"
#include "framework/find/FindFormBuilder.h"

#include <QAction>
#include <QLineEdit>
#include <QStyle>

StockFindDialog::StockFindDialog(const Description &d, QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frm") + d.className.mid(4));
    setWindowTitle(d.caption);
    FindFormBuilder form(this);
    form.addDateRange(QStringLiteral("cxDateEdit1"), QStringLiteral("cxDateEdit2"), QStringLiteral("录入时间："));
    form.addDateRange(QStringLiteral("cxDateEdit3"), QStringLiteral("cxDateEdit4"), QStringLiteral("审核时间："));
    form.addText(QStringLiteral("cxTextEdit1"), d.numberLabel);
    auto codeField = [&](const QString &name, const QString &label, bool goods) {
        QLineEdit *edit = form.addText(name, label);
        QAction *action =
            edit->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
        action->setObjectName(name + QStringLiteral("Button"));
        connect(action, &QAction::triggered, this, [this, name, goods] { guard([this, name, goods] { pickInto(name, goods); }); });
    };
    codeField(QStringLiteral("cxButtonEdit1"), d.codeLabel, d.pickGoods);
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("商品条码："));
    for (const auto &[name, label] : d.moreCodes)
        codeField(name, label, false);
    form.addLookup(QStringLiteral("cxLookupComboBox1"), QStringLiteral("品牌："), QStringLiteral("q_brand"),
                   QStringLiteral("select brand_id,brand_name from zu_brand"), QStringLiteral("brand_id"),
                   QStringLiteral("brand_name"));
    bool storageQuery = false;
    for (const auto &[name, label] : d.storages) {
        if (!storageQuery) {
            form.addLookup(name, label, QStringLiteral("q_storage"),
                           QStringLiteral("select storage_id,storage_name from zu_storage order by storage_id"),
                           QStringLiteral("storage_id"), QStringLiteral("storage_name"));
            storageQuery = true;
        } else {
            form.addLookupOn(name, label, QStringLiteral("q_storage"), QStringLiteral("storage_id"),
                             QStringLiteral("storage_name"));
        }
    }
    form.addLookup(QStringLiteral("cxComboBox1"), QStringLiteral("录入人："), QStringLiteral("q_employe"),
                   QStringLiteral("select emp_name from zu_employe"), QStringLiteral("emp_name"),
                   QStringLiteral("emp_name"));
    form.addLookupOn(QStringLiteral("cxComboBox2"), QStringLiteral("审核人："), QStringLiteral("q_employe"),
                     QStringLiteral("emp_name"), QStringLiteral("emp_name"));
    form.addChecks(QStringLiteral("状态："), {{QStringLiteral("cxCheckBox1"), QStringLiteral("已存盘")},
                                              {QStringLiteral("cxCheckBox2"), QStringLiteral("已审核")},
                                              {QStringLiteral("cxCheckBox3"), QStringLiteral("已取消")}});
}

void StockFindDialog::pickInto(const QString &editor, bool goods)
{
    std::unique_ptr<PickDialog> picker;
    if (goods)
        picker = std::make_unique<TfrmGoodsSelected>();
    else
        picker = std::make_unique<TfrmCommoditySelected>();
    picker->setSelectMode(QStringLiteral("single"));
    if (picker->exec() != QDialog::Accepted || picker->chosenRows().isEmpty())
        return;
    const QString column = goods ? QStringLiteral("goods_code") : QStringLiteral("commodity_code");
    findChild<QLineEdit *>(editor)->setText(picker->chosenRows().first().value(column).toString());
}
