// libFuzzer target: any text read as an XML export ends in a new inspection or an AppException,
// inside a scratch database of the run's own temporary folder.
#include "fuzz_support.h"
#include "services/database/database_service.h"
#include "services/exchange/xml_import_service.h"
#include "services/platform/app_paths.h"
#include "services/sql/sql_database.h"

#include <QTemporaryDir>

namespace {

DatabaseService &scratchDatabase()
{
    static QTemporaryDir dir;
    static DatabaseService *service = [] {
        AppPaths::setRoot(dir.path());
        auto *s = new DatabaseService(AppPaths::databasePath());
        s->ensureInspectionSchemas();
        return s;
    }();
    return *service;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (qint64(size) > XmlImportService::maxXmlBytes)
        return 0;
    DatabaseService &database = scratchDatabase();
    const QString text = fuzz::text(data, size);
    fuzz::refusesOnlyWithAppException([&] {
        const qint64 id = XmlImportService(database)._importXml(text);
        // Keep the scratch database small: an accepted document is removed again.
        database.database().execute(QStringLiteral("DELETE FROM inspections WHERE id = ?"), {id});
    });
    return 0;
}
