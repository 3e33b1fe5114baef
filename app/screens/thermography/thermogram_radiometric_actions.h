#pragma once

#include "models/thermogram.h"
#include "screens/thermography/thermogram_photo_actions.h"
#include "services/thermograms/thermogram_file_service.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

struct FlirEditorOptions;
struct FlirEditorResult;

// What the radiometric-file actions use of the thermogram editor beyond the photo actions' hooks:
// its busy flag, holding a record without building again, its write of a whole record, its
// temperature fields and building again after a change.
struct ThermogramRadiometricHooks
{
    ThermogramViewHooks view;
    std::function<bool()> busy;
    // Holds this record; nothing is built again.
    std::function<void(const Thermogram &)> adopt;
    // Writes a record built by an action other than the fields, then holds it; answers whether
    // it was written.
    std::function<bool(const Thermogram &)> store;
    // Fills the temperature fields from this record.
    std::function<void(const Thermogram &)> setTemperatures;
    // Brings what depends on the held record up to date.
    std::function<void()> recordChanged;
};

// The actions behind the radiometric image: choosing a file or a camera picture, importing it
// off the UI thread, the FLIR image editor and reading the file again after it, and removing the
// file with what was read from it.
class ThermogramRadiometricActions
{
public:
    // The FLIR image editor; tests put a stand-in in its place.
    using EditorDialog = std::function<std::optional<FlirEditorResult>(QWidget *context, const QString &path,
                                                                       const FlirEditorOptions &options)>;
    // The camera import dialog: the local paths of the chosen pictures, in the camera's order
    // (newest first); none when nothing was chosen. The default is FlirCameraImportDialog; tests
    // put a stand-in in its place.
    using CameraDialog = std::function<QStringList(QWidget *context, bool multiSelect)>;

    // An empty function puts the default back.
    static void setEditorDialog(EditorDialog dialog);
    static void setCameraDialog(CameraDialog dialog);
    // Whether the camera entries are offered: a camera dialog is installed and the tool is there.
    static bool cameraImportAvailable();
    static QStringList showCameraDialog(QWidget *context, bool multiSelect);

    explicit ThermogramRadiometricActions(ThermogramRadiometricHooks hooks);

    void _pickRadiometric();
    void _pickFromCamera();
    void _importRadiometric(const QString &path);
    void _applyFileResult(const ThermogramFileResult &result);
    void _openEditor();
    void _refreshFromFile();
    void _removeRadiometric();

private:
    QWidget *view() const { return m_hooks.view.view.data(); }
    std::optional<Thermogram> held() const;

    ThermogramRadiometricHooks m_hooks;
};
