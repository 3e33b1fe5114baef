// The exports, the share dialog and editing at the same time, the way a user shares a workbook and
// goes on typing while the files are written: every statement goes through the one connection,
// nothing is reported as held by another program, and once all is done no lock is left on the
// file (another connection can take it for writing at once).
#include "models/defect.h"
#include "screens/platform/share_stand_in_dialog.h"
#include "services/database/defects_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/exchange/inspection_package_service.h"
#include "services/exchange/xml_export_service.h"
#include "services/photos/photo_service.h"
#include "services/report/pdf_opmaak_export_service.h"
#include "services/sql/database_busy.h"
#include "services/sql/sql_database.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "utils/errors.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

TEST(OneConnectionStressTest, ExportsTheShareDialogAndEditingTogether)
{
    TestEnv env;
    TestDatabase service(env.databasePath());
    PhotoService::instance();
    const qint64 inspection = service.stores().inspections().createInspection();
    const qint64 defectId =
        service.stores().defects().insertDefect(Defect(inspection, {.description = QStringLiteral("0")}));
    const QString exports = env.filePath(QStringLiteral("uit"));
    QDir().mkpath(exports);

    std::atomic<bool> stop = false;
    std::mutex failuresMutex;
    QStringList failures;
    const auto note = [&](const char *what, const std::exception &e) {
        std::lock_guard lock(failuresMutex);
        failures << QStringLiteral("%1: %2").arg(QLatin1String(what), errorText(e));
    };
    std::vector<std::thread> workers;
    workers.emplace_back([&] {
        for (int round = 0; !stop; ++round) {
            try {
                PdfOpmaakExportService(service).generateExcel();
            } catch (const std::exception &e) {
                note("layout workbook", e);
            }
        }
    });
    workers.emplace_back([&] {
        for (int round = 0; !stop; ++round) {
            try {
                InspectionPackageService(service).writeZip(
                    QDir(exports).filePath(QStringLiteral("p%1.zip").arg(round % 3)), inspection);
                XmlExportService(service).exportInspection(inspection);
            } catch (const std::exception &e) {
                note("package and XML", e);
            }
        }
    });

    // Typing on the UI thread while the share dialog stands (its own event loop), then the dialog
    // goes and the next one comes, a few times over.
    int edits = 0;
    QTimer typing;
    QObject::connect(&typing, &QTimer::timeout, [&] {
        try {
            const Defect defect = *service.stores().defects().getDefect(defectId);
            service.stores().defects().updateDefect(
                defect.copyWith({.description = QString::number(++edits)}));
        } catch (const std::exception &e) {
            note("typing", e);
        }
    });
    typing.start(5);
    for (int shown = 0; shown < 6; ++shown) {
        QTimer::singleShot(300, [] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->accept();
        });
        StandInShareSheet().share({.files = {env.filePath(QStringLiteral("uit/p0.zip"))}});
    }
    typing.stop();
    stop = true;
    for (std::thread &worker : workers)
        worker.join();

    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(edits, 20);
    EXPECT_EQ(service.stores().defects().getDefect(defectId)->description(), QString::number(edits));
    // Nothing of this connection holds the file now: another one can write at once.
    auto other = SqlDatabase::openPlain(env.databasePath());
    EXPECT_NO_THROW(other->execute(QStringLiteral("BEGIN EXCLUSIVE")));
    EXPECT_NO_THROW(other->execute(QStringLiteral("COMMIT")));
    // And this connection goes on writing.
    EXPECT_NO_THROW(service.stores().inspections().createInspection());
}

} // namespace
