#pragma once

#include "framework/document/DocumentWindow.h"
#include "modules/stock/zubrm_global.h"

class FieldLineEdit;
class LookupComboBox;
class QGridLayout;
class QLabel;
class SupplierCodeEntry;

// The document window of a kind whose rows are commodities of the header's supplier, for a
// storage (the purchase order, the return to a supplier): the supplier and storage header, a code
// or bar code typed into a row or commodities picked, the quantity and Enter to move on. The kind's
// window gives its captions, its storages and its commodity statements.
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
    };

    void cxGrid1DBTableView1commodity_codePropertiesEditValueChanged();
    void cxGrid1DBTableView1commodity_codePropertiesButtonClick(int row);
    SupplierCodeEntry *supplierEntry() const { return m_supplier; }

protected:
    CommodityRowsWindow(const DocumentKind &kind, Setup setup, QWidget *parent = nullptr);

    // Builds header and grid; the kind's window calls it after preparing its queries.
    void build();
    // Further header editors from the given layout row on (the order's handling person).
    virtual void addHeaderFields(QGridLayout *, int) {}
    // The commodity with the typed code or bar code: a select with :supplier, :code (and
    // :storage) giving the detail's columns.
    virtual QString commodityLookupSql() const = 0;
    // The picker's statement (columns of the commodity pick dialog), with :supplier (:storage).
    virtual QString commodityPickSql() const = 0;
    // The commodities in use of goods that :supplier delivers, with goods, group and brand joined:
    // the FROM and WHERE part of the statements below.
    static QString supplierCommoditiesFrom();

    void openLookups() override;
    bool headerReadyForRows() override;
    void documentOpened() override;

    SqlDataSet *q_storage = nullptr;
    LookupComboBox *m_storage = nullptr;
    const Setup m_setup;

private:
    void buildHeader();
    void buildGrid();
    void refreshLabels();
    bool headerGiven(const QString &supplierMessage, const QString &storageMessage);
    // The header values the commodity statements take (:supplier, :storage).
    QVariantMap lookupParams() const;
    bool enterPressed(int row, const QString &field);

    SupplierCodeEntry *m_supplier = nullptr;
    QLabel *m_supplierName = nullptr;
    QLabel *m_money = nullptr;
    QLabel *m_input = nullptr;
    QLabel *m_audit = nullptr;
    QLabel *m_state = nullptr;
};
