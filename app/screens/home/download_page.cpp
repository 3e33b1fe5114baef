/*
 * Imports inspection data from a server and shows the resulting text snapshot, with a log of the
 * photo containers beneath it. An import is a chain of steps: ask for credentials, log in, search
 * reports, let the user pick one, gather its data and apply it to the database. Each network step
 * goes through _withProgress, which runs it in the background and passes its result to the next
 * _after method. The steps share a Run object, and m_running stays true from the accepted
 * credentials until the chain ends, so each way out must clear it. On opening, the page shows the
 * snapshot file of an earlier import, if there is one.
 */
#include "screens/home/download_page.h"

#include "screens/shared/file_maker_credentials_form.h"
#include "services/exchange/file_maker_import_result.h"
#include "services/exchange/file_maker_import_service.h"
#include "services/exchange/file_maker_prefs.h"
#include "services/platform/platform.h"
#include "utils/background_call.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/custom_text_field.h"
#include "widgets/guarded.h"
#include "widgets/menu_icons.h"
#include "widgets/progress_indicator.h"
#include "widgets/screen_icons.h"
#include "widgets/section_header.h"
#include "widgets/snack_bar.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

Q_LOGGING_CATEGORY(lcDownload, "rovelin.download")

namespace {

// The system's fixed-width font with its size replaced: 12 points for the snapshot and 11 for the
// log.
QFont monospaced(int pointSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(pointSize);
    return font;
}

} // namespace

// One import run: its client, and the password until the run ends.
struct DownloadPage::Run
{
    // Must stay declared before service: members are initialised in this order, and service takes
    // its server and database names from here.
    FmCredentials credentials;
    // Used by the background steps, whose lambdas hold the Run through a shared pointer and so
    // keep the client alive while a call is in progress.
    std::shared_ptr<FileMakerService> service;

    explicit Run(FmCredentials c)
        : credentials(std::move(c)),
          service(std::make_shared<FileMakerService>(credentials.server, credentials.database))
    {
    }
    // Runs when the last step lets go of the Run. It matters for a run that stops before
    // _afterLogin, such as a failed login; later the password is already empty.
    ~Run()
    {
        credentials.password.fill(QChar(u'\0'));
        credentials.password.clear();
    }
};

