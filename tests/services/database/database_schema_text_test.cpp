// The statements of a new database, compared word for word with the stored copies in
// tests/fixtures/schema: what the first open creates, and what the lazy guards add to it.
// ROVELIN_WRITE_SCHEMA_FIXTURES=1 rewrites the copies from the current code.
#include "services/database/database_service.h"
#include "services/database/standards_store.h"
#include "services/database/stores.h"
#include "services/sql/sql_database.h"
#include "support/test_env.h"

#include <QFile>
#include <QStringList>

namespace {

// Every object of the file in creation order: type, name, table and statement.
QString schemaText(SqlDatabase &db)
{
    QStringList lines;
    lines << QString("user_version %1").arg(db.userVersion());
    for (const RowMap &row :
         db.rawQuery("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid"))
        lines << row.text("type") + " " + row.text("name") + " " + row.text("tbl_name") + ": " +
                     row.text("sql");
    return lines.join('\n') + '\n';
}

QString fixturePath(const QString &name)
{
    return QString(ROVELIN_FIXTURES_DIR) + "/schema/" + name;
}

void compareWithFixture(const QString &text, const QString &name)
{
    if (qEnvironmentVariableIsSet("ROVELIN_WRITE_SCHEMA_FIXTURES")) {
        QFile out(fixturePath(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text.toUtf8());
        return;
    }
    QFile in(fixturePath(name));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << name.toStdString();
    const QStringList expected = QString::fromUtf8(in.readAll()).split('\n');
    const QStringList actual = text.split('\n');
    for (int i = 0; i < std::min(expected.size(), actual.size()); ++i)
        EXPECT_EQ(actual[i].toStdString(), expected[i].toStdString())
            << name.toStdString() << " line " << i + 1;
    EXPECT_EQ(actual.size(), expected.size()) << name.toStdString();
}

} // namespace

TEST(DatabaseSchemaTextTest, NewFileEqualsTheStoredStatements)
{
    TestEnv env;
    DatabaseService service(env.databasePath());
    service.stores().standards().getStandardsCount();
    compareWithFixture(schemaText(service.database()), "new_file.txt");
}

TEST(DatabaseSchemaTextTest, NewFileAfterEveryGuardEqualsTheStoredStatements)
{
    TestEnv env;
    DatabaseService service(env.databasePath());
    service.ensureInspectionSchemas();
    service.ensureSchema(SchemaGuard::company);
    service.ensureSchema(SchemaGuard::companyInspectors);
    service.ensureSchema(SchemaGuard::measurementInstruments);
    service.ensureSchema(SchemaGuard::reportTemplates);
    service.ensureSchema(SchemaGuard::rapportConstateringen);
    compareWithFixture(schemaText(service.database()), "after_guards.txt");
}
