/*
 * Runs the actions on the radiometric file of a thermogram: importing one from disk or camera,
 * editing its display settings, and removing it. Both import paths meet in _importRadiometric, and
 * the image editor continues in _refreshFromFile; these two work in the background and deliver
 * their result to _applyFileResult. The busy flag is set before background work and cleared in its
 * callbacks, and a new import, edit or removal is refused meanwhile. The record belongs to the
 * editor and is fetched anew through held() after a dialog, since it may have changed or gone.
 */
#include "screens/thermography/thermogram_radiometric_actions.h"

#include "l10n/app_localizations.h"
#include "screens/thermography/flir_camera_import_dialog.h"
#include "screens/thermography/flir_editor_dialog.h"
#include "services/platform/platform.h"
#include "services/thermal/irbridge_service.h"
#include "utils/background_call.h"
#include "utils/errors.h"
#include "widgets/guarded.h"
#include "widgets/snack_bar.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcThermogramRadiometric, "rovelin.thermogram")

namespace {

const AppLocalizations &l10n()
{
    return AppLocalizations::current();
}

// One function shared by all instances, created at first use. Empty means that _openEditor shows
// FlirEditorDialog.
ThermogramRadiometricActions::EditorDialog &editorDialog()
{
    static ThermogramRadiometricActions::EditorDialog dialog;
    return dialog;
}

ThermogramRadiometricActions::CameraDialog defaultCameraDialog()
{
    return [](QWidget *context, bool multiSelect) {
        // A dialog closed without a choice becomes an empty list, so callers have a single case
        // for nothing chosen.
        return FlirCameraImportDialog::pick(context, multiSelect).value_or(QStringList());
    };
}

ThermogramRadiometricActions::CameraDialog &cameraDialog()
{
    static ThermogramRadiometricActions::CameraDialog dialog = defaultCameraDialog();
    return dialog;
}

// The pointer must hold an exception, as rethrowing a null one is undefined. Whatever doesn't
// derive from std::exception gets the general text.
QString exceptionText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("Onbekende fout");
    }
}

} // namespace

// ---- Dialog functions ----

void ThermogramRadiometricActions::setEditorDialog(EditorDialog dialog)
{
    editorDialog() = std::move(dialog);
}

void ThermogramRadiometricActions::setCameraDialog(CameraDialog dialog)
{
    // Unlike the editor dialog, the default is stored itself instead of an empty function, so
    // cameraDialog() can be called after a reset.
    cameraDialog() = dialog ? std::move(dialog) : defaultCameraDialog();
}

bool ThermogramRadiometricActions::cameraImportAvailable()
{
    return bool(cameraDialog()) && IrbridgeService::isAvailable();
}

QStringList ThermogramRadiometricActions::showCameraDialog(QWidget *context, bool multiSelect)
{
    if (!cameraDialog())
        return {};
    return cameraDialog()(context, multiSelect);
}

// ---- Life ----

ThermogramRadiometricActions::ThermogramRadiometricActions(ThermogramRadiometricHooks hooks)
    : m_hooks(std::move(hooks))
{
}

std::optional<Thermogram> ThermogramRadiometricActions::held() const
{
    return m_hooks.view.record ? m_hooks.view.record() : std::nullopt;
}

// ---- The radiometric image ----

void ThermogramRadiometricActions::_pickRadiometric()
{
    // This object lives as long as the editor: after a wait, the editor is asked first.
    const QPointer<QWidget> self = m_hooks.view.view;
    // Stays unset unless the dialog yields a file, and then nothing is imported.
    std::optional<QString> path;
    if (!guarded(view(), lcThermogramRadiometric, "the file dialog failed:", [&] {
            path = Platform::fileDialogs().openFile(
                QString(), {{QStringLiteral("FLIR/FOTRIC radiometrisch"),
                             {QStringLiteral("jpg"), QStringLiteral("jpeg")}},
                            {QStringLiteral("Fluke IS2"), {QStringLiteral("is2"), QStringLiteral("IS2")}}});
        }))
        return;
    if (!self || !path)
        return;
    _importRadiometric(*path);
}

void ThermogramRadiometricActions::_pickFromCamera()
{
    const QPointer<QWidget> self = m_hooks.view.view;
    // The dialog is asked for a single picture, so only the first path is used.
    const QStringList paths = showCameraDialog(view(), false);
    if (!self || paths.isEmpty())
        return;
    _importRadiometric(paths.first());
}

void ThermogramRadiometricActions::_importRadiometric(const QString &path)
{
    const std::optional<Thermogram> record = held();
    // A second import while one is running is dropped without a message, as both would start from
    // the same record and the later result would replace the earlier one.
    if (!record || m_hooks.busy())
        return;
    m_hooks.view.setBusy(true);
    const Thermogram thermogram = *record;
    runInBackground(
        view(), [thermogram, path] { return ThermogramFileService::importRadiometric(thermogram, path); },
        [this](const ThermogramFileResult &result) {
            // The result is applied before the flag is cleared, so the editor is released with the
            // new record already in place.
            _applyFileResult(result);
            m_hooks.view.setBusy(false);
        },
        [this](const std::exception_ptr &error) {
            // Nothing was adopted at this point, so the held record stays as it was before the
            // import.
            m_hooks.view.setBusy(false);
            SnackBar::showError(view(), exceptionText(error));
        });
}

