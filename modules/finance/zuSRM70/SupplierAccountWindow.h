#pragma once

#include "dialogs/SupplierCodeEntry.h"
#include "framework/document/DocumentWindow.h"
#include "modules/finance/zuSRM70/zusrm_global.h"

#include <QHash>

#include <functional>

class FieldLineEdit;
class PickDialog;
class QGridLayout;
class QLabel;

// What the supplier settlement and the payment share: the header with the number, the state in
// large type, the supplier (typed or picked, fixed once the document holds rows) with its name,
// the memo and who entered and audited; rows taken in from a dialog of the supplier's audited
// documents; a new row carries the document's number.
class ZUSRM_EXPORT SupplierAccountWindow : public DocumentWindow
{
    Q_OBJECT

public:
    SupplierCodeEntry *supplierEntry() const { return m_supplier; }

protected:
    SupplierAccountWindow(const DocumentKind &kind, QWidget *parent);

    // numberCaption heads the number's editor; middleRows adds the kind's rows between the
    // supplier and the memo, starting at the row it is given, and returns the next free row.
    void buildHeader(const QString &numberCaption, const SupplierCodeEntry::Options &options,
                     const std::function<int(QGridLayout *layout, int row)> &middleRows = {});
    // A header editor bound to a master field; a label refreshLabels() fills.
    FieldLineEdit *headerEditor(const QString &name, const QString &field, bool readOnly);
    QLabel *headerLabel(const QString &name, const QString &style = {});
    QLabel *label(const QString &name) const { return m_labels.value(name); }
    // Fills the header's labels from the master; the kind adds its own.
    virtual void refreshLabels();
    bool hasMaster() const;

    void documentOpened() override;
    void newDetailRow() override;
    // The supplier's documents ticked in picker become rows, told apart by keys.
    void takeInPicked(PickDialog &picker, const QStringList &keys);

private:
    // Fills the labels from the master's current row, and remembers which row that is.
    void showMaster();

    SupplierCodeEntry *m_supplier = nullptr;
    QHash<QString, QLabel *> m_labels;
    int m_shownRow = -1;
};
