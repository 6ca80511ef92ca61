/*
 * Maps procedure names to functions, in one table shared by the whole process. Names are
 * lower-cased on every way in, so calls match in any case; a registration object adds its entry
 * when built and removes it when destroyed.
 */
#include "db/ProcedureRegistry.h"

#include "common/AppError.h"

ProcedureRegistry &ProcedureRegistry::instance()
{
    // Built on first use, so a static registration in another source file can rely on it during
    // start-up.
    static ProcedureRegistry registry;
    return registry;
}

void ProcedureRegistry::add(const QString &name, Procedure procedure)
{
    m_procedures.insert(name.toLower(), std::move(procedure));
}

void ProcedureRegistry::remove(const QString &name)
{
    m_procedures.remove(name.toLower());
}

bool ProcedureRegistry::contains(const QString &name) const
{
    return m_procedures.contains(name.toLower());
}

void ProcedureRegistry::call(const QString &name, const QSqlDatabase &db, const QString &argument) const
{
    const auto it = m_procedures.constFind(name.toLower());
    if (it == m_procedures.cend())
        throw AppError(QStringLiteral("存储过程 %1 不存在").arg(name));
    it.value()(db, argument);
}

ProcedureRegistration::ProcedureRegistration(const QString &name, ProcedureRegistry::Procedure procedure)
    : m_name(name)
{
    ProcedureRegistry::instance().add(name, std::move(procedure));
}

ProcedureRegistration::~ProcedureRegistration()
{
    ProcedureRegistry::instance().remove(m_name);
}
