// The records-system import page against the loopback double, driven as a user drives it.
#include "models/defect.h"
#include "models/general_data.h"
#include "peers/file_maker_peer.h"
#include "peers/test_tls.h"
#include "screens/home/download_page.h"
#include "services/database/defects_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/exchange/file_maker_prefs.h"
#include "support/log_capture.h"
#include "support/page_test_support.h"
#include "support/platform_fakes.h"
#include "support/ui_wait.h"
#include "widgets/app_bar.h"
#include "widgets/custom_text_field.h"
#include "widgets/progress_indicator.h"
#include "widgets/snack_bar.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using menutest::db;
using Screen = pagetest::PageScreen<DownloadPage>;

namespace {

// Preferences that also keep the order of the writes.
class RecordingPreferences : public FakePreferences
{
public:
    // Notes the key before passing the value on. A key written twice is listed twice, so comparing
    // the whole list also catches extra writes.
    void setString(const QString &key, const QString &v) override
    {
        keys << key;
        FakePreferences::setString(key, v);
    }
    QStringList keys;
};

// Acts on every modal dialog that shows, by its object name, until the script is done. Dialogs
// without an act are recorded and left alone.
class DialogScript
{
public:
    using Act = std::function<void(QDialog *)>;
    // Polls with a timer because a modal dialog holds up the test code that opened it, while
    // timers still fire in the dialog's event loop. The script must therefore exist, with its acts
    // set, before the import is started.
    DialogScript()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // A dialog that stays open is still the active one at the next tick, 10 ms later;
            // comparing with m_last keeps its act from running again.
            if (!dialog || dialog == m_last)
                return;
            const QString name = dialog->objectName();
            if (!m_acts.contains(name))
                return;
            // Remembered before the act runs, so a tick that comes while the act is still busy
            // returns above instead of starting it a second time.
            m_last = dialog;
            seen << name;
            m_acts.value(name)(dialog);
        });
        m_timer.start();
    }
    // An act set again under the same name replaces the earlier one.
    void on(const QString &name, Act act) { m_acts.insert(name, std::move(act)); }
    QStringList seen;

private:
    QTimer m_timer;
    QMap<QString, Act> m_acts;
    // Becomes null when the dialog is deleted. A plain pointer could equal the address of a later
    // dialog, which would then be skipped.
    QPointer<QDialog> m_last;
};

// A missing child is reported as a failure with its name, and null is returned to the caller.
template <typename T> T *child(QWidget *parent, const QString &name)
{
    T *found = parent->findChild<T *>(name);
    EXPECT_TRUE(found) << name.toStdString();
    return found;
}

// Clears the field before typing, so an empty text leaves it empty whatever the dialog had filled
// in.
void type(QDialog *dialog, const QString &field, const QString &text)
{
    QLineEdit *edit = child<CustomTextField>(dialog, field)->lineEdit();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

void click(QDialog *dialog, const QString &button)
{
    QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
}

// Fills the dialog as the user would and presses "Verbinden".
DialogScript::Act logIn(const QString &server, const QString &password, const QString &owner = "42")
{
    // Captures by value, because the act runs later from the script's timer, when the strings
    // passed to logIn may be gone.
    return [=](QDialog *d) {
        type(d, "serverField", server);
        type(d, "idEigenaarField", owner);
        // Left empty on purpose: the tests that choose from the report picker get there with no
        // report number filled in.
        type(d, "idRapportField", "");
        // The spaces around the name are part of the test: the full run expects the stored user
        // name without them.
        type(d, "usernameField", QStringLiteral("  ") + FileMakerPeer::user + QStringLiteral(" "));
        type(d, "passwordField", password);
        click(d, "connectButton");
    };
}

void fillPeer(FileMakerPeer &peer)
{
    // Two reports, one with a date and a maker and one with both blank, so the picker has to show
    // a full row and a row with its fallback texts. Inserting replaces the layout, so this can
    // also refill a peer whose layout a test has emptied.
    peer.layouts.insert("moduleRapport", R"([
        {"fieldData":{"ID_rapport":"77","ID_Klant":"5","ID_Object":"0","ID_Inspectieplan":"",
                      "Datum":"03-02-2026","Gemaakt door_Naam":"J. Jansen"},"recordId":"900"},
        {"fieldData":{"ID_rapport":"76","ID_Klant":"5","ID_Object":"0","ID_Inspectieplan":"",
                      "Datum":"","Gemaakt door_Naam":""},"recordId":"899"}])");
    peer.layouts.insert("moduleKlant", R"([{"fieldData":{"bedrijf":"Klant BV"},"recordId":"1"}])");
    // One finding, which becomes the single defect "Kap weg" after a full import. It also names a
    // photo on the peer.
    peer.layouts.insert(
        "moduleConstatering",
        R"([{"fieldData":{"Afwijking":"Kap weg","kwalificatie":"Or","foto":"/Streaming/foto.jpg"},"recordId":"10"}])");
    // Empty lists are layouts that exist but hold no records; the full run has to succeed with
    // them.
    peer.layouts.insert("moduleSVI", "[]");
    peer.layouts.insert("moduleZonnestroom", "[]");
}

