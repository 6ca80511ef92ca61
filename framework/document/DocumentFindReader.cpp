/*
 * Turns a dialog's editors into search conditions, finding each by its object name. conditions()
 * starts a fresh set and addStates() appends to one that exists, so it runs second, on that
 * result.
 */
#include "framework/document/DocumentFindReader.h"

#include "framework/find/ufrmFindBase.h"

DocumentSearchConditions DocumentFindReader::conditions(const TfrmFindBase &find)
{
    auto text = [&find](const char *name) { return find.text(QString::fromLatin1(name)).trimmed(); };
    // A value that is no date becomes an invalid QDate rather than an error.
    auto date = [&find](const char *name) { return find.value(QString::fromLatin1(name)).toDate(); };
    DocumentSearchConditions c;
    c.inputFrom = date("cxDateEdit1");
    c.inputTo = date("cxDateEdit2");
    c.auditFrom = date("cxDateEdit3");
    c.auditTo = date("cxDateEdit4");
    c.number = text("cxTextEdit1");
    c.inputRen = text("cxComboBox1");
    c.auditRen = text("cxComboBox2");
    return c;
}

void DocumentFindReader::addStates(DocumentSearchConditions &c, const TfrmFindBase &find,
                                   const QList<QPair<const char *, int>> &states)
{
    // States are appended in the order of the pairs.
    for (const auto &[box, state] : states) {
        if (find.isChecked(QString::fromLatin1(box)))
            c.states.append(state);
    }
}
