/*
 * Handles a document header's supplier code, refusing a change once rows exist and otherwise
 * filling in the supplier's name. The constructor wires the editor so that its button runs
 * buttonClick and a change runs editValueChanged. Both work on the master data set's current
 * record and compare with FOldSupplierCode, which documentOpened must set after each document is
 * read.
 */
#include "dialogs/SupplierCodeEntry.h"

#include "common/MessageBox.h"
#include "db/SqlStatement.h"
#include "dialogs/ufrmSupplierSelected.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentHeader.h"
#include "framework/editors/FieldLineEdit.h"
#include "framework/ufrmBase.h"

#include <QSqlQuery>

namespace {
const QString codeField = QStringLiteral("supplier_code");
}

SupplierCodeEntry::SupplierCodeEntry(TfrmBase *window, SqlDataSet *master, FieldLineEdit *editor,
                                     std::function<bool()> hasRows, Options options)
    : QObject(window)
    , m_window(window)
    , m_master(master)
    , m_editor(editor)
    , m_hasRows(std::move(hasRows))
    , m_options(std::move(options))
{
    DocumentHeader::codeEntry(
        window, editor, [this] { buttonClick(); }, [this] { editValueChanged(); });
}

void SupplierCodeEntry::documentOpened()
{
    // Without this, the code of a newly read document would look like a change, and a document
    // with rows would be refused its own supplier. An empty master gives an empty code.
    FOldSupplierCode = m_master->isEmpty() ? QString() : m_master->value(codeField).toString();
}

void SupplierCodeEntry::editValueChanged()
{
    if (!m_master->isOpen() || m_master->isEmpty())
        return;
    const QString code = m_master->value(codeField).toString();
    // An unchanged code stops here, which also ends a repeated call after a refusal has put the
    // old code back.
    if (code == FOldSupplierCode)
        return;
    // The old code is restored before the box appears, so the record does not hold the refused
    // code while the user reads it.
    if (m_hasRows()) {
        m_master->setValue(codeField, FOldSupplierCode);
        MessageBox::error(m_window, m_options.rowsPresent);
        return;
    }
    QSqlQuery query = Sql::exec(Session::database(),
                                QStringLiteral("select supplier_code,supplier_name from zu_supplier "
                                               "where supplier_code=:code") +
                                    (m_options.activeOnly ? QStringLiteral(" and state=0") : QString()),
                                {{QStringLiteral("code"), code}});
    // The name stays empty when no supplier matches, so the previous supplier's name does not
    // remain beside the new code.
    QString name;
    if (query.next())
        name = Sql::value(query, QStringLiteral("supplier_name")).toString();
    else
        MessageBox::error(m_window, m_options.notFound);
    query.finish();
    m_master->setValue(QStringLiteral("supplier_name"), name);
    FOldSupplierCode = code;
}

void SupplierCodeEntry::buttonClick()
{
    TfrmSupplierSelected picker;
    picker.inheritButtons(*m_window);
    if (picker.exec() != QDialog::Accepted)
        return;
    const QList<QVariantMap> chosen = picker.chosenRows();
    if (chosen.isEmpty())
        return;
    m_master->setValue(codeField, chosen.first().value(codeField));
    // A picked code takes the same path as a typed one, including the refusal when rows exist. If
    // setting the field has already triggered the check, this second call finds the code unchanged
    // and returns.
    editValueChanged();
}
