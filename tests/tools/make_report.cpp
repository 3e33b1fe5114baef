// Makes a report of one inspection without the user interface.
//
//     ROVELIN_HOME=DIR make_report ID [--no-mark]
//     ROVELIN_HOME=DIR make_report ID --constatering | --constatering-intern | --herstel | --schakelv
//     ROVELIN_HOME=DIR make_report ID --noodverlichting | --noodverlichting-intern
//     ROVELIN_HOME=DIR make_report ID --brandmeld [INSTALLATIE_ID]
//
// Works on the database, documents and exports below ROVELIN_HOME. Prints the written
// file's path on stdout and exits 0, or prints the error on stderr and exits 1. Without a
// report option it makes the full report; with --no-mark its inspection's status is left as
// it is. --constatering makes the customer's defects report, --constatering-intern the
// internal one, --herstel the repair report (each sets the status as the app does).
// --noodverlichting and --noodverlichting-intern make the external and the internal
// emergency-lighting report (both set the status "exported").
// --brandmeld makes the fire-alarm maintenance report of all the inspection's installations,
// or of the one named; it leaves the status alone.
#include "services/database/database_service.h"
#include "services/report/brandmeld_pdf_export_service.h"
#include "services/report/pdf_export_service.h"
#include "tool_output.h"
#include "utils/errors.h"

#include <QGuiApplication>
#include <QStringList>
#include <optional>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    keepLogLinesOffStandardError();
    QStringList args = app.arguments().mid(1);
    const qsizetype brandmeld = args.indexOf(QStringLiteral("--brandmeld"));
    if (brandmeld >= 0) {
        args.removeAt(brandmeld);
        bool okId = false, okInstallatie = true;
        const qint64 id = !args.isEmpty() ? args.at(0).toLongLong(&okId) : 0;
        std::optional<qint64> installatie;
        if (args.size() == 2)
            installatie = args.at(1).toLongLong(&okInstallatie);
        if (!okId || !okInstallatie || args.size() > 2) {
            std::fputs("Gebruik: make_report ID --brandmeld [INSTALLATIE_ID]\n", stderr);
            return 1;
        }
        try {
            BrandmeldPdfExportService service(&DatabaseService::instance());
            const QString path = service.generatePdf(id, installatie);
            std::fprintf(stdout, "%s\n", path.toUtf8().constData());
            return 0;
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", errorText(e).toUtf8().constData());
            return 1;
        }
    }
    const bool noMark = args.removeAll(QStringLiteral("--no-mark")) > 0;
    QStringList soorten;
    for (const QString &soort :
         {QStringLiteral("--constatering"), QStringLiteral("--constatering-intern"),
          QStringLiteral("--herstel"), QStringLiteral("--schakelv"), QStringLiteral("--noodverlichting"),
          QStringLiteral("--noodverlichting-intern")})
        if (args.removeAll(soort) > 0)
            soorten << soort;
    bool ok = false;
    const qint64 id = args.size() == 1 ? args.front().toLongLong(&ok) : 0;
    if (!ok || soorten.size() > 1 || (noMark && !soorten.isEmpty())) {
        std::fputs(
            "Gebruik: make_report ID [--no-mark | --constatering | --constatering-intern | --herstel | "
            "--schakelv | --noodverlichting | --noodverlichting-intern | --brandmeld [INSTALLATIE_ID]]\n",
            stderr);
        return 1;
    }
    try {
        PdfExportService service(&DatabaseService::instance());
        const QString soort = soorten.value(0);
        QString path;
        if (soort == QLatin1String("--constatering"))
            path = service.generateConstateringPdf(id);
        else if (soort == QLatin1String("--constatering-intern"))
            path = service.generateConstateringInternPdf(id);
        else if (soort == QLatin1String("--herstel"))
            path = service.generateHerstelPdf(id);
        else if (soort == QLatin1String("--schakelv"))
            path = service.generateSwitchboardsConstateringPdf(id);
        else if (soort == QLatin1String("--noodverlichting"))
            path = service.generateNoodverlichtingPdf(id);
        else if (soort == QLatin1String("--noodverlichting-intern"))
            path = service.generateNoodverlichtingInternPdf(id);
        else
            path = service.generatePdf(id, !noMark);
        std::fprintf(stdout, "%s\n", path.toUtf8().constData());
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", errorText(e).toUtf8().constData());
        return 1;
    }
}
