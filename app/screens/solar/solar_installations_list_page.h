#pragma once

#include "models/solar_installation.h"
#include "models/solar_inverter.h"
#include "screens/screen_services.h"
#include "screens/shared/record_list_page.h"
#include "widgets/record_list_model.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

class AppBar;
class SolarInstallationDetailView;
class SolarInverterDetailView;

// The rows of the solar list: per installation a card that holds the installation's own row
// and, below it in the same frame, a row per inverter (or the row "Geen omvormers"). Wide, every
// card is open; narrow, only the opened ones show their inverters, after a row with "Bewerken"
// and "Verwijderen". An installation's row carries its id in CardRole::RecordId, an inverter's
// row the negated id of the inverter, so that both are records of the page.
class SolarListModel : public RecordListModel
{
    Q_OBJECT
public:
    // A row of the list: what kind it is (CardRole::Group holds one of these).
    static QString installationKind() { return QStringLiteral("installation"); }
    static QString inverterKind() { return QStringLiteral("inverter"); }
    static QString noInvertersKind() { return QStringLiteral("noInverters"); }

    using RecordListModel::RecordListModel;

    void setInstallations(const std::vector<SolarInstallation> &installations,
                          const std::map<qint64, std::vector<SolarInverter>> &inverters, bool wide,
                          const std::set<qint64> &expanded);
    static Row installationRow(const SolarInstallation &installation, bool wide, bool open);
    static Row inverterRow(const SolarInverter &inverter, bool last);
};

// The solar module of one inspection: its PV installations, each with its inverters. From 800
// points of width the list stands on the left and the editor of the selected installation or
// inverter on the right; narrower, the installations are cards that open to show their
// inverters, whose editors open as full pages.
class SolarInstallationsListPage : public RecordListPage
{
    Q_OBJECT
public:
    explicit SolarInstallationsListPage(qint64 inspectionId, ScreenServices services,
                                        QWidget *parent = nullptr);
    ~SolarInstallationsListPage() override;

    qint64 inspectionId() const { return m_inspectionId; }
    const std::vector<SolarInstallation> &installations() const { return m_installations; }
    const std::vector<SolarInverter> &inverters(qint64 installationId) const;
    std::optional<qint64> selectedInstallation() const;
    std::optional<qint64> selectedInverter() const;

    // The title, the line under it and the marker tooltip shown for an installation.
    static QString installationTitle(const SolarInstallation &installation);
    static QString panelCountText(const SolarInstallation &installation);

    AppBar *appBar() const { return m_appBar; }
    bool isExpanded(qint64 id) const { return m_expanded.count(id) > 0; }
    SolarInstallationDetailView *installationEditor() const;
    SolarInverterDetailView *inverterEditor() const;

    void _loadData();
    void _create();
    void _delete(const SolarInstallation &installation);
    void _deleteInverter(const SolarInverter &inverter);
    void _copyInverter(const SolarInverter &inverter);
    void selectInstallation(qint64 id);
    void selectInverter(qint64 id);
    void toggleExpanded(qint64 id);

protected:
    void recordActivated(qint64 id) override;
    void openRecordPage(qint64 id) override;
    QWidget *makeEditor(qint64 id) override;
    void deleteRequested(qint64 id) override;
    void rowAction(qint64 id, const QString &name) override;
    void newRequested() override { _create(); }
    void splitChanged() override;

private:
    void _updateCardActions();
    void _showRows();
    std::optional<SolarInverter> _inverter(qint64 id) const;
    void _onInstallationSaved(const SolarInstallation &installation);
    void _onInverterSaved(const SolarInverter &inverter);
    void _clearSelectionLater(qint64 shown);

    qint64 m_inspectionId;
    ScreenServices m_services;
    bool m_closing = false;
    std::vector<SolarInstallation> m_installations;
    std::map<qint64, std::vector<SolarInverter>> m_inverters;
    std::set<qint64> m_expanded;

    AppBar *m_appBar = nullptr;
    SolarListModel *m_model = nullptr;
};
