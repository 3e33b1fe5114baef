#pragma once

#include "models/thermogram.h"
#include "screens/screen_services.h"
#include "screens/thermography/thermogram_photo_actions.h"

#include <memory>

class QPushButton;
class QVBoxLayout;
class ThermogramDefectAction;
class ThermogramPhotoPanel;

// The thermogram editor's photo half and its actions on the whole thermogram: the photo panel
// beside the radiometric image with "Foto uit warmtebeeld halen", and "Gebrek aanmaken" between
// the pictures and "Opslaan". The actions behind them (thermogram_photo_actions.h,
// thermogram_defect_action.h) reach the editor through its hooks.
class ThermogramPhotoSection
{
public:
    ThermogramPhotoSection(const ThermogramViewHooks &hooks, qint64 inspectionId, ScreenServices services);
    ~ThermogramPhotoSection();

    // The right half beside the radiometric image: the photo panel goes here.
    void _buildPhotoPanel(QVBoxLayout *photoSlot, const Thermogram &record);
    // Between the pictures and "Opslaan": the actions on the whole thermogram go here.
    void _buildActions(QVBoxLayout *actionsSlot);
    // The photo panel and the extraction button follow the held record and the busy flag.
    void _photoRecordChanged(const Thermogram &record);
    void setBusy(bool busy);

    QVBoxLayout *photoSlot() const { return m_photoSlot; }
    QVBoxLayout *actionsSlot() const { return m_actionsSlot; }
    ThermogramPhotoPanel *photoPanel() const { return m_photoPanel; }
    // "Foto uit warmtebeeld halen", shown when the radiometric image can be read.
    QPushButton *extractPhotoButton() const { return m_extractPhoto; }
    QPushButton *createDefectButton() const { return m_createDefect; }

    void _onPhotoChanged(const QString &path);
    void _openAnnotations();
    void _removePhoto();
    void _onExtractPhotoPressed();
    void _createDefect();

private:
    ScreenServices m_services;
    bool m_busy = false;
    QVBoxLayout *m_photoSlot = nullptr;
    QVBoxLayout *m_actionsSlot = nullptr;
    ThermogramPhotoPanel *m_photoPanel = nullptr;
    QPushButton *m_extractPhoto = nullptr;
    QPushButton *m_createDefect = nullptr;
    std::unique_ptr<ThermogramPhotoActions> m_photoActions;
    std::unique_ptr<ThermogramDefectAction> m_defectAction;
};
