// libFuzzer target: any bytes read as an XML export end in a new inspection or an AppException,
// inside a scratch database of the run's own temporary folder.
// Seeds: documents of the XML export (exchange_tool export-xml) and tests/fixtures/xml/*.xml
#include "services/app_paths.h"
#include "services/database_service.h"
#include "services/xml_import_service.h"
#include "utils/errors.h"

#include <QStringDecoder>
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
    if (qint64(size) > XmlImportService::maxXmlBytes)
        return 0;
    DatabaseService &database = scratchDatabase();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (decoder.hasError())
        return 0;
    try {
        const qint64 id = XmlImportService(database)._importXml(text);
        // Keep the scratch database small: an accepted document is removed again.
        database.database().execute(QStringLiteral("DELETE FROM inspections WHERE id = ?"), {id});
    } catch (const AppException &) {
    }
    return 0;
}
