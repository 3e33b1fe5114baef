/*
 * Runs a single test on the tester over a serial port and hands back the result, with a name and
 * the group to store it in; it writes no measurement itself. start() checks and remembers the
 * settings, then connectAndMeasure() opens and enables the link and measure() runs the test. The
 * service answers through callbacks that move m_phase from connecting to measuring and then to
 * done, or by way of fail() to idle. Methods change the members and then call refresh(), which
 * derives the visible state from them. Callbacks hold a QPointer, because the dialog may be gone
 * when they arrive.
 */
#include "screens/switchboards/metrel_measure_dialog.h"

#include "services/platform/platform.h"
#include "utils/natural_order.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/guarded.h"
#include "widgets/screen_icons.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcMetrelDialog, "rovelin.metrel.dialog")

namespace {
// Names under which start() stores the last settings and readRemembered() finds them again. The
// first three belong to the preferences, kPasswordEntry to the credential store. With another
// name, values stored earlier are no longer found.
const QString kPortKey = QStringLiteral("metrel_bb_port");
const QString kTestIdKey = QStringLiteral("metrel_bb_test_id");
const QString kFieldsKey = QStringLiteral("metrel_bb_fields");
const QString kPasswordEntry = QStringLiteral("metrel_bb_password");
// First entry of the group list. selectedGroupId() recognises it by its position, so a stored
// group with the same text is not mistaken for it.
const QString kNewGroup = QStringLiteral("Nieuwe groep");
} // namespace

// Entry of the test list for an id that has no preset.
const QString MetrelMeasureDialog::otherTest = QStringLiteral("Ander test-ID\u2026");

// The list is a static constant, built at the first call and kept until the program ends, so
// pointers to its elements stay valid. Each entry holds the test id, the name shown and the
// default parameters, which may be empty.
const QList<MetrelTestPreset> &MetrelTestPreset::all()
{
    static const QList<MetrelTestPreset> presets = {
        {118, QStringLiteral("Isolatieweerstand (R iso)"), QStringLiteral("P4 = 500 V")},
        {16, QStringLiteral("Lusimpedantie (Z loop, RCD)"), QString()},
        {80, QStringLiteral("Continu\u00EFteit (R laag)"), QString()},
    };
    return presets;
}

// Returns a pointer into the list of all(), which the caller must not delete, or null for an id
// without a preset: 118 gives the first entry, 200 gives null.
const MetrelTestPreset *MetrelTestPreset::byId(int id)
{
    for (const MetrelTestPreset &preset : all()) {
        if (preset.id == id)
            return &preset;
    }
    return nullptr;
}

// The order matters. The service must exist before refresh() asks whether its link is open, the
// widgets before they are filled, and the ports before readRemembered() checks whether the
// remembered port is among them. The last refresh() gives the dialog a valid look while the
// password may still be on its way.
MetrelMeasureDialog::MetrelMeasureDialog(QList<MeasurementGroup> groups, QWidget *parent,
                                         MetrelLinkTimeouts timeouts)
    : QDialog(parent)
{
    // Groups without an id are left out, because the answer names its group by id.
    QList<MeasurementGroup> withId;
    for (const MeasurementGroup &g : groups) {
        if (g.id())
            withId << g;
    }
    m_groups = alfabetisch(withId, [](const MeasurementGroup &g) { return g.omschrijving(); });
    // The service outlives the dialog until it has switched the tester off.
    m_service = new MetrelBlackBoxService(timeouts);
    setWindowTitle(QStringLiteral("Meting ophalen van Metrel"));
    buildUi();
    refreshPorts();
    readRemembered();
    refresh();
}

// The service has no parent, so Qt does not delete it along with the dialog. dispose() finishes in
// its own time and then calls the lambda, which schedules the deletion. The lambda holds the
// pointer itself and not this, since the dialog no longer exists by then.
MetrelMeasureDialog::~MetrelMeasureDialog()
{
    disconnect(m_subscription);
    MetrelBlackBoxService *service = m_service;
    service->dispose([service] { service->deleteLater(); });
}

// Escape, the window's close button and "Sluiten" all arrive here. While connecting or measuring
// they are ignored, so the dialog cannot be dismissed in the middle of a run; "Afbreken" is the
// way to end a measurement first.
void MetrelMeasureDialog::reject()
{
    if (m_phase == Phase::connecting || m_phase == Phase::measuring)
        return;
    QDialog::reject();
}

