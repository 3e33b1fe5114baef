#include "support/test_database.h"

#include "services/database/database_service.h"

TestDatabase::TestDatabase(const QString &path)
    : m_owned(std::make_unique<DatabaseService>(path)), m_service(m_owned.get())
{
}

TestDatabase::TestDatabase(DatabaseService &service) : m_service(&service) {}

TestDatabase &TestDatabase::app()
{
    static TestDatabase run(DatabaseService::instance());
    return run;
}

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