struct Fixture
{
    // Declared before platform, which takes its path, so the directory also outlives the fake
    // platform.
    QTemporaryDir docs;
    ScopedFakePlatform platform{docs.path()};
    // Does not own the object: the platform does, from the constructor until the destructor puts
    // the previous preferences back.
    RecordingPreferences *prefs = nullptr;
    FileMakerPeer peer;
    // Each fixture makes its own inspection, and the tests look up defects and the download file
    // by this id, so data of other inspections does not count.
    qint64 inspection = db().stores().inspections().createInspection();

    Fixture()
    {
        auto recording = std::make_unique<RecordingPreferences>();
        // Taken before the move below, after which recording is null.
        prefs = recording.get();
        m_previous = Platform::setPreferences(std::move(recording));
        fillPeer(peer);
    }
    // Runs before the members are destroyed, so the earlier preferences are back in place while
    // the fake platform still exists.
    ~Fixture() { Platform::setPreferences(std::move(m_previous)); }
    QString downloadFile() const
    {
        // Inspection 12, for example, gives download_12.json in the temporary documents directory.
        return QDir(docs.path()).filePath(QStringLiteral("download_%1.json").arg(inspection));
    }
    std::unique_ptr<Preferences> m_previous;
};

void startImport(Screen &screen)
{
    QTest::mouseClick(screen.page->importButton(), Qt::LeftButton);
}

// Waits until no progress dialog shows and every step has ended.
bool settled(Screen &screen)
{
    // Gives false after 20 seconds. Seeing no progress dialog at the first look also counts as
    // settled, so a test that needs a later result, such as the import log, waits for that too.
    return uitest::waitUntil([&] { return ProgressIndicator::current(screen.root.get()) == nullptr; }, 20000);
}

} // namespace

