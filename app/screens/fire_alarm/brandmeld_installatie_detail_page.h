#pragma once

#include "models/title_page.h"
#include "screens/fire_alarm/bmi_tab_context.h"
#include "screens/fire_alarm/bmi_veld_controls.h"
#include "screens/screen_services.h"

#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class AppBar;
class DatabaseService;
class QBoxLayout;
class QLabel;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;

// The maintenance inspection ("Rapport van Onderhoud") of one fire-alarm installation on twelve
// tabs, or on one tab when opened from a card of the inspection menu. The screen holds the
// installation in memory, replaces it by a changed copy on every edit and writes the whole
// record 400 ms after the last change, before the report is made and when the page is hidden.
//
// Inputs are made once per registry key and kept, so an edit never moves the cursor; after every
// change the derived texts of all built tabs (counters, verdicts, calculated values, error texts,
// the title) are brought up to date. The rows of a list are made again only when a row is added
// or removed. Each tab is a class of its own that reads and changes the record through the
// screen's BmiTabContext.
class BrandmeldInstallatieDetailPage : public QWidget, public BmiTabContext
{
    Q_OBJECT

public:
    // The twelve tab keys in display order.
    static const QStringList &tabKeys();

    BrandmeldInstallatieDetailPage(qint64 inspectionId, qint64 installatieId, QString tabKey,
                                   ScreenServices services, QWidget *parent = nullptr);
    ~BrandmeldInstallatieDetailPage() override;

    bool isLoading() const { return m_loading; }
    const std::optional<BrandmeldInstallatie> &record() const override { return m_record; }
    const BmiTeksten &teksten() const override { return m_teksten; }
    // The inspector names offered in name fields: non-empty, in the order of their ids.
    const QStringList &inspectorNames() const { return m_inspectorNames; }
    AppBar *appBar() const { return m_appBar; }
    // The tab bar of the full screen; null when one tab is shown or nothing was found.
    QTabWidget *tabWidget() const { return m_tabs; }
    QToolButton *pdfButton() const { return m_pdfButton; }
    QToolButton *renameButton() const { return m_renameButton; }
    // The content of a tab (made on first use), or null when the screen does not show it.
    QWidget *tabContent(const QString &tabKey);
    // The number of writes of the installation since the page was made.
    int writeCount() const { return m_writes; }
    bool isSavePending() const;
    bool isTitlePending() const;

    // ---- The operations of the screen, public for the tests that drive it.
    void _update(const BrandmeldInstallatie &record) override;
    void _saveNow();
    void _hernoem();
    void _maakPdf();
    void _setTitel(const QString &text) override;
    void _saveTitel();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void _buildUi();
    void _load();
    void _showLoaded();
    void _refresh();
    void _refreshTitle();
    void _writeOnLeave();
    // Writes the held record; failures go to the log. Answers whether it was written.
    bool _write();
    QWidget *_bouwTab(const QString &key);

    // ---- Change pipeline and field controls (shared by every tab)
public:
    void _opVerandering(QObject *owner, Refresher refresher) override;
    void _naVerandering(QObject *owner, Refresher refresher) override;
    // The field controls and the registry of their texts.
    BmiVeldControls &veldControls() override { return m_veldControls; }

private:
    ScreenServices m_services;
    DatabaseService &m_db;
    qint64 m_inspectionId;
    qint64 m_installatieId;
    QString m_tabKey;

    std::optional<BrandmeldInstallatie> m_record;
    BmiTeksten m_teksten;
    std::optional<TitlePage> m_titlePage;
    QStringList m_inspectorNames;
    bool m_loading = true;
    bool m_notFound = false;
    BmiVeldControls m_veldControls;

    std::vector<std::pair<QPointer<QObject>, Refresher>> m_refreshers;
    QTimer *m_saveTimer = nullptr;
    QTimer *m_titleTimer = nullptr;
    std::optional<QString> m_pendingTitle;
    int m_writes = 0;
    bool m_pdfBusy = false;

    AppBar *m_appBar = nullptr;
    QToolButton *m_pdfButton = nullptr;
    QToolButton *m_renameButton = nullptr;
    QStackedWidget *m_stack = nullptr;
    QTabWidget *m_tabs = nullptr;
    QMap<QString, QPointer<QWidget>> m_tabContent;
};
