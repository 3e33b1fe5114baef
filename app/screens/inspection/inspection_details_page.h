/*
 * Declares the page that edits the detail record of one inspection, together with read access to
 * its state and controls. The record in m_detail is the base for each save; a few member values
 * beside it hold choices that are not read back from their controls. Most control pointers are
 * null until the first load has built the form, so callers should wait until isLoading is false.
 */
#pragma once

#include "models/final_assessment.h"
#include "models/inspection_detail.h"
#include "models/standard.h"
#include "screens/inspection/inspection_details_controls.h"
#include "screens/screen_services.h"
#include "services/exchange/bag_service.h"
#include "utils/steekproef_plan.h"

#include <QMetaObject>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

class AppBar;
class BouwjaarField;
class BusySpinner;
class CustomDropdown;
class CustomTextField;
class Stores;
class InspectionNavBar;
class MethodeSubSection;
class MultiSelectField;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class SteekproefItemsController;
class SteekproefSection;

// "Inspectie Details" of one inspection: supply, building (with the look-up in the public
// registers), scope with the sampling items, assumptions and method texts. Every change is
// written at once; there is no save button. "Volgende" opens the inspection menu on top.
class InspectionDetailsPage : public QWidget
{
    Q_OBJECT

public:
    InspectionDetailsPage(qint64 inspectionId, ScreenServices services, BagEndpoints bagEndpoints = {},
                          QWidget *parent = nullptr);
    ~InspectionDetailsPage() override;

    // The option lists are static, so they can be read without a page.
    static const QStringList &aardingsstelselOptions();
    static const QStringList &netaansluitingOptions();
    static const QStringList &hoofdaansluitingOptions();
    static const std::vector<OptionGroup> &gebouwfunctieGroups();
    static const std::vector<OptionGroup> &bijzondereInstallatieGroups();

    qint64 inspectionId() const { return m_inspectionId; }
    bool isLoading() const { return m_loading; }
    bool isLookupRunning() const { return m_lookupRunning; }
    const std::optional<InspectionDetail> &detail() const { return m_detail; }
    // The sampling items as stored, with their add and remove actions.
    SteekproefItemsController *sampling() const { return m_sampling; }
    const QStringList &reasonChoices() const { return m_reasonChoices; }

    // The controls, once loaded; the text fields by their field name (e.g. "oppervlakte").
    AppBar *appBar() const { return m_appBar; }
    InspectionNavBar *navBar() const { return m_navBar; }
    // Both look-ups by name return nullptr when the name is unknown or the form is not built yet.
    CustomDropdown *dropdown(const QString &field) const;
    CustomTextField *textField(const QString &field) const;
    MultiSelectField *gebouwfunctieField() const { return m_gebouwfunctie; }
    MultiSelectField *bijzondereInstallatieField() const { return m_bijzondereInstallatie; }
    BouwjaarField *bouwjaarField() const { return m_bouwjaar; }
    QPushButton *bagButton() const { return m_bagButton; }
    // Can be null even after loading: the button exists only if there were scope texts to choose
    // from.
    QPushButton *chooseFromStandardsButton() const { return m_chooseFromStandards; }
    QPushButton *nextButton() const { return m_next; }
    SteekproefSection *steekproefSection() const { return m_steekproef; }
    QScrollArea *scrollArea() const { return m_scroll; }

    // May be called again later; the existing controls are then refilled.
    void _loadData();
    void _autoSave();
    // Returns while the look-up is still running; isLookupRunning tells when it has ended.
    void _fetchFromBag();
    void _pickScopeDescription();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void _load();
    void _build();
    void _fillFields();
    void _reloadRecord();
    void _onTopPageChanged(QWidget *top);
    void _setSupply(const QString &field, const QString &value);
    void _setSelection(MultiSelectField *field, const QStringList &selection);
    void _updateBagButton();
    void _applyBagResult(const BagResult &result);
    void _next();
    bool _mounted() const;
    // Needs m_detail to hold a record, since it copies that record with the form's values put in.
    InspectionDetail _fromFields() const;

    qint64 m_inspectionId;
    ScreenServices m_services;
    // Only a reference, so the stores must outlive the page, including the save in its destructor.
    Stores &m_db;
    BagService m_bag;

    // The record as last read or written. While it is empty, nothing is saved.
    std::optional<InspectionDetail> m_detail;
    // This and the two lists below are what a save reads, so they must change together with their
    // controls.
    QString m_reason;
    QStringList m_gebouwfuncties;
    QStringList m_bijzondereInstallaties;
    QStringList m_reasonChoices;
    std::vector<Standard> m_scopeStandards;
    // Not editable here; kept so that a save writes it back unchanged.
    std::optional<QString> m_typeRapport;
    SteekproefItemsController *m_sampling;
    // Holds back _autoSave and the look-up until the form has been filled once.
    bool m_loading = true;
    bool m_lookupRunning = false;
    // Another page lies on top of this one: what it shows may be out of date.
    bool m_covered = false;
    // Empty until a show event finds a navigator.
    QMetaObject::Connection m_navigatorConnection;

    AppBar *m_appBar;
    InspectionNavBar *m_navBar;
    QStackedWidget *m_body;
    QScrollArea *m_scroll = nullptr;
    CustomDropdown *m_aardingsstelsel = nullptr;
    CustomDropdown *m_netaansluiting = nullptr;
    CustomDropdown *m_hoofdaansluiting = nullptr;
    CustomDropdown *m_reasonDropdown = nullptr;
    MultiSelectField *m_gebouwfunctie = nullptr;
    MultiSelectField *m_bijzondereInstallatie = nullptr;
    BouwjaarField *m_bouwjaar = nullptr;
    QPushButton *m_bagButton = nullptr;
    BusySpinner *m_bagSpinner = nullptr;
    QPushButton *m_chooseFromStandards = nullptr;
    QPushButton *m_next = nullptr;
    SteekproefSection *m_steekproef = nullptr;
    // Pairs of field name and input, filled by _build. The names link the inputs to the fields of
    // the record.
    QList<QPair<QString, CustomTextField *>> m_textFields;
};
