#pragma once

#include "framework/document/DocumentKind.h"
#include "modules/fulfilment/zupsm_global.h"

// What the kinds of the documents a terminal fills (picking, refund) have in common: the tables
// zu_<name>_master and zu_<name>_detail keyed by <name>_id with the state in <name>_state; rows
// that keep the number they were given when they were added; the entry person and time of the
// document's creation; no cancel; and the same refusal and status-bar texts. A kind adds its
// money, quantity and amount columns, its procedure, templates and its own texts.
class ZUPSM_EXPORT TerminalDocumentKind
{
public:
    static DocumentKind make(const QString &displayName, const QString &prefix, const QString &name);
    // "新建", "已存盘", auditedName for 2, the kind's later states' names; empty for any other
    // value (there is no cancelled state).
    static QString stateName(const DocumentKind &kind, int state, const QString &auditedName);
};
