#pragma once

#include "models/defect.h"
#include "models/rapport_constatering.h"
#include "screens/screen_services.h"
#include "screens/switchboards/switchboard_picker_dialog.h"

#include <QFrame>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class AnnotatablePhoto;
class CustomDropdown;
class CustomTextField;
class Stores;
class LocationRow;
class QCheckBox;
class QPushButton;
class QStackedWidget;
class QToolButton;

// The four scope chips of a defect ("S8", "S10", "S12", "EOS") under a small caption. A tap on
// a chip or a change of its box reports all four values with that chip's value inverted.
class DefectScopeChips : public QWidget
{
    Q_OBJECT
public:
    using Values = std::array<bool, 4>;
    DefectScopeChips(Values values, std::function<void(Values)> onChanged, QWidget *parent = nullptr);

    void setValues(Values values);
    Values values() const { return m_values; }
    // The chip and its box by index 0 to 3.
    QWidget *chip(int index) const { return m_chips.value(index); }
    QCheckBox *checkBox(int index) const { return m_boxes.value(index); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _toggle(int index);

    Values m_values;
    std::function<void(Values)> m_onChanged;
    QList<QWidget *> m_chips;
    QList<QCheckBox *> m_boxes;
};

// The editor of one defect of an inspection: where it is, its classification and scopes, the
// finding with its explanation and an internal remark, two annotated photos, and the ways on to
// its repair, to the notice of a dangerous situation ("Rd" only) and to a new defect at the same
// place. Every change stores the whole record at once, and once more when the editor goes away;
// the stored number is never written here. Beside the defects list it reports through its
// callbacks; as a page of its own it closes that page.
class DefectDetailView : public QWidget
{
    Q_OBJECT
public:
    struct Callbacks
    {
        // With the id of the defect that "Nieuw gebrek" made.
        std::function<void(qint64)> onNewDefect;
        // After "Opslaan", instead of closing the page.
        std::function<void()> onClose;
        // With the record after every store.
        std::function<void(const Defect &)> onSaved;
        // When the defect does not exist, instead of closing the page.
        std::function<void()> onNotFound;
    };

    static const QStringList &installationComponents();

    DefectDetailView(qint64 defectId, qint64 inspectionId, ScreenServices services, Callbacks callbacks = {},
                     QWidget *parent = nullptr);
    ~DefectDetailView() override;

    qint64 defectId() const { return m_defectId; }
    qint64 inspectionId() const { return m_inspectionId; }
    bool isLoading() const { return m_loading; }
    const std::optional<Defect> &record() const { return m_record; }
    qint64 displayedNumber() const { return m_number; }
    const std::vector<RapportConstatering> &constateringen() const { return m_constateringen; }
    const std::vector<SwitchboardChoice> &switchboards() const { return m_switchboards; }

    CustomTextField *numberField() const { return m_numberField; }
    // "Locatie", "Locatie A", "Locatie B" by index 0 to 2.
    LocationRow *locationRow(int index) const { return m_locationRows.value(index); }
    CustomDropdown *installationComponentDropdown() const { return m_component; }
    CustomTextField *naamCodeField() const { return m_naamCode; }
    QToolButton *naamCodeButton() const { return m_naamCodeButton; }
    CustomDropdown *classificationDropdown() const { return m_classification; }
    QToolButton *findingsButton() const { return m_findingsButton; }
    DefectScopeChips *scopeChips() const { return m_scopes; }
    CustomTextField *descriptionField() const { return m_description; }
    CustomTextField *toelichtingField() const { return m_toelichting; }
    CustomTextField *interneOpmerkingField() const { return m_interneOpmerking; }
    AnnotatablePhoto *photo(int number) const { return number == 1 ? m_photo1 : m_photo2; }
    QWidget *herstelCard() const { return m_herstelCard; }
    QWidget *meldingCard() const { return m_meldingCard; }
    QPushButton *newDefectButton() const { return m_newDefect; }
    QPushButton *saveButton() const { return m_saveButton; }

    // The place the list gave the defect meanwhile (a drag): later stores keep it.
    void setSortOrder(qint64 sortOrder);

    // Stores the whole record with the texts as shown; answers whether it was written.
    bool _save();
    void _setClassification(const QString &code);
    void _pickNaamCode();
    void _pickFromConstateringen();
    void _removePhoto(int number);
    void _openHerstel();
    void _openMelding();
    void _createSimilarDefect();
    void _onSavePressed();

private:
    void _loadData();
    void _build();
    void _redraw();
    void _closeOrReport();
    // Takes the changes into the record, redraws and stores.
    void _change(const DefectChanges &changes);
    AnnotatablePhoto *_makePhoto(int number, QWidget *parent);
    void _configurePhoto(int number);

    qint64 m_defectId;
    qint64 m_inspectionId;
    Callbacks m_callbacks;
    ScreenServices m_services;
    Stores &m_db;

    bool m_loading = true;
    std::optional<Defect> m_record;
    qint64 m_number = 1;
    std::vector<RapportConstatering> m_constateringen;
    std::vector<SwitchboardChoice> m_switchboards;

    QStackedWidget *m_body = nullptr;
    CustomTextField *m_numberField = nullptr;
    QList<LocationRow *> m_locationRows;
    CustomDropdown *m_component = nullptr;
    CustomTextField *m_naamCode = nullptr;
    QToolButton *m_naamCodeButton = nullptr;
    CustomDropdown *m_classification = nullptr;
    QToolButton *m_findingsButton = nullptr;
    DefectScopeChips *m_scopes = nullptr;
    CustomTextField *m_description = nullptr;
    CustomTextField *m_toelichting = nullptr;
    CustomTextField *m_interneOpmerking = nullptr;
    AnnotatablePhoto *m_photo1 = nullptr;
    AnnotatablePhoto *m_photo2 = nullptr;
    QWidget *m_herstelCard = nullptr;
    QWidget *m_meldingCard = nullptr;
    QPushButton *m_newDefect = nullptr;
    QPushButton *m_saveButton = nullptr;
};
