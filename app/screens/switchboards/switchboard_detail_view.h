#pragma once

#include "models/switchboard.h"
#include "screens/screen_services.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class CustomDropdown;
class CustomTextField;
class Stores;
class ElectricalMeasurementsTable;
class HoofdschakelaarCards;
class LocationRow;
class PhotoContainer;
class QCheckBox;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class SwitchboardChecklistBlock;
class SwitchboardMeasurementsSection;

// The editor of one switchboard: identification and location, supply system and protection, the
// main switches, two photos, the two checklists, remarks, the electrical measurements table and
// the switchboard's measurement groups. Every change stores the whole record at once (its place
// in the list excepted, which belongs to the list); "Opslaan" stores, confirms and closes; the
// editor stores once more when it goes away. Beside the switchboards list it reports to the list
// through its callbacks; as a page of its own it closes that page.
class SwitchboardDetailView : public QWidget
{
    Q_OBJECT
public:
    struct Callbacks
    {
        // After "Opslaan", instead of closing the page.
        std::function<void()> onClose;
        // With the record after each store.
        std::function<void(const Switchboard &)> onSaved;
        // When the switchboard does not exist, instead of closing the page.
        std::function<void()> onNotFound;
    };

    // The preference that shows or hides the checklists of every switchboard.
    static const QString showChecklistKey;
    static const QStringList &installationComponents();
    static const QStringList &beschermingsklassen();

    SwitchboardDetailView(qint64 switchboardId, qint64 inspectionId, ScreenServices services,
                          Callbacks callbacks = {}, QWidget *parent = nullptr);
    ~SwitchboardDetailView() override;

    qint64 switchboardId() const { return m_switchboardId; }
    bool isLoading() const { return m_loading; }
    const std::optional<Switchboard> &record() const { return m_record; }
    // The main switches: their entries, the add button and the cards.
    HoofdschakelaarCards *mainSwitches() const { return m_mainSwitches; }
    bool electricalOpen() const { return m_electricalOpen; }
    bool measurementsOpen() const { return m_measurementsOpen; }
    bool checklistShown() const { return m_showChecklist; }
    // A pick list by its standards category ("system", "cable", "location", …).
    QStringList pickList(const QString &category) const;

    CustomDropdown *installationComponentDropdown() const { return m_installationComponent; }
    CustomTextField *nameField() const { return m_name; }
    // "Locatie", "Locatie A", "Locatie B" by index 0 to 2.
    LocationRow *locationRow(int index) const { return m_locationRows.value(index); }
    CustomDropdown *systemDropdown() const { return m_system; }
    CustomDropdown *beschermingsklasseDropdown() const { return m_beschermingsklasse; }
    CustomDropdown *protectionClassDropdown() const { return m_protectionClass; }
    CustomTextField *shortCircuitField() const { return m_shortCircuit; }
    PhotoContainer *photo(int number) const { return number == 1 ? m_photo1 : m_photo2; }
    QCheckBox *includeInPdfSwitch() const { return m_includeInPdf; }
    QToolButton *checklistEyeButton() const { return m_eye; }
    SwitchboardChecklistBlock *checklistsBlock() const { return m_checklists; }
    CustomTextField *opmerkingField() const { return m_opmerking; }
    CustomTextField *interneOpmerkingField() const { return m_interneOpmerking; }
    QToolButton *electricalHeading() const { return m_electricalHeading; }
    ElectricalMeasurementsTable *electricalTable() const { return m_table; }
    QToolButton *measurementsHeading() const { return m_measurementsHeading; }
    SwitchboardMeasurementsSection *measurementsSection() const { return m_section; }
    QPushButton *createDefectButton() const { return m_createDefect; }
    QPushButton *saveButton() const { return m_saveButton; }

    // Whether a store comes from a keystroke in a field that feeds a whole-number column (the
    // main-switch cards, the short-circuit current). Such a field may hold half a number ("2" of
    // "2,5"): its number is taken over only once the user is done with the field.
    enum class NumberTexts { settled, beingTyped };
    // Stores the whole record from the current texts and choices; answers whether it was written.
    bool _save(NumberTexts numbers = NumberTexts::settled);
    void _removePhoto(int number);
    void _createDefect();
    void _onSavePressed();

private:
    void _loadData();
    void _loadShowChecklistPref();
    void _build();
    void _closeOrReport();
    // Takes the changes into the record and stores it.
    void _change(const SwitchboardChanges &changes);
    void _setChecklistShown(bool shown);
    void _setElectricalOpen(bool open);
    void _setMeasurementsOpen(bool open);
    void _electricalChanged(const QString &key, const QString &text);

    qint64 m_switchboardId;
    qint64 m_inspectionId;
    Callbacks m_callbacks;
    ScreenServices m_services;
    Stores &m_db;

    bool m_loading = true;
    std::optional<Switchboard> m_record;
    bool m_electricalOpen = false;
    bool m_measurementsOpen = false;
    bool m_showChecklist = true;
    QList<std::pair<QString, QStringList>> m_pickLists;

    QStackedWidget *m_body = nullptr;
    CustomDropdown *m_installationComponent = nullptr;
    CustomTextField *m_name = nullptr;
    QList<LocationRow *> m_locationRows;
    CustomDropdown *m_system = nullptr;
    CustomDropdown *m_beschermingsklasse = nullptr;
    CustomDropdown *m_protectionClass = nullptr;
    CustomTextField *m_shortCircuit = nullptr;
    HoofdschakelaarCards *m_mainSwitches = nullptr;
    PhotoContainer *m_photo1 = nullptr;
    PhotoContainer *m_photo2 = nullptr;
    QCheckBox *m_includeInPdf = nullptr;
    QToolButton *m_eye = nullptr;
    SwitchboardChecklistBlock *m_checklists = nullptr;
    CustomTextField *m_opmerking = nullptr;
    CustomTextField *m_interneOpmerking = nullptr;
    QToolButton *m_electricalHeading = nullptr;
    QVBoxLayout *m_tableSlot = nullptr;
    ElectricalMeasurementsTable *m_table = nullptr;
    QToolButton *m_measurementsHeading = nullptr;
    QVBoxLayout *m_sectionSlot = nullptr;
    SwitchboardMeasurementsSection *m_section = nullptr;
    QPushButton *m_createDefect = nullptr;
    QPushButton *m_saveButton = nullptr;
};
