/*
 * Lists the drawings of one inspection and turns the requests of the list into database and file
 * work. A load reads the rows into m_tekeningen and gives the base page a plain list built from
 * them; a request comes back as an id, which is looked up in that same vector. Adding copies the
 * file and inserts the row in the background, then reloads with the new id so that the drawing
 * opens at once. Renaming and deleting run directly after their dialogs and end with a reload, so
 * the list shows what the database holds.
 */
#include "screens/drawings/tekeningen_list_page.h"

#include "screens/drawings/documents_folder_copy.h"
#include "screens/drawings/tekening_detail_page.h"
#include "services/database/drawings_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/platform/platform.h"
#include "utils/background_call.h"
#include "utils/errors.h"
#include "utils/file_names.h"
#include "widgets/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/guarded.h"
#include "widgets/list_page_support.h"
#include "widgets/screen_icons.h"
#include "widgets/text_input_dialog.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcTekeningen, "rovelin.tekeningen")

namespace {

const QColor kBlauw = AppTheme::color(u"accent");

const QIcon &typeIcon(const QString &bestandType)
{
    // A type other than "pdf" gets the image icon, which covers the "jpeg" that addTekening stores
    // for pictures.
    return bestandType == QLatin1String("pdf") ? cachedScreenIcon(QStringLiteral("pdf"), kBlauw)
                                               : cachedScreenIcon(QStringLiteral("image"), kBlauw);
}

// Copies the chosen drawing into "tekeningen" and stores its row; answers the new id.
qint64 addTekening(Stores &db, qint64 inspectionId, const QString &chosen)
{
    // Lower case and without a dot, so "Plan.PDF" gives "pdf"; the dot is put back for the copy's
    // extension below.
    const QString ext = fileExtension(chosen).toLower().remove(QLatin1Char('.'));
    // The type only separates a PDF from an image: a png is stored as "jpeg" too, and the list
    // then shows "JPEG" under its name.
    const QString type = ext == QLatin1String("pdf") ? QStringLiteral("pdf") : QStringLiteral("jpeg");
    // The copy comes before the row, so a copy that throws leaves no row behind, and the row names
    // the copy instead of the chosen file.
    const QString target =
        copyIntoDocumentsFolder(QStringLiteral("tekeningen"), chosen, QLatin1Char('.') + ext);
    return db.drawings().insertTekening(
        Tekening(inspectionId, fileBaseName(QFileInfo(chosen).fileName()), target, type));
}

} // namespace

namespace {

FileListPage::Texts listTexts()
{
    return {.title = QStringLiteral("Tekening inspectie"),
            .addText = QStringLiteral("Tekening toevoegen"),
            .emptyIcon = QStringLiteral("map"),
            .emptyLine = QStringLiteral("Nog geen tekeningen toegevoegd."),
            .emptyHint = QStringLiteral("Ondersteunde formaten: JPEG, PNG, PDF.\n"
                                        "AutoCad tekeningen: exporteer eerst naar PDF vanuit AutoCAD."),
            .listName = QStringLiteral("tekeningenList")};
}

} // namespace

TekeningenListPage::TekeningenListPage(qint64 inspectionId, ScreenServices services, QWidget *parent)
    : FileListPage(listTexts(), inspectionId, services, parent)
{
    setObjectName(QStringLiteral("tekeningenListPage"));
    _load();
}

void TekeningenListPage::_load(std::optional<qint64> openAfter)
{
    // The vector is assigned only after the read has succeeded; after a failure the old records
    // and the list built from them stay together.
    if (!guardedLoad(this, lcTekeningen, "Tekeningen niet gelezen:", [&] {
            m_tekeningen = m_db.drawings().getTekeningen(m_inspectionId);
        }))
        return;
    std::vector<FileListModel::File> files;
    files.reserve(m_tekeningen.size());
    // The list works with plain ids, so a record without one is listed under 0.
    for (const Tekening &tekening : m_tekeningen)
        files.push_back({.id = tekening.id().value_or(0),
                         .icon = typeIcon(tekening.bestandType()),
                         .name = tekening.naam(),
                         .subtitle = tekening.bestandType().toUpper()});
    setFiles(files);
    // The list is filled before the detail page opens on top of it. An id that is not among the
    // rows just read opens nothing.
    if (openAfter) {
        if (const std::optional<Tekening> tekening = recordWithId(m_tekeningen, *openAfter))
            _openTekening(*tekening);
    }
}