// Runs the dialog twice, with stored values and with none, and cancels both times.
TEST(DownloadPageTest, DialogStartsFromTheStoredValuesAndStaysWithoutPassword)
{
    {
        // The block ends this fixture before the next one is made, so the second half starts with
        // preferences in which nothing is stored.
        Fixture f;
        // No server is stored, so the server field is expected to show the default one.
        f.prefs->setString(FileMakerPrefs::keyDatabase, "Eigen-DB");
        f.prefs->setString(FileMakerPrefs::keyIdEigenaar, "42");
        f.prefs->setString(FileMakerPrefs::keyIdRapport, "7");
        f.prefs->setString(FileMakerPrefs::keyUsername, "piet");
        Screen screen(new DownloadPage(f.inspection, db()));

        DialogScript script;
        QStringList shown;
        QString subtitleOn, subtitleOff;
        bool stayedOpen = false;
        script.on("credentialsDialog", [&](QDialog *d) {
            for (const char *name : {"serverField", "databaseField", "idEigenaarField", "idRapportField",
                                     "usernameField", "passwordField"})
                shown << child<CustomTextField>(d, name)->text();
            auto *sw = child<QCheckBox>(d, "containerApiSwitch");
            EXPECT_TRUE(sw->isChecked());
            subtitleOn = child<QLabel>(d, "containerApiSubtitle")->text();
            // Clicks near the left edge, where the check box has its indicator, since the widget
            // can be wider than the part that reacts.
            QTest::mouseClick(sw, Qt::LeftButton, {}, QPoint(8, sw->height() / 2));
            subtitleOff = child<QLabel>(d, "containerApiSubtitle")->text();
            EXPECT_EQ(child<CustomTextField>(d, "passwordField")->lineEdit()->echoMode(),
                      QLineEdit::Password);
            QTest::mouseClick(child<QToolButton>(d, "showPasswordButton"), Qt::LeftButton);
            EXPECT_EQ(child<CustomTextField>(d, "passwordField")->lineEdit()->echoMode(), QLineEdit::Normal);
            pagetest::screenshot(d, "download_credentials_dialog");
            click(d, "connectButton"); // empty password: nothing happens
            // Kept for after the run, because the dialog is cancelled on the next line.
            stayedOpen = d->isVisible();
            click(d, "cancelButton");
        });
        startImport(screen);
        EXPECT_EQ(shown, (QStringList{FileMakerPrefs::defaultServer(), "Eigen-DB", "42", "7", "piet", ""}));
        EXPECT_EQ(subtitleOn, "Container veld (hoge resolutie)");
        EXPECT_EQ(subtitleOff, "Base64 tekstveld");
        EXPECT_TRUE(stayedOpen);
        // Neither connecting without a password nor cancelling may send anything to the peer.
        EXPECT_TRUE(f.peer.main.requests().isEmpty());
    }

    // Nothing stored: the default database name.
    Fixture g;
    Screen second(new DownloadPage(g.inspection, db()));
    DialogScript script2;
    QString database;
    script2.on("credentialsDialog", [&](QDialog *d) {
        database = child<CustomTextField>(d, "databaseField")->text();
        click(d, "cancelButton");
    });
    startImport(second);
    EXPECT_EQ(database, "Tessarin-Dravik");
    // Cancelling stores nothing, not even the default values the dialog showed.
    EXPECT_TRUE(g.prefs->keys.isEmpty());
}

