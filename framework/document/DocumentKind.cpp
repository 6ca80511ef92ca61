/*
 * Holds the rules of a document kind as plain lookups: its default messages, its detail sets, its
 * numbers, and what audit and cancel may do in each state. The common states are decided first and
 * any other value is searched in laterStates. Nothing here writes data; the decisions only tell
 * the caller what to do.
 */
#include "framework/document/DocumentKind.h"

DocumentMessages DocumentMessages::standard(const QString &displayName)
{
    const QString name = QStringLiteral("【") + displayName + QStringLiteral("】");
    DocumentMessages m;
    m.newQuestion = QStringLiteral("真的新建%1吗？").arg(name);
    m.auditQuestion = QStringLiteral("真的要审核此%1吗？").arg(name);
    m.cancelQuestion = QStringLiteral("真的要取消此%1吗？").arg(name);
    m.editRefused = QStringLiteral("非新建、存盘状态,不能编辑！");
    m.auditUnsaved = QStringLiteral("请先存盘,再审核！");
    // A copy made now: a kind that later replaces auditUnsaved must replace auditPending too if
    // both are to read alike.
    m.auditPending = m.auditUnsaved;
    m.auditAudited = QStringLiteral("此%1已审核过,不能再审核！").arg(name);
    m.auditCancelled = QStringLiteral("此%1已经被取消,不能再审核！").arg(name);
    m.cancelAudited = QStringLiteral("已审核的单据,不能再取消!");
    m.cancelCancelled = QStringLiteral("此%1已经被取消,不能再取消！").arg(name);
    // Both places are filled in one pass, and %2 receives the literal text "%1". The result keeps
    // one open place for the row count, which is filled in later.
    m.statusBar = QStringLiteral(" %1明细，共 %2 条记录！").arg(name, QStringLiteral("%1"));
    return m;
}

QList<DocumentDetail> DocumentKind::detailParts() const
{
    // Explicit sets are returned as they are; the kind's single-set columns and flags below then
    // have no effect on them.
    if (!details.isEmpty())
        return details;
    DocumentDetail rows;
    rows.table = detailTable;
    rows.first = quantityColumn;
    rows.second = priceColumn;
    rows.masterColumn = moneyColumn;
    rows.numbered = numbersRows;
    rows.byKey = rowsByKey;
    // The row amount takes the place of the quantity in first; second still holds the price column
    // but plays no part in a Column total.
    if (!amountColumn.isEmpty()) {
        rows.amount = DocumentDetail::Amount::Column;
        rows.first = amountColumn;
    }
    // Has to follow the choice above: without a money column there is no total, even if an amount
    // column is set.
    if (moneyColumn.isEmpty())
        rows.amount = DocumentDetail::Amount::None;
    // A kind without states keeps neither row numbers nor a total.
    if (!hasStates) {
        rows.numbered = false;
        rows.amount = DocumentDetail::Amount::None;
        rows.masterColumn.clear();
    }
    return {rows};
}

QString DocumentKind::numberFor(qint64 counterValue) const
{
    // With prefix JH, 123 gives JH00000123. From nine digits on only the last eight stay:
    // 123456789 gives JH23456789.
    return prefix + (QStringLiteral("00000000") + QString::number(counterValue)).right(8);
}

QString DocumentKind::stateName(int state) const
{
    switch (state) {
    case 0:
        return QStringLiteral("新建");
    case 1:
        return QStringLiteral("已存盘");
    case 2:
        return QStringLiteral("已审核");
    case -1:
        return QStringLiteral("已取消");
    default:
        break;
    }
    // Reached only by values outside -1 to 2, so an entry in laterStates cannot rename a common
    // state.
    const DocumentLaterState *later = laterState(state);
    return later ? later->name : QString();
}

// The first match wins. The pointer leads into laterStates and holds only until that list is
// changed.
const DocumentLaterState *DocumentKind::laterState(int state) const
{
    for (const DocumentLaterState &later : laterStates) {
        if (later.value == state)
            return &later;
    }
    return nullptr;
}

DocumentDecision DocumentKind::auditDecision(int state) const
{
    using Action = DocumentDecision::Action;
    switch (state) {
    case 1:
        return {Action::Proceed, {}};
    case 0:
        return {Action::Refuse, messages.auditUnsaved};
    case 2:
        return {Action::Refuse, messages.auditAudited};
    case -1:
        return {Action::Refuse, messages.auditCancelled};
    default:
        break;
    }
    const DocumentLaterState *later = laterState(state);
    // A listed later state refuses with its own text, while an unlisted one is ignored without a
    // message.
    return later ? DocumentDecision{Action::Refuse, later->auditRefusal}
                 : DocumentDecision{Action::Ignore, {}};
}

DocumentDecision DocumentKind::cancelDecision(int state) const
{
    using Action = DocumentDecision::Action;
    switch (state) {
    // Nothing is stored yet in state 0, so the window can drop the document without asking the
    // database.
    case 0:
        return {Action::Drop, {}};
    case 1:
        return {Action::Proceed, {}};
    case 2:
        return {Action::Refuse, messages.cancelAudited};
    case -1:
        return {Action::Refuse, messages.cancelCancelled};
    default:
        break;
    }
    const DocumentLaterState *later = laterState(state);
    return later ? DocumentDecision{Action::Refuse, later->cancelRefusal}
                 : DocumentDecision{Action::Ignore, {}};
}