// Creates all widgets once, including those for questions, results and the log, which refresh()
// shows when they apply. The button row lies outside the scroll area and so stays in sight however
// long the content becomes.
void MetrelMeasureDialog::buildUi()
{
    const ColorScheme &colors = AppTheme::colors();
    auto *outer = new QVBoxLayout(this);
    auto *scroll = m_scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *layout = new QVBoxLayout(content);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto *titleRow = new QHBoxLayout;
    auto *bluetooth = new QLabel(content);
    bluetooth->setPixmap(screenIcon(QStringLiteral("bluetooth"), colors.primary).pixmap(24, 24));
    auto *title = new QLabel(QStringLiteral("Meting ophalen van Metrel"), content);
    title->setObjectName(QStringLiteral("metrelTitle"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleFont.setBold(true);
    title->setFont(titleFont);
    titleRow->addWidget(bluetooth);
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);

    auto *warningBox = new QFrame(content);
    warningBox->setObjectName(QStringLiteral("metrelWarning"));
    warningBox->setStyleSheet(
        AppTheme::css(u"#metrelWarning { background: @orange50; border: 1px solid @orange500;"
                      " border-radius: 6px; }"));
    auto *warningRow = new QHBoxLayout(warningBox);
    auto *warningIcon = new QLabel(warningBox);
    warningIcon->setPixmap(
        screenIcon(QStringLiteral("warning"), AppTheme::color(u"orange900")).pixmap(22, 22));
    warningIcon->setAlignment(Qt::AlignTop);
    auto *warning =
        new QLabel(QStringLiteral("De meting wordt op afstand gestart. Sluit de meetsnoeren eerst "
                                  "correct aan: tijdens de meting kan er spanning op staan."),
                   warningBox);
    warning->setWordWrap(true);
    warning->setStyleSheet(AppTheme::css(u"color: @orange900;"));
    warningRow->addWidget(warningIcon);
    warningRow->addWidget(warning, 1);
    layout->addWidget(warningBox);

    auto *connection = new QHBoxLayout;
    m_portList = new CustomDropdown({QStringLiteral("Poort"),
                                     std::nullopt,
                                     {},
                                     [this](const QString &port) {
                                         m_selectedPort = port;
                                         refresh();
                                     },
                                     true},
                                    content);
    m_refreshButton = new QToolButton(content);
    m_refreshButton->setIcon(screenIcon(QStringLiteral("refresh")));
    m_refreshButton->setToolTip(QStringLiteral("Poorten vernieuwen"));
    // refreshPorts() changes only the members; the refresh() after it brings the new ports, or the
    // error, to the screen.
    connect(m_refreshButton, &QToolButton::clicked, this, [this] {
        refreshPorts();
        refresh();
    });
    CustomTextField::Config passwordConfig;
    passwordConfig.label = QStringLiteral("BB-wachtwoord");
    passwordConfig.hint = QStringLiteral("optioneel");
    passwordConfig.textCapitalization = CustomTextField::TextCapitalization::None;
    m_password = new CustomTextField(passwordConfig, content);
    m_password->lineEdit()->setEchoMode(QLineEdit::Password);
    connection->addWidget(m_portList, 2);
    connection->addWidget(m_refreshButton);
    connection->addWidget(m_password, 2);
    layout->addLayout(connection);

    // Only the presets are sorted; the entry for another id is added afterwards and so stays last.
    QStringList tests;
    for (const MetrelTestPreset &preset :
         alfabetisch(MetrelTestPreset::all(), [](const MetrelTestPreset &p) { return p.name; }))
        tests << preset.name;
    tests << otherTest;
    auto *testRow = new QHBoxLayout;
    m_testList = new CustomDropdown({QStringLiteral("Test"), std::nullopt, tests,
                                     [this](const QString &choice) { onTestChosen(choice); }, false},
                                    content);
    CustomTextField::Config idConfig;
    idConfig.label = QStringLiteral("Test-ID");
    idConfig.keyboardType = CustomTextField::KeyboardType::Number;
    idConfig.onChanged = [this](const QString &) { onTestIdChanged(); };
    m_testId = new CustomTextField(idConfig, content);
    testRow->addWidget(m_testList, 3);
    testRow->addWidget(m_testId, 1);
    layout->addLayout(testRow);
    CustomTextField::Config fieldsConfig;
    fieldsConfig.label = QStringLiteral("Parameters / limieten (optioneel)");
    fieldsConfig.hint = QStringLiteral("bv. P4 = 500 V; L45 = 1.00 MOhm");
    m_fields = new CustomTextField(fieldsConfig, content);
    layout->addWidget(m_fields);
    auto *help = new QLabel(QStringLiteral("Leeg = instellingen van het instrument"), content);
    help->setStyleSheet(QStringLiteral("color: %1;").arg(colors.onSurfaceVariant.name()));
    layout->addWidget(help);

    // Entry 0 is the new group and entry n stands for m_groups[n - 1]. selectedGroupId() counts on
    // this, so the items must keep the order of m_groups. Several groups may show "(naamloos)",
    // which is why the text cannot identify a group.
    QStringList groupItems{kNewGroup};
    for (const MeasurementGroup &g : m_groups)
        groupItems << (g.omschrijving().isEmpty() ? QStringLiteral("(naamloos)") : g.omschrijving());
    auto *target = new QHBoxLayout;
    m_groupList = new CustomDropdown({QStringLiteral("Opslaan in groep"), kNewGroup, groupItems,
                                      [this](const QString &) { refresh(); }, false},
                                     content);
    CustomTextField::Config newGroupConfig;
    newGroupConfig.label = QStringLiteral("Naam nieuwe groep");
    newGroupConfig.text = QStringLiteral("Metrel MI 3155");
    m_newGroupName = new CustomTextField(newGroupConfig, content);
    CustomTextField::Config pointConfig;
    pointConfig.label = QStringLiteral("Punt");
    m_point = new CustomTextField(pointConfig, content);
    target->addWidget(m_groupList, 2);
    target->addWidget(m_newGroupName, 2);
    target->addWidget(m_point, 1);
    layout->addLayout(target);

    m_errorLabel = new QLabel(content);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(colors.error.name()));
    layout->addWidget(m_errorLabel);

    m_progress = new QWidget(content);
    auto *progress = new QVBoxLayout(m_progress);
    progress->setContentsMargins(0, 0, 0, 0);
    m_spinnerRow = new QWidget(m_progress);
    auto *spinnerRow = new QHBoxLayout(m_spinnerRow);
    spinnerRow->setContentsMargins(0, 0, 0, 0);
    spinnerRow->addWidget(new BusySpinner(m_spinnerRow, 20));
    m_spinnerText = new QLabel(m_spinnerRow);
    spinnerRow->addWidget(m_spinnerText, 1);
    progress->addWidget(m_spinnerRow);
    m_touchLabel = new QLabel(
        QStringLiteral("Aanraaktest: raak de TEST-toets op het instrument aan om door te gaan."), m_progress);
    m_touchLabel->setWordWrap(true);
    progress->addWidget(m_touchLabel);

    m_promptBox = new QFrame(m_progress);
    m_promptBox->setObjectName(QStringLiteral("metrelPrompt"));
    m_promptBox->setStyleSheet(QStringLiteral("#metrelPrompt { background: %1; border-radius: 6px; }")
                                   .arg(colors.primaryContainer.name()));
    auto *prompt = new QVBoxLayout(m_promptBox);
    m_promptText = new QLabel(m_promptBox);
    m_promptText->setWordWrap(true);
    prompt->addWidget(m_promptText);
    m_promptAnswer = new QLineEdit(m_promptBox);
    // Enter sends the answer as the OK button does. For a keyboard question answerPrompt() sends
    // the typed text and ignores the button name.
    connect(m_promptAnswer, &QLineEdit::returnPressed, this, [this] { answerPrompt(QStringLiteral("Ok")); });
    prompt->addWidget(m_promptAnswer);
    auto *promptButtons = new QHBoxLayout;
    promptButtons->addStretch(1);
    m_noButton = new QPushButton(QStringLiteral("Nee"), m_promptBox);
    m_yesButton = new QPushButton(QStringLiteral("Ja"), m_promptBox);
    m_okButton = new QPushButton(QStringLiteral("OK"), m_promptBox);
    connect(m_noButton, &QPushButton::clicked, this, [this] { answerPrompt(QStringLiteral("No")); });
    connect(m_yesButton, &QPushButton::clicked, this, [this] { answerPrompt(QStringLiteral("Yes")); });
    connect(m_okButton, &QPushButton::clicked, this, [this] { answerPrompt(QStringLiteral("Ok")); });
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one of these. That would answer a question on the instrument by accident.
    for (QPushButton *b : {m_noButton, m_yesButton, m_okButton}) {
        b->setAutoDefault(false);
        promptButtons->addWidget(b);
    }
    prompt->addLayout(promptButtons);
    progress->addWidget(m_promptBox);

    m_resultBox = new QWidget(m_progress);
    auto *resultLayout = new QVBoxLayout(m_resultBox);
    resultLayout->setContentsMargins(0, 0, 0, 0);
    m_resultTitle = new QLabel(m_resultBox);
    QFont bold = m_resultTitle->font();
    bold.setBold(true);
    m_resultTitle->setFont(bold);
    resultLayout->addWidget(m_resultTitle);
    m_noResults = new QLabel(QStringLiteral("Geen resultaten ontvangen."), m_resultBox);
    m_noResults->setStyleSheet(QStringLiteral("color: %1;").arg(colors.error.name()));
    resultLayout->addWidget(m_noResults);
    m_resultValues = new QLabel(m_resultBox);
    m_resultValues->setTextInteractionFlags(Qt::TextSelectableByMouse);
    resultLayout->addWidget(m_resultValues);
    progress->addWidget(m_resultBox);

    m_logToggle = new QToolButton(m_progress);
    m_logToggle->setText(QStringLiteral("Communicatielog"));
    m_logToggle->setCheckable(true);
    m_logToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_logToggle->setArrowType(Qt::RightArrow);
    m_logToggle->setAutoRaise(true);
    progress->addWidget(m_logToggle);
    m_logView = new QPlainTextEdit(m_progress);
    m_logView->setReadOnly(true);
    m_logView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_logView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_logView->setMinimumHeight(120);
    m_logView->setVisible(false);
    connect(m_logToggle, &QToolButton::toggled, this, [this](bool open) {
        m_logToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        m_logView->setVisible(open);
        // Scrolling waits for the event loop, because the log has no place in the layout until it
        // has been shown.
        if (open)
            QTimer::singleShot(0, this, [this] { m_scroll->ensureWidgetVisible(m_logView); });
    });
    progress->addWidget(m_logView);
    layout->addWidget(m_progress);
    layout->addStretch(1);

    auto *buttons = new QHBoxLayout;
    m_abortButton = new QPushButton(QStringLiteral("Afbreken"), this);
    m_abortButton->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(colors.error.name()));
    m_closeButton = new QPushButton(QStringLiteral("Sluiten"), this);
    m_saveButton = new QPushButton(QStringLiteral("Opslaan"), this);
    m_startButton = new QPushButton(screenIcon(QStringLiteral("play"), colors.primary),
                                    QStringLiteral("Start meting"), this);
    for (QPushButton *b : {m_abortButton, m_closeButton, m_saveButton, m_startButton})
        b->setAutoDefault(false);
    // Enter in the dialog goes to this button. During a run it does nothing, since refresh()
    // disables the button and start() refuses as well.
    m_startButton->setDefault(true);
    connect(m_abortButton, &QPushButton::clicked, this, &MetrelMeasureDialog::breakOff);
    // reject is virtual, so the call ends up in this class's override and its check on the phase,
    // although QDialog is named here.
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_saveButton, &QPushButton::clicked, this, &MetrelMeasureDialog::save);
    connect(m_startButton, &QPushButton::clicked, this, &MetrelMeasureDialog::start);
    buttons->addWidget(m_abortButton);
    buttons->addStretch(1);
    buttons->addWidget(m_closeButton);
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_startButton);
    outer->addLayout(buttons);
    // As large as the content asks, within the screen; the content scrolls inside.
    QSize wanted(720, 720);
    if (QScreen *screen = this->screen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() * 0.95);
    resize(wanted);
}

