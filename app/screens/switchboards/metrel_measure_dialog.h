#pragma once

#include "models/measurement.h"
#include "services/devices/metrel_black_box_service.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <optional>

class CustomDropdown;
class CustomTextField;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;
class QVBoxLayout;
class QLineEdit;

// A fixed test choice of the measure dialog.
struct MetrelTestPreset
{
    int id;
    QString name;
    QString defaultFields;

    static const QList<MetrelTestPreset> &all();
    static const MetrelTestPreset *byId(int id);
};

// What the measure dialog answers after "Opslaan".
struct MetrelMeasureResult
{
    MetrelTestResult result;
    QString name;
    QString point;
    std::optional<qint64> groupId;
    QString newGroupName;
};

// "Meting ophalen van Metrel": picks port, password, test and target, starts one single test
// on the tester, answers its prompts and answers the result. Remembers port, test and
// parameters in the preferences and the password in the credential store.
class MetrelMeasureDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Phase { idle, connecting, measuring, done };

    explicit MetrelMeasureDialog(QList<MeasurementGroup> groups, QWidget *parent = nullptr,
                                 MetrelLinkTimeouts timeouts = MetrelLinkTimeouts());
    // Switches the tester's remote mode off and closes the port in the background.
    ~MetrelMeasureDialog() override;

    const std::optional<MetrelMeasureResult> &measureResult() const { return m_measureResult; }
    Phase phase() const { return m_phase; }
    static const QString otherTest;

    // For tests and screenshots: the controls as the user sees them.
    CustomDropdown *portList() const { return m_portList; }
    CustomTextField *passwordField() const { return m_password; }
    CustomDropdown *testList() const { return m_testList; }
    CustomTextField *testIdField() const { return m_testId; }
    CustomTextField *fieldsField() const { return m_fields; }
    CustomDropdown *groupList() const { return m_groupList; }
    CustomTextField *newGroupNameField() const { return m_newGroupName; }
    CustomTextField *pointField() const { return m_point; }
    QLabel *errorLabel() const { return m_errorLabel; }
    QLabel *touchLabel() const { return m_touchLabel; }
    QLabel *promptText() const { return m_promptText; }
    QLineEdit *promptAnswer() const { return m_promptAnswer; }
    QPushButton *yesButton() const { return m_yesButton; }
    QPushButton *okButton() const { return m_okButton; }
    QLabel *resultValues() const { return m_resultValues; }
    QLabel *noResultsLabel() const { return m_noResults; }
    QToolButton *logToggle() const { return m_logToggle; }
    QPlainTextEdit *logView() const { return m_logView; }
    QPushButton *abortButton() const { return m_abortButton; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *startButton() const { return m_startButton; }
    QPushButton *closeButton() const { return m_closeButton; }

protected:
    // Escape does not close the dialog while a run is busy, as "Sluiten" does not.
    void reject() override;

private:
    void buildUi();
    void refreshPorts();
    void readRemembered();
    void start();
    void connectAndMeasure();
    void measure();
    void fail(const QString &error);
    void onMessage(const BlackBoxMessagePtr &message);
    void answerPrompt(const QString &button);
    void breakOff();
    void save();
    void onTestIdChanged();
    void onTestChosen(const QString &choice);
    void refresh();
    std::optional<qint64> selectedGroupId() const;

    QList<MeasurementGroup> m_groups; // offered, in the order shown after "Nieuwe groep"
    MetrelBlackBoxService *m_service = nullptr;
    QMetaObject::Connection m_subscription;
    QStringList m_ports;
    std::optional<QString> m_selectedPort;
    Phase m_phase = Phase::idle;
    QString m_error;
    QStringList m_log;
    std::shared_ptr<const BlackBoxMsg> m_prompt;
    bool m_touchTest = false;
    std::optional<MetrelTestResult> m_result;
    std::optional<MetrelMeasureResult> m_measureResult;

    CustomDropdown *m_portList = nullptr;
    QToolButton *m_refreshButton = nullptr;
    CustomTextField *m_password = nullptr;
    CustomDropdown *m_testList = nullptr;
    CustomTextField *m_testId = nullptr;
    CustomTextField *m_fields = nullptr;
    CustomDropdown *m_groupList = nullptr;
    CustomTextField *m_newGroupName = nullptr;
    CustomTextField *m_point = nullptr;
    QLabel *m_errorLabel = nullptr;
    QWidget *m_progress = nullptr;
    QWidget *m_spinnerRow = nullptr;
    QLabel *m_spinnerText = nullptr;
    QLabel *m_touchLabel = nullptr;
    QWidget *m_promptBox = nullptr;
    QLabel *m_promptText = nullptr;
    QLineEdit *m_promptAnswer = nullptr;
    QPushButton *m_noButton = nullptr;
    QPushButton *m_yesButton = nullptr;
    QPushButton *m_okButton = nullptr;
    QWidget *m_resultBox = nullptr;
    QLabel *m_resultTitle = nullptr;
    QLabel *m_noResults = nullptr;
    QLabel *m_resultValues = nullptr;
    QToolButton *m_logToggle = nullptr;
    QPlainTextEdit *m_logView = nullptr;
    QPushButton *m_abortButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_startButton = nullptr;
    class QScrollArea *m_scroll = nullptr;
};
