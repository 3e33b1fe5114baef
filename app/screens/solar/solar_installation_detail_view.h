#pragma once

#include "models/solar_installation.h"
#include "models/solar_inverter.h"
#include "screens/screen_services.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class CustomDropdown;
class CustomTextField;
class Stores;
class LocationRow;
class PhotoContainer;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class SolarVereffeningTable;

// The editor of one PV installation: location, counts, set-up, weather, the documents handed
// over, its inverters, four photos and the equipotential-bonding table. Every change is written
// at once with the whole record as the fields stand; closing writes once more. Wrapped by
// SolarInstallationDetailPage, or placed in the detail pane of the solar list.
class SolarInstallationDetailView : public QWidget
{
    Q_OBJECT
public:
    struct Callbacks
    {
        // After "Opslaan", instead of closing the page.
        std::function<void()> onClose;
        // With the record after each write and after a photo is removed.
        std::function<void(const SolarInstallation &)> onSaved;
        // When the installation does not exist, instead of closing the page.
        std::function<void()> onMissing;
    };

    // The four photo slots, in the order shown.
    enum class Photo { roof1, roof2, inverter1, inverter2 };

    SolarInstallationDetailView(qint64 installationId, qint64 inspectionId, ScreenServices services,
                                Callbacks callbacks = {}, QWidget *parent = nullptr);
    ~SolarInstallationDetailView() override;

    qint64 installationId() const { return m_installationId; }
    bool isLoading() const { return m_loading; }
    const std::optional<SolarInstallation> &installation() const { return m_installation; }
    const std::vector<SolarInverter> &inverters() const { return m_inverters; }

    // ---- The controls (null until loaded) ----
    LocationRow *locationRow(int index) const { return m_locations[index]; }
    CustomTextField *panelSublocationField() const { return m_panelSublocation; }
    CustomTextField *panelCountField() const { return m_panelCount; }
    CustomTextField *inverterCountField() const { return m_inverterCount; }
    CustomTextField *wattPeakField() const { return m_wattPeak; }
    CustomTextField *constructionTypeField() const { return m_constructionType; }
    CustomTextField *tiltAngleField() const { return m_tiltAngle; }
    // The choices by label ("Type gebouw", "Ballastplan", …), or null.
    CustomDropdown *choice(const QString &label) const;
    PhotoContainer *photoSlot(Photo photo) const { return m_photos[int(photo)]; }
    QPushButton *addInverterButton() const { return m_addInverter; }
    // The cards of the inverters, in list order.
    QList<QWidget *> inverterCards() const;
    SolarVereffeningTable *vereffeningTable() const { return m_vereffening; }
    QPushButton *saveButton() const { return m_save; }

    void _loadData();
    // Writes the record with the nine field texts; answers whether it was written.
    bool _save();
    void _onSave();
    void _removePhoto(Photo photo);
    void _addInverter();
    void _copyInverter(const SolarInverter &inverter);
    void _deleteInverter(const SolarInverter &inverter);
    void _openInverter(qint64 inverterId);
    void _loadInverters();

private:
    void _build();
    void _refresh();
    void _rebuildInverterCards();
    void _choose(const QString &label, const QString &value);
    void _onPhotoChanged(Photo photo, const QString &path);
    void _close();

    qint64 m_installationId;
    qint64 m_inspectionId;
    Callbacks m_callbacks;
    ScreenServices m_services;
    Stores &m_db;
    bool m_loading = true;
    bool m_closing = false;
    std::optional<SolarInstallation> m_installation;
    std::vector<SolarInverter> m_inverters;
    std::vector<SolarVereffening> m_rows;

    QStackedWidget *m_body = nullptr;
    LocationRow *m_locations[3] = {nullptr, nullptr, nullptr};
    CustomTextField *m_panelSublocation = nullptr;
    CustomTextField *m_panelCount = nullptr;
    CustomTextField *m_inverterCount = nullptr;
    CustomTextField *m_wattPeak = nullptr;
    CustomTextField *m_constructionType = nullptr;
    CustomTextField *m_tiltAngle = nullptr;
    std::vector<std::pair<QString, CustomDropdown *>> m_choices;
    QVBoxLayout *m_inverterCards = nullptr;
    QList<QWidget *> m_cards;
    QPushButton *m_addInverter = nullptr;
    PhotoContainer *m_photos[4] = {nullptr, nullptr, nullptr, nullptr};
    SolarVereffeningTable *m_vereffening = nullptr;
    QPushButton *m_save = nullptr;
};