// Reads the serial ports and keeps the selection if that port is still there. Otherwise it takes
// the first port that isMetrelPort accepts, and failing that the first of the list. Say COM7 was
// selected and the list is now COM1 and COM4: COM4 is chosen if it is accepted and COM1 is not,
// and COM1 if neither is. An empty list leaves no selection. The caller must call refresh()
// afterwards.
void MetrelMeasureDialog::refreshPorts()
{
    QStringList ports;
    try {
        ports = MetrelBlackBoxService::availablePorts();
    } catch (const std::exception &e) {
        // The earlier ports and selection remain when the query fails.
        m_error = QStringLiteral("Seri\u00EBle poorten opvragen mislukt: ") + errorText(e);
        return;
    }
    m_ports = ports;
    if (m_selectedPort && m_ports.contains(*m_selectedPort))
        return;
    m_selectedPort.reset();
    for (const QString &port : m_ports) {
        if (MetrelBlackBoxService::isMetrelPort(port)) {
            m_selectedPort = port;
            break;
        }
    }
    if (!m_selectedPort && !m_ports.isEmpty())
        m_selectedPort = m_ports.first();
}

// Fills the fields with the settings of the last start. The preferences are read at once, but the
// password comes through a callback, so the fields are filled together when it answers.
void MetrelMeasureDialog::readRemembered()
{
    Preferences &prefs = Platform::preferences();
    const std::optional<QString> port = prefs.getString(kPortKey);
    // At first use there is no stored id, and 118 is taken, the first preset.
    const qint64 testId = prefs.getInt(kTestIdKey).value_or(118);
    const std::optional<QString> fields = prefs.getString(kFieldsKey);
    QPointer<MetrelMeasureDialog> self(this);
    // The values are captured as copies, since the method may have returned before this runs.
    auto apply = [self, port, testId, fields](const QString &password) {
        if (!self)
            return;
        // A remembered port that is not connected now is skipped, and the choice of refreshPorts()
        // stands.
        if (port && self->m_ports.contains(*port))
            self->m_selectedPort = *port;
        self->m_password->setText(password);
        self->m_testId->setText(QString::number(testId));
        // A stored empty text counts as a choice and stays empty. Only when nothing was ever
        // stored do the preset's defaults apply: id 118 then gives "P4 = 500 V", id 80 gives
        // nothing.
        if (fields) {
            self->m_fields->setText(*fields);
        } else {
            const MetrelTestPreset *preset = MetrelTestPreset::byId(int(testId));
            self->m_fields->setText(preset ? preset->defaultFields : QString());
        }
        self->onTestIdChanged();
        self->refresh();
    };
    Platform::credentialStore().read(
        kPasswordEntry, this, [apply](std::optional<QString> secret) { apply(secret.value_or(QString())); },
        [apply](const QString &error) {
            // An unreadable password does not hold up the rest; the other settings are filled in
            // and the password field stays empty.
            qCWarning(lcMetrelDialog) << "Metrel-wachtwoord niet te lezen uit de sleutelhanger:" << error;
            apply(QString());
        });
}

