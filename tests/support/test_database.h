#pragma once

#include <QString>

#include <memory>

class DatabaseService;
class SqlDatabase;
class Stores;

// A repository on a file of the test's own, for a test that reads and writes records: it hands
// out the stores, and the service itself to code that wants that. Opens the file lazily, as the
// service does; the schema guards run at their first use.
class TestDatabase
{
public:
    explicit TestDatabase(const QString &path);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    Stores &stores();
    DatabaseService &service();
    // The open connection, for a test that looks at the rows themselves.
    SqlDatabase &database();

    operator Stores &() { return stores(); }
    operator DatabaseService &() { return service(); }

private:
    std::unique_ptr<DatabaseService> m_service;
};
