#pragma once

#include "models/solar_installation.h"
#include "models/solar_inverter.h"
#include "screens/screen_services.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <optional>
#include <set>
#include <vector>

class AppBar;
class FloatingActionButton;
class QLabel;
class QVBoxLayout;
class SolarInstallationDetailView;
class SolarInverterDetailView;
class SolarInverterTile;

// The solar module of one inspection: its PV installations, each with its inverters. From 800
// points of width the list stands on the left and the editor of the selected installation or
// inverter on the right; narrower, the installations are expandable cards whose editors open
// as full pages.
class SolarInstallationsListPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSplitWidth = 800;

    explicit SolarInstallationsListPage(qint64 inspectionId, ScreenServices services,
                                        QWidget *parent = nullptr);
    ~SolarInstallationsListPage() override;

    qint64 inspectionId() const { return m_inspectionId; }
    bool isLoading() const { return m_loading; }
    bool isSplit() const { return m_wide; }
    const std::vector<SolarInstallation> &installations() const { return m_installations; }
    const std::vector<SolarInverter> &inverters(qint64 installationId) const;
    std::optional<qint64> selectedInstallation() const { return m_selectedInstallation; }
    std::optional<qint64> selectedInverter() const { return m_selectedInverter; }

    // The title, the line under it and the marker tooltip shown for an installation.
    static QString installationTitle(const SolarInstallation &installation);
    static QString panelCountText(const SolarInstallation &installation);

    // ---- What is shown ----
    AppBar *appBar() const { return m_appBar; }
    FloatingActionButton *newButton() const { return m_fab; }
    // The grey text over the list ("Geen installaties." …) or the pane's hint, when shown.
    QLabel *emptyLabel() const { return m_emptyLabel; }
    QLabel *hintLabel() const { return m_hintLabel; }
    // The card (wide: the tile) of an installation, or null.
    QWidget *installationCard(qint64 id) const;
    QLabel *installationTitleLabel(qint64 id) const;
    QLabel *installationSubtitleLabel(qint64 id) const;
    QWidget *duplicateMarker(qint64 id) const;
    QWidget *installationDeleteButton(qint64 id) const;
    // Narrow cards: the buttons of an opened card.
    QWidget *editButton(qint64 id) const;
    bool isExpanded(qint64 id) const { return m_expanded.count(id) > 0; }
    SolarInverterTile *inverterTile(qint64 id) const;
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
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct InstallationWidgets
    {
        QWidget *card = nullptr;
        QLabel *title = nullptr;
        QLabel *subtitle = nullptr;
        QWidget *marker = nullptr;
        QWidget *remove = nullptr;
        QWidget *edit = nullptr;
    };

    template <typename Part> Part *_cardPart(qint64 id, Part *InstallationWidgets::*part) const;
    bool _activate(QWidget *widget);
    void _layoutBody();
    void _rebuildList();
    QWidget *_wideCard(const SolarInstallation &installation);
    QWidget *_narrowCard(const SolarInstallation &installation);
    SolarInverterTile *_inverterTile(const SolarInverter &inverter, bool compact);
    void _showDetail();
    void _dropEditors();
    void _updateHighlights();
    void _openInstallationPage(qint64 id);
    void _openInverterPage(qint64 id);
    void _onInstallationSaved(const SolarInstallation &installation);
    void _onInverterSaved(const SolarInverter &inverter);
    void _clearSelectionLater(bool inverter);

    qint64 m_inspectionId;
    ScreenServices m_services;
    bool m_loading = true;
    bool m_wide = false;
    bool m_laidOut = false;
    std::vector<SolarInstallation> m_installations;
    std::map<qint64, std::vector<SolarInverter>> m_inverters;
    std::optional<qint64> m_selectedInstallation;
    std::optional<qint64> m_selectedInverter;
    std::set<qint64> m_expanded;

    AppBar *m_appBar = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QWidget *m_pane = nullptr;
    QVBoxLayout *m_paneLayout = nullptr;
    QLabel *m_emptyLabel = nullptr;
    QLabel *m_hintLabel = nullptr;
    QPointer<SolarInstallationDetailView> m_installationEditor;
    QPointer<SolarInverterDetailView> m_inverterEditor;
    QString m_editorKey;
    std::map<qint64, InstallationWidgets> m_cards;
    std::map<qint64, SolarInverterTile *> m_tiles;
    FloatingActionButton *m_fab = nullptr;
};
