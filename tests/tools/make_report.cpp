// Makes the full report of one inspection without the user interface.
//
//     ROVELIN_HOME=DIR make_report ID [--no-mark]
//
// Works on the database, documents and exports below ROVELIN_HOME. Prints the written
// file's path on stdout and exits 0, or prints the error on stderr and exits 1. With
// --no-mark the inspection's status is left as it is.
#include "services/database_service.h"
#include "services/pdf_export_service.h"
#include "utils/errors.h"

#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool noMark = args.removeAll(QStringLiteral("--no-mark")) > 0;
    bool ok = false;
    const qint64 id = args.size() == 1 ? args.front().toLongLong(&ok) : 0;
    if (!ok) {
        std::fputs("Gebruik: make_report ID [--no-mark]\n", stderr);
        return 1;
    }
    try {
        PdfExportService service(&DatabaseService::instance());
        const QString path = service.generatePdf(id, !noMark);
        std::fprintf(stdout, "%s\n", path.toUtf8().constData());
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", errorText(e).toUtf8().constData());
        return 1;
    }
}