DownloadPage::DownloadPage(qint64 inspectionId, DatabaseService &database, QWidget *parent)
    : QWidget(parent), m_inspectionId(inspectionId), m_db(database)
{
    setObjectName(QStringLiteral("downloadPage"));
    m_appBar = new AppBar(this);
    m_appBar->setTitle(QStringLiteral("Download"));
    m_importButton =
        m_appBar->addIconAction(menuIcon(QStringLiteral("cloud_download"), AppTheme::colors().onSurface),
                                QStringLiteral("Importeren uit Tessarin"));
    m_importButton->setObjectName(QStringLiteral("importButton"));
    connect(m_importButton, &QToolButton::clicked, this, &DownloadPage::_importFromFileMaker);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("downloadScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(16, 16, 16, 16);
    m_column->setSpacing(8);
    m_column->addWidget(new SectionHeader(QStringLiteral("Download"), nullptr, content));
    CustomTextField::Config config;
    config.label = QStringLiteral("Download");
    config.maxLines = 100000;
    config.keyboardType = CustomTextField::KeyboardType::Multiline;
    config.textCapitalization = CustomTextField::TextCapitalization::None;
    m_downloadField = new CustomTextField(std::move(config), content);
    m_downloadField->setObjectName(QStringLiteral("downloadField"));
    // The field may have no multi-line editor, hence the check. Without wrapping, each line of the
    // snapshot stays on one row and long ones scroll sideways.
    if (QPlainTextEdit *edit = m_downloadField->plainTextEdit()) {
        edit->setFont(monospaced(12));
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setMinimumHeight(320);
    }
    m_column->addWidget(m_downloadField);
    // This stretch must remain the last item of the column, because _rebuildLog finds its place by
    // inserting just before it.
    m_column->addStretch(1);
    scroll->setWidget(content);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    layout->addWidget(scroll, 1);

    // Comes last, since it writes into the field created above.
    _loadDownloadText();
}

DownloadPage::~DownloadPage() = default;

// Reads the snapshot from the documents folder, under the name the import service derives from the
// inspection id. A file that is missing, can't be opened or is too large leaves the field empty,
// without a message.
void DownloadPage::_loadDownloadText()
{
    const QString path = QDir(Platform::documentsDirectory().path())
                             .filePath(FileMakerImportService::downloadFileName(m_inspectionId));
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    // The snapshot is small; a file grown beyond reason is not shown.
    constexpr qint64 limit = 16 * 1024 * 1024;
    // The size is checked before readAll, so an oversized file is never loaded into memory. The
    // limit is 16 × 1024 × 1024 = 16777216 bytes, and a file of exactly that size is still shown.
    if (file.size() > limit)
        return;
    m_downloadField->setText(QString::fromUtf8(file.readAll()));
}

// Replaces the log block as a whole with one for the current m_importLog. An empty log leaves no
// block at all, not even the heading.
void DownloadPage::_rebuildLog()
{
    if (m_logBlock) {
        // Deletion waits for the event loop. The pointers are cleared now, so nothing reaches the
        // old block in between; the view is its child and goes with it.
        m_logBlock->deleteLater();
        m_logBlock = nullptr;
        m_logView = nullptr;
    }
    if (m_importLog.isEmpty())
        return;
    m_logBlock = new QWidget;
    auto *block = new QVBoxLayout(m_logBlock);
    block->setContentsMargins(0, 8, 0, 0);
    block->setSpacing(8);
    auto *heading = new QLabel(QStringLiteral("Foto container log"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    block->addWidget(heading);
    m_logView = new QLabel(m_importLog.join(u'\n'));
    m_logView->setObjectName(QStringLiteral("importLogView"));
    // Log lines are shown literally, so characters such as < and & in them aren't taken as markup.
    m_logView->setTextFormat(Qt::PlainText);
    m_logView->setWordWrap(true);
    m_logView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_logView->setFont(monospaced(11));
    m_logView->setStyleSheet(AppTheme::css(u"QLabel#importLogView { background: @darkSurface; color: white; "
                                           "border-radius: 4px; padding: 8px; }"));
    block->addWidget(m_logView);
    // Places the block just before the closing stretch. With header, field and stretch the count
    // is 3 and the index 2. If an old block still awaits deletion, the count is 4 and the new
    // block goes in at 3, right after the old one.
    m_column->insertWidget(m_column->count() - 1, m_logBlock);
}

// Asks for the connection data and returns it, or nothing when the user cancels. The form is
// created with the stored preferences, and the checkbox for photos through the container API
// starts switched on each time.
std::optional<FmCredentials> DownloadPage::_showCredentialsDialog()
{
    const FileMakerPrefs prefs = FileMakerPrefs::load(Platform::preferences());

    QDialog dialog(this);
    FileMakerCredentialsForm form(dialog, prefs);

    auto *containerApi = new QCheckBox(QStringLiteral("Foto's via container API"), &dialog);
    containerApi->setObjectName(QStringLiteral("containerApiSwitch"));
    containerApi->setChecked(true);
    auto *subtitle = new QLabel(&dialog);
    subtitle->setObjectName(QStringLiteral("containerApiSubtitle"));
    const auto updateSubtitle = [subtitle](bool on) {
        subtitle->setText(on ? QStringLiteral("Container veld (hoge resolutie)")
                             : QStringLiteral("Base64 tekstveld"));
    };
    // toggled reports later changes and isn't connected yet when the box is first checked, so the
    // first subtitle has to be set by hand.
    updateSubtitle(true);
    connect(containerApi, &QCheckBox::toggled, subtitle, updateSubtitle);
    form.layout->addWidget(containerApi);
    form.layout->addWidget(subtitle);

    // Inert until the owner, the user name and the password are there.
    form.addButtons(dialog, [&form] {
        // The password isn't trimmed, here or in the result, because spaces can be part of it. The
        // report id may stay empty.
        return !form.eigenaar->text().trimmed().isEmpty() && !form.username->text().trimmed().isEmpty() &&
               !form.password->text().isEmpty();
    });
    // Widens a narrow dialog without shrinking a wide one: a hint of 380 becomes 420, and 510
    // stays 510.
    dialog.resize(qMax(dialog.sizeHint().width(), 420), dialog.sizeHint().height());

    QPointer<DownloadPage> self(this);
    const int answer = dialog.exec();
    std::optional<FmCredentials> result;
    if (answer == QDialog::Accepted && self) {
        result = FmCredentials{form.server->text().trimmed(),   form.database->text().trimmed(),
                               form.eigenaar->text().trimmed(), form.rapport->text().trimmed(),
                               form.username->text().trimmed(), form.password->text(),
                               containerApi->isChecked()};
        // Stores four values for the next time. The password isn't among them, and neither is the
        // server.
        _saveCredentialPrefs(result->database, result->idEigenaar, result->idRapport, result->username);
    }
    form.passwordEdit->clear();
    return result;
}

// The write goes through guarded, with a log category and a text for the failure. The import
// itself continues from the returned credentials and doesn't read these preferences back.
void DownloadPage::_saveCredentialPrefs(const QString &database, const QString &idEigenaar,
                                        const QString &idRapport, const QString &username)
{
    guarded(nullptr, lcDownload, "storing the connection data failed:", [&] {
        FileMakerPrefs::_saveCredentialPrefs(Platform::preferences(), database, idEigenaar, idRapport,
                                             username);
    });
}

// Turns a failed step into text for the user. Rethrowing recovers the type: a FileMakerException
// shows its own message, and others get the prefix "Verbindingsfout". The pointer must hold an
// exception, since rethrowing a null one is undefined.
QString DownloadPage::connectionErrorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const FileMakerException &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QStringLiteral("Verbindingsfout: ") + errorText(e);
    } catch (...) {
        return QStringLiteral("Verbindingsfout: onbekende fout");
    }
}

// Runs one step of the import: shows message in a progress indicator, does work in the background
// and hands its result to done. A failure ends the whole run here, so the steps need no error
// handling of their own for network calls. The failure callback also holds run.
template <typename Work, typename Done>
void DownloadPage::_withProgress(const QString &message, std::shared_ptr<Run> run, Work work, Done done)
{
    // Guarded, because the indicator can be destroyed before the work ends; close then has nothing
    // left to do.
    QPointer<ProgressIndicator> indicator = new ProgressIndicator(this, message);
    indicator->setObjectName(QStringLiteral("downloadProgress"));
    indicator->start();
    QPointer<DownloadPage> self(this);
    const auto close = [indicator] {
        if (indicator) {
            indicator->finish();
            indicator->deleteLater();
        }
    };
    // The application object is the context rather than the page, so the callbacks don't depend on
    // the page still being there. They test self before they touch it.
    runInBackground(
        QCoreApplication::instance(), std::move(work),
        [self, close, done = std::move(done)](auto result) mutable {
            // Closed before done runs, because done may open a dialog or start the next step with
            // an indicator of its own.
            close();
            if (!self)
                return; // the page went away: the run ends here
            // Reached only while the page exists, which is why the done lambdas of the steps can
            // capture a plain this.
            done(std::move(result));
        },
        [self, run, close](std::exception_ptr error) {
            close();
            if (!self)
                return;
            // Cleared before the error dialog opens, as _showError doesn't return until the user
            // closes it.
            self->m_running = false;
            self->_showError(connectionErrorText(error));
        });
}

// Starts the chain of steps. A click during a running import is ignored, so two imports can't
// write the same inspection at once.
void DownloadPage::_importFromFileMaker()
{
    if (m_running)
        return;
    QPointer<DownloadPage> self(this);
    std::optional<FmCredentials> credentials = _showCredentialsDialog();
    if (!self || !credentials)
        return;
    // Set after the credentials are accepted, so cancelling the dialog leaves the button usable
    // without any reset.
    m_running = true;
    auto run = std::make_shared<Run>(std::move(*credentials));
    credentials->password.fill(QChar(u'\0'));
    _withProgress(
        QStringLiteral("Authenticeren…"), run,
        [run] { return run->service->authenticate(run->credentials.username, run->credentials.password); },
        [this, run](QString token) { _afterLogin(run, token); });
}

// Second step, with the token from the login. Later calls identify themselves with this token,
// while the Run still supplies the owner id, the report id and the choice for the container API.
void DownloadPage::_afterLogin(std::shared_ptr<Run> run, const QString &token)
{
    // The password has done its work.
    run->credentials.password.fill(QChar(u'\0'));
    run->credentials.password.clear();
    _withProgress(
        QStringLiteral("Rapporten ophalen…"), run,
        [run, token] {
            return run->service->findByEigenaar(token, run->credentials.idEigenaar,
                                                run->credentials.idRapport);
        },
        [this, run, token](QList<FileMakerRecord> rapporten) { _afterSearch(run, token, rapporten); });
}

// Third step: lets the user choose among the reports found. The picker appears even when there is
// just one, so nothing is imported without a choice.
void DownloadPage::_afterSearch(std::shared_ptr<Run> run, const QString &token,
                                const QList<FileMakerRecord> &rapporten)
{
    if (rapporten.isEmpty()) {
        // An empty result isn't an exception, so the failure path of _withProgress doesn't apply
        // and the flag has to be cleared here.
        m_running = false;
        _showError(QStringLiteral("Geen rapporten gevonden voor ID_Eigenaar \"%1\".")
                       .arg(run->credentials.idEigenaar));
        return;
    }
    QPointer<DownloadPage> self(this);
    const std::optional<FileMakerRecord> chosen = _showRapportPicker(rapporten);
    if (!self)
        return;
    // Cancelling the picker ends the run quietly: the flag is cleared, and no message follows.
    if (!chosen) {
        m_running = false;
        return;
    }
    const bool useContainerApi = run->credentials.useContainerApi;
    // The chosen report is copied into the lambda, because the local variable is gone by the time
    // the worker reads it.
    _withProgress(
        QStringLiteral("Gegevens en foto's ophalen…"), run,
        [run, token, rapport = *chosen, useContainerApi] {
            return run->service->fetchImportData(token, rapport, useContainerApi);
        },
        [this, run](FileMakerImportResult result) { _afterGather(run, result); });
}

// Last step: applies the gathered data to the inspection and shows the outcome. This happens
// directly in the callback, not in the background, and the network work is over, so the flag can
// be cleared at the start.
void DownloadPage::_afterGather(std::shared_ptr<Run> run, const FileMakerImportResult &result)
{
    Q_UNUSED(run);
    m_running = false;
    // Kept until the end, so that the log is already on the page when the modal error dialog
    // opens.
    std::optional<QString> failure;
    try {
        const QString snapshot = FileMakerImportService(m_db, Platform::documentsDirectory().path())
                                     ._applyImport(m_inspectionId, result);
        // Skipped when applying throws, so the field keeps its earlier text. The log below is
        // replaced in both cases, as it also helps to explain a failure.
        m_downloadField->setText(snapshot);
    } catch (const std::exception &e) {
        failure = QStringLiteral("Fout bij opslaan van de import: ") + errorText(e);
    }
    m_importLog = result.importLog;
    _rebuildLog();
    if (failure)
        _showError(*failure);
    else
        SnackBar::show(this, QStringLiteral("Gegevens gedownload en opgeslagen"));
}

// The date as received, or the report id when there is no date: id 42 without a date gives
// "Rapport #42".
QString DownloadPage::rapportTitle(const FileMakerRecord &rapport)
{
    const QString datum = rapport.field(QStringLiteral("Datum"));
    return datum.isEmpty() ? QStringLiteral("Rapport #") + rapport.field(QStringLiteral("ID_rapport"))
                           : datum;
}

// Joins the parts that are present, so no loose separator appears. Id 42 alone gives "ID: 42", a
// maker is added after a bullet, and with neither the result is empty and the picker row has one
// line.
QString DownloadPage::rapportSubtitle(const FileMakerRecord &rapport)
{
    QStringList parts;
    const QString id = rapport.field(QStringLiteral("ID_rapport"));
    if (!id.isEmpty())
        parts << QStringLiteral("ID: ") + id;
    const QString door = rapport.field(QStringLiteral("Gemaakt door_Naam"));
    if (!door.isEmpty())
        parts << door;
    return parts.join(QStringLiteral("  •  "));
}

// Shows the reports in a modal list and returns a copy of the chosen one, or nothing when the
// dialog is cancelled or closed. A single click on a row is enough; there is no separate confirm
// button.
std::optional<FileMakerRecord> DownloadPage::_showRapportPicker(const QList<FileMakerRecord> &rapporten)
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("rapportPicker"));
    const QString title = QStringLiteral("Rapport selecteren (%1)").arg(rapporten.size());
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    auto *heading = new QLabel(title, &dialog);
    QFont headingFont = heading->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.3);
    heading->setFont(headingFont);
    layout->addWidget(heading);
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("rapportList"));
    list->setFixedHeight(400);
    list->setMinimumWidth(440);
    const QIcon icon = screenIcon(QStringLiteral("description"), AppTheme::colors().onSurface);
    for (const FileMakerRecord &rapport : rapporten) {
        const QString rowTitle = rapportTitle(rapport);
        const QString rowSubtitle = rapportSubtitle(rapport);
        auto *item =
            new QListWidgetItem(icon, rowSubtitle.isEmpty() ? rowTitle : rowTitle + u'\n' + rowSubtitle);
        item->setData(Qt::UserRole, rowTitle);
        item->setData(Qt::UserRole + 1, rowSubtitle);
        // A fixed row height of 56 keeps rows with and without a subtitle equally tall.
        item->setSizeHint(QSize(0, 56));
        list->addItem(item);
    }
    list->setIconSize(QSize(24, 24));
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Annuleren"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Minus one means no row was chosen, which the range check after exec turns into an empty
    // result.
    int chosen = -1;
    const auto choose = [&](QListWidgetItem *item) {
        // Rows are appended in the order of rapporten and the list isn't sorted, so a row number
        // is also the index of its report.
        chosen = list->row(item);
        dialog.accept();
    };
    connect(list, &QListWidget::itemClicked, &dialog, choose);
    // Activation covers the keyboard. Where one click also activates the row, choose runs twice
    // with the same row, and the result stays the same.
    connect(list, &QListWidget::itemActivated, &dialog, choose);
    if (dialog.exec() != QDialog::Accepted || chosen < 0 || chosen >= rapporten.size())
        return std::nullopt;
    return rapporten.at(chosen);
}