// Makes the test list follow the id field: 16 selects the preset with that id, while an empty
// text, "12a" or an unlisted number selects the entry for another id. The parameters are left as
// they are.
void MetrelMeasureDialog::onTestIdChanged()
{
    bool ok = false;
    const int id = m_testId->text().trimmed().toInt(&ok);
    const MetrelTestPreset *preset = ok ? MetrelTestPreset::byId(id) : nullptr;
    m_testList->setValue(preset ? preset->name : otherTest);
}

// Copies the id and default parameters of the chosen preset into the fields, replacing what was
// typed there. The entry for another id matches no preset and leaves both fields alone. The call
// at the end lets the list follow the id again.
void MetrelMeasureDialog::onTestChosen(const QString &choice)
{
    for (const MetrelTestPreset &preset : MetrelTestPreset::all()) {
        if (preset.name == choice) {
            m_testId->setText(QString::number(preset.id));
            m_fields->setText(preset.defaultFields);
        }
    }
    onTestIdChanged();
}

// Checks the input, remembers the settings, clears the previous run and goes on to
// connectAndMeasure() once the credential store has answered.
void MetrelMeasureDialog::start()
{
    if (m_phase == Phase::connecting || m_phase == Phase::measuring)
        return;
    bool ok = false;
    const QString idText = m_testId->text().trimmed();
    const int testId = idText.toInt(&ok);
    if (!m_selectedPort) {
        m_error = QStringLiteral("Kies eerst een poort.");
        refresh();
        return;
    }
    if (!ok) {
        m_error = QStringLiteral("Vul een geldig test-ID in.");
        refresh();
        return;
    }
    Preferences &prefs = Platform::preferences();
    // Stored before the measurement, so the settings are remembered even if the run fails. The
    // outcome of guarded is not used: a measurement goes ahead without remembered settings too.
    guarded(this, lcMetrelDialog, "Metrel-instellingen niet bewaard:", [&] {
        prefs.setString(kPortKey, *m_selectedPort);
        prefs.setInt(kTestIdKey, testId);
        prefs.setString(kFieldsKey, m_fields->text());
    });
    // Everything from the previous run goes, including a result that was not saved.
    m_error.clear();
    m_result.reset();
    m_log.clear();
    m_prompt.reset();
    m_touchTest = false;
    // Set before the credential store is called, so that a second click during the wait is stopped
    // by the check at the top.
    m_phase = Phase::connecting;
    refresh();

    // The password goes to the credential store only; without one the measurement still runs.
    QPointer<MetrelMeasureDialog> self(this);
    const QString password = m_password->text();
    auto go = [self] {
        if (self)
            self->connectAndMeasure();
    };
    auto notStored = [go](const QString &error) {
        qCWarning(lcMetrelDialog) << "Metrel-wachtwoord niet onthouden:" << error;
        go();
    };
    // An empty field removes the stored password; otherwise the old one would be filled in again
    // next time.
    if (password.isEmpty())
        Platform::credentialStore().remove(kPasswordEntry, this, go, notStored);
    else
        Platform::credentialStore().write(kPasswordEntry, password, this, go, notStored);
}

