// ROVELIN_HOME=DIR exchange_tool write-zip ID OUT [EXTRA...]
// ROVELIN_HOME=DIR exchange_tool import-zip FILE
// ROVELIN_HOME=DIR exchange_tool export-xml ID
//
// Writes the package of one inspection; reads a picked ZIP (a package, or a ZIP holding an XML
// export) into a new inspection and prints its id; writes the XML export and prints its path. Errors go to
// stderr in Dutch with exit status 1; wrong use exits with 2.
#include "services/database/database_service.h"
#include "services/exchange/inspection_package_service.h"
#include "services/exchange/xml_export_service.h"
#include "services/exchange/xml_import_service.h"
#include "services/platform/home_lock.h"
#include "tool_output.h"
#include "utils/errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

int fail(const QString &message, int code = 1)
{
    std::fputs(message.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
    return code;
}

int usage()
{
    return fail(
        QStringLiteral(
            "gebruik: exchange_tool write-zip ID UIT [EXTRA...] | import-zip BESTAND | export-xml ID"),
        2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    keepLogLinesOffStandardError();
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    DatabaseService &db = DatabaseService::instance();
    try {
        // While the app has the home open its imports are running, not cut off.
        HomeLock::runCleanUp([&db] { InspectionPackageService::recoverInterruptedImports(db); });
        InspectionPackageService service(db);
        if (args.at(0) == QLatin1String("write-zip") && args.size() >= 3) {
            bool ok = false;
            const qint64 id = args.at(1).toLongLong(&ok);
            if (!ok)
                return usage();
            // One line per file left out of the package.
            for (const QString &line : service.writeZip(args.at(2), id, args.mid(3)))
                std::printf("%s\n", line.toUtf8().constData());
            return 0;
        }
        if (args.at(0) == QLatin1String("import-zip") && args.size() == 2) {
            const qint64 id = XmlImportService(db).importFromZipFile(args.at(1));
            std::printf("%lld\n", static_cast<long long>(id));
            return 0;
        }
        if (args.at(0) == QLatin1String("export-xml") && args.size() == 2) {
            bool ok = false;
            const qint64 id = args.at(1).toLongLong(&ok);
            if (!ok)
                return usage();
            std::printf("%s\n", XmlExportService(db.stores()).exportInspection(id).toUtf8().constData());
            return 0;
        }
    } catch (const std::exception &e) {
        return fail(errorText(e));
    }
    return usage();
}
