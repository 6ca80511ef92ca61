/*
 * Keeps one MirrorTable per table name; the description given first for a name stays in force.
 */
#include "service/download/MirrorTables.h"

MirrorTables::MirrorTables(const QSqlDatabase &db) : m_db(db) {}

MirrorTables::~MirrorTables() = default;

MirrorTable &MirrorTables::operator[](const MirrorTable::Description &description)
{
    for (const auto &table : m_tables) {
        if (table->description().table == description.table)
            return *table;
    }
    // Held by pointer, so references handed out earlier survive the vector's growth.
    m_tables.push_back(std::make_unique<MirrorTable>(m_db, description));
    return *m_tables.back();
}