// Goes the whole way from login through the picker to the stored defect, then searches each place
// where the password could have been left behind.
TEST(DownloadPageTest, FullRunFillsTheInspectionAndKeepsNoPassword)
{
    Fixture f;
    LogCapture log;
    Screen screen(new DownloadPage(f.inspection, db()));
    DialogScript script;
    QString pickerTitle;
    QList<QPair<QString, QString>> rows;
    QStringList progress;
    QTimer watchProgress;
    // Progress messages follow each other and may show only briefly, so they are sampled every
    // millisecond and each text is kept once. The order is not checked.
    QObject::connect(&watchProgress, &QTimer::timeout, [&] {
        if (auto *p = ProgressIndicator::current(screen.root.get()); p && !progress.contains(p->message()))
            progress << p->message();
    });
    watchProgress.start(1);
    script.on("credentialsDialog", logIn(f.peer.server(), FileMakerPeer::password));
    script.on("rapportPicker", [&](QDialog *d) {
        pickerTitle = d->windowTitle();
        auto *list = child<QListWidget>(d, "rapportList");
        // The two lines of a row are read from the item's user roles: the title from UserRole and
        // the line under it from the role after it.
        for (int i = 0; i < list->count(); ++i)
            rows.append({list->item(i)->data(Qt::UserRole).toString(),
                         list->item(i)->data(Qt::UserRole + 1).toString()});
        pagetest::screenshot(d, "download_rapport_picker");
        // An item view gets its mouse events through its viewport, so the click goes there, at the
        // middle of the first row. A single click is enough to choose report 77.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    });
    startImport(screen);
    ASSERT_TRUE(settled(screen));
    // The progress dialog can be absent between steps, so the filled log is what shows that the
    // run got to its end.
    ASSERT_TRUE(uitest::waitUntil([&] { return !screen.page->importLog().isEmpty(); }, 20000));
    QCoreApplication::processEvents();

    EXPECT_EQ(pickerTitle, "Rapport selecteren (2)");
    // Report 77 has a date, which becomes its title, with the maker after its number. Report 76
    // has neither, so the title falls back to "Rapport #76" and the second line is the number
    // alone.
    EXPECT_EQ(rows, (QList<QPair<QString, QString>>{{"03-02-2026", "ID: 77  •  J. Jansen"},
                                                    {"Rapport #76", "ID: 76"}}));
    EXPECT_TRUE(progress.contains(QStringLiteral("Authenticeren…")));
    EXPECT_TRUE(progress.contains(QStringLiteral("Rapporten ophalen…")));
    EXPECT_TRUE(progress.contains(QStringLiteral("Gegevens en foto's ophalen…")));
    ASSERT_TRUE(SnackBar::current(screen.root.get()));
    EXPECT_EQ(SnackBar::current(screen.root.get())->text(), "Gegevens gedownload en opgeslagen");

    const auto defects = db().stores().defects().getDefects(f.inspection);
    ASSERT_EQ(defects.size(), 1u);
    EXPECT_EQ(defects[0].description(), "Kap weg");

    const QString snapshot = screen.page->downloadField()->text();
    EXPECT_TRUE(snapshot.contains("Klant BV"));
    ASSERT_TRUE(screen.page->logView());
    EXPECT_EQ(screen.page->logView()->text(), screen.page->importLog().join('\n'));
    pagetest::screenshot(screen.root.get(), "download_page_after_import");

    // Compares the full list in order: these four keys are written once each and no other string
    // is stored, so there is no key for a password either.
    EXPECT_EQ(f.prefs->keys, (QStringList{"fm_database", "fm_id_eigenaar", "fm_id_rapport", "fm_username"}));
    EXPECT_EQ(f.prefs->value("fm_username").toString(), FileMakerPeer::user);
    EXPECT_EQ(f.prefs->value("fm_id_eigenaar").toString(), "42");
    const QString password = QString::fromUtf8(FileMakerPeer::password);
    // Looks inside the values as well, since a password could end up under one of the allowed
    // keys.
    for (const char *key : {"fm_database", "fm_id_eigenaar", "fm_id_rapport", "fm_username"})
        EXPECT_FALSE(f.prefs->value(key).toString().contains(password)) << key;
    // The download file, the text on the page and the captured log lines are searched in the same
    // way.
    QFile file(f.downloadFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString fileText = QString::fromUtf8(file.readAll());
    EXPECT_FALSE(fileText.contains(password));
    EXPECT_FALSE(snapshot.contains(password));
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains(password)) << line.toStdString();

    // Reopening shows the download file.
    screen.close();
    auto *again = new DownloadPage(f.inspection, db());
    screen.navigator()->push(again);
    EXPECT_EQ(again->downloadField()->text(), fileText);
    // The log belongs to the run and not to the file, so a page that is opened anew has no log
    // view.
    EXPECT_FALSE(again->logView());
}

// Covers two ways a run ends before anything is imported: the owner has no reports, and the user
// cancels the picker.
TEST(DownloadPageTest, NoReportsAndCancelledPickerLeaveTheInspection)
{
    Fixture f;
    // Overwrites the reports set by the fixture with an empty list, so the login succeeds and
    // there is nothing to choose from.
    f.peer.layouts.insert("moduleRapport", "[]");
    Screen screen(new DownloadPage(f.inspection, db()));
    DialogScript script;
    QString message;
    script.on("credentialsDialog", logIn(f.peer.server(), FileMakerPeer::password, "4711"));
    script.on("importErrorDialog", [&](QDialog *d) {
        message = child<QLabel>(d, "errorMessage")->text();
        click(d, "okButton");
    });
    startImport(screen);
    ASSERT_TRUE(uitest::waitUntil([&] { return !message.isEmpty(); }, 20000));
    // The owner number typed in the dialog comes back in the message, which is why this run uses
    // one of its own.
    EXPECT_EQ(message, "Geen rapporten gevonden voor ID_Eigenaar \"4711\".");

    fillPeer(f.peer);
    DialogScript second;
    bool picked = false;
    second.on("credentialsDialog", logIn(f.peer.server(), FileMakerPeer::password));
    second.on("rapportPicker", [&](QDialog *d) {
        picked = true;
        click(d, "cancelButton");
    });
    // Forgets the first run, so the check on requests at the end is about the cancelled picker
    // alone.
    f.peer.main.clearRequests();
    startImport(screen);
    ASSERT_TRUE(uitest::waitUntil([&] { return picked; }, 20000));
    ASSERT_TRUE(settled(screen));
    // Gives work that is still queued a chance to run before the test checks that nothing was
    // written.
    QTest::qWait(50);
    EXPECT_TRUE(db().stores().defects().getDefects(f.inspection).empty());
    EXPECT_TRUE(screen.page->downloadField()->text().isEmpty());
    EXPECT_FALSE(screen.page->logView());
    EXPECT_FALSE(QFile::exists(f.downloadFile()));
    // The client layout is asked for only after a report is chosen, so a request for it would mean
    // the gathering had begun despite the cancel.
    for (const PeerRequest &request : f.peer.main.requests())
        EXPECT_FALSE(request.target.contains("moduleKlant")) << request.target.constData();
}

TEST(DownloadPageTest, FailuresShowInTheErrorDialog)
{
    Fixture f;
    // Makes the certificate of the normal peer acceptable, so that only the second server below
    // fails on its certificate.
    TestTls::trustTestCa();
    // Would answer with a usable token, so the login can fail here only because the connection
    // itself is refused by the client.
    LoopbackHttpServer untrusted(
        [](const PeerRequest &) { return PeerResponse::json(R"({"response":{"token":"x"}})"); },
        TestTls::instance().untrusted);
    quint16 closedPort = 0;
    {
        // Lets the system pick a free port and gives it up at the end of the block, which leaves a
        // port number where nothing listens.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    struct Case
    {
        QString server;
        QString password;
        QString expectedStart;
        // The text for a wrong password is known in full. For connection errors only the prefix is
        // fixed, as the rest comes from the network layer; there the message must be longer than
        // the prefix.
        bool exact;
    };
    const std::vector<Case> cases = {
        {f.peer.server(), "fout", "Invalid user account and/or password; please try again", true},
        {untrusted.hostAndPort(), FileMakerPeer::password, "Verbindingsfout: ", false},
        {QStringLiteral("127.0.0.1:%1").arg(closedPort), FileMakerPeer::password, "Verbindingsfout: ", false},
    };
    Screen screen(new DownloadPage(f.inspection, db()));
    for (const Case &c : cases) {
        // A new script for each case, inside the loop, so the login act of an earlier case is gone
        // before the next dialog opens.
        DialogScript script;
        QString message;
        QString clipboard;
        bool stayedOpen = false;
        script.on("credentialsDialog", logIn(c.server, c.password));
        script.on("importErrorDialog", [&](QDialog *d) {
            EXPECT_EQ(d->windowTitle(), "Importfout");
            message = child<QLabel>(d, "errorMessage")->text();
            click(d, "copyButton");
            clipboard = f.platform.clipboard().text();
            stayedOpen = d->isVisible();
            // Looked up on the dialog and not on the page, as the notice has to appear in the
            // dialog the user is looking at.
            auto *snack = SnackBar::current(d);
            EXPECT_TRUE(snack && snack->text() == "Gekopieerd" &&
                        snack->duration() == std::chrono::milliseconds(1000));
            click(d, "okButton");
        });
        startImport(screen);
        ASSERT_TRUE(uitest::waitUntil([&] { return !message.isEmpty(); }, 30000)) << c.server.toStdString();
        if (c.exact)
            EXPECT_EQ(message, c.expectedStart);
        else
            EXPECT_TRUE(message.startsWith(c.expectedStart) && message.size() > c.expectedStart.size())
                << message.toStdString();
        EXPECT_EQ(clipboard, message);
        EXPECT_TRUE(stayedOpen);
    }
    // The connection breaks off during the TLS handshake, so no request, and with it no password,
    // has reached this server.
    EXPECT_TRUE(untrusted.requests().isEmpty());
    EXPECT_TRUE(db().stores().defects().getDefects(f.inspection).empty());
}

// Makes the database refuse the defects halfway through the import and checks that the data from
// before is still there.
TEST(DownloadPageTest, WriteFailureLeavesTheDatabaseAsItWas)
{
    Fixture f;
    // The condition limits the trigger to this inspection: with id 12 it reads NEW.inspection_id =
    // 12, and inserts for other inspections still work.
    db().execute(QStringLiteral("CREATE TRIGGER kapot_download BEFORE INSERT ON defects "
                                "WHEN NEW.inspection_id = %1 BEGIN SELECT RAISE(ABORT, 'schijf vol'); END")
                     .arg(f.inspection));
    // The peer delivers "Klant BV" as the client. Finding the old name afterwards shows that the
    // import as a whole was undone, and not just the refused defect.
    GeneralDataChanges g;
    g.clientCompany = "Voor de import";
    db().stores().generalSections().insertGeneralData(GeneralData(f.inspection).copyWith(g));
    Screen screen(new DownloadPage(f.inspection, db()));
    DialogScript script;
    QString message;
    script.on("credentialsDialog", logIn(f.peer.server(), FileMakerPeer::password));
    script.on("rapportPicker", [&](QDialog *d) {
        auto *list = child<QListWidget>(d, "rapportList");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    });
    script.on("importErrorDialog", [&](QDialog *d) {
        message = child<QLabel>(d, "errorMessage")->text();
        click(d, "okButton");
    });
    startImport(screen);
    ASSERT_TRUE(uitest::waitUntil([&] { return !message.isEmpty(); }, 30000));
    // The trigger is part of the database and not of the fixture, so it has to be dropped
    // explicitly.
    db().execute(QStringLiteral("DROP TRIGGER kapot_download"));
    EXPECT_TRUE(message.startsWith("Fout bij opslaan van de import: ")) << message.toStdString();
    // The text raised by the trigger must reach the user, so the dialog shows the cause and not
    // only that saving failed.
    EXPECT_TRUE(message.contains("schijf vol")) << message.toStdString();
    EXPECT_TRUE(db().stores().defects().getDefects(f.inspection).empty());
    EXPECT_EQ(db().stores().generalSections().getGeneralData(f.inspection)->clientCompany(),
              "Voor de import");
    // The log of the gathering shows all the same.
    EXPECT_FALSE(screen.page->importLog().isEmpty());
}

// Closes the page while an answer is on its way; the run must then stop without touching the
// deleted page or writing anything.
TEST(DownloadPageTest, ClosingThePageDuringAStepEndsTheRunWithoutWrites)
{
    Fixture f;
    // A QPointer turns null when the page is deleted, which is how the test can see below that
    // closing really destroyed it.
    QPointer<DownloadPage> page = new DownloadPage(f.inspection, db());
    Screen screen(page.data());
    bool closeRequested = false;
    // Only the client request gets special treatment. It comes after the picker, so at that moment
    // the run is in the middle of gathering.
    f.peer.onFind = [&](const QString &layout, const QByteArray &) -> std::optional<PeerResponse> {
        if (layout != QLatin1String("moduleKlant"))
            return std::nullopt;
        closeRequested = true;
        PeerResponse slow =
            PeerResponse::json(FileMakerPeer::dataAnswer(f.peer.layouts.value("moduleKlant")));
        // Holds the answer back for 400 ms, so that the page can be closed while the request is
        // still open.
        slow.delay = std::chrono::milliseconds(400);
        return slow;
    };
    DialogScript script;
    script.on("credentialsDialog", logIn(f.peer.server(), FileMakerPeer::password));
    script.on("rapportPicker", [&](QDialog *d) {
        auto *list = child<QListWidget>(d, "rapportList");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    });
    startImport(screen);
    ASSERT_TRUE(uitest::waitUntil([&] { return closeRequested; }, 20000));
    screen.close();
    EXPECT_TRUE(page.isNull());
    ASSERT_TRUE(settled(screen));
    QTest::qWait(100);
    EXPECT_TRUE(db().stores().defects().getDefects(f.inspection).empty());
    // The file is part of the result too, so an abandoned run may not leave one behind.
    EXPECT_FALSE(QFile::exists(f.downloadFile()));
    EXPECT_FALSE(script.seen.contains("importErrorDialog"));
}
