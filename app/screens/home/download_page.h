#pragma once

#include "services/exchange/file_maker_service.h"

#include <QStringList>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class AppBar;
class CustomTextField;
class DatabaseService;
class QLabel;
class QToolButton;
class QVBoxLayout;

// What the credentials dialog gives: the connection data trimmed, the password as typed.
struct FmCredentials
{
    QString server;
    QString database;
    QString idEigenaar;
    QString idRapport;
    QString username;
    QString password;
    bool useContainerApi = true;
};

// The page from which one report of the records system fills the inspection: it asks for the
// connection and log-in, lets the user pick one of the owner's reports, gathers and writes it,
// then shows the snapshot of what came in and the log of the photo downloads. The password
// lives only in the dialog's result and in the run that uses it, and is wiped when the run ends.
class DownloadPage : public QWidget
{
    Q_OBJECT
public:
    DownloadPage(qint64 inspectionId, DatabaseService &database, QWidget *parent = nullptr);
    ~DownloadPage() override;

    qint64 inspectionId() const { return m_inspectionId; }
    // The page builds at once; kept for the page tests' common helper.
    bool isLoading() const { return false; }
    AppBar *appBar() const { return m_appBar; }
    QToolButton *importButton() const { return m_importButton; }
    CustomTextField *downloadField() const { return m_downloadField; }
    const QStringList &importLog() const { return m_importLog; }
    // The log box, null while there is no log.
    QLabel *logView() const { return m_logView; }

    void _loadDownloadText();
    // Gives the dialog's data, or none when it was cancelled or the page went away.
    std::optional<FmCredentials> _showCredentialsDialog();
    static void _saveCredentialPrefs(const QString &database, const QString &idEigenaar,
                                     const QString &idRapport, const QString &username);
    void _importFromFileMaker();
    std::optional<FileMakerRecord> _showRapportPicker(const QList<FileMakerRecord> &rapporten);
    void _showError(const QString &message);

    // The texts of one report's row in the picker.
    static QString rapportTitle(const FileMakerRecord &rapport);
    static QString rapportSubtitle(const FileMakerRecord &rapport);
    // The dialog text of a failed connection step.
    static QString connectionErrorText(std::exception_ptr error);

private:
    struct Run;
    // Runs work on a worker under the progress dialog, then done on the UI thread; nothing
    // when the page has gone meanwhile. A failure shows the error dialog and ends the run.
    template <typename Work, typename Done>
    void _withProgress(const QString &message, std::shared_ptr<Run> run, Work work, Done done);
    void _afterLogin(std::shared_ptr<Run> run, const QString &token);
    void _afterSearch(std::shared_ptr<Run> run, const QString &token,
                      const QList<FileMakerRecord> &rapporten);
    void _afterGather(std::shared_ptr<Run> run, const FileMakerImportResult &result);
    void _rebuildLog();

    qint64 m_inspectionId;
    DatabaseService &m_db;
    QStringList m_importLog;
    bool m_running = false;

    AppBar *m_appBar = nullptr;
    QToolButton *m_importButton = nullptr;
    CustomTextField *m_downloadField = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_logBlock = nullptr;
    QLabel *m_logView = nullptr;
};