void TekeningenListPage::fileRequested(qint64 id, FileRequest request)
{
    // The optional holds its own copy of the record. The handlers take it by reference and reload
    // m_tekeningen, which would leave a reference into the vector dangling.
    const std::optional<Tekening> chosen = recordWithId(m_tekeningen, id);
    if (!chosen)
        return;
    switch (request) {
    case FileRequest::open:
        return _openTekening(*chosen);
    case FileRequest::rename:
        return _renameTekening(*chosen);
    case FileRequest::remove:
        return _deleteTekening(*chosen);
    }
}

void TekeningenListPage::_pickAndAdd()
{
    const std::optional<QString> chosen = Platform::fileDialogs().openFile(
        QStringLiteral("Tekening kiezen"), {{QStringLiteral("Tekeningen"), {"jpg", "jpeg", "png", "pdf"}}});
    if (!chosen)
        return;
    // The worker gets copies and a pointer to the stores, not the page, so it does not depend on
    // the page's members. The stores must outlive the task.
    Stores *db = &m_db;
    const qint64 inspectionId = m_inspectionId;
    const QString path = *chosen;
    // The error arrives as an exception pointer and is thrown again inside guarded, so it takes
    // the same route as the failures of the other actions.
    runInBackground(
        this, [db, inspectionId, path] { return addTekening(*db, inspectionId, path); },
        [this](qint64 id) { _load(id); },
        [this](std::exception_ptr error) {
            guarded(this, lcTekeningen, "Tekening niet toegevoegd:", [&] { std::rethrow_exception(error); });
        });
}

void TekeningenListPage::_openTekening(const Tekening &tekening)
{
    if (!tekening.id())
        return;
    // The drawing is captured by value, so the factory does not depend on the caller's reference.
    pushListDetailPage(
        this, [this, tekening] { return new TekeningDetailPage(tekening, m_services); }, [this] { _load(); });
}

void TekeningenListPage::_renameTekening(const Tekening &tekening)
{
    const std::optional<QString> naam =
        TextInputDialog::ask(this, QStringLiteral("Naam wijzigen"), QStringLiteral("Naam"), tekening.naam());
    // Cancelling gives no name; an empty name is treated the same way and keeps the old one.
    if (!naam || naam->isEmpty() || !tekening.id())
        return;
    guarded(this, lcTekeningen,
            "Naam niet opgeslagen:", [&] { m_db.drawings().updateTekening(tekening.copyWith(*naam)); });
    _load();
}

void TekeningenListPage::_deleteTekening(const Tekening &tekening)
{
    const bool yes = ConfirmDialog::ask(this, QStringLiteral("Tekening verwijderen"),
                                        QStringLiteral("Weet u zeker dat u \"%1\" wilt verwijderen?\n"
                                                       "Alle bijbehorende pins worden ook verwijderd.")
                                            .arg(tekening.naam()),
                                        QStringLiteral("Verwijderen"), QStringLiteral("Annuleren"));
    if (!yes || !tekening.id())
        return;
    // The row and its pins go first: deleteOwnedFile also gets the stores, and the drawing's own
    // row must no longer name the file by then. If deleting the row throws, the file is not
    // touched.
    guarded(this, lcTekeningen, "Tekening niet verwijderd:", [&] {
        m_db.drawings().deleteTekeningWithPins(*tekening.id());
        m_services.photos.deleteOwnedFile(tekening.bestandPad(), m_db);
    });
    _load();
}
