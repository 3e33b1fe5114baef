#pragma once

#include "models/inspection.h"
#include "screens/screen_services.h"

#include <QWidget>
#include <optional>
#include <vector>

class AppBar;
class DatabaseService;
class InspectionListModel;
class InspectionListView;
class InspectionTileDelegate;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;

// The first screen and the way back to it: every inspection as a card, newest first, with
// create (installation or fire-alarm inspection), open, duplicate, take over sections from
// another inspection, delete and the report and package actions of each card; the app bar
// imports packages, opens the manual, the privacy text and the settings, and switches the
// language. Offers the welcome banner after its first frame.
class HomePage : public QWidget
{
    Q_OBJECT

public:
    // The values of the card menu's entries, in menu order.
    static const QStringList &menuValues();

    explicit HomePage(ScreenServices services, QWidget *parent = nullptr);
    ~HomePage() override;

    DatabaseService &database() const { return m_database; }
    const ScreenServices &services() const { return m_services; }
    const std::vector<Inspection> &inspections() const { return m_inspections; }
    bool isLoading() const { return m_loading; }
    const std::optional<QString> &loadError() const { return m_error; }
    const QString &versionText() const { return m_versionText; }
    InspectionListModel *listModel() const { return m_model; }
    InspectionListView *listView() const { return m_list; }

    // Opens the inspection's menu; the list is read again when it closes.
    void openInspection(qint64 inspectionId);
    // Builds the action menu of a card (its entries carry their value as data).
    QMenu *_buildActionMenu(const Inspection &inspection);
    // Runs the entry of the card menu with the given value; other values do nothing.
    void _onMenuValue(const QString &value, const Inspection &inspection);

    void _loadInspections();
    void _loadAppVersion();
    void _createInspection(const QString &type = QString());
    void _duplicateInspection(const Inspection &inspection);
    void _deleteInspection(const Inspection &inspection);
    void _copySections(const Inspection &inspection);
    void _toggleLanguage();
    void _copyError(const QString &text);

    // Report and package actions.
    void _exportZip(const Inspection &inspection, bool toFolder = false);
    void _exportPdf(const Inspection &inspection);
    void _exportConstateringPdf(const Inspection &inspection);
    void _exportConstateringInternPdf(const Inspection &inspection);
    void _exportSwitchboardConstateringPdf(const Inspection &inspection);
    void _exportHerstelPdf(const Inspection &inspection);
    void _exportNoodverlichtingPdf(const Inspection &inspection);
    void _exportNoodverlichtingInternPdf(const Inspection &inspection);
    void _exportBrandmeldPdf(const Inspection &inspection);
    void _importZip();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void _buildAppBar();
    void _buildBody();
    void _buildFloatingButtons();
    void _showState();
    void _retranslate();
    void _placeFloatingButtons();
    void _openPage(QWidget *page);
    void _showCardMenu(int row, const QPoint &globalPos);

    ScreenServices m_services;
    DatabaseService &m_database;
    std::vector<Inspection> m_inspections;
    bool m_loading = true;
    std::optional<QString> m_error;
    QString m_versionText;
    bool m_firstFrameSeen = false;
    // The card that had the keyboard focus when it was opened, until the list shows again.
    int m_focusRowToRestore = -1;

    AppBar *m_appBar = nullptr;
    QToolButton *m_importButton = nullptr;
    QToolButton *m_helpButton = nullptr;
    QToolButton *m_privacyButton = nullptr;
    QPushButton *m_languageButton = nullptr;
    QToolButton *m_settingsButton = nullptr;

    QStackedWidget *m_body = nullptr;
    QWidget *m_loadingView = nullptr;
    QWidget *m_errorView = nullptr;
    QLabel *m_errorIcon = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_retryButton = nullptr;
    QPushButton *m_copyErrorButton = nullptr;
    QLabel *m_emptyLabel = nullptr;
    InspectionListView *m_list = nullptr;
    InspectionListModel *m_model = nullptr;
    InspectionTileDelegate *m_delegate = nullptr;

    QPushButton *m_brandmeldButton = nullptr;
    QPushButton *m_newButton = nullptr;
};
