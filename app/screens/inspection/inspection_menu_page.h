#pragma once

#include "data/bmi_teksten.h"
#include "models/report_template.h"
#include "screens/screen_services.h"
#include "screens/shared/page_targets.h"

#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

class AppBar;
class DatabaseService;
class InspectionNavBar;
class MenuCard;
class LoadFailureView;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class TypeRapportCard;

// The hub of one inspection: one card per module (those hidden for the inspection left out), the
// report-type card and the visibility dialog of an installation inspection, and the action that
// completes the inspection or sets it back to draft. A fire-alarm inspection gets a reduced menu
// whose first cards open the parts of its maintenance report.
class InspectionMenuPage : public QWidget
{
    Q_OBJECT

public:
    InspectionMenuPage(qint64 inspectionId, ScreenServices services, QWidget *parent = nullptr);
    ~InspectionMenuPage() override;

    // The twelve tab keys of a fire-alarm maintenance report, in menu order.
    static const QStringList &brandmeldTabKeys();

    qint64 inspectionId() const { return m_inspectionId; }
    bool isLoading() const { return m_loading; }
    QString status() const { return m_status; }
    bool isBrandmeld() const { return m_brandmeld; }
    const QStringList &hiddenModuleKeys() const { return m_hiddenModules; }
    std::optional<QString> selectedReportType() const { return m_selectedType; }

    // The cards shown, top to bottom; a card's object name is "menuCard_" and its entry key (the
    // module key, "defects", "herstel", "download" or a fire-alarm tab key).
    QList<MenuCard *> cards() const { return m_cards; }
    MenuCard *card(const QString &entryKey) const;
    AppBar *appBar() const { return m_appBar; }
    InspectionNavBar *navBar() const { return m_navBar; }
    TypeRapportCard *typeRapportCard() const { return m_typeCard; }
    QToolButton *visibilityButton() const { return m_visibilityButton; }
    QPushButton *statusButton() const { return m_statusButton; }

    // Reads everything the menu shows and shows it.
    void _loadData();
    // Applies the template of the chosen report type, or clears the type.
    void _onTemplateSelected(const std::optional<QString> &type);
    void _showModuleVisibilityDialog();
    QString _brandmeldSubtitel(const QString &tabKey) const;
    QString _brandmeldIcoon(const QString &tabKey) const;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _load();
    void _applyTemplate(const std::optional<QString> &type);
    void _rebuild();
    void _updateAppBar();
    void _addCard(QVBoxLayout *column, const QString &entryKey, const QString &icon, const QString &title,
                  const QString &subtitle, const std::function<void()> &onTap, bool empty = false,
                  bool report = false);
    void _open(ModulePage page, bool reloadAfter = false);
    void _openBrandmeldTab(const QString &tabKey);
    void _onStatusAction();
    void _complete();
    void _reopen();
    bool _hidden(const QString &moduleKey) const { return m_hiddenModules.contains(moduleKey); }

    qint64 m_inspectionId;
    ScreenServices m_services;
    DatabaseService &m_db;

    // State, with the values it starts with.
    std::vector<ReportTemplate> m_templates;
    std::optional<QString> m_selectedType;
    bool m_loading = true;
    int m_switchboardCount = 0;
    int m_solarCount = 0;
    int m_noodverlichtingCount = 0;
    int m_brandmeldCount = 0;
    int m_defectCount = 0;
    bool m_hasRd = false;
    QString m_status = QStringLiteral("draft");
    QStringList m_hiddenModules;
    bool m_brandmeld = false;
    std::optional<qint64> m_firstBrandmeldId;
    BmiTeksten m_bmiTeksten;
    QString m_addressName;

    AppBar *m_appBar;
    QToolButton *m_visibilityButton;
    QVBoxLayout *m_layout;
    InspectionNavBar *m_navBar = nullptr;
    QStackedWidget *m_body;
    LoadFailureView *m_loadFailure = nullptr;
    QScrollArea *m_scroll;
    TypeRapportCard *m_typeCard;
    QWidget *m_before = nullptr; // fire-alarm cards and their divider
    QWidget *m_after = nullptr;  // the module cards and the status action
    QPushButton *m_statusButton = nullptr;
    QList<MenuCard *> m_cards;
};
