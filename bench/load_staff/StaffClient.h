#pragma once

#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVariantMap>

#include <functional>
#include <memory>

class DocumentService;
class SqlDataSet;

// One member of the staff: enters, saves and audits documents in turn through the document
// mechanism on the datasets and statements of their windows, over the shared commodities and
// cards, rows in random order. Reports each on stdout as "doc KIND ID ROWS MS", or "refused KIND
// message" / "failed KIND message" as the user would read it.
class StaffClient
{
public:
    static const QStringList &kinds();

    StaffClient(const QSqlDatabase &db, const QString &employee, quint32 seed);

    // One document of the kind in turn.
    void once(int turn);

private:
    // How a kind's window holds a new document and which service saves and audits it.
    struct Form
    {
        std::function<void(SqlDataSet &)> prepareMaster;
        std::function<void(SqlDataSet &)> prepareDetail;
        QString key;
        bool numbered;
        std::function<std::unique_ptr<DocumentService>(SqlDataSet &detail)> service;
    };

    void openEmpty(SqlDataSet &set, const QString &key);
    QList<int> someCommodities(int count);
    // Appends a row; numbered: seq is the grid's row count, as the windows number a new row.
    void addRow(SqlDataSet &detail, const QVariantMap &values, bool numbered = false);
    QString saveAndAudit(DocumentService &service, SqlDataSet &master, const QList<SqlDataSet *> &details);
    // The rows of a terminal's list as the terminal hands a selected line on.
    QList<QVariantMap> listed(const QString &sql);
    QVariantMap stampNew(const QString &stateColumn) const;
    QString enter(const Form &form, const QVariantMap &header, const QList<QVariantMap> &lines, int &rows);
    template<typename Document>
    Form plainForm(const QString &key) const;
    QList<QVariantMap> stockLines(const QString &quantityColumn, int least, int spread);

    QString receipt(int &rows);
    QString transfer(int &rows);
    QString sale(int &rows);
    QString redemption(int &rows);
    QString picking(int &rows);
    QString refund(int &rows);

    QSqlDatabase m_db;
    QString m_employee;
    QRandomGenerator m_random;
    int m_waybills = 0;
    QTextStream m_out{stdout};
};

// --client NUMBER SECONDS HOST PORT DBNAME USER: one client until the time is up.
int runClientProcess(const QStringList &args);
