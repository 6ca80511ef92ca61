#pragma once

#include "dialogs/SupplierCodeEntry.h"
#include "framework/document/DocumentWindow.h"
#include "modules/stock/zubrm_global.h"

class DocumentHeader;
class LookupComboBox;

// The document window of a kind whose rows are commodities of the header's supplier, for a
// storage (the purchase receipt, the purchase order, the return to a supplier): the supplier and
// storage header, a code or bar code typed into a row or commodities picked, the quantity and
// Enter to move on. The kind's window gives its captions, its storages and, where they differ
// from the supplier's commodities in use, its commodity statements.
class ZUBRM_EXPORT CommodityRowsWindow : public DocumentWindow
{
    Q_OBJECT

public:
    struct Setup
    {
        QString numberCaption;  // "订货单号："
        QString storageCaption; // "订货仓库："
        QString quantityField;  // order_num
        QString quantityCaption;
        QString storageSql;        // the storages offered
        bool costEditable = false; // the order edits its cost price
        // Checks when a commodity is typed or picked, and when "添加明细" is pressed.
        QString rowSupplierRequired = QStringLiteral("【供应商】不能为空！");
        QString rowStorageRequired; // empty: no storage needed for rows
        QString addSupplierRequired = QStringLiteral("【供应商】不能为空！");
        QString addStorageRequired;
        SupplierCodeEntry::Options supplier;
    };

    void cxDBButtonEdit1PropertiesEditValueChanged();
    void cxDBButtonEdit1PropertiesButtonClick();
    void cxGrid1DBTableView1commodity_codePropertiesEditValueChanged();
    void cxGrid1DBTableView1commodity_codePropertiesButtonClick(int row);
    SupplierCodeEntry *supplierEntry() const { return m_supplier; }

protected:
    CommodityRowsWindow(const DocumentKind &kind, Setup setup, QWidget *parent = nullptr);

    // Header and grid (the toolbar with `afterNew` after "新建"); the kind's window calls it after
    // preparing its queries.
    void build(const QList<Button> &afterNew = {});
    // Further header editors in the cells the common header leaves free: (0,2), (3,2) and on.
    virtual void addHeaderFields(DocumentHeader &) {}
    // The commodity with the typed code or bar code: a select with :supplier, :code (and
    // :storage) giving the detail's columns. By default the supplier's commodities in use.
    virtual QString commodityLookupSql() const;
    // The picker's statement (columns of the commodity pick dialog), with :supplier (:storage).
    virtual QString commodityPickSql() const;
    // The commodities in use of goods that :supplier delivers, with goods, group and brand joined:
    // the FROM and WHERE part of the statements above.
    static QString supplierCommoditiesFrom();

    void openLookups() override;
    bool headerReadyForRows() override;
    void documentOpened() override;

    SqlDataSet *q_storage = nullptr;
    LookupComboBox *m_storage = nullptr;
    DocumentHeader *m_header = nullptr;
    const Setup m_setup;

private:
    void buildHeader();
    void buildGrid();
    bool headerGiven(const QString &supplierMessage, const QString &storageMessage);
    // The header values the commodity statements take (:supplier, :storage).
    QVariantMap lookupParams() const;
    bool enterPressed(int row, const QString &field);

    SupplierCodeEntry *m_supplier = nullptr;
};
