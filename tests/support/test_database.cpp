#include "support/test_database.h"

#include "services/database/database_service.h"

TestDatabase::TestDatabase(const QString &path) : m_service(std::make_unique<DatabaseService>(path)) {}

TestDatabase::~TestDatabase() = default;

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
