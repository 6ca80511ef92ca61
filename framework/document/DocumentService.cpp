#include "framework/document/DocumentService.h"

#include "db/Counter.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentRefusal.h"

#include <QSqlQuery>

#include <cmath>

namespace {

const QString idParam = QStringLiteral("id");

QString quoted(const QString &value)
{
    QString text = value;
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

bool isBlank(const QVariant &value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

} // namespace

DocumentService::DocumentService(const DocumentKind &kind, const QSqlDatabase &db, const QString &employee)
    : m_kind(kind)
    , m_db(db)
    , m_employee(employee)
{
}

DocumentService::~DocumentService() = default;

SqlStatement &DocumentService::statement(const QString &sql) const
{
    std::shared_ptr<SqlStatement> &cached = m_statements[sql];
    if (!cached)
        cached = std::make_shared<SqlStatement>(m_db, sql);
    return *cached;
}

int DocumentService::storedState(const QString &id) const
{
    const QVariant state = Sql::scalar(m_db,
                                       QStringLiteral("select %1 from %2 where %3=:id")
                                           .arg(m_kind.stateColumn, m_kind.masterTable, m_kind.keyColumn),
                                       {{idParam, id}});
    return state.toInt();
}

int DocumentService::shownState(const SqlDataSet &master) const
{
    if (!master.isOpen() || master.isEmpty())
        return 0;
    return master.value(m_kind.stateColumn).toInt();
}

const DocumentRequiredField *DocumentService::missingField(const SqlDataSet &master) const
{
    for (const DocumentRequiredField &field : m_kind.requiredFields) {
        if (!master.isOpen() || master.isEmpty() || isBlank(master.value(field.column)))
            return &field;
    }
    return nullptr;
}

QDateTime DocumentService::now() const
{
    QDateTime time = m_clock ? m_clock() : QDateTime::currentDateTime();
    return time.addMSecs(-time.time().msec());
}

QString DocumentService::takeNumber() const
{
    // The counter may lag behind the stored documents (a restored backup, a counter row edited
    // by hand): a number that a document already has is passed over.
    const QString exists =
        QStringLiteral("select 1 from %1 where %2=:id").arg(m_kind.masterTable, m_kind.keyColumn);
    for (;;) {
        if (!m_counter)
            m_counter = std::make_unique<Counter>(m_db);
        const QString id = m_kind.numberFor(m_counter->take(m_kind.masterTable));
        QSqlQuery &query = statement(exists).exec({{idParam, id}});
        const bool taken = query.next();
        query.finish();
        if (!taken)
            return id;
    }
}

void DocumentService::changeState(const QString &id, int from, int to, const QString &extraAssignments,
                                  const QVariantMap &extraValues,
                                  const std::function<DocumentDecision(int)> &decisionFor) const
{
    QVariantMap values = extraValues;
    values.insert(idParam, id);
    values.insert(QStringLiteral("state_from"), from);
    values.insert(QStringLiteral("state_to"), to);
    const QString sql = QStringLiteral("update %1 set %2=:state_to%3 where %4=:id and %2=:state_from")
                            .arg(m_kind.masterTable, m_kind.stateColumn, extraAssignments, m_kind.keyColumn);
    if (statement(sql).exec(values).numRowsAffected() == 1)
        return;
    // Another window changed the document since this one read it: refuse as for what is stored.
    const DocumentDecision stored = decisionFor(storedState(id));
    throw DocumentRefusal(stored.action == DocumentDecision::Action::Refuse ? stored.message
                                                                            : m_kind.messages.editRefused);
}

double DocumentService::renumber(SqlDataSet &detail, const QString &id) const
{
    double total = 0;
    if (!detail.isOpen())
        return total;
    detail.disableControls();
    try {
        for (int row = 0; row < detail.recordCount(); ++row) {
            detail.setCurrentRow(row);
            if (detail.value(m_kind.keyColumn).toString() != id)
                detail.setValue(m_kind.keyColumn, id);
            if (m_kind.renumberRows && (detail.value(QStringLiteral("seq")).toInt() != row + 1 ||
                                        detail.value(QStringLiteral("seq")).isNull()))
                detail.setValue(QStringLiteral("seq"), row + 1);
            if (!m_kind.amountColumn.isEmpty())
                total += detail.value(m_kind.amountColumn).toDouble();
            else if (!m_kind.moneyColumn.isEmpty())
                total += detail.value(m_kind.quantityColumn).toDouble() *
                         detail.value(m_kind.priceColumn).toDouble();
        }
        if (detail.state() == SqlDataSet::State::Edit || detail.state() == SqlDataSet::State::Insert)
            detail.post();
        detail.first();
    } catch (...) {
        detail.enableControls();
        throw;
    }
    detail.enableControls();
    return std::round(total * 10000.0) / 10000.0;
}

QString DocumentService::save(SqlDataSet &master, SqlDataSet &detail)
{
    if (const DocumentRequiredField *missing = missingField(master))
        throw DocumentRefusal(missing->message, missing->editor);
    if (!DocumentKind::editable(shownState(master)))
        throw DocumentRefusal(m_kind.messages.editRefused);
    if (m_kind.saveCheck) {
        const DocumentRequiredField refusal = m_kind.saveCheck(master);
        if (!refusal.message.isEmpty())
            throw DocumentRefusal(refusal.message, refusal.editor);
    }

    const QVariant oldId = master.value(m_kind.keyColumn);
    const QVariant oldState = master.value(m_kind.stateColumn);
    QString id = oldId.toString();
    try {
        DbTransaction transaction(m_db);
        if (id.isEmpty()) {
            id = takeNumber();
            master.setValue(m_kind.keyColumn, id);
            master.setValue(m_kind.stateColumn, 1);
        } else {
            changeState(id, 1, 1, {}, {}, [this](int) {
                return DocumentDecision{DocumentDecision::Action::Refuse, m_kind.messages.editRefused};
            });
        }
        if (m_kind.stampEntryOnSave) {
            master.setValue(QStringLiteral("input_ren"), m_employee);
            master.setValue(QStringLiteral("input_time"), now());
        }
        const double money = renumber(detail, id);
        if (!m_kind.moneyColumn.isEmpty())
            master.setValue(m_kind.moneyColumn, money);
        master.post();
        beforeApply(id);
        master.applyUpdates();
        detail.applyUpdates();
        afterApply(id);
        transaction.commit();
    } catch (...) {
        if (isBlank(oldId) && master.isOpen() && !master.isEmpty()) {
            master.setValue(m_kind.keyColumn, oldId);
            master.setValue(m_kind.stateColumn, oldState);
            master.post();
        }
        throw;
    }
    master.commitUpdates();
    detail.commitUpdates();
    return id;
}

DocumentService::Outcome DocumentService::audit(const QString &id, int shownState)
{
    const DocumentDecision decision = m_kind.auditDecision(shownState);
    if (decision.action == DocumentDecision::Action::Refuse)
        throw DocumentRefusal(decision.message);
    if (decision.action != DocumentDecision::Action::Proceed)
        return Outcome::Ignored;

    DbTransaction transaction(m_db);
    changeState(id, 1, 2, QStringLiteral(",audit_ren=:audit_ren,audit_time=:audit_time"),
                {{QStringLiteral("audit_ren"), m_employee}, {QStringLiteral("audit_time"), now()}},
                [this](int state) { return m_kind.auditDecision(state); });
    if (!m_kind.procedure.isEmpty())
        Sql::exec(m_db, QStringLiteral("exec ") + m_kind.procedure + QLatin1Char(' ') + quoted(id));
    transaction.commit();
    return Outcome::Done;
}

DocumentService::Outcome DocumentService::cancel(const QString &id, int shownState)
{
    const DocumentDecision decision = m_kind.cancelDecision(shownState);
    switch (decision.action) {
    case DocumentDecision::Action::Refuse:
        throw DocumentRefusal(decision.message);
    case DocumentDecision::Action::Drop:
        return Outcome::Dropped;
    case DocumentDecision::Action::Ignore:
        return Outcome::Ignored;
    case DocumentDecision::Action::Proceed:
        break;
    }
    DbTransaction transaction(m_db);
    changeState(id, 1, -1, {}, {}, [this](int state) { return m_kind.cancelDecision(state); });
    transaction.commit();
    return Outcome::Done;
}
