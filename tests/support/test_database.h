#pragma once

#include "utils/row_map.h"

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

    // Plain SQL on the file, for a test that sets up or reads rows the stores do not reach
    // (SqlDatabase's own calls).
    void execute(const QString &sql, const SqlArgs &args = {});
    std::vector<RowMap> rawQuery(const QString &sql, const SqlArgs &args = {});
    qint64 scalarInt(const QString &sql, const SqlArgs &args = {});
    qint64 insert(const QString &table, const RowMap &values);
    int update(const QString &table, const RowMap &values, const QString &where = {},
               const SqlArgs &whereArgs = {});
    bool tableExists(const QString &table);

    operator Stores &() { return stores(); }
    operator DatabaseService &() { return service(); }

private:
    explicit TestDatabase(DatabaseService &service);

    std::unique_ptr<DatabaseService> m_owned;
    DatabaseService *m_service;
};
