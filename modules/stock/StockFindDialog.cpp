/*
 * Builds a search form from a description, entirely in the constructor. Fixed fields open and
 * close the form, and the description's extra code, text and storage fields go between them. The
 * list descriptions tie their conditions to fields by object name, so a field renamed here must be
 * renamed there too.
 */
#include "modules/stock/StockFindDialog.h"

#include "dialogs/CodePickEditor.h"
#include "framework/find/FindFormBuilder.h"

#include <QLineEdit>

StockFindDialog::StockFindDialog(const Description &d, QWidget *parent)
    : TfrmFindBase(parent)
{
    // Cuts the first four characters, so TfrmAdjust_StockFind becomes frmAdjust_StockFind; the
    // class name has to start with Tfrm.
    setObjectName(QStringLiteral("frm") + d.className.mid(4));
    setWindowTitle(d.caption);
    FindFormBuilder form(this);
    form.addDateRange(QStringLiteral("cxDateEdit1"), QStringLiteral("cxDateEdit2"), QStringLiteral("录入时间："));
    form.addDateRange(QStringLiteral("cxDateEdit3"), QStringLiteral("cxDateEdit4"), QStringLiteral("审核时间："));
    form.addText(QStringLiteral("cxTextEdit1"), d.numberLabel);
    // pickGoods decides what this button picks, while the extra code fields below pick commodities
    // in either case.
    CodePickEditor::add(form, this, QStringLiteral("cxButtonEdit1"), d.codeLabel,
                        d.pickGoods ? CodePickEditor::Source::Goods : CodePickEditor::Source::Commodity);
    form.addText(QStringLiteral("cxTextEdit2"), d.barLabel);
    for (const auto &[name, label] : d.moreCodes)
        CodePickEditor::add(form, this, name, label, CodePickEditor::Source::Commodity);
    for (const auto &[name, label] : d.moreTexts)
        form.addText(name, label);
    form.addLookup(QStringLiteral("cxLookupComboBox1"), QStringLiteral("品牌："), QStringLiteral("q_brand"),
                   QStringLiteral("select brand_id,brand_name from zu_brand"), QStringLiteral("brand_id"),
                   QStringLiteral("brand_name"));
    // The first storage field creates q_storage and later ones reuse it: with two storages the
    // query is set up once, with none not at all.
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
    // Reuses q_employe from the entry person's field, so that one must be added first.
    form.addLookupOn(QStringLiteral("cxComboBox2"), QStringLiteral("审核人："), QStringLiteral("q_employe"),
                     QStringLiteral("emp_name"), QStringLiteral("emp_name"));
    form.addChecks(QStringLiteral("状态："), {{QStringLiteral("cxCheckBox1"), QStringLiteral("已存盘")},
                                              {QStringLiteral("cxCheckBox2"), QStringLiteral("已审核")},
                                              {QStringLiteral("cxCheckBox3"), QStringLiteral("已取消")}});
}
