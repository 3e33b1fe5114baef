#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class DatabaseService;
class AppBar;
class FileMakerRecord;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;

// The connection data of one run: trimmed, the password as typed. Held only while the run lasts.
struct NoodverlichtingFmCredentials
{
    QString server;
    QString database;
    QString idEigenaar;
    QString idRapport;
    QString username;
    QString password;
};

// Replaces the emergency-lighting units of an inspection by the components of one report of the
// records system. It asks for the connection data, then logs in, finds the report and its
// components, asks before replacing, and stores every component with its six photos, writing
// each step as a line of a log that can be copied. "Sluiten" answers true when the units of the
// inspection changed, so the list reloads.
//
// The run goes on when the page is closed (its lines are then dropped), except that it never
// starts replacing units once the page is gone.
class NoodverlichtingImportLogPage : public QWidget
{
    Q_OBJECT
public:
    NoodverlichtingImportLogPage(qint64 inspectionId, DatabaseService &database, QWidget *parent = nullptr);
    ~NoodverlichtingImportLogPage() override;

    qint64 inspectionId() const { return m_inspectionId; }
    bool isLoading() const { return false; }
    const QStringList &logLines() const { return m_lines; }
    bool isRunning() const { return m_running; }
    bool isCancelled() const { return m_cancelled; }
    int importedCount() const { return m_count; }
    AppBar *appBar() const { return m_appBar; }
    QToolButton *copyButton() const { return m_copyButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    QPlainTextEdit *logView() const { return m_logView; }
    QLabel *cancelledLabel() const { return m_cancelledLabel; }
    QProgressBar *progressBar() const { return m_progress; }

    // The status letter of a component from its "herstel_status" and "OK" fields.
    static QString _deriveStatus(const FileMakerRecord &component);

    // Gives the dialog's data, or none when it was cancelled or the page went away.
    std::optional<NoodverlichtingFmCredentials> _showCredentialsDialog();
    void _logLine(const QString &line);

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Run;
    friend struct Run;
    void _run();
    void _finish();
    void _copyLog();
    void _updateView();

    qint64 m_inspectionId;
    DatabaseService &m_db;
    QStringList m_lines;
    bool m_running = true;
    bool m_cancelled = false;
    bool m_started = false;
    bool m_changed = false;
    int m_count = 0;

    AppBar *m_appBar = nullptr;
    QToolButton *m_copyButton = nullptr;
    QProgressBar *m_progress = nullptr;
    QStackedWidget *m_body = nullptr;
    QPlainTextEdit *m_logView = nullptr;
    QLabel *m_cancelledLabel = nullptr;
    QPushButton *m_closeButton = nullptr;
};
