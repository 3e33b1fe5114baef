/*
 * Carries out the photo actions of the thermogram editor: taking over a new photo, annotating it,
 * removing it and pulling it out of the radiometric image. The current record is fetched through
 * the hooks at the start of an action, changed as a copy, and handed back with hold; this class
 * keeps no record itself. A new photo and edited annotations are then written by the save hook,
 * while removal writes the row directly through m_db. Extraction runs in the background between
 * setBusy(true) and setBusy(false).
 */
#include "screens/thermography/thermogram_photo_actions.h"

#include "l10n/app_localizations.h"
#include "screens/shared/defect_annotation_screen.h"
#include "services/database/annotation_store.h"
#include "services/database/drawings_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/thermograms/thermogram_file_service.h"
#include "utils/background_call.h"
#include "utils/errors.h"
#include "widgets/confirm_dialog.h"
#include "widgets/guarded.h"
#include "widgets/navigator.h"
#include "widgets/snack_bar.h"

#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcThermogramPhotoActions, "rovelin.thermogram.photo_actions")

ThermogramPhotoActions::ThermogramPhotoActions(ThermogramViewHooks hooks, ScreenServices services)
    : m_hooks(std::move(hooks)), m_services(services), m_db(services.stores)
{
}

QString ThermogramPhotoActions::noPhotoMessage()
{
    return QStringLiteral("Dit warmtebeeld bevat geen gewone foto.");
}

// A missing record hook counts as no record, so the actions have one case to test and then end
// quietly.
std::optional<Thermogram> ThermogramPhotoActions::held() const
{
    return m_hooks.record ? m_hooks.record() : std::nullopt;
}

// Does nothing once the view is gone, so callers can report after a wait without checking first.
// The hook wins over the snack bar.
void ThermogramPhotoActions::showMessage(const QString &text) const
{
    if (!alive())
        return;
    if (m_hooks.showMessage)
        m_hooks.showMessage(text);
    else
        SnackBar::show(m_hooks.view, text);
}

void ThermogramPhotoActions::_onPhotoChanged(const QString &path)
{
    const std::optional<Thermogram> record = held();
    if (!record)
        return;
    ThermogramChanges changes;
    changes.photoPath = path; // a new photo drops the annotations of the old one
    // Hold comes before save, because save writes the fields together with the held record; the
    // other way round the old photo path would be written.
    m_hooks.hold(record->copyWith(changes));
    if (m_hooks.save)
        m_hooks.save();
}

void ThermogramPhotoActions::_openAnnotations()
{
    const std::optional<Thermogram> record = held();
    // The annotation screen is opened with the record's id and photo path, so a record that has no
    // id yet, or no photo, ends here without a message.
    if (!record || !record->photoPath() || record->photoPath()->isEmpty() || !record->id())
        return;
    Navigator *navigator = Navigator::of(m_hooks.view);
    if (!navigator)
        return;
    const QList<DefectAnnotation> list = record->photoAnnotations();
    // The editor works on this copy of the annotations. The closing callback shares ownership of
    // the store, so the list can still be read when the editor has closed.
    auto store =
        std::make_shared<MemoryAnnotationStore>(std::vector<DefectAnnotation>(list.begin(), list.end()));
    auto *editor = new DefectAnnotationScreen(*record->id(), 2, *record->photoPath(),
                                              record->classification(), m_db, store);
    // Nothing is written while the editor is open; its list goes into the record when it closes.
    navigator->push(editor, m_hooks.view, [this, store](const QVariant &) {
        // The record is fetched again, since it may have changed while the editor was open.
        // Putting the annotations on the record from before would bring its old field values back.
        const std::optional<Thermogram> now = held();
        if (!alive() || !now)
            return;
        const std::vector<DefectAnnotation> &result = store->annotations();
        ThermogramChanges changes;
        // An empty list is encoded like any other, so removing the last annotation also reaches
        // the record.
        changes.photoAnnotationsJson =
            Thermogram::encodeAnnotations(QList<DefectAnnotation>(result.begin(), result.end()));
        m_hooks.hold(now->copyWith(changes));
        if (m_hooks.save)
            m_hooks.save();
    });
}

