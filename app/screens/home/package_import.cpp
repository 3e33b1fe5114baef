/*
 * Takes one import from the file choice to the opened inspection; a cancel or a failure ends it
 * with a message on the home page.
 */
#include "screens/home/package_import.h"

#include "screens/home/home_page.h"
#include "services/exchange/xml_import_service.h"
#include "services/platform/platform.h"
#include "utils/errors.h"
#include "widgets/progress_indicator.h"
#include "widgets/snack_bar.h"

#include <QPointer>

void PackageImport::importZip(HomePage *home)
{
    // The file dialog and the progress indicator can process events while they are open, and the
    // page may be destroyed meanwhile. The pointer then turns null, so it is checked before the
    // page is used again.
    QPointer<HomePage> guard(home);
    const std::optional<QString> chosen = Platform::fileDialogs().openFile(
        QStringLiteral("ZIP importeren"), {{QStringLiteral("ZIP"), {"zip"}}});
    if (!chosen || !guard)
        return;
    DatabaseService *database = &home->database();
    const QString path = *chosen;
    qint64 id = 0;
    // A cancel has its own handler, so it shows as a plain message and not as a failed import.
    try {
        id = ProgressIndicator::runCancellable(home, [database, path](WorkProgress &progress) {
            return XmlImportService(*database, &progress).importFromZipFile(path);
        });
    } catch (const CancelledException &) {
        // Nothing was imported.
        if (guard)
            SnackBar::show(home, QStringLiteral("Importeren geannuleerd"));
        return;
    } catch (const std::exception &e) {
        if (guard)
            SnackBar::showError(home, QStringLiteral("Importeren mislukt: ") + errorText(e));
        return;
    }
    if (guard)
        home->openInspection(id);
}
