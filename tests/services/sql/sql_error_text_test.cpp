// The Dutch texts of SQLite's failures: each names its cause and the file or folder, and none
// passes SQLite's English on.
#include "services/sql/database_busy.h"
#include "services/sql/sql_database.h"
#include "services/sql/sql_error_text.h"
#include "support/library_english.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "utils/errors.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>

namespace {

// SQLite's own words that must not reach the user.
bool hasSqliteEnglish(const QString &message)
{
    // Compiled once, at the first call. The word boundaries keep longer words out of it: "locked"
    // is found in "database is locked", but "open" is not found in the Dutch "geopend".
    static const QRegularExpression english(
        QStringLiteral("\\b(disk|full|readonly|attempt|write|constraint|malformed|unable|open|file is|"
                       "not a database|locked|i/o)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return english.match(message).hasMatch() || hasLibraryEnglish(message);
}

struct Case
{
    // Either a primary result code, as SQLITE_FULL, or an extended one, as SQLITE_IOERR_WRITE.
    int code;
    // An errno value, or 0 where the system gave no cause.
    int systemError;
    // What SQLite itself would say. For some constraints it also carries the names after the
    // colon, which the Dutch text repeats between brackets.
    const char *english;
    const char *expected; // %1 the folder, %2 the file
};

TEST(SqlErrorTextTest, EveryFileFailureIsSaidInDutchNamingItsCause)
{
    // hasSqliteEnglish scans the whole message, path included, so no part of this path may be one
    // of the words it looks for.
    const QString path = QStringLiteral("/data/rovelin/databases/inspections.db");
    const QString folder = QStringLiteral("/data/rovelin/databases");
    // The code alone does not settle the text. SQLITE_CANTOPEN blames a read-only folder with
    // EACCES, a full disk with ENOSPC and a missing folder with 0, while ENOSPC gives the same
    // full-disk sentence under SQLITE_IOERR_WRITE and SQLITE_CANTOPEN.
    const Case cases[] = {
        {SQLITE_FULL, 0, "database or disk is full", "de schijf is vol: er is geen ruimte meer in %1"},
        {SQLITE_FULL, EDQUOT, "database or disk is full",
         "de schijf is vol: de toegestane schijfruimte in %1 is op"},
        {SQLITE_IOERR_WRITE, ENOSPC, "disk I/O error", "de schijf is vol: er is geen ruimte meer in %1"},
        {SQLITE_IOERR_FSYNC, ENOSPC, "disk I/O error", "de schijf is vol: er is geen ruimte meer in %1"},
        {SQLITE_IOERR_WRITE, EROFS, "disk I/O error",
         "de database %2 kan niet worden beschreven: de schijf is alleen-lezen"},
        {SQLITE_IOERR_READ, EIO, "disk I/O error", "lees- of schrijffout van de schijf bij de database %2"},
        {SQLITE_READONLY, 0, "attempt to write a readonly database",
         "de database is alleen-lezen: het bestand %2 of de map %1 kan niet worden beschreven"},
        {SQLITE_READONLY_DIRECTORY, 0, "attempt to write a readonly database",
         "de map %1 kan niet worden beschreven"},
        {SQLITE_READONLY_DBMOVED, 0, "attempt to write a readonly database", "is verplaatst of verwijderd"},
        {SQLITE_CORRUPT, 0, "database disk image is malformed", "de database %2 is beschadigd"},
        {SQLITE_NOTADB, 0, "file is not a database", "het bestand %2 is geen database"},
        {SQLITE_CANTOPEN, EACCES, "unable to open database file",
         "de map %1 is alleen-lezen of niet toegankelijk"},
        {SQLITE_CANTOPEN, EROFS, "unable to open database file",
         "de map %1 is alleen-lezen of niet toegankelijk"},
        {SQLITE_CANTOPEN, ENOSPC, "unable to open database file",
         "de schijf is vol: er is geen ruimte meer in %1"},
        {SQLITE_CANTOPEN, 0, "unable to open database file",
         "de map %1 bestaat niet of is niet toegankelijk"},
        {SQLITE_PERM, 0, "access permission denied", "geen toegang tot de database %2"},
        {SQLITE_CONSTRAINT_UNIQUE, 0, "UNIQUE constraint failed: standards.category, standards.value",
         "deze waarde bestaat al (standards.category, standards.value)"},
        {SQLITE_CONSTRAINT_NOTNULL, 0, "NOT NULL constraint failed: defects.inspection_id",
         "een verplicht veld is leeg (defects.inspection_id)"},
        {SQLITE_CONSTRAINT_FOREIGNKEY, 0, "FOREIGN KEY constraint failed",
         "verwijzen naar een record dat niet bestaat"},
        {SQLITE_CONSTRAINT_CHECK, 0, "CHECK constraint failed: status",
         "een waarde is niet toegestaan (status)"},
        {SQLITE_CONSTRAINT, 0, "constraint failed", "voldoen niet aan een regel van de database"},
    };
    for (const Case &c : cases) {
        const QString message = sqliteErrorText(c.code, c.systemError, path, QString::fromUtf8(c.english));
        SCOPED_TRACE(c.english);
        SCOPED_TRACE(c.code);
        // Replaced by marker and not with arg(), which fills the lowest marker present: in "de
        // database %2 is beschadigd" a first arg(folder) would land on %2 and put the folder where
        // the file belongs.
        const QString expected = QString::fromUtf8(c.expected)
                                     .replace(QLatin1String("%1"), folder)
                                     .replace(QLatin1String("%2"), path);
        EXPECT_TRUE(message.contains(expected)) << message.toStdString();
        EXPECT_FALSE(hasSqliteEnglish(message)) << message.toStdString();
        // Constraint codes count as file failures here as well; the plain SQLITE_ERROR of the next
        // test does not.
        EXPECT_TRUE(isSqliteFileFailure(c.code));
    }
}

TEST(SqlErrorTextTest, StatementFaultsKeepTheNamesSqliteGives)
{
    // A fault of a statement names a table or a column; code that mends it (a guard that adds a
    // missing column) reads those words.
    EXPECT_EQ(sqliteErrorText(SQLITE_ERROR, 0, QStringLiteral("/x/a.db"),
                              QStringLiteral("table solar_inverters has no column named x")),
              QStringLiteral("table solar_inverters has no column named x"));
    EXPECT_FALSE(isSqliteFileFailure(SQLITE_ERROR));
}

// Real failures of the engine come back in Dutch with the file's folder.
TEST(SqlErrorTextTest, RealFailuresOfTheEngineAreSaidInDutch)
{
    TestEnv env;
    const QString path = env.filePath(QStringLiteral("db/t.db"));
    auto db = SqlDatabase::openPlain(path);
    db->execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT UNIQUE, n TEXT NOT NULL)"));
    db->insert(QStringLiteral("t"),
               {{QStringLiteral("v"), QStringLiteral("a")}, {QStringLiteral("n"), QStringLiteral("x")}});

    // Gives the message of the DatabaseException that the action throws. Without one it returns a
    // marker that no expected text equals, so the comparison fails and shows what happened; an
    // exception of another type ends the test.
    const auto failure = [&](const std::function<void()> &action) {
        try {
            action();
        } catch (const DatabaseException &e) {
            return e.message();
        }
        return QStringLiteral("(geen fout)");
    };
    // The value "a" is taken by the row above and n is filled, so UNIQUE is the one rule broken.
    const QString unique = failure([&] {
        db->insert(QStringLiteral("t"),
                   {{QStringLiteral("v"), QStringLiteral("a")}, {QStringLiteral("n"), QStringLiteral("y")}});
    });
    EXPECT_EQ(unique, QStringLiteral("de gegevens zijn niet opgeslagen: deze waarde bestaat al (t.v)"));
    const QString notNull = failure([&] {
        db->insert(QStringLiteral("t"), {{QStringLiteral("v"), QStringLiteral("b")}});
    });
    EXPECT_EQ(notNull, QStringLiteral("de gegevens zijn niet opgeslagen: een verplicht veld is leeg (t.n)"));

    // The file may not grow: SQLite says "database or disk is full".
    const qint64 pages = db->scalarInt(QStringLiteral("PRAGMA page_count"));
    db->scalarInt(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    const QString full = failure([&] {
        // 200000 bytes are more than three of SQLite's largest pages (3 x 65536 = 196608), so what
        // is free in the few existing pages cannot hold them, whatever the page size.
        db->insert(QStringLiteral("t"), {{QStringLiteral("v"), QString(200000, QLatin1Char('z'))},
                                         {QStringLiteral("n"), QStringLiteral("x")}});
    });
    EXPECT_EQ(full, QStringLiteral("de schijf is vol: er is geen ruimte meer in ") +
                        QDir::toNativeSeparators(env.filePath(QStringLiteral("db"))));
    EXPECT_EQ(db->scalarInt(QStringLiteral("SELECT COUNT(*) FROM t")), 1);
    db.reset();

    // Not a database at all.
    const QString garbage = env.filePath(QStringLiteral("db/kapot.db"));
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A SQLite file begins with a fixed header text, which a run of 'k' is not. The block
        // closes the file, so the bytes are written out before the database opens it.
        file.write(QByteArray(8192, 'k'));
    }
    // SQLite reads the header with the first statement and not when the handle is made, so the
    // fault shows while open() reads the stored version.
    const QString notADatabase = failure([&] { SqlDatabase::open(garbage, 1, {}); });
    EXPECT_TRUE(notADatabase.contains(QStringLiteral("is geen database"))) << notADatabase.toStdString();
    EXPECT_FALSE(hasSqliteEnglish(notADatabase)) << notADatabase.toStdString();
}

// A table changed while a read of it still runs on the same connection: SQLite says "locked",
// but no other program holds the file, and the user is not sent to look for one.
TEST(SqlErrorTextTest, AConflictInsideTheOneConnectionIsNotAnotherProgram)
{
    TestEnv env;
    auto db = SqlDatabase::openPlain(env.filePath(QStringLiteral("t.db")));
    db->execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY)"));
    db->execute(QStringLiteral("CREATE TABLE u (id INTEGER PRIMARY KEY)"));
    // The callback below runs for a row, so without this one the DROP would not be tried at all.
    db->insert(QStringLiteral("t"), {});
    bool busy = false;
    QString message;
    try {
        // The DROP runs inside the row callback, while the SELECT on t is still being stepped, so
        // SQLite refuses it with SQLITE_LOCKED. The exception then leaves through rawQueryEach.
        db->rawQueryEach(QStringLiteral("SELECT * FROM t"), {},
                         [&](const RowMap &) { db->execute(QStringLiteral("DROP TABLE t")); });
    } catch (const DatabaseBusyException &) {
        busy = true;
    } catch (const DatabaseException &e) {
        message = e.message();
    }
    EXPECT_FALSE(busy);
    EXPECT_EQ(message,
              QStringLiteral("de database kan dit nu niet uitvoeren: een andere bewerking van Rovelin leest "
                             "nog uit dezelfde tabel"));
    // The refused DROP took no effect, and the connection can be queried again after the
    // broken-off read.
    EXPECT_TRUE(db->tableExists(QStringLiteral("t")));
}

} // namespace
