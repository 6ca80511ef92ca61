/*
 * Turns a Description into a working document list. The base class receives the kind, query name
 * and base select, and the overrides supply the search dialog, the conditions read from it, the
 * document window and the detail statement. Editors are found by object name, so the names in the
 * Description must match those the dialog creates.
 */
#include "modules/stock/StockListWindow.h"

#include "framework/SqlDataSet.h"

StockListWindow::StockListWindow(Description description, QWidget *parent)
    : DocumentListWindow(*description.kind, description.masterQueryName, description.baseSelect, parent)
    , m_description(std::move(description))
{
    // mid(4) drops the leading "Tfrm": TfrmAdjust_StockList becomes frmAdjust_StockList.
    setObjectName(QStringLiteral("frm") + m_description.className.mid(4));
    if (!m_description.caption.isEmpty())
        setWindowTitle(m_description.caption);
    setColumns(m_description.columns);
}

TfrmFindBase *StockListWindow::createFind()
{
    return new StockFindDialog(m_description.find);
}

DocumentSearchConditions StockListWindow::conditionsFrom(const TfrmFindBase &find) const
{
    auto value = [&find](const QString &name) { return find.value(name); };
    auto text = [&find](const QString &name) { return find.text(name).trimmed(); };
    DocumentSearchConditions c;
    c.inputFrom = value(QStringLiteral("cxDateEdit1")).toDate();
    c.inputTo = value(QStringLiteral("cxDateEdit2")).toDate();
    c.auditFrom = value(QStringLiteral("cxDateEdit3")).toDate();
    c.auditTo = value(QStringLiteral("cxDateEdit4")).toDate();
    c.number = text(QStringLiteral("cxTextEdit1"));
    if (m_description.articleInRows) {
        c.commodityCode = text(QStringLiteral("cxButtonEdit1"));
        c.bar = text(QStringLiteral("cxTextEdit2"));
        c.brandId = value(QStringLiteral("cxLookupComboBox1"));
    }
    for (const auto &[editor, condition] : m_description.terms) {
        const QVariant given = value(editor);
        // Only texts are trimmed; a lookup's key keeps its own type.
        c.terms.append({condition, given.typeId() == QMetaType::QString ? QVariant(given.toString().trimmed()) : given});
    }
    for (const auto &[editor, column] : m_description.storageColumns) {
        const QVariant storage = value(editor);
        // A storage chooser left empty adds no condition, whereas the equality texts below are
        // appended even when empty.
        if (storage.isValid() && !storage.isNull() && !storage.toString().isEmpty())
            c.masterEquals.append({column, storage.toString()});
    }
    for (const auto &[editor, column] : m_description.equalsColumns)
        c.masterEquals.append({column, text(editor)});
    c.inputRen = text(QStringLiteral("cxComboBox1"));
    c.auditRen = text(QStringLiteral("cxComboBox2"));
    const struct
    {
        const char *box;
        int state;
    } states[] = {{"cxCheckBox1", 1}, {"cxCheckBox2", 2}, {"cxCheckBox3", -1}};
    // Ticking the first and third boxes gives the states 1 and -1; with no box ticked the list
    // stays empty.
    for (const auto &s : states) {
        if (find.isChecked(QString::fromLatin1(s.box)))
            c.states.append(s.state);
    }
    return c;
}

DocumentWindow *StockListWindow::createDocument()
{
    return m_description.document();
}

void StockListWindow::prepareDetail(SqlDataSet &detail)
{
    // A statement already set on the detail is kept, so the Description's function runs only while
    // there is none.
    if (detail.sql().isEmpty())
        m_description.detail(detail);
}
