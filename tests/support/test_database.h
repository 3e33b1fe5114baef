#pragma once

#include <QString>

#include <functional>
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
    // The run's own repository (DatabaseService::instance()), for a benchmark that measures the
    // pages on what the app opens.
    static TestDatabase &app();
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    QString databasePath() const;
    Stores &stores();
    DatabaseService &service();
    // The open connection, for a test that looks at the rows themselves.
    SqlDatabase &database();
    // The service's transaction and read batch (DatabaseService::transaction, readBatch).
    void transaction(const std::function<void()> &body);
    void readBatch(const std::function<void()> &body);

    operator Stores &() { return stores(); }
    operator DatabaseService &() { return service(); }

private:
    explicit TestDatabase(DatabaseService &service);

    std::unique_ptr<DatabaseService> m_owned;
    DatabaseService *m_service;
};