// Takes the link from closed to ready in steps, each started from the callback of the one before:
// open the port, enable the tester, measure. An error in opening or enabling goes to fail().
void MetrelMeasureDialog::connectAndMeasure()
{
    // The link stays open after a finished test, so a repeat measurement skips opening and
    // enabling.
    if (m_service->isOpen()) {
        measure();
        return;
    }
    QPointer<MetrelMeasureDialog> self(this);
    const QString password = m_password->text().trimmed();
    auto failed = [self](const AppException &e) {
        if (self)
            self->fail(e.message());
    };
    m_service->open(
        *m_selectedPort,
        [self, password, failed] {
            if (!self)
                return;
            // The old subscription goes first, or a message could be handled and logged twice.
            // Subscribing before enable() lets the messages exchanged while enabling reach the log
            // as well.
            disconnect(self->m_subscription);
            self->m_subscription = connect(self->m_service, &MetrelBlackBoxService::messageReceived, self,
                                           &MetrelMeasureDialog::onMessage);
            self->m_service->enable(
                password,
                [self] {
                    if (self)
                        self->measure();
                },
                failed);
        },
        failed);
}

// Needs an open and enabled link. Success stores the result and sets the phase to done with the
// link still open; an error goes to fail(), which closes it.
void MetrelMeasureDialog::measure()
{
    m_phase = Phase::measuring;
    refresh();
    bool ok = false;
    // Parsed again without a check, because start() has tested this text and refresh() has kept
    // the field disabled since.
    const int testId = m_testId->text().trimmed().toInt(&ok);
    QPointer<MetrelMeasureDialog> self(this);
    m_service->runSingleTest(
        testId, BlackBoxCommand::splitFields(m_fields->text()),
        [self](const MetrelTestResult &result) {
            if (!self)
                return;
            self->m_result = result;
            self->m_phase = Phase::done;
            self->refresh();
            // Waits for the event loop, as the result box has only just been made visible and must
            // be laid out before it can be scrolled to.
            QTimer::singleShot(0, self, [self] {
                if (self)
                    self->m_scroll->ensureWidgetVisible(self->m_resultBox);
            });
        },
        [self](const AppException &e) {
            if (self)
                self->fail(e.message());
        });
}

