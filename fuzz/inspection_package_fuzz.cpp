// libFuzzer target: any bytes read as an inspection package end in a new inspection or an
// AppException, inside a scratch database of the run's own temporary folder.
// Seeds: packages written by the exchange tool (exchange_tool write-zip).
#include "services/app_paths.h"
#include "services/database_service.h"
#include "services/inspection_package_service.h"
#include "services/photo_service.h"
#include "services/zip_archive_reader.h"
#include "utils/errors.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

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
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        ZipArchiveReader archive(bytes);
        const qint64 id = InspectionPackageService(database).importFromArchive(archive);
        // Keep the scratch database small: an accepted package is removed again.
        database.database().execute(QStringLiteral("DELETE FROM inspections WHERE id = ?"), {id});
        QDir(PhotoService::instance().getPhotosDir(id)).removeRecursively();
    } catch (const AppException &) {
    }
    return 0;
}
