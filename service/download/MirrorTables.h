#pragma once

#include "service/download/MirrorTable.h"

#include <QSqlDatabase>

#include <memory>
#include <vector>

// The mirror tables a routine writes, each prepared on first use and kept for the routine's
// lifetime, found by table name.
class MirrorTables
{
public:
    explicit MirrorTables(const QSqlDatabase &db);
    ~MirrorTables();
    MirrorTables(const MirrorTables &) = delete;
    MirrorTables &operator=(const MirrorTables &) = delete;

    MirrorTable &operator[](const MirrorTable::Description &description);

private:
    QSqlDatabase m_db;
    std::vector<std::unique_ptr<MirrorTable>> m_tables;
};