// Ends a run that went wrong. Messages that still come in during closing are no longer handled.
// The error appears only when the port has been closed, and the log remains available to read.
void MetrelMeasureDialog::fail(const QString &error)
{
    disconnect(m_subscription);
    // The run stays busy until the port is closed, so that no new start meets a closing link.
    QPointer<MetrelMeasureDialog> self(this);
    m_service->close([self, error] {
        if (!self)
            return;
        self->m_error = error;
        self->m_phase = Phase::idle;
        self->refresh();
    });
}

// Handles each message from the tester during the subscription. Every raw text is logged first;
// questions, touch tests and the end of a test also change what is shown, and other kinds appear
// in the log only.
void MetrelMeasureDialog::onMessage(const BlackBoxMessagePtr &message)
{
    m_log << message->raw();
    if (const auto *prompt = message->as<BlackBoxMsg>()) {
        // The cast shares ownership, so the question remains available for answerPrompt() after
        // this call has returned. The type was established by the condition above.
        m_prompt = std::static_pointer_cast<const BlackBoxMsg>(message);
        (void)prompt;
        m_promptAnswer->clear();
        refresh();
        // The question must be in sight to be answered.
        QTimer::singleShot(0, this, [this] { m_scroll->ensureWidgetVisible(m_promptBox); });
        return;
    } else if (const auto *touch = message->as<BlackBoxTouchTest>()) {
        // Upper and lower case are treated alike, so "Required" shows the request to touch the
        // key; any other state takes it away.
        m_touchTest = touch->state().toUpper() == QLatin1String("REQUIRED");
    } else if (message->as<BlackBoxTestEnd>()) {
        // Once the test has ended there is nothing left to answer or touch, so both notices
        // disappear.
        m_touchTest = false;
        m_prompt.reset();
    }
    refresh();
}

