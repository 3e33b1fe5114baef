/*
 * Passes calls on to one DatabaseService through m_service, whoever owns it. The public
 * constructor builds a service for the given path and keeps it in m_owned, while app() wraps the
 * running instance, which is only borrowed. The SQL helpers go through database(), so they use the
 * connection the service hands out.
 */
#include "support/test_database.h"

#include "services/database/database_service.h"
#include "services/sql/sql_database.h"

// The class declares m_owned before m_service, so the pointer is set by the time m_owned.get()
// reads it.
TestDatabase::TestDatabase(const QString &path)
    : m_owned(std::make_unique<DatabaseService>(path)), m_service(m_owned.get())
{
}

// m_owned stays empty, so the destructor leaves the borrowed service alone.
TestDatabase::TestDatabase(DatabaseService &service) : m_service(&service) {}

TestDatabase &TestDatabase::app()
{
    static TestDatabase run(DatabaseService::instance());
    return run;
}

// Defaulted here because unique_ptr needs the complete DatabaseService to delete it.
TestDatabase::~TestDatabase() = default;

QString TestDatabase::databasePath() const
{
    return m_service->databasePath();
}

Stores &TestDatabase::stores()
{
    return m_service->stores();
}

DatabaseService &TestDatabase::service()
{
    return *m_service;
}

SqlDatabase &TestDatabase::database()
{
    return m_service->database();
}

void TestDatabase::transaction(const std::function<void()> &body)
{
    m_service->transaction(body);
}

void TestDatabase::readBatch(const std::function<void()> &body)
{
    m_service->readBatch(body);
}

void TestDatabase::execute(const QString &sql, const SqlArgs &args)
{
    database().execute(sql, args);
}

std::vector<RowMap> TestDatabase::rawQuery(const QString &sql, const SqlArgs &args)
{
    return database().rawQuery(sql, args);
}

qint64 TestDatabase::scalarInt(const QString &sql, const SqlArgs &args)
{
    return database().scalarInt(sql, args);
}

qint64 TestDatabase::insert(const QString &table, const RowMap &values)
{
    return database().insert(table, values);
}

int TestDatabase::update(const QString &table, const RowMap &values, const QString &where,
                         const SqlArgs &whereArgs)
{
    return database().update(table, values, where, whereArgs);
}

bool TestDatabase::tableExists(const QString &table)
{
    return database().tableExists(table);
}
