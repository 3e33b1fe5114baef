#pragma once

#include "services/database/schema_guards.h"

#include <QtGlobal>

#include <functional>

class SqlDatabase;

// What a store reaches of the repository that owns it: the one connection (every statement on it
// is serialised, so a store is as safe to call from any thread as the repository) and the lazy
// schema guards.
class StoreHandle
{
public:
    // The open database; opens it on first use.
    virtual SqlDatabase &database() = 0;
    // Runs the guard's body once per run; a failure stays (but for a busy database).
    virtual void ensureSchema(SchemaGuard guard) = 0;
    // Forgets that the guard ran, so that its next ensureSchema looks at the table again.
    virtual void forgetSchema(SchemaGuard guard) = 0;

protected:
    ~StoreHandle() = default;
};

// Base of the stores: the handle and the few helpers every store uses.
class Store
{
protected:
    explicit Store(StoreHandle &handle) : m_handle(handle) {}

    SqlDatabase &database() { return m_handle.database(); }
    // Sets the inspection's change time to now.
    void _updateInspectionTimestamp(qint64 inspectionId);
    // Runs write (the record's own statements), then sets the inspection's change time, as one
    // transaction: one commit per store, and never the record without its change time.
    void _writeStamped(qint64 inspectionId, const std::function<void(SqlDatabase &)> &write);

    void _ensureSchema(SchemaGuard guard) { m_handle.ensureSchema(guard); }

    StoreHandle &m_handle;
};