// Shows the message in a modal dialog and returns after it is closed. Callers therefore finish
// their state changes first, m_running above all.
void DownloadPage::_showError(const QString &message)
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("importErrorDialog"));
    dialog.setWindowTitle(QStringLiteral("Importfout"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *heading = new QLabel(QStringLiteral("Importfout"), &dialog);
    QFont headingFont = heading->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.3);
    heading->setFont(headingFont);
    layout->addWidget(heading);
    auto *text = new QLabel(message, &dialog);
    text->setObjectName(QStringLiteral("errorMessage"));
    // The message can contain text from outside, such as the typed owner id or an exception's
    // text, so it is shown literally rather than as markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(&dialog);
    // The action role has no accept or reject effect, so the dialog stays open after copying. OK
    // is the default button and reacts to Enter.
    QPushButton *copy = buttons->addButton(QStringLiteral("Kopiëren"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("copyButton"));
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    connect(copy, &QPushButton::clicked, &dialog, [&dialog, message] {
        Platform::clipboard().setText(message);
        // Shown on the dialog, since the page behind it is covered and blocked while the dialog is
        // open.
        SnackBar::show(&dialog, QStringLiteral("Gekopieerd"), std::chrono::milliseconds(1000));
    });
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.setMinimumWidth(400);
    dialog.exec();
}
