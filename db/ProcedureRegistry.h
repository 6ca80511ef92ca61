#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <functional>

// The database procedures the documents run on audit ("exec zu_audit_purch 'X'"), written in C++
// so that both backends behave alike. A procedure runs on the caller's connection, inside the
// caller's transaction; it throws AppError to fail (and so roll back) the caller's step.
class ProcedureRegistry
{
public:
    using Procedure = std::function<void(const QSqlDatabase &db, const QString &argument)>;

    static ProcedureRegistry &instance();

    void add(const QString &name, Procedure procedure);
    void remove(const QString &name);
    bool contains(const QString &name) const;
    void call(const QString &name, const QSqlDatabase &db, const QString &argument) const;

private:
    QHash<QString, Procedure> m_procedures;
};

// Registers a procedure for as long as the object lives (a static one: as long as its library is loaded).
class ProcedureRegistration
{
public:
    ProcedureRegistration(const QString &name, ProcedureRegistry::Procedure procedure);
    ~ProcedureRegistration();
    ProcedureRegistration(const ProcedureRegistration &) = delete;
    ProcedureRegistration &operator=(const ProcedureRegistration &) = delete;

private:
    QString m_name;
};
