/*
 * Builds the common part of a terminal document's kind from one short name and names its states;
 * the caller then fills in what is particular to its document.
 */
#include "modules/fulfilment/TerminalDocumentKind.h"

DocumentKind TerminalDocumentKind::make(const QString &displayName, const QString &prefix, const QString &name)
{
    DocumentKind k;
    k.displayName = displayName;
    k.prefix = prefix;
    k.masterTable = QStringLiteral("zu_%1_master").arg(name);
    k.detailTable = QStringLiteral("zu_%1_detail").arg(name);
    k.keyColumn = name + QStringLiteral("_id");
    k.stateColumn = name + QStringLiteral("_state");
    k.numbersRows = false;
    k.stampEntryOnSave = false;
    // Replaces the whole message set, so the two texts below have to follow it.
    k.messages = DocumentMessages::standard(displayName);
    k.messages.editRefused = QStringLiteral("此单不能再修改！");
    k.messages.statusBar = QStringLiteral(" 商品明细，共 %1 条记录！");
    return k;
}

// State 2 and negative states are settled before the kind is asked: -1 gives an empty text, while
// 0 and 1 get the kind's own names.
QString TerminalDocumentKind::stateName(const DocumentKind &kind, int state, const QString &auditedName)
{
    if (state == 2)
        return auditedName;
    if (state < 0)
        return {};
    return kind.stateName(state);
}
