// ROVELIN_HOME=DIR FM_PASSWORD=P records_import [--base64] --server URL --database NAME --user U
//     INSPECTION_ID REPORT_ID
//
// Imports one report of the records system into an inspection as the import page does: logs in,
// finds the report by its ID_rapport, gathers it (photos through the container interface, or
// the Base64 fields with --base64) and writes it into the inspection. Prints the snapshot text
// on stdout, or the Dutch error on stderr with exit status 1. The server is https://host[:port];
// plain http only to 127.0.0.1 (the test double). The password comes from FM_PASSWORD only.
#include "models/inspection.h"
#include "services/database/database_service.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/exchange/file_maker_import_result.h"
#include "services/exchange/file_maker_import_service.h"
#include "services/exchange/file_maker_service.h"
#include "services/exchange/http_client.h"
#include "services/platform/platform.h"
#include "tool_output.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

// Writes the message as UTF-8 with a newline and hands back the code, so main can report and leave
// in one return statement. Code 1 stands for a run that failed, 2 for arguments that cannot be
// used.
int fail(const QString &message, int code = 1)
{
    std::fputs(message.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
    return code;
}

// A FileMakerException already carries a message fit to show, such as a refused login in the
// server's own words, and passes through unchanged. Other exceptions get the Dutch prefix for a
// connection error.
QString connectionError(const std::exception &e)
{
    if (const auto *fm = dynamic_cast<const FileMakerException *>(&e))
        return fm->message();
    return QStringLiteral("Verbindingsfout: ") + errorText(e);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    keepLogLinesOffStandardError();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Imports one report of the records system into an inspection."));
    parser.addHelpOption();
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("Records system address."),
                                    QStringLiteral("URL"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Database name."),
                                      QStringLiteral("NAME"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("User name."), QStringLiteral("U"));
    const QCommandLineOption base64(QStringLiteral("base64"),
                                    QStringLiteral("Photos from the Base64 text fields."));
    parser.addOptions({server, database, user, base64});
    parser.addPositionalArgument(QStringLiteral("INSPECTION_ID"), QStringLiteral("The inspection to fill."));
    parser.addPositionalArgument(QStringLiteral("REPORT_ID"), QStringLiteral("ID_rapport of the report."));
    // Handles --help and unknown options itself by ending the program, so the code below sees
    // known options only.
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    bool ok = false;
    // With no arguments value(0) is an empty string, which leaves ok false; the check on the next
    // line then covers a missing id as well as one that is not a number.
    const qint64 inspectionId = args.value(0).toLongLong(&ok);
    if (args.size() != 2 || !ok || !parser.isSet(server) || !parser.isSet(database) || !parser.isSet(user))
        return fail(QStringLiteral("gebruik: records_import --server URL --database NAME --user U "
                                   "INSPECTION_ID REPORT_ID"),
                    2);
    const QUrl url(parser.value(server));
    if (!HttpAddresses::isAllowedBaseUrl(url) || !url.path().isEmpty())
        return fail(QStringLiteral("ongeldig serveradres: alleen https, of http naar 127.0.0.1"), 2);
    const QString host =
        url.port() > 0 ? QStringLiteral("%1:%2").arg(url.host()).arg(url.port()) : url.host();
    // The scheme is passed separately because the host text above no longer holds it.
    const auto transport = url.scheme() == QLatin1String("http") ? FileMakerService::Transport::LoopbackHttp
                                                                 : FileMakerService::Transport::Https;
    const QString password = qEnvironmentVariable("FM_PASSWORD");
    const QString reportId = args.at(1);

    DatabaseService &db = DatabaseService::instance();
    try {
        // Looked up before the server is contacted, so a mistyped inspection id ends the run
        // without a login.
        if (!db.stores().inspections().getInspection(inspectionId))
            return fail(QStringLiteral("Inspectie %1 bestaat niet.").arg(inspectionId));
    } catch (const std::exception &e) {
        return fail(errorText(e));
    }

    FileMakerService service(host, parser.value(database), {}, transport);
    FileMakerImportResult result;
    try {
        const QString token = service.authenticate(parser.value(user), password);
        // The search has one criterion, and the first record found is the one imported.
        const auto reports = service.findRecords(token, QStringLiteral("moduleRapport"),
                                                 {{QStringLiteral("ID_rapport"), reportId}});
        if (reports.isEmpty())
            return fail(QStringLiteral("Geen rapport gevonden met ID_rapport \"%1\".").arg(reportId));
        result = service.fetchImportData(token, reports.first(), !parser.isSet(base64));
    } catch (const std::exception &e) {
        return fail(connectionError(e));
    }
    try {
        // The inspection is filled only after the whole report has been gathered, so a refused
        // login or a broken download ends the program before this step. The snapshot is printed
        // after the write has succeeded; a failed one leaves standard output empty.
        const QString snapshot = FileMakerImportService(db, Platform::documentsDirectory().path())
                                     ._applyImport(inspectionId, result);
        std::fputs(snapshot.toUtf8().constData(), stdout);
        std::fputc('\n', stdout);
    } catch (const std::exception &e) {
        return fail(QStringLiteral("Fout bij opslaan van de import: ") + errorText(e));
    }
    return 0;
}
