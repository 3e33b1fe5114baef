#pragma once

#include "models/rapport_constatering.h"
#include "models/thermogram.h"
#include "screens/screen_services.h"
#include "screens/thermography/shown_value.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CustomDropdown;
class CustomTextField;
class Stores;
class LocationRow;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class RadiometricImage;
class SpotCurrentsTable;
class ThermogramPhotoSection;
class ThermogramRadiometricActions;
class ThermogramTemperatureRow;

// The editor of one thermogram: where, what, how serious, what was measured, and its two
// pictures. Every change is written at once; "Opslaan" writes once more, confirms and closes
// (beside the thermography list: runs the close callback). A thermogram that does not exist
// closes the view (missing callback, or the page). A failed write shows its message.
class ThermogramDetailView : public QWidget
{
    Q_OBJECT
public:
    struct Callbacks
    {
        // After "Opslaan", instead of closing the page.
        std::function<void()> onClose;
        // With the record after each write by this view.
        std::function<void(const Thermogram &)> onChanged;
        // When the thermogram does not exist, instead of closing the page.
        std::function<void()> onMissing;
    };

    static const QStringList &installationComponents();
    static const QStringList &classificationCodes();

    ThermogramDetailView(qint64 thermogramId, qint64 inspectionId, ScreenServices services,
                         Callbacks callbacks = {}, QWidget *parent = nullptr);
    ~ThermogramDetailView() override;

    qint64 thermogramId() const { return m_thermogramId; }
    qint64 inspectionId() const { return m_inspectionId; }
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    const std::optional<Thermogram> &record() const { return m_record; }
    const std::vector<RapportConstatering> &findings() const { return m_findings; }

    // ---- What is shown ----
    // "Locatie", "Locatie A", "Locatie B" by index 0 to 2.
    LocationRow *locationRow(int index) const;
    CustomDropdown *installationComponentDropdown() const { return m_component; }
    CustomTextField *naamCodeField() const { return m_naamCode; }
    CustomDropdown *classificationDropdown() const { return m_classification; }
    QToolButton *findingsButton() const { return m_findingsButton; }
    CustomTextField *descriptionField() const { return m_description; }
    CustomTextField *toelichtingField() const { return m_toelichting; }
    // T max, T ref, their difference and the take-over from the spots.
    ThermogramTemperatureRow *temperatures() const { return m_temperatures; }
    SpotCurrentsTable *currentsTable() const { return m_currents; }
    RadiometricImage *radiometricImage() const { return m_radiometric; }
    QPushButton *saveButton() const { return m_saveButton; }
    // The photo panel, "Foto uit warmtebeeld halen" and "Gebrek aanmaken"
    // (thermogram_photo_section.h); none before the thermogram is loaded.
    ThermogramPhotoSection *photoSection() const { return m_photoSection.get(); }
    // The actions behind the radiometric image (thermogram_radiometric_actions.h); none before
    // the thermogram is loaded.
    ThermogramRadiometricActions *radiometricActions() const { return m_radiometricActions.get(); }

    // ---- Actions (the state operations) ----
    void _loadData();
    // Writes the record from the fields; answers whether it was written.
    bool _save();
    void _setClassification(const Thermogram &thermogram, const QString &code);
    void _pickFromConstateringen();
    void _showMessage(const QString &text);
    void _onSavePressed();
    bool _confirmRemove();
    // The list moved this thermogram: later writes keep its new place.
    void _adoptSortOrder(qint64 sortOrder);

private:
    void _build();
    void _closeOrReport();
    void _setBusy(bool busy);
    // Brings what depends on the held record up to date: the panels, the currents table, the
    // take-over button and the classification.
    void _recordChanged();
    void _rebuildCurrents();
    // Writes a record built by an action other than the fields, then holds it.
    bool _store(const Thermogram &thermogram);
    QList<FlirSpot> _validSpots() const;
    // The photo half, the thermogram's own actions and the radiometric actions, over hooks into
    // this view.
    void _buildActionObjects();

    qint64 m_thermogramId;
    qint64 m_inspectionId;
    ScreenServices m_services;
    Stores &m_db;
    Callbacks m_callbacks;
    bool m_loading = true;
    bool m_busy = false;
    bool m_closing = false;
    std::optional<Thermogram> m_record;
    std::vector<RapportConstatering> m_findings;
    QString m_currentsKey;

    QStackedWidget *m_body = nullptr;
    QList<LocationRow *> m_locations;
    CustomDropdown *m_component = nullptr;
    CustomTextField *m_naamCode = nullptr;
    CustomDropdown *m_classification = nullptr;
    QToolButton *m_findingsButton = nullptr;
    CustomTextField *m_description = nullptr;
    CustomTextField *m_toelichting = nullptr;
    ThermogramTemperatureRow *m_temperatures = nullptr;
    QVBoxLayout *m_currentsSlot = nullptr;
    SpotCurrentsTable *m_currents = nullptr;
    RadiometricImage *m_radiometric = nullptr;
    QPushButton *m_saveButton = nullptr;
    // What the text fields showed of the stored record when they were filled (shown_value.h).
    QList<ShownValue<QString>> m_shownTexts;
    std::unique_ptr<ThermogramPhotoSection> m_photoSection;
    std::unique_ptr<ThermogramRadiometricActions> m_radiometricActions;
};
