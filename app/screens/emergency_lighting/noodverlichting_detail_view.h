#pragma once

#include "models/herstel.h"
#include "models/noodverlichting_installation.h"
#include "screens/screen_services.h"

#include <QColor>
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
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

// The colour a unit's status letter is drawn in: "R" red, "O" orange, "X" grey, anything else green.
QColor noodverlichtingStatusColor(const QString &status);

// The editor of one emergency-lighting unit and its repair record: identification, location,
// characteristics with suggestions from the pick lists, inspection data with the computed
// re-inspection date, the status, six photos, the remark and the repair. Every change is written
// at once with the whole row as the fields stand; closing writes once more. Wrapped by
// NoodverlichtingDetailPage, or placed in the detail pane of the emergency-lighting list.
class NoodverlichtingDetailView : public QWidget
{
    Q_OBJECT
public:
    struct Callbacks
    {
        // After "Opslaan", instead of closing the page.
        std::function<void()> onClose;
        // With the stored unit after each write.
        std::function<void(const NoodverlichtingInstallation &)> onSaved;
        // After the repaired switch changed, with its new value.
        std::function<void(bool)> onHersteldChanged;
        // When the unit does not exist, instead of closing the page.
        std::function<void()> onMissing;
    };

    // The six photo slots in the order shown.
    enum class Photo { accu, stekker, afbeelding, typePlaatje, pictogram, afbeeldingDetail };
    static constexpr int photoCount = 6;

    explicit NoodverlichtingDetailView(qint64 unitId, ScreenServices services, Callbacks callbacks = {},
                                       QWidget *parent = nullptr);
    ~NoodverlichtingDetailView() override;

    qint64 unitId() const { return m_unitId; }
    bool isLoading() const { return m_loading; }
    const std::optional<NoodverlichtingInstallation> &unit() const { return m_unit; }
    const std::optional<Herstel> &herstel() const { return m_herstel; }
    // The options of "Opmerking (voorbeeld)" and the suggestions of a pick-list category.
    const QStringList &opmerkingOpties() const { return m_opmerkingOpties; }

    // ---- The controls (null until loaded) ----
    // A plain text field by its label ("Component nr", "Naam / code", "Naam code", "Chemie van de
    // accu", "Jaar van aanleg", "Inspectie interval (jaar)", "Inspectiedatum", "Herinspectiedatum",
    // "Opmerking"), or null.
    CustomTextField *textField(const QString &label) const;
    // A field with suggestions by its label ("Merk", "Lichtbron", …), or null.
    AutocompleteTextField *suggestionField(const QString &label) const;
    LocationRow *locationRow(int index) const { return m_locations[index]; }
    // A choice by its label ("Type installatie", …, "Opmerking (voorbeeld)"), or null.
    CustomDropdown *choice(const QString &label) const;
    // The status button of a letter ("R", "O", "G", "X"), or null.
    QPushButton *statusButton(const QString &letter) const;
    PhotoContainer *photoSlot(Photo photo) const { return m_photos[int(photo)]; }
    QFrame *herstelCard() const { return m_herstelCard; }
    QLabel *herstelTitle() const { return m_herstelTitle; }
    QCheckBox *hersteldSwitch() const { return m_switch; }
    CustomTextField *naamField() const { return m_naam; }
    QToolButton *standaardUitvoerderButton() const { return m_uitvoerderButton; }
    CustomTextField *datumHerstelField() const { return m_datum; }
    CustomTextField *toelichtingField() const { return m_toelichting; }
    QPushButton *saveButton() const { return m_save; }

    void _loadData();
    // Writes the unit with the texts of the fields; answers whether it was written.
    bool _save();
    // Writes the repair record when there is something to write; answers whether nothing failed.
    bool _saveHerstel();
    void _setHersteld(bool value);
    void _stelStandaardUitvoerderIn();
    void _removePhoto(Photo photo);
    void _setStatus(const QString &letter);
    void _pickInspectieDatum();
    void _pickDatumHerstel();
    void _onSave();

private:
    void _build();
    void _redraw();
    void _redrawHerstel();
    void _choose(const QString &label, const QString &value);
    void _onPhotoChanged(Photo photo, const QString &path);
    void _missing();

    qint64 m_unitId;
    Callbacks m_callbacks;
    ScreenServices m_services;
    Stores &m_db;
    bool m_loading = true;
    bool m_closing = false;
    std::optional<NoodverlichtingInstallation> m_unit;
    std::optional<Herstel> m_herstel;
    std::vector<std::pair<QString, QStringList>> m_suggestions;
    QStringList m_opmerkingOpties;

    QStackedWidget *m_body = nullptr;
    std::vector<std::pair<QString, CustomTextField *>> m_texts;
    std::vector<std::pair<QString, AutocompleteTextField *>> m_suggestionFields;
    std::vector<std::pair<QString, CustomDropdown *>> m_choices;
    LocationRow *m_locations[3] = {nullptr, nullptr, nullptr};
    CustomTextField *m_componentNr = nullptr;
    CustomTextField *m_inspectieDatum = nullptr;
    CustomTextField *m_herinspectieDatum = nullptr;
    CustomTextField *m_opmerking = nullptr;
    std::vector<std::pair<QString, QPushButton *>> m_statusButtons;
    PhotoContainer *m_photos[photoCount] = {};
    QFrame *m_herstelCard = nullptr;
    QLabel *m_herstelIcon = nullptr;
    QLabel *m_herstelTitle = nullptr;
    QCheckBox *m_switch = nullptr;
    CustomTextField *m_naam = nullptr;
    QToolButton *m_uitvoerderButton = nullptr;
    CustomTextField *m_datum = nullptr;
    CustomTextField *m_toelichting = nullptr;
    QPushButton *m_save = nullptr;
};
