// A stored JSON text nested deeper than the readers allow: every read that meets it names the
// table, the record and the column, and the package writer refuses what its own import would.
#include "models/brandmeld_installatie.h"
#include "models/checklist.h"
#include "models/digitale_schets.h"
#include "services/database/brandmeld_store.h"
#include "services/database/database_service.h"
#include "services/database/drawings_store.h"
#include "services/database/duplication_store.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/exchange/inspection_package_service.h"
#include "services/photos/photo_service.h"
#include "services/sql/sql_database.h"
#include "support/test_env.h"
#include "utils/errors.h"
#include "utils/json.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The number of opening brackets is the depth: nested(3) gives [[[]]], with the innermost array
// empty.
QString nested(int levels)
{
    return QString(levels, QLatin1Char('[')) + QString(levels, QLatin1Char(']'));
}

// Reaches the same depth as nested() for the same number, because one level is taken off for the
// object: nestedObject(3) gives {"a":[[]]}.
QString nestedObject(int levels)
{
    // {"a":[[...]]}: the object is the first level.
    return QStringLiteral("{\"a\":") + nested(levels - 1) + QLatin1Char('}');
}

// Turns the outcome of an action into text that can be compared as a whole: the what() of the
// exception, or a fixed marker when the action returns normally. Only exceptions derived from
// std::exception are caught; another type passes on to the caller.
QString failureOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("(geen fout)");
}

class StoredJsonDepthTest : public ::testing::Test
{
protected:
    // Gives each test a database with exactly one inspection. The schemas are ensured first, since
    // createInspection has to find its table.
    void SetUp() override
    {
        service.ensureInspectionSchemas();
        PhotoService::instance();
        inspection = service.stores().inspections().createInspection();
    }
    // Reaches the tables directly, past the stores, so that a test can plant a text without going
    // through a store's own write.
    SqlDatabase &db() { return service.database(); }

    // Must stay above service, which is built from its path. Members are constructed in order of
    // declaration and destroyed in reverse, so env also outlives the service.
    TestEnv env;
    DatabaseService service{env.databasePath()};
    // Holds 0 until SetUp has run; the lambdas in the tests read it when they are called.
    qint64 inspection = 0;
};

TEST_F(StoredJsonDepthTest, EveryReadNamesTheTableTheRecordAndTheColumn)
{
    struct Case
    {
        const char *table;
        const char *column;
        QString text;
        std::function<void()> read;
    };
    // Each text goes exactly one level past the bound. With the 128 of the message that means 129
    // arrays for the checklist, and an object around 128 arrays for the other two.
    const Case cases[] = {
        {"checklists", "items_json", nested(kJsonMaxDepth + 1),
         [&] { service.stores().findingsChecklists().getChecklists(inspection); }},
        {"digitale_schetsen", "data_json", nestedObject(kJsonMaxDepth + 1),
         [&] { service.stores().drawings().getDigitaleSchets(inspection); }},
        {"brandmeld_installaties", "data_json", nestedObject(kJsonMaxDepth + 1),
         [&] { service.stores().brandmeld().getBrandmeldInstallaties(inspection); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        // The id is kept because the message has to name this very record.
        const qint64 id =
            db().insert(QString::fromUtf8(c.table), {{QStringLiteral("inspection_id"), inspection},
                                                     {QString::fromUtf8(c.column), c.text}});
        // Each arg call fills the lowest placeholder that is left, so the calls must follow the
        // order table, record, column.
        const QString expected =
            QStringLiteral("Ongeldige JSON: meer dan 128 niveaus genest (tabel %1, record %2, kolom %3)")
                .arg(QString::fromUtf8(c.table))
                .arg(id)
                .arg(QString::fromUtf8(c.column));
        EXPECT_EQ(failureOf(c.read), expected);
        // Takes the planted row away again, so that a later case can only fail on its own text.
        db().remove(QString::fromUtf8(c.table), QStringLiteral("id = ?"), {id});
    }
}

// The duplication reads the sketch to point its blocks at the copied switchboards.
TEST_F(StoredJsonDepthTest, TheDuplicationNamesTheSketchItCannotRead)
{
    const qint64 id = db().insert(QStringLiteral("digitale_schetsen"),
                                  {{QStringLiteral("inspection_id"), inspection},
                                   {QStringLiteral("data_json"), nestedObject(kJsonMaxDepth + 1)}});
    EXPECT_EQ(failureOf([&] { service.stores().duplication().duplicateInspection(inspection, QString()); }),
              QStringLiteral(
                  "Ongeldige JSON: meer dan 128 niveaus genest (tabel digitale_schetsen, record %1, kolom "
                  "data_json)")
                  .arg(id));
    // The single row is the inspection from SetUp: a duplication that fails leaves no half-made
    // copy behind.
    EXPECT_EQ(db().scalarInt(QStringLiteral("SELECT COUNT(*) FROM inspections")), 1);
}

TEST_F(StoredJsonDepthTest, AtTheBoundTheRecordIsRead)
{
    // The shallow case: an empty array is one level deep, and its row comes back as one checklist.
    db().insert(QStringLiteral("checklists"), {{QStringLiteral("inspection_id"), inspection},
                                               {QStringLiteral("items_json"), QStringLiteral("[]")}});
    EXPECT_EQ(service.stores().findingsChecklists().getChecklists(inspection).size(), 1u);
    // The package writer lets a deep text at the bound through; the readers refuse only past it.
    db().insert(QStringLiteral("bijlagen"), {{QStringLiteral("inspection_id"), inspection},
                                             {QStringLiteral("naam"), nested(kJsonMaxDepth)}});
    const QString zip = env.filePath(QStringLiteral("ok.zip"));
    // The marker shows that writeZip returned without an exception; the check on the file shows
    // that a package was written as well.
    EXPECT_EQ(failureOf([&] { InspectionPackageService(service).writeZip(zip, inspection); }),
              QStringLiteral("(geen fout)"));
    EXPECT_TRUE(QFileInfo(zip).isFile());
}

TEST_F(StoredJsonDepthTest, ThePackageWriterRefusesWhatItsImportWouldRefuse)
{
    const qint64 id = db().insert(QStringLiteral("digitale_schetsen"),
                                  {{QStringLiteral("inspection_id"), inspection},
                                   {QStringLiteral("data_json"), nestedObject(kJsonMaxDepth + 1)}});
    const QString zip = env.filePath(QStringLiteral("p.zip"));
    const QString message = failureOf([&] { InspectionPackageService(service).writeZip(zip, inspection); });
    // Searches for the part that names the record instead of comparing the whole text, which
    // leaves room for other words around it.
    EXPECT_TRUE(message.contains(QStringLiteral("Ongeldige JSON: meer dan 128 niveaus genest (tabel "
                                                "digitale_schetsen, record %1, kolom data_json)")
                                     .arg(id)))
        << message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(zip));
    // The pattern also matches a name such as p.zip.tmp, so a refused export may leave neither the
    // package nor a partial file that starts with its name.
    EXPECT_TRUE(QDir(env.path()).entryList({QStringLiteral("p.zip*")}, QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
