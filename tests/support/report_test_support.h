#pragma once

// A report test: its own folder and database, the full report generated for an inspection,
// and the words of the result read back with poppler.

#include "models/inspection.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/report/pdf_export_service.h"
#include "support/pdf_probe.h"
#include "support/test_database.h"
#include "support/test_env.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfDocument>
#include <QStringList>

class ReportTest : public ::testing::Test
{
protected:
    ReportTest() : db(AppPaths::databasePath()) {}

    // The report of the inspection; a copy stays in $ROVELIN_KEEP_PDF when that is set.
    QString generate(qint64 id)
    {
        PdfExportService service(&db.service());
        const QString path = service.generatePdf(id);
        const QString dir = qEnvironmentVariable("ROVELIN_KEEP_PDF");
        if (!dir.isEmpty()) {
            const QString name =
                QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                QStringLiteral(".pdf");
            QFile::remove(dir + QLatin1Char('/') + name);
            QFile::copy(path, dir + QLatin1Char('/') + name);
        }
        return path;
    }

    // The words of a page (0: all pages) joined by single spaces.
    static QString words(const QString &pdf, int page = 0)
    {
        QStringList out;
        for (const auto &w : pdfprobe::words(pdf))
            if (page == 0 || w.page == page)
                out << w.text;
        return out.join(QLatin1Char(' '));
    }

    // The lines of a page as pdftotext -layout gives them, each with its runs of spaces
    // reduced to one.
    static QStringList lines(const QString &pdf, int page)
    {
        QStringList out;
        for (QString line : pdfprobe::text(pdf, page).split(QLatin1Char('\n'))) {
            line = line.simplified();
            if (!line.isEmpty())
                out << line;
        }
        return out;
    }

    // A page rendered at `scale` pixels per point on white.
    static QImage render(const QString &pdf, int page, double scale = 2)
    {
        QPdfDocument document;
        if (document.load(pdf) != QPdfDocument::Error::None)
            return {};
        const QSizeF points = document.pagePointSize(page - 1);
        const QImage rendered =
            document.render(page - 1, QSize(qRound(points.width() * scale), qRound(points.height() * scale)));
        QImage out(rendered.size(), QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter painter(&out);
        painter.drawImage(0, 0, rendered);
        return out;
    }

    QString status(qint64 id) { return db.stores().inspections().getInspection(id)->status(); }

    TestEnv env;
    TestDatabase db;
};
