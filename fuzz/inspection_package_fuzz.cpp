// libFuzzer target: any bytes read as an inspection package end in a new inspection or an
// AppException, inside a scratch database of the run's own temporary folder.
#include "fuzz_support.h"
#include "services/platform/app_paths.h"
#include "services/database/database_service.h"
#include "services/exchange/inspection_package_service.h"
#include "services/photos/photo_service.h"
#include "services/readers/zip_archive_reader.h"

#include <QDir>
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
    DatabaseService &database = scratchDatabase();
    const QByteArray bytes = fuzz::bytes(data, size);
    fuzz::refusesOnlyWithAppException([&] {
        ZipArchiveReader archive(bytes);
        const qint64 id = InspectionPackageService(database).importFromArchive(archive);
        // Keep the scratch database small: an accepted package is removed again.
        database.database().execute(QStringLiteral("DELETE FROM inspections WHERE id = ?"), {id});
        QDir(PhotoService::instance().getPhotosDir(id)).removeRecursively();
    });
    return 0;
}
