/*
 * Lays out the supplier document's header and keeps its labels in step with the master data set.
 * The bound editors follow their fields by themselves, while the labels are filled by
 * refreshLabels(), which showMaster() calls on the master's signals. buildHeader() must run before
 * the master is opened: it registers the labels, creates the supplier entry that documentOpened()
 * uses, and makes the connections.
 */
#include "modules/finance/zuSRM70/SupplierAccountWindow.h"

#include "framework/SqlDataSet.h"
#include "framework/editors/FieldLineEdit.h"
#include "framework/pick/PickDialog.h"

#include <QGridLayout>
#include <QLabel>

SupplierAccountWindow::SupplierAccountWindow(const DocumentKind &kind, QWidget *parent)
    : DocumentWindow(kind, parent)
{
}

FieldLineEdit *SupplierAccountWindow::headerEditor(const QString &name, const QString &field, bool readOnly)
{
    auto *edit = new FieldLineEdit(headerArea());
    edit->setObjectName(name);
    edit->setDataSource(q_master, field);
    edit->setReadOnly(readOnly);
    return edit;
}

QLabel *SupplierAccountWindow::headerLabel(const QString &name, const QString &style)
{
    auto *l = new QLabel(headerArea());
    l->setObjectName(name);
    l->setStyleSheet(style);
    // label() finds the widget under this name and returns null for an unregistered one, so a name
    // used in refreshLabels() must be created here first. The header area owns the widget; the
    // hash only points to it.
    m_labels.insert(name, l);
    return l;
}

void SupplierAccountWindow::buildHeader(const QString &numberCaption,
                                        const SupplierCodeEntry::Options &options,
                                        const std::function<int(QGridLayout *, int)> &middleRows)
{
    QWidget *area = headerArea();
    auto *layout = new QGridLayout(area);
    layout->addWidget(new QLabel(numberCaption, area), 0, 0, Qt::AlignRight);
    layout->addWidget(headerEditor(QStringLiteral("cxDBTextEdit1"), kind().keyColumn, true), 0, 1);
    const QString stateStyle = QStringLiteral("color: red; font-size: 20pt; font-weight: bold;");
    layout->addWidget(headerLabel(QStringLiteral("lbState"), stateStyle), 0, 4, 2, 2, Qt::AlignCenter);
    layout->addWidget(new QLabel(QStringLiteral("供 应 商*："), area), 1, 0, Qt::AlignRight);
    FieldLineEdit *supplier =
        headerEditor(QStringLiteral("cxDBButtonEdit1"), QStringLiteral("supplier_code"), false);
    layout->addWidget(supplier, 1, 1);
    layout->addWidget(headerLabel(QStringLiteral("lbSupplierName")), 1, 2, 1, 2);
    // The rows are counted when the function is called, not while the header is built, so the
    // answer follows rows added or removed later.
    m_supplier =
        new SupplierCodeEntry(this, q_master, supplier, [this] { return q_detail->recordCount() > 0; }, options);
    // Without middleRows the memo stands in row 2. If middleRows fills row 2 and returns 3, the
    // memo goes to row 3 and the persons to row 4.
    int row = middleRows ? middleRows(layout, 2) : 2;
    layout->addWidget(new QLabel(QStringLiteral("备　　注："), area), row, 0, Qt::AlignRight);
    layout->addWidget(headerEditor(QStringLiteral("cxDBTextEdit3"), QStringLiteral("memo"), false), row, 1, 1,
                      3);
    ++row;
    layout->addWidget(new QLabel(QStringLiteral("录入："), area), row, 0, Qt::AlignRight);
    layout->addWidget(headerLabel(QStringLiteral("lbInput")), row, 1);
    layout->addWidget(new QLabel(QStringLiteral("审核："), area), row, 2, Qt::AlignRight);
    layout->addWidget(headerLabel(QStringLiteral("lbAudit")), row, 3);
    layout->setColumnStretch(3, 1);
    // As the document header: a move of the cursor matters only onto another row than the one shown.
    connect(q_master, &SqlDataSet::reset, this, &SupplierAccountWindow::showMaster);
    // Unlike a cursor move, a reset or a changed value refreshes the labels even on the same row,
    // since its contents may differ while its number does not.
    connect(q_master, &SqlDataSet::valueChanged, this, &SupplierAccountWindow::showMaster);
    connect(q_master, &SqlDataSet::currentChanged, this, [this](int row) {
        if (row != m_shownRow)
            showMaster();
    });
}

bool SupplierAccountWindow::hasMaster() const
{
    return q_master->isOpen() && !q_master->isEmpty();
}

void SupplierAccountWindow::refreshLabels()
{
    const bool has = hasMaster();
    auto text = [&](const char *field) {
        return has ? q_master->value(QString::fromLatin1(field)).toString() : QString();
    };
    label(QStringLiteral("lbSupplierName"))->setText(text("supplier_name"));
    label(QStringLiteral("lbInput"))->setText(text("input_ren") + QLatin1Char(' ') + text("input_time"));
    label(QStringLiteral("lbAudit"))->setText(text("audit_ren") + QLatin1Char(' ') + text("audit_time"));
    // With no master row the state label shows the kind's name for state 0, while the supplier
    // name is cleared.
    label(QStringLiteral("lbState"))->setText(has ? text("state_name") : kind().stateName(0));
}

void SupplierAccountWindow::showMaster()
{
    // -1 equals no row number, so after an empty master a move onto row 0 still counts as a new
    // row.
    m_shownRow = hasMaster() ? q_master->currentRow() : -1;
    refreshLabels();
}

void SupplierAccountWindow::documentOpened()
{
    // The labels followed the master as it was read.
    m_supplier->documentOpened();
}

void SupplierAccountWindow::newDetailRow()
{
    const QString key = kind().keyColumn;
    // The key links the row to its document; with an empty master it is set to null.
    q_detail->setValue(key, q_master->isEmpty() ? QVariant() : q_master->value(key));
}

void SupplierAccountWindow::takeInPicked(PickDialog &picker, const QStringList &keys)
{
    picker.inheritButtons(*this);
    // The candidates depend on this parameter, so it is set before the dialog runs. Cancelling
    // leaves the detail as it was.
    picker.mainQuery()->setParam(QStringLiteral("supplier_code"),
                                 q_master->value(QStringLiteral("supplier_code")));
    if (picker.exec() != QDialog::Accepted)
        return;
    takeIn(*q_detail, picker.chosenRows(), keys);
}