void ThermogramPhotoActions::_removePhoto()
{
    const std::optional<Thermogram> record = held();
    if (!record)
        return;
    const AppLocalizations &l10n = AppLocalizations::current();
    const QString title = l10n.removePhoto();
    const QString text = l10n.removePhotoConfirm();
    const bool yes = m_hooks.confirmRemove ? m_hooks.confirmRemove(title, text)
                                           : ConfirmDialog::ask(m_hooks.view, title, text,
                                                                l10n.isNl() ? QStringLiteral("Verwijderen")
                                                                            : QStringLiteral("Delete"));
    if (!yes)
        return;
    ThermogramChanges changes;
    changes.clearPhoto = true; // and so the annotations
    const Thermogram stored = record->copyWith(changes);
    try {
        // When this write throws, the error is shown and the method ends with the held record and
        // the photo file untouched.
        m_db.drawings().updateThermogram(stored);
    } catch (const std::exception &e) {
        showMessage(errorText(e));
        return;
    }
    // Stored first: the file goes only when it lies in the photos folder and no row names it
    // any more. A failing deletion is ignored.
    if (record->photoPath() && !record->photoPath()->isEmpty()) {
        if (m_hooks.deleteFiles) {
            m_hooks.deleteFiles({*record->photoPath()});
        } else {
            guarded(nullptr, lcThermogramPhotoActions, "photo not deleted:", [&] {
                m_services.photos.deleteOwnedFile(*record->photoPath(), m_db);
            });
        }
    }
    // The check stands after the write and the deletion: those complete even if the editor closed
    // during the question. Only the steps that touch the editor depend on it.
    if (!alive())
        return;
    // No save is needed here, as the row was already written above.
    m_hooks.hold(stored);
    if (m_hooks.changed)
        m_hooks.changed(stored);
}

void ThermogramPhotoActions::_onExtractPhotoPressed()
{
    const std::optional<Thermogram> record = held();
    if (!record)
        return;
    // The question is asked only when there is a photo file to lose. A path whose file no longer
    // exists is replaced without asking.
    if (record->photoPath() && !record->photoPath()->isEmpty() && QFileInfo::exists(*record->photoPath())) {
        if (!ConfirmDialog::ask(
                m_hooks.view, QStringLiteral("Foto vervangen?"),
                QStringLiteral("De huidige foto in beeld 2 wordt vervangen door de foto uit het "
                               "warmtebeeld."),
                QStringLiteral("Vervangen"), QStringLiteral("Annuleren"),
                ConfirmDialog::Kind::PlainOverwriting))
            return;
    }
    if (!alive())
        return;
    // The flag is set before the work starts; _extractPhoto clears it on each way out while the
    // editor lives.
    if (m_hooks.setBusy)
        m_hooks.setBusy(true);
    _extractPhoto();
}

void ThermogramPhotoActions::_extractPhoto()
{
    const std::optional<Thermogram> record = held();
    if (!record || !alive()) {
        if (alive() && m_hooks.setBusy)
            m_hooks.setBusy(false);
        return;
    }
    // The worker captures its own copy, so it doesn't read the editor's record from another
    // thread.
    const Thermogram source = *record;
    runInBackground(
        m_hooks.view.data(), [source] { return ThermogramFileService::extractPhoto(source); },
        [this](std::optional<Thermogram> result) {
            // An empty result means that no photo was found, which is not an error: the message is
            // shown and the held record stays.
            if (!result) {
                showMessage(noPhotoMessage());
            } else {
                m_hooks.hold(*result);
                if (m_hooks.changed)
                    m_hooks.changed(*result);
            }
            if (m_hooks.setBusy)
                m_hooks.setBusy(false);
        },
        [this](std::exception_ptr error) {
            // The tool or the write failed: shown, the photo stays as it was.
            try {
                // Rethrowing is the way to get from an exception_ptr back to a typed exception and
                // its text.
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                showMessage(errorText(e));
            } catch (...) {
                showMessage(noPhotoMessage());
            }
            if (m_hooks.setBusy)
                m_hooks.setBusy(false);
        });
}
