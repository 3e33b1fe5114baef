#pragma once

#include "models/solar_inverter.h"
#include "models/standard.h"
#include "screens/screen_services.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class AutocompleteTextField;
class CustomDropdown;
class CustomTextField;
class Stores;
class LocationRow;
class PhotoContainer;
class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class SectionHeader;
class SolarCableFields;
class SolarStringTable;

// The editor of one inverter of a PV installation: place, name, brand and type, two photos,
// ratings, panel data, cable and protection, and the string measurements. Every change is
// written at once, with the whole inverter as the fields stand; closing writes once more.
// Wrapped by SolarInverterDetailPage, or placed in the detail pane of the solar list.
class SolarInverterDetailView : public QWidget
{
    Q_OBJECT
public:
    struct Callbacks
    {
        // After "Opslaan", instead of closing the page.
        std::function<void()> onClose;
        // With the inverter after each write and after a photo is removed.
        std::function<void(const SolarInverter &)> onSaved;
        // When the inverter does not exist, instead of closing the page.
        std::function<void()> onMissing;
    };

    SolarInverterDetailView(qint64 inverterId, qint64 inspectionId, ScreenServices services,
                            Callbacks callbacks = {}, QWidget *parent = nullptr);
    ~SolarInverterDetailView() override;

    qint64 inverterId() const { return m_inverterId; }
    bool isLoading() const { return m_loading; }
    const std::optional<SolarInverter> &inverter() const { return m_inverter; }

    // ---- The controls (null until loaded) ----
    LocationRow *locationRow(int index) const { return m_locations[index]; }
    CustomTextField *nameField() const { return m_name; }
    AutocompleteTextField *inverterBrandField() const { return m_inverterBrand; }
    AutocompleteTextField *inverterTypeField() const { return m_inverterType; }
    AutocompleteTextField *panelBrandField() const { return m_panelBrand; }
    AutocompleteTextField *panelTypeField() const { return m_panelType; }
    PhotoContainer *photoSlot() const { return m_photo; }
    PhotoContainer *typePlaatjeSlot() const { return m_typePlaatje; }
    CustomDropdown *ipChoice() const { return m_ip; }
    CustomDropdown *isolationChoice() const { return m_isolation; }
    CustomTextField *maxVdcField() const { return m_maxVdc; }
    CustomTextField *maxIdcField() const { return m_maxIdc; }
    CustomTextField *iscPvField() const { return m_iscPv; }
    CustomTextField *inomField() const { return m_inom; }
    CustomTextField *panelShortCircuitField() const { return m_panelIsc; }
    CustomTextField *panelOpenCircuitField() const { return m_panelUoc; }
    // Cable and protection, with the note on older free texts.
    SolarCableFields *cableFields() const { return m_cable; }
    QCheckBox *inverterSwitch() const { return m_inverterSwitch; }
    QCheckBox *panelSwitch() const { return m_panelSwitch; }
    QLabel *inverterSwitchLabel() const { return m_inverterSwitchLabel; }
    QLabel *panelSwitchLabel() const { return m_panelSwitchLabel; }
    SolarStringTable *stringTable() const { return m_strings; }
    QPushButton *defectButton() const { return m_defect; }
    QPushButton *saveButton() const { return m_save; }

    void _loadData();
    // Writes the inverter with the 22 field texts; answers whether it was written.
    bool _saveInverter();
    void _onSave();
    void _createDefect();
    // Removes the photo of "Foto" (false) or "Type plaatje" (true).
    void _removePhoto(bool typePlaatje);

private:
    void _build();
    void _refresh();
    void _onPhotoChanged(bool typePlaatje, const QString &path);
    void _setVisibility(bool inverterGroup, bool on);
    void _close();
    QStringList _brands(const std::vector<Standard> &standards) const;
    QStringList _types(const std::vector<Standard> &standards, const QString &brand) const;

    qint64 m_inverterId;
    qint64 m_inspectionId;
    Callbacks m_callbacks;
    ScreenServices m_services;
    Stores &m_db;
    SolarCableFields *m_cable;
    bool m_loading = true;
    bool m_closing = false;
    std::optional<SolarInverter> m_inverter;

    // Pick lists.
    std::vector<Standard> m_inverterStandards;
    std::vector<Standard> m_panelStandards;
    QStringList m_karakteristieken, m_stromen, m_kabelTypes, m_doorsneden, m_lengtes, m_ipKlassen;
    std::vector<SolarStringMeasurement> m_measurements;
    // The texts of the two choices.
    QString m_ipText;
    QString m_isolationText;

    QStackedWidget *m_body = nullptr;
    QVBoxLayout *m_column = nullptr;
    LocationRow *m_locations[3] = {nullptr, nullptr, nullptr};
    CustomTextField *m_name = nullptr;
    AutocompleteTextField *m_inverterBrand = nullptr;
    AutocompleteTextField *m_inverterType = nullptr;
    PhotoContainer *m_photo = nullptr;
    PhotoContainer *m_typePlaatje = nullptr;
    QCheckBox *m_inverterSwitch = nullptr;
    QLabel *m_inverterSwitchLabel = nullptr;
    QWidget *m_inverterGroup = nullptr;
    CustomDropdown *m_ip = nullptr;
    CustomDropdown *m_isolation = nullptr;
    CustomTextField *m_maxVdc = nullptr;
    CustomTextField *m_maxIdc = nullptr;
    CustomTextField *m_iscPv = nullptr;
    CustomTextField *m_inom = nullptr;
    QCheckBox *m_panelSwitch = nullptr;
    QLabel *m_panelSwitchLabel = nullptr;
    QWidget *m_panelGroup = nullptr;
    AutocompleteTextField *m_panelBrand = nullptr;
    AutocompleteTextField *m_panelType = nullptr;
    CustomTextField *m_panelIsc = nullptr;
    CustomTextField *m_panelUoc = nullptr;
    SolarStringTable *m_strings = nullptr;
    QPushButton *m_defect = nullptr;
    QPushButton *m_save = nullptr;
};
