/*
 * Lists the PDF attachments of one inspection and opens a chosen one in a full-screen viewer.
 * Adding, renaming and deleting each end in `_load`, which reads the records again, so the rows
 * follow the database rather than local edits. After a load, `_countNext` reads page counts in the
 * background and patches each result into its row. The counts and the ids of unreadable files are
 * kept by attachment id and outlive a reload, so a file already tried is not opened again for
 * counting.
 */
#include "screens/drawings/bijlagen_list_page.h"

#include "screens/drawings/documents_folder_copy.h"
#include "services/database/drawings_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/platform/platform.h"
#include "utils/background_call.h"
#include "utils/errors.h"
#include "utils/file_names.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/guarded.h"
#include "widgets/list_page_support.h"
#include "widgets/navigator.h"
#include "widgets/pdf_view_zoom.h"
#include "widgets/screen_icons.h"
#include "widgets/text_input_dialog.h"

#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QNativeGestureEvent>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPointer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcBijlagen, "rovelin.bijlagen")

namespace {

const QColor kBlauw = AppTheme::color(u"accent");

// Shared by the page counter and the viewer. `Error::None` would fall into the default branch, so
// callers test for it first.
QString pdfErrorText(QPdfDocument::Error error)
{
    switch (error) {
    case QPdfDocument::Error::FileNotFound:
        return QStringLiteral("bestand niet gevonden");
    case QPdfDocument::Error::InvalidFileFormat:
        return QStringLiteral("geen geldig PDF-bestand");
    case QPdfDocument::Error::IncorrectPassword:
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return QStringLiteral("het bestand is beveiligd");
    case QPdfDocument::Error::DataNotYetAvailable:
        return QStringLiteral("het bestand is nog niet volledig");
    default:
        return QStringLiteral("onbekende fout");
    }
}

// The number of pages of a PDF; throws when it cannot be read.
int countPages(const QString &path)
{
    QPdfDocument document;
    const QPdfDocument::Error error = document.load(path);
    if (error != QPdfDocument::Error::None)
        throw AppException(pdfErrorText(error));
    return document.pageCount();
}

// Runs off the UI thread and therefore gets the stores and plain values instead of the page. The
// copy comes before the insert: when copying throws, no record is left pointing at a missing file.
// The name is taken from the chosen file, not from the copy.
Bijlage addBijlage(Stores &db, qint64 inspectionId, const QString &chosen)
{
    const QString target =
        copyIntoDocumentsFolder(QStringLiteral("bijlagen"), chosen, QStringLiteral(".pdf"));
    const Bijlage bijlage(inspectionId, fileBaseName(QFileInfo(chosen).fileName()), target);
    db.drawings().insertBijlage(bijlage);
    return bijlage;
}

// The message inside an `exception_ptr` can be reached only by rethrowing it.
void logFailure(const char *what, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        qCWarning(lcBijlagen) << what << errorText(e);
    }
}

} // namespace

QString BijlagenListPage::subtitle(std::optional<int> pages)
{
    if (!pages)
        return QStringLiteral("PDF");
    // Only 1 takes the singular: 0 gives "PDF · 0 pagina's" and 12 gives "PDF · 12 pagina's".
    if (*pages == 1)
        return QStringLiteral("PDF · 1 pagina");
    return QStringLiteral("PDF · %1 pagina's").arg(*pages);
}

namespace {

FileListPage::Texts listTexts()
{
    // Designated initialisers must follow the order in which `Texts` declares its fields, so a new
    // text goes in at its declared place.
    return {.title = QStringLiteral("Bijlagen"),
            .addText = QStringLiteral("Bijlage toevoegen"),
            .emptyIcon = QStringLiteral("attach_file"),
            .emptyLine = QStringLiteral("Nog geen bijlagen toegevoegd."),
            .emptyHint = QStringLiteral("Voeg PDF-documenten toe, zoals certificaten of meetrapporten.\n"
                                        "Ze worden als bijlage achteraan het rapport toegevoegd."),
            .listName = QStringLiteral("bijlagenList")};
}

} // namespace

BijlagenListPage::BijlagenListPage(qint64 inspectionId, ScreenServices services, QWidget *parent)
    : FileListPage(listTexts(), inspectionId, services, parent)
{
    setObjectName(QStringLiteral("bijlagenListPage"));
    _load();
}

FileListModel::File BijlagenListPage::_fileOf(const Bijlage &bijlage) const
{
    const qint64 id = bijlage.id().value_or(0);
    // `contains` is asked first because `QHash::value` returns 0 for a missing id, which would
    // show an uncounted file as having no pages.
    const std::optional<int> pages =
        m_pageCounts.contains(id) ? std::optional<int>(m_pageCounts.value(id)) : std::nullopt;
    return {.id = id,
            .icon = cachedScreenIcon(QStringLiteral("pdf"), kBlauw),
            .name = bijlage.naam(),
            .subtitle = subtitle(pages)};
}

// When reading throws, `m_bijlagen` is not assigned and the method returns, so the rows from the
// previous load stay. Counting starts after `setFiles`, since its results are patched into those
// rows.
void BijlagenListPage::_load()
{
    if (!guardedLoad(this, lcBijlagen, "Bijlagen niet gelezen:", [&] {
            m_bijlagen = m_db.drawings().getBijlagen(m_inspectionId);
        }))
        return;
    std::vector<FileListModel::File> files;
    files.reserve(m_bijlagen.size());
    for (const Bijlage &bijlage : m_bijlagen)
        files.push_back(_fileOf(bijlage));
    setFiles(files);
    _countNext();
}