void ThermogramRadiometricActions::_applyFileResult(const ThermogramFileResult &result)
{
    // Adopting comes first, because recordChanged at the end updates what depends on the held
    // record. In between, the changed callback runs if there is one, a message is shown if the
    // service gave one, and the temperature fields are filled.
    m_hooks.adopt(result.thermogram);
    if (m_hooks.view.changed)
        m_hooks.view.changed(result.thermogram);
    if (result.message)
        m_hooks.view.showMessage(*result.message);
    m_hooks.setTemperatures(result.thermogram);
    m_hooks.recordChanged();
}

void ThermogramRadiometricActions::_openEditor()
{
    const std::optional<Thermogram> before = held();
    if (!before || !before->radiometricPath() || m_hooks.busy())
        return;
    // Saving first brings the typed fields into the record. It is then fetched again, because the
    // copy in before is from ahead of the save.
    m_hooks.view.save();
    const std::optional<Thermogram> record = held();
    if (!record)
        return;
    FlirEditorOptions options;
    options.colorDist = flirColorDistFromName(record->colorDist());
    options.palette = flirPaletteFromName(record->palette());
    options.scaleMin = record->scaleMin();
    options.scaleMax = record->scaleMax();
    const QString path = *record->radiometricPath();
    const QPointer<QWidget> self = m_hooks.view.view;
    std::optional<FlirEditorResult> result;
    try {
        result = editorDialog() ? editorDialog()(view(), path, options)
                                : FlirEditorDialog::show(view(), path, options);
    } catch (const std::exception &e) {
        // The failure is logged in either case, but shown only when the editor still exists.
        qCWarning(lcThermogramRadiometric) << "the editor failed:" << errorText(e);
        if (self)
            SnackBar::showError(self, errorText(e));
        return;
    }
    if (!self || !result)
        return;
    // The choices go onto the record as it is now, not onto the copy from before the dialog.
    const std::optional<Thermogram> current = held();
    if (!current)
        return;
    // Not cleared in this method: the callbacks of _refreshFromFile do that, on success and on
    // failure.
    m_hooks.view.setBusy(true);
    ThermogramChanges c;
    c.palette = flirPaletteName(result->palette);
    c.colorDist = flirColorDistName(result->colorDist);
    // The scale counts only as a pair. With a minimum of 20 and no maximum, for example, both are
    // cleared instead of leaving half a scale.
    if (result->scaleMin && result->scaleMax) {
        c.scaleMin = result->scaleMin;
        c.scaleMax = result->scaleMax;
    } else {
        c.clearScale = true;
    }
    // This must come before the refresh, which reads its record through held() and would otherwise
    // work with the old palette and scale.
    m_hooks.adopt(current->copyWith(c));
    _refreshFromFile();
}

void ThermogramRadiometricActions::_refreshFromFile()
{
    // The caller must make sure that a record is held and the busy flag is set; the optional is
    // dereferenced without a test.
    const Thermogram thermogram = *held();
    runInBackground(
        view(), [thermogram] { return ThermogramFileService::refreshFromFile(thermogram, false); },
        [this](const ThermogramFileResult &result) {
            _applyFileResult(result);
            m_hooks.view.setBusy(false);
        },
        [this](const std::exception_ptr &error) {
            m_hooks.view.setBusy(false);
            SnackBar::showError(view(), exceptionText(error));
        });
}

void ThermogramRadiometricActions::_removeRadiometric()
{
    if (!held() || m_hooks.busy())
        return;
    const QPointer<QWidget> self = m_hooks.view.view;
    // The editor may close while the question is open, so self is tested after the answer and
    // before held() is used again.
    if (!m_hooks.view.confirmRemove(l10n().removePhoto(), l10n().removePhotoConfirm()) || !self)
        return;
    const std::optional<Thermogram> record = held();
    if (!record)
        return;
    const Thermogram before = *record;
    // The paths are collected before the record is changed, because the changed copy no longer
    // names the radiometric file. Entries may be unset, as each is an optional.
    QList<std::optional<QString>> files;
    files << before.radiometricPath();
    for (const QString &side : IrbridgeService::companionFiles(before.radiometricPath()))
        files << side;
    files << before.renderPath();
    // Only what came with the radiometric file is emptied here; the changes name neither the photo
    // nor its annotations.
    ThermogramChanges c;
    c.clearRadiometric = true;
    c.clearScale = true;
    c.spotsJson = QString();
    c.spotCurrentsJson = QString();
    c.cameraModel = QString();
    c.imageWidth = 0;
    c.imageHeight = 0;
    // The row lets go of the files first: only files no row names are deleted.
    if (!m_hooks.store(before.copyWith(c)))
        return;
    // Reached only when store answered true. After a failed write the files stay, so the row
    // doesn't point at something deleted.
    ThermogramFileService::deleteFiles(files);
    m_hooks.recordChanged();
}