// Sends the reply to the open question. Without one the call does nothing, so a second click after
// the reply has no effect.
void MetrelMeasureDialog::answerPrompt(const QString &button)
{
    if (!m_prompt)
        return;
    // Keyboard questions are answered with the typed text and no button name, the others with
    // "Ok", "Yes" or "No".
    const bool keyboard = m_prompt->type() == BlackBoxMsgType::textKeyboard ||
                          m_prompt->type() == BlackBoxMsgType::numericKeyboard;
    try {
        if (keyboard)
            m_service->answerMsg(m_prompt->id(), std::nullopt, m_promptAnswer->text());
        else
            m_service->answerMsg(m_prompt->id(), button);
        // Cleared only after sending succeeded. If answerMsg() throws, the question stays on
        // screen beside the error and can be answered again.
        m_prompt.reset();
    } catch (const std::exception &e) {
        m_error = errorText(e);
    }
    refresh();
}

// Asks the tester to stop and leaves the phase alone; the callbacks of runSingleTest() in
// measure() conclude the run.
void MetrelMeasureDialog::breakOff()
{
    if (m_phase != Phase::measuring)
        return;
    try {
        m_service->abort();
    } catch (const std::exception &) {
        // The run ends as the tester reports, or at its time-out.
    }
}

// Translates the position in the group list into an id. Position 0 is the new group and gives no
// id, as does -1 when nothing is selected; position 3 gives the id of m_groups[2].
std::optional<qint64> MetrelMeasureDialog::selectedGroupId() const
{
    const int index = m_groupList->comboBox()->currentIndex();
    if (index <= 0 || index > m_groups.size())
        return std::nullopt;
    return m_groups.at(index - 1).id();
}

// Prepares the answer that the caller reads after exec(). It must be set before accept(), because
// that ends exec().
void MetrelMeasureDialog::save()
{
    if (!m_result)
        return;
    QString name = m_result->name();
    // A result without a name takes that of the preset for the id in the field, or else a fixed
    // text followed by the result's own test id, so the reading is never stored nameless.
    if (name.isEmpty()) {
        bool ok = false;
        const int id = m_testId->text().trimmed().toInt(&ok);
        const MetrelTestPreset *preset = ok ? MetrelTestPreset::byId(id) : nullptr;
        name = preset ? preset->name : QStringLiteral("Metrel test ") + QString::number(m_result->testId());
    }
    m_measureResult = MetrelMeasureResult{*m_result, name, m_point->text().trimmed(), selectedGroupId(),
                                          m_newGroupName->text().trimmed()};
    accept();
}