void BijlagenListPage::fileRequested(qint64 id, FileRequest request)
{
    // The handlers work on a copy of the record: rename and delete reload `m_bijlagen`, which
    // would invalidate a reference into it. An id that is no longer in the list is ignored.
    const std::optional<Bijlage> chosen = recordWithId(m_bijlagen, id);
    if (!chosen)
        return;
    switch (request) {
    case FileRequest::open:
        return _openBijlage(*chosen);
    case FileRequest::rename:
        return _renameBijlage(*chosen);
    case FileRequest::remove:
        return _deleteBijlage(*chosen);
    }
}

// Reads the page count of the next attachment that has none yet, one document at a time; a
// file that cannot be read keeps "PDF" and is not tried again while the page lives.
void BijlagenListPage::_countNext()
{
    // A reload during a count stops here. The running count calls this method again when it
    // finishes and then walks the new list.
    if (m_counting)
        return;
    for (const Bijlage &bijlage : m_bijlagen) {
        if (!bijlage.id() || m_pageCounts.contains(*bijlage.id()) || m_unreadable.contains(*bijlage.id()))
            continue;
        const qint64 id = *bijlage.id();
        // The path is copied out so that the background call touches no member of the page.
        const QString path = bijlage.bestandPad();
        m_counting = true;
        runInBackground(
            this, [path] { return countPages(path); },
            [this, id](int pages) {
                // Must be cleared before the `_countNext` below, which would otherwise return at
                // once and end the chain. The record is looked up again because it may have been
                // renamed or deleted during the count; a deleted one has no row to patch.
                m_counting = false;
                m_pageCounts.insert(id, pages);
                if (const std::optional<Bijlage> bijlage = recordWithId(m_bijlagen, id))
                    setFile(_fileOf(*bijlage));
                _countNext();
            },
            [this, id](std::exception_ptr error) {
                m_counting = false;
                logFailure("Aantal pagina's niet gelezen:", error);
                m_unreadable.insert(id);
                _countNext();
            });
        return;
    }
}

void BijlagenListPage::_pickAndAdd()
{
    const std::optional<QString> chosen = Platform::fileDialogs().openFile(
        QStringLiteral("Bijlage kiezen"), {{QStringLiteral("PDF"), {"pdf"}}});
    if (!chosen)
        return;
    Stores *db = &m_db;
    const qint64 inspectionId = m_inspectionId;
    const QString path = *chosen;
    runInBackground(
        this, [db, inspectionId, path] { return addBijlage(*db, inspectionId, path); },
        [this](const Bijlage &) { _load(); },
        [this](std::exception_ptr error) {
            // Rethrowing inside `guarded` sends a background failure through the same handling as
            // a failed rename or delete.
            guarded(this, lcBijlagen, "Bijlage niet toegevoegd:", [&] { std::rethrow_exception(error); });
        });
}

void BijlagenListPage::_openBijlage(const Bijlage &bijlage)
{
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(new BijlagePreviewPage(bijlage));
}

void BijlagenListPage::_renameBijlage(const Bijlage &bijlage)
{
    const std::optional<QString> naam =
        TextInputDialog::ask(this, QStringLiteral("Naam wijzigen"), QStringLiteral("Naam"), bijlage.naam());
    if (!naam || naam->isEmpty() || !bijlage.id())
        return;
    guarded(this, lcBijlagen,
            "Naam niet opgeslagen:", [&] { m_db.drawings().updateBijlage(bijlage.copyWith(*naam)); });
    // Reloads after a failed update too, so the row shows the name that is stored.
    _load();
}

void BijlagenListPage::_deleteBijlage(const Bijlage &bijlage)
{
    const bool yes =
        ConfirmDialog::ask(this, QStringLiteral("Bijlage verwijderen"),
                           QStringLiteral("Weet u zeker dat u \"%1\" wilt verwijderen?").arg(bijlage.naam()),
                           QStringLiteral("Verwijderen"), QStringLiteral("Annuleren"));
    if (!yes || !bijlage.id())
        return;
    // The record goes first: if deleting it throws, the file is still there for the record that
    // remains.
    guarded(this, lcBijlagen, "Bijlage niet verwijderd:", [&] {
        m_db.drawings().deleteBijlage(*bijlage.id());
        m_services.photos.deleteOwnedFile(bijlage.bestandPad(), m_db);
    });
    _load();
}

// ---- Viewer ----

BijlagePreviewPage::BijlagePreviewPage(const Bijlage &bijlage, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *appBar = new AppBar(this);
    appBar->setTitle(bijlage.naam());
    layout->addWidget(appBar);

    m_document = new QPdfDocument(this);
    const QPdfDocument::Error error = m_document->load(bijlage.bestandPad());
    if (error != QPdfDocument::Error::None) {
        m_error = new QLabel(QStringLiteral("Kan PDF niet openen: ") + pdfErrorText(error), this);
        m_error->setAlignment(Qt::AlignCenter);
        m_error->setWordWrap(true);
        layout->addWidget(m_error, 1);
        // `m_view` stays null on this path, which the destructor allows for.
        return;
    }
    m_view = new QPdfView(this);
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_view->setDocument(m_document);
    PdfViewZoom::install(m_view);
    layout->addWidget(m_view, 1);
}

// Qt deletes child objects in order of creation, so the document would go before the view that
// shows it. Detaching it here keeps the view from holding a deleted document.
BijlagePreviewPage::~BijlagePreviewPage()
{
    if (m_view)
        m_view->setDocument(nullptr);
}

QString BijlagePreviewPage::errorText() const
{
    return m_error ? m_error->text() : QString();
}