// Derives the visible state of the dialog from the members and can be called at any time after
// buildUi(). Whoever changes m_phase, m_error, m_prompt, m_result, m_touchTest or m_log calls it
// afterwards; otherwise the screen lags behind.
void MetrelMeasureDialog::refresh()
{
    const bool busy = m_phase == Phase::connecting || m_phase == Phase::measuring;
    const bool linkOpen = m_service->isOpen();

    m_portList->setItems(m_ports);
    m_portList->setValue(m_selectedPort);
    // Port and password belong to the open link and stay locked until it closes, also between two
    // tests. The test and its parameters below are locked only during a run, so a next test can
    // use the same link.
    for (QWidget *w : {static_cast<QWidget *>(m_portList), static_cast<QWidget *>(m_refreshButton),
                       static_cast<QWidget *>(m_password)})
        w->setEnabled(!busy && !linkOpen);
    for (QWidget *w : {static_cast<QWidget *>(m_testList), static_cast<QWidget *>(m_testId),
                       static_cast<QWidget *>(m_fields)})
        w->setEnabled(!busy);
    // The same rule as in selectedGroupId(): the name matters only if no existing group is chosen.
    m_newGroupName->setVisible(m_groupList->comboBox()->currentIndex() <= 0);

    m_errorLabel->setText(m_error);
    m_errorLabel->setVisible(!m_error.isEmpty());

    // A non-empty log keeps this part visible after a failure, when the phase is idle again.
    m_progress->setVisible(m_phase != Phase::idle || !m_log.isEmpty());
    m_spinnerRow->setVisible(busy);
    m_spinnerText->setText(m_phase == Phase::connecting ? QStringLiteral("Verbinden met instrument\u2026")
                                                        : QStringLiteral("Meting loopt\u2026"));
    m_touchLabel->setVisible(m_touchTest);

    m_promptBox->setVisible(m_prompt != nullptr);
    if (m_prompt) {
        m_promptText->setText(m_prompt->text().isEmpty() ? QStringLiteral("Melding van het instrument")
                                                         : m_prompt->text());
        const BlackBoxMsgType type = m_prompt->type();
        const bool keyboard =
            type == BlackBoxMsgType::textKeyboard || type == BlackBoxMsgType::numericKeyboard;
        // The answer line appears for keyboard questions only, "Ja" and "Nee" for a question of
        // type ask, and OK for all other types, including the keyboard ones.
        m_promptAnswer->setVisible(keyboard);
        m_promptAnswer->setInputMethodHints(
            type == BlackBoxMsgType::numericKeyboard ? Qt::ImhFormattedNumbersOnly : Qt::ImhNone);
        m_yesButton->setVisible(type == BlackBoxMsgType::ask);
        m_noButton->setVisible(type == BlackBoxMsgType::ask);
        m_okButton->setVisible(type != BlackBoxMsgType::ask);
    }

    m_resultBox->setVisible(m_result.has_value());
    if (m_result) {
        // A test 118 named "R iso" gives "R iso (test 118)"; without a name the title is "Test
        // 118".
        m_resultTitle->setText(m_result->name().isEmpty()
                                   ? QStringLiteral("Test ") + QString::number(m_result->testId())
                                   : m_result->name() + QStringLiteral(" (test ") +
                                         QString::number(m_result->testId()) + QLatin1Char(')'));
        m_noResults->setVisible(!m_result->hasResults());
        QStringList lines;
        // Trimming removes the space left by a missing unit: label R, value 1.5 and no unit give
        // "R: 1.5".
        for (const MeasurementValue &v : m_result->toMeasurementValues())
            lines << (v.l() + QStringLiteral(": ") + v.v() + QLatin1Char(' ') + v.u()).trimmed();
        m_resultValues->setText(lines.join(QLatin1Char('\n')));
        m_resultValues->setVisible(!lines.isEmpty());
    }
    const QString logText = m_log.join(QLatin1Char('\n'));
    // Replacing the text resets the scroll position and the selection, so it is done only when the
    // log has changed. The view then moves to the newest line.
    if (m_logView->toPlainText() != logText) {
        m_logView->setPlainText(logText);
        m_logView->verticalScrollBar()->setValue(m_logView->verticalScrollBar()->maximum());
    }

    m_abortButton->setVisible(m_phase == Phase::measuring);
    m_closeButton->setEnabled(!busy);
    // A run that returned no values cannot be saved; it can only be repeated or closed.
    m_saveButton->setVisible(m_result && m_result->hasResults());
    m_startButton->setText(m_result ? QStringLiteral("Opnieuw meten") : QStringLiteral("Start meting"));
    m_startButton->setEnabled(!busy);
}
