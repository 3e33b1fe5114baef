// The emergency-lighting import log against the loopback double of the records system, driven
// as a user drives it; the units are read back from the database.
#include "models/noodverlichting_installation.h"
#include "peers/file_maker_peer.h"
#include "screens/emergency_lighting/noodverlichting_import_log_page.h"
#include "services/database/inspections_store.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/stores.h"
#include "services/exchange/file_maker_prefs.h"
#include "services/exchange/file_maker_service.h"
#include "support/log_capture.h"
#include "support/menu_test_support.h"
#include "support/page_test_support.h"
#include "support/platform_fakes.h"
#include "support/ui_wait.h"
#include "widgets/app_bar.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/navigator.h"
#include "widgets/snack_bar.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using menutest::db;

namespace {

// Acts once on each modal dialog that shows, by its object name.
class DialogScript
{
public:
    using Act = std::function<void(QDialog *)>;
    // A modal dialog blocks the code that opened it in an event loop of its own. A timer still
    // fires inside that loop, so every 10 ms it looks for a dialog and answers it from there.
    DialogScript()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // The timer keeps firing while a dialog is open, so the dialog handled last is
            // skipped. A dialog without a registered act is left alone and stays open.
            if (!dialog || dialog == m_last || !m_acts.contains(dialog->objectName()))
                return;
            // Noted before the act runs, because an act may itself process events and let the
            // timer fire again on the same dialog.
            m_last = dialog;
            seen << dialog->objectName();
            m_acts.value(dialog->objectName())(dialog);
        });
        m_timer.start();
    }
    // Has to be called before the dialog appears. A second act for the same name replaces the
    // first.
    void on(const QString &name, Act act) { m_acts.insert(name, std::move(act)); }
    QStringList seen;

private:
    // As a member the timer ends with the script, so the handler that captured this is not called
    // afterwards.
    QTimer m_timer;
    QMap<QString, Act> m_acts;
    // A QPointer becomes null when the dialog is deleted. A later dialog that happens to get the
    // same address is therefore still taken as a new one.
    QPointer<QDialog> m_last;
};

// ASSERT cannot be used in a function that returns a value, so a missing widget is recorded as a
// failure with its name and null is returned.
template <typename T> T *child(QWidget *parent, const QString &name)
{
    T *found = parent->findChild<T *>(name);
    EXPECT_TRUE(found) << name.toStdString();
    return found;
}

// Replaces the whole text of a field. The Backspace removes the selection, so an empty text leaves
// the field empty.
void type(QDialog *dialog, const QString &field, const QString &text)
{
    QLineEdit *edit = child<CustomTextField>(dialog, field)->lineEdit();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

void click(QWidget *parent, const QString &button)
{
    QTest::mouseClick(child<QPushButton>(parent, button), Qt::LeftButton);
}

// Returns an act that runs later, when the dialog shows, so server and password are captured by
// copy. The user name is typed with a blank on each side and the log is expected to show it
// without them. The database field keeps what the dialog offers.
DialogScript::Act logIn(const QString &server, const QString &password)
{
    return [=](QDialog *d) {
        type(d, "serverField", server);
        type(d, "idEigenaarField", "42");
        type(d, "idRapportField", "77");
        type(d, "usernameField", QStringLiteral(" ") + FileMakerPeer::user + QStringLiteral(" "));
        type(d, "passwordField", password);
        click(d, "connectButton");
    };
}

// Builds one record as JSON text. Whatever is passed as extra lands inside fieldData after
// UUID_Object, so it has to begin with a comma, as in ,"OK":"ja". Both values are filled in by one
// arg() call, which keeps a percent sign in the name from being taken as a placeholder.
QByteArray component(const QString &name, const QString &extra = {})
{
    return QStringLiteral(R"({"fieldData":{"Component_Naam":"%1","UUID_Object":"U-1"%2},"recordId":"1"})")
        .arg(name, extra)
        .toUtf8();
}

// Members are initialised from top to bottom: the fake platform needs the path of docs, and the
// inspection is created once the platform is in place. The page is a QPointer, so it turns null
// when the page is deleted, which tests use to see that closing really removed it.
struct Fixture
{
    QTemporaryDir docs;
    ScopedFakePlatform platform{docs.path()};
    std::unique_ptr<Preferences> previous;
    FakePreferences *prefs = nullptr;
    FileMakerPeer peer;
    qint64 inspection = db().stores().inspections().createInspection();
    std::unique_ptr<VidurirApp> root;
    QPointer<NoodverlichtingImportLogPage> page;
    // Empty until the page has closed. After that it holds the page's answer, which may itself be
    // an invalid QVariant.
    std::optional<QVariant> answer;

    Fixture()
    {
        // Ownership of the fake moves to Platform, so a plain pointer is kept for looking into it.
        // The preferences that were in place are handed back and kept for the destructor.
        auto fake = std::make_unique<FakePreferences>();
        prefs = fake.get();
        previous = Platform::setPreferences(std::move(fake));
        // The report's object id has a blank on each side. The log is expected to show OBJ-9
        // without them, so the import has to trim the id before it searches with it.
        peer.layouts.insert(
            "moduleRapport",
            R"([{"fieldData":{"ID_rapport":"77","ID_Object":" OBJ-9 ","Datum":"03-02-2026"},"recordId":"900"}])");
        AppTheme::apply(*qApp);
        root = menutest::makeRoot();
        root->resize(1366, 768);
        root->show();
    }
    // The window and its pages go first, while the fake preferences are still installed. Only then
    // are the earlier ones put back, after which prefs may no longer be used.
    ~Fixture()
    {
        root.reset();
        Platform::setPreferences(std::move(previous));
    }
    // Opens the page as the unit list does, keeping the answer it closes with.
    void open()
    {
        page = new NoodverlichtingImportLogPage(inspection, db());
        root->navigator()->push(page, root.get(), [this](const QVariant &v) { answer = v; });
    }
    // Waiting runs the event loop, which is what lets the network answers arrive and DialogScript
    // act. The result is false on a timeout and also when the page has been deleted.
    bool finished() const
    {
        return uitest::waitUntil([&] { return page && !page->isRunning(); }, 30000);
    }
    // The deferred deletes are sent explicitly because processEvents() outside an event loop
    // leaves them waiting. Afterwards page is null and answer is filled.
    void closeWithButton()
    {
        QTest::mouseClick(page->closeButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void addUnit(const QString &name)
    {
        NoodverlichtingInstallationChanges c;
        c.name = name;
        db().stores().noodverlichting().insertNoodverlichtingInstallation(
            NoodverlichtingInstallation(inspection).copyWith(c));
    }
    // The names come in the order in which the store returns the units, and an empty name counts
    // as an entry.
    QStringList unitNames() const
    {
        QStringList names;
        for (const auto &u : db().stores().noodverlichting().getNoodverlichtingInstallations(inspection))
            names << u.name();
        return names;
    }
};

// The two lines that start the log of a run whose dialog was confirmed. Only the server differs
// from case to case.
QString head(const QString &server)
{
    return QStringLiteral("Verbinden met %1 / Tessarin-Dravik…\n"
                          "Authenticeren als \"inspecteur\"…")
        .arg(server);
}

// Blocks of the log in the order of a run. A case that stops late repeats the earlier blocks, so
// the expected texts are joined from these. The numbers 42 and 77 are what logIn() types, and
// OBJ-9 is the trimmed id from the Fixture's report.
const QString kLoggedIn =
    QStringLiteral("✓ Ingelogd, token ontvangen\n"
                   "Rapport zoeken op layout \"moduleRapport\" (ID_Eigenaar=\"42\", ID_Rapport=\"77\")…");
const QString kComponents = QStringLiteral(
    "✓ Rapport gevonden, ID_Object=\"OBJ-9\"\n"
    "Componenten zoeken op layout \"moduleComponent\" (ID_Eigenaar=\"42\", UUID_Object=\"OBJ-9\")…");

} // namespace

TEST(NoodverlichtingImportLogPageTest, EveryPathOfARunAsItsLog)
{
    // A port that refuses connections: the system picks a free one, and the end of the block
    // closes the server again before the port is used.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    // The rows below give these values by position, so a new field goes at the end or every row
    // has to change.
    struct Case
    {
        const char *name;
        std::function<void(Fixture &)> setUp; // the double's answers
        bool cancel = false;
        QString password = FileMakerPeer::password;
        bool closedServer = false;
        std::optional<bool> confirm; // the answer to the confirmation, when it is asked
        QString expected;            // %1 the server; the last line may end in "…" for a prefix
    };
    // The same layout is searched twice in a run without results: first with owner and object,
    // then, as a diagnosis, with the owner alone. This builds a setUp that answers the first
    // search with found and the second with ownerOnly.
    const auto components = [](QByteArray found, QByteArray ownerOnly) {
        return [found, ownerOnly](Fixture &f) {
            // The handler is called long after this function has returned, so it captures both
            // answers by copy.
            f.peer.onFind = [found, ownerOnly](const QString &layout,
                                               const QByteArray &body) -> std::optional<PeerResponse> {
                // No value leaves the search to the peer's own layouts, which is how the report is
                // still found.
                if (layout != QLatin1String("moduleComponent"))
                    return std::nullopt;
                // The two searches differ only in their body: the one that names UUID_Object is
                // the real search, the other the diagnosis.
                const QByteArray list = body.contains("UUID_Object") ? found : ownerOnly;
                // ERROR is a marker of this test and not JSON. It turns into a refusal of the
                // request.
                if (list == "ERROR")
                    return PeerResponse::json(FileMakerPeer::messageAnswer("952", "Invalid token"), 401);
                // An empty result does not arrive as an empty list but as error code 401 with HTTP
                // status 500. The import has to read that as 0 components and not as a failure, or
                // the diagnosis would never start.
                if (list == "[]")
                    return PeerResponse::json(
                        FileMakerPeer::messageAnswer("401", "No records match the request"), 500);
                return PeerResponse::json(FileMakerPeer::dataAnswer(list));
            };
        };
    };
    QByteArray seven = "[";
    // Odd numbers get a name and even ones an empty name. Number 3 becomes uuid-3 with "Lamp 3",
    // and the comma is left out only before number 0. The log is expected to list the first five
    // of the seven, with a name in brackets only where there is one.
    for (int i = 0; i < 7; ++i)
        seven += QStringLiteral(
                     R"(%1{"fieldData":{"UUID_Object":"uuid-%2","Component_Naam":"%3"},"recordId":"%2"})")
                     .arg(i ? "," : "")
                     .arg(i)
                     .arg(i % 2 ? QStringLiteral("Lamp %1").arg(i) : QString())
                     .toUtf8();
    seven += "]";
    const QString diagnosisHead =
        QStringLiteral("0 component(en) gevonden\n"
                       "Geen componenten gevonden voor deze combinatie van ID_Eigenaar + UUID_Object.\n"
                       "Diagnose: componenten zoeken op alleen ID_Eigenaar=\"42\"…\n");

    // The rows follow the course of a run: the dialog, the login, the report, the components and
    // the question. Each expected text ends where that run stops, and an empty one means that
    // nothing was logged.
    const std::vector<Case> cases = {
        {"cancelled", {}, true, {}, false, {}, {}},
        {"wrong password",
         {},
         false,
         "fout",
         false,
         {},
         "%1\n✗ Authenticatie mislukt: Invalid user account and/or password; please try again"},
        {"closed server",
         {},
         false,
         FileMakerPeer::password,
         true,
         {},
         "%1\n✗ Verbindingsfout tijdens authenticatie: …"},
        {"no report",
         [](Fixture &f) { f.peer.layouts.insert("moduleRapport", "[]"); },
         false,
         FileMakerPeer::password,
         false,
         {},
         "%1\n" + kLoggedIn +
             "\n✗ Geen rapport gevonden voor ID_Eigenaar=\"42\" en ID_Rapport=\"77\".\nImport gestopt."},
        {"blank object id",
         [](Fixture &f) {
             // The report exists, but its object id holds only blanks. That has to end with a
             // message of its own, different from the one for no report at all.
             f.peer.layouts.insert("moduleRapport", R"([{"fieldData":{"ID_Object":"   "},"recordId":"1"}])");
         },
         false,
         FileMakerPeer::password,
         false,
         {},
         "%1\n" + kLoggedIn + "\n✗ Rapport gevonden, maar ID_Object is leeg.\nImport gestopt."},
        {"report search refused",
         [](Fixture &f) {
             // This answer is tied to the exact request path. The Fixture's report is still among
             // the layouts, so the fixed answer has to come before it.
             f.peer.fixed.insert(
                 "/fmi/data/v1/databases/Tessarin-Dravik/layouts/moduleRapport/_find",
                 PeerResponse::json(FileMakerPeer::messageAnswer("105", "Layout is missing"), 500));
         },
         false,
         FileMakerPeer::password,
         false,
         {},
         "%1\n" + kLoggedIn + "\n✗ Fout bij ophalen rapport: …"},
        {"component search refused",
         components("ERROR", "[]"),
         false,
         FileMakerPeer::password,
         false,
         {},
         "%1\n" + kLoggedIn + "\n" + kComponents + "\n✗ Fout bij ophalen componenten: …"},
        {"no components, none for the owner",
         components("[]", "[]"),
         false,
         FileMakerPeer::password,
         false,
         {},
         "%1\n" + kLoggedIn + "\n" + kComponents + "\n" + diagnosisHead +
             "  0 componenten gevonden voor ID_Eigenaar=\"42\" op zich. Controleer of de layoutnaam "
             "\"moduleComponent\", het veld \"ID_Eigenaar\" en de waarde \"42\" kloppen.\nImport gestopt."},
        {"no components, seven for the owner",
         components("[]", seven),
         false,
         FileMakerPeer::password,
         false,
         {},
         "%1\n" + kLoggedIn + "\n" + kComponents + "\n" + diagnosisHead +
             "  7 component(en) gevonden voor deze eigenaar zonder UUID_Object-filter. Voorbeeld "
             "UUID_Object-waarden:\n"
             "    UUID_Object=\"uuid-0\"\n"
             "    UUID_Object=\"uuid-1\"  (Lamp 1)\n"
             "    UUID_Object=\"uuid-2\"\n"
             "    UUID_Object=\"uuid-3\"  (Lamp 3)\n"
             "    UUID_Object=\"uuid-4\"\n"
             "  Vergelijk dit met de ingevoerde waarde om te zien of het formaat overeenkomt.\nImport "
             "gestopt."},
        {"no components, diagnosis fails",
         components("[]", "ERROR"),
         false,
         FileMakerPeer::password,
         false,
         {},
         "%1\n" + kLoggedIn + "\n" + kComponents + "\n" + diagnosisHead +
             "  ✗ Diagnose mislukt: Invalid token\nImport gestopt."},
        {"declined", components("[" + component("Uitgang") + "]", "[]"), false, FileMakerPeer::password,
         false, false,
         "%1\n" + kLoggedIn + "\n" + kComponents +
             "\n1 component(en) gevonden\nImport geannuleerd door gebruiker."},
        {"accepted", components("[" + component("") + "]", "[]"), false, FileMakerPeer::password, false, true,
         "%1\n" + kLoggedIn + "\n" + kComponents +
             "\n1 component(en) gevonden\n"
             "Component 1/1: \"(zonder naam)\"\n"
             "  Foto's ophalen…\n"
             "    Component_Afbeelding: geen foto\n"
             "    Component_Afbeelding_Detail: geen foto\n"
             "    Afbeelding 1 (accu): geen foto\n"
             "    Afbeelding 2 (stekkeraansluiting): geen foto\n"
             "    Afbeelding 3 (typeplaatje): geen foto\n"
             "    Afbeelding 4 (pictogram): geen foto\n"
             "Bestaande noodverlichting in deze inspectie verwijderen…\n"
             "  ✓ Opgeslagen als installatie #%ID\n"
             "Klaar: 1 noodverlichting(en) geïmporteerd."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new inspection, peer and window for each case, so that no log, unit or request carries
        // over.
        Fixture f;
        // This old unit shows the outcome: it has to survive every run except the accepted one.
        f.addUnit("Oud");
        if (c.setUp)
            c.setUp(f);
        const QString server =
            c.closedServer ? QStringLiteral("127.0.0.1:%1").arg(closedPort) : f.peer.server();
        DialogScript script;
        QString confirmText;
        if (c.cancel)
            script.on("credentialsDialog", [](QDialog *d) { click(d, "cancelButton"); });
        else
            script.on("credentialsDialog", logIn(server, c.password));
        // Registered for every case, also where no question is expected. An unexpected question is
        // then declined and not left open until the timeout, and the check on script.seen reports
        // it.
        script.on("confirmDialog", [&](QDialog *d) {
            auto *dialog = static_cast<ConfirmDialog *>(d);
            confirmText = dialog->message();
            if (c.confirm.value_or(false))
                QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
            else
                QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        });
        f.open();
        ASSERT_TRUE(f.finished());
        QCoreApplication::processEvents();

        QStringList lines = f.page->logLines();
        // An expected text that is empty stays empty; the others have %1 replaced by the opening
        // lines with this run's server.
        QString expected = c.expected.isEmpty() ? QString() : QString(c.expected).replace("%1", head(server));
        // The id of the stored unit is known only after the run. When a run stores nothing the one
        // unit is the old one, but then the text holds no %ID and nothing is replaced.
        if (const auto units = db().stores().noodverlichting().getNoodverlichtingInstallations(f.inspection);
            units.size() == 1)
            expected.replace("%ID", QString::number(*units[0].id()));
        // Where the last line ends in wording from the network layer, only its beginning is fixed.
        // For "✗ Fout bij ophalen rapport: …" the real line has to start with the part before the
        // ellipsis and go on after it. That line is then taken off both sides, and the rest is
        // compared in full.
        if (expected.endsWith(u'…') && !lines.isEmpty()) {
            expected.chop(1);
            const QString last = lines.takeLast();
            const QString expectedLast = expected.section(u'\n', -1);
            EXPECT_TRUE(last.startsWith(expectedLast) && last.size() > expectedLast.size())
                << last.toStdString();
            expected = expected.section(u'\n', 0, -2);
        }
        EXPECT_EQ(lines.join(u'\n'), expected);
        EXPECT_EQ(f.page->logView()->toPlainText(), f.page->logLines().join(u'\n'));
        EXPECT_EQ(f.page->closeButton()->text(), "Sluiten");
        // The question has to come exactly in the cases that carry an answer to it: not earlier,
        // and not after a failed search.
        EXPECT_EQ(script.seen.contains("confirmDialog"), c.confirm.has_value());
        if (c.confirm) {
            EXPECT_EQ(confirmText,
                      "1 component(en) gevonden. Dit vervangt de bestaande noodverlichting in deze "
                      "inspectie. Doorgaan?");
        }
        // After a cancelled dialog there is no log, so there is nothing to copy.
        EXPECT_EQ(f.page->copyButton()->isEnabled(), !c.cancel);
        if (c.cancel) {
            EXPECT_TRUE(f.page->isCancelled());
            // The label is a page of the stacked widget, so its parent tells which page is in
            // front.
            auto *body = static_cast<QStackedWidget *>(f.page->cancelledLabel()->parentWidget());
            EXPECT_EQ(body->currentWidget(), f.page->cancelledLabel());
            EXPECT_EQ(f.page->cancelledLabel()->text(), "Import geannuleerd.");
            // Cancelling the dialog must not have caused a single request.
            EXPECT_TRUE(f.peer.main.requests().isEmpty());
        }
        const bool accepted = c.confirm.value_or(false);
        // The accepted case imports a component without a name. The row keeps the empty name;
        // "(zonder naam)" is used only in the log.
        EXPECT_EQ(f.unitNames(), accepted ? QStringList{""} : QStringList{"Oud"});
        f.closeWithButton();
        ASSERT_TRUE(f.answer.has_value());
        // Only an accepted import answers true; runs that failed, were declined or were cancelled
        // answer false.
        EXPECT_EQ(f.answer->toBool(), accepted);
        EXPECT_TRUE(f.page.isNull());
    }
}

TEST(NoodverlichtingImportLogPageTest, AcceptedImportStoresUnitsAndPhotos)
{
    Fixture f;
    // Started before the page opens, so the search for the password at the end covers the whole
    // run.
    LogCapture log;
    f.addUnit("Oud 1");
    f.addUnit("Oud 2");
    // A record with nearly every field filled. Its photo fields mix links that give a picture with
    // a web page, a refused link and an empty one, and the last three have to count as no photo
    // without stopping the import.
    const QByteArray full =
        component("Uitgang hal",
                  R"(,"ID_Component":"12","ID_Component_Eigen_Naam":"NV-01","Component_Naam_Locatie":"Hal ",
           "Component_Naam_Locatie_2":"begane grond","Component_Naam_Locatie_3":"oost",
           "Component_Waarde 01":"Merk","Component_Waarde 02":"LED","Component_Waarde 03":"NiCd",
           "Component_Waarde 04":"Vluchtweg","Component_Waarde 05":"2,5 m","Component_Waarde 06":"Permanent",
           "Component_Waarde 07":"Plafond","Component_Waarde 08":"NiMH","Type_installatie":"Centraal",
           "locatie_tijdelijk":"Gang","Jaarvanaanleg":"2019","Inspectiedatum":"2026/02/03",
           "Inspectieinterval":"12","herstel_status":"Oranje","OK":"",
           "Component_Afbeelding":"/Streaming/foto.jpg","Component_Afbeelding_Detail":"/Streaming/page.html",
           "Afbeelding 1":"/Streaming/refused","Afbeelding 2":"",
           "Afbeelding 3":"/Streaming/chain/6","Afbeelding 4":"/Streaming/foto.jpg")");
    // The opposite case: a component number that is no number and hardly any fields, so the
    // defaults become visible.
    const QByteArray bare = R"({"fieldData":{"ID_Component":"abc","OK":"nee"},"recordId":"2"})";
    f.peer.onFind = [&](const QString &layout, const QByteArray &) -> std::optional<PeerResponse> {
        if (layout != QLatin1String("moduleComponent"))
            return std::nullopt;
        return PeerResponse::json(FileMakerPeer::dataAnswer("[" + full + "," + bare + "]"));
    };
    // An old photo of the same name is overwritten.
    const QString first =
        QDir(f.docs.path()).filePath(QStringLiteral("noodverlichting_%1_0_afbeelding.jpg").arg(f.inspection));
    {
        QFile old(first);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("oude foto die langer is dan de nieuwe");
    }
    DialogScript script;
    script.on("credentialsDialog", logIn(f.peer.server(), FileMakerPeer::password));
    script.on("confirmDialog", [](QDialog *d) {
        QTest::mouseClick(static_cast<ConfirmDialog *>(d)->confirmButton(), Qt::LeftButton);
    });
    f.open();
    ASSERT_TRUE(f.finished());
    QCoreApplication::processEvents();

    const auto units = db().stores().noodverlichting().getNoodverlichtingInstallations(f.inspection);
    ASSERT_EQ(units.size(), 2u);
    const QString jpegSize = QString::number(FileMakerPeer::jpeg().size());
    const QStringList lines = f.page->logLines();
    // The lines before the first component are covered by the test above, so the comparison starts
    // there.
    const QStringList tail = lines.mid(lines.indexOf("Component 1/2: \"Uitgang hal\""));
    // The order is the point here. Both components are handled with all their photos before the
    // old units are removed, and only then are the new ones reported as stored.
    EXPECT_EQ(tail, (QStringList{
                        "Component 1/2: \"Uitgang hal\"",
                        "  Foto's ophalen…",
                        "    Component_Afbeelding: opgeslagen (" + jpegSize + " bytes)",
                        "    Component_Afbeelding_Detail: geen foto",
                        "    Afbeelding 1 (accu): geen foto",
                        "    Afbeelding 2 (stekkeraansluiting): geen foto",
                        "    Afbeelding 3 (typeplaatje): opgeslagen (" + jpegSize + " bytes)",
                        "    Afbeelding 4 (pictogram): opgeslagen (" + jpegSize + " bytes)",
                        "Component 2/2: \"(zonder naam)\"",
                        "  Foto's ophalen…",
                        "    Component_Afbeelding: geen foto",
                        "    Component_Afbeelding_Detail: geen foto",
                        "    Afbeelding 1 (accu): geen foto",
                        "    Afbeelding 2 (stekkeraansluiting): geen foto",
                        "    Afbeelding 3 (typeplaatje): geen foto",
                        "    Afbeelding 4 (pictogram): geen foto",
                        "Bestaande noodverlichting in deze inspectie verwijderen…",
                        QStringLiteral("  ✓ Opgeslagen als installatie #%1").arg(*units[0].id()),
                        QStringLiteral("  ✓ Opgeslagen als installatie #%1").arg(*units[1].id()),
                        "Klaar: 2 noodverlichting(en) geïmporteerd.",
                    }));

    const NoodverlichtingInstallation &a = units[0];
    EXPECT_EQ(a.sortOrder(), 0);
    // The number arrives as the text "12" and is stored as a number.
    EXPECT_EQ(a.componentNr(), 12);
    // Gathered in one list so that a value landing in the wrong field shows up at once. The order
    // has to match the expected list below.
    const QStringList fieldsA{a.name(),
                              a.nameCode(),
                              a.location(),
                              a.locationA(),
                              a.locationB(),
                              a.merk(),
                              a.lichtbron(),
                              a.accuType(),
                              a.typeNoodverlichting(),
                              a.typeSteker(),
                              a.hoogte(),
                              a.functie(),
                              a.montage(),
                              a.chemieVanDeAccu(),
                              a.typeInstallatie(),
                              a.installatieOnderdeel(),
                              a.componentFunctie(),
                              a.jaarVanAanleg(),
                              a.inspectieDatum(),
                              a.inspectieInterval(),
                              a.status(),
                              a.opmerkingOptie(),
                              a.opmerking()};
    // The location keeps its trailing blank and the date keeps the slashes it came with. Oranje
    // becomes O. The plug type and both remark fields have no source in the record and stay empty.
    EXPECT_EQ(
        fieldsA,
        (QStringList{
            "Uitgang hal",     "NV-01", "Hal ",       "begane grond", "oost",    "Merk", "LED",      "NiCd",
            "Vluchtweg",       "",      "2,5 m",      "Permanent",    "Plafond", "NiMH", "Centraal", "Gang",
            "Noodverlichting", "2019",  "2026/02/03", "12",           "O",       "",     ""}));
    // Both date and interval are present, yet the import leaves the re-inspection date empty.
    EXPECT_EQ(a.herinspectieDatum(), "");
    // Photo names are made of the inspection, the position in the import and an ending, so the
    // accu photo of the first unit in inspection 5 would be noodverlichting_5_0_accu.jpg. No row
    // id is needed, and the name can be known before the row exists.
    const auto path = [&](int pos, const char *ending) {
        return QDir(f.docs.path())
            .filePath(QStringLiteral("noodverlichting_%1_%2%3").arg(f.inspection).arg(pos).arg(ending));
    };
    EXPECT_EQ(a.photoAfbeeldingPath(), path(0, "_afbeelding.jpg"));
    // A photo that was not fetched leaves no value at all, which differs from an empty path.
    EXPECT_EQ(a.photoAfbeeldingDetailPath(), std::nullopt);
    EXPECT_EQ(a.photoAccuPath(), std::nullopt);
    EXPECT_EQ(a.photoStekkerAansluitingPath(), std::nullopt);
    EXPECT_EQ(a.photoTypePlaatjePath(), path(0, "_typeplaatje.jpg"));
    EXPECT_EQ(a.photoGebruiktPictogramPath(), path(0, "_pictogram.jpg"));
    for (const char *ending : {"_afbeelding.jpg", "_typeplaatje.jpg", "_pictogram.jpg"}) {
        QFile file(path(0, ending));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << ending;
        // The content has to match byte for byte, which also shows that nothing of the overwritten
        // file is left at the end.
        EXPECT_EQ(file.readAll(), FileMakerPeer::jpeg()) << ending;
    }
    EXPECT_FALSE(QFile::exists(path(0, "_accu.jpg")));
    EXPECT_FALSE(QFile::exists(path(1, "_afbeelding.jpg")));
    // Files ending in .nieuw must not be left in the folder after a finished import.
    EXPECT_TRUE(QDir(f.docs.path()).entryList({"*.nieuw"}, QDir::Files).isEmpty());

    const NoodverlichtingInstallation &b = units[1];
    EXPECT_EQ(b.sortOrder(), 1);
    // "abc" is no number, so no number is stored, and the import goes on.
    EXPECT_EQ(b.componentNr(), std::nullopt);
    EXPECT_EQ(b.name(), "");
    // Fields that the record lacks get fixed defaults here, while the name stays empty.
    EXPECT_EQ(b.typeInstallatie(), "Noodverlichtingsinstallatie");
    EXPECT_EQ(b.installatieOnderdeel(), "Noodverlichting");
    // There is no repair status, so OK decides, and "nee" gives R.
    EXPECT_EQ(b.status(), "R");

    // Copying the log.
    QTest::mouseClick(f.page->copyButton(), Qt::LeftButton);
    // The clipboard has to receive the same lines as the log, joined by line breaks.
    EXPECT_EQ(f.platform.clipboard().text(), lines.join(u'\n'));
    auto *snack = SnackBar::current(f.page);
    ASSERT_TRUE(snack);
    EXPECT_EQ(snack->text(), "Log gekopieerd");
    EXPECT_EQ(snack->duration(), std::chrono::milliseconds(1000));
    pagetest::screenshot(f.root.get(), "noodverlichting_import_log_finished");

    // Nothing of the password anywhere.
    const QString password = QString::fromUtf8(FileMakerPeer::password);
    for (const QString &line : log.lines() + lines)
        EXPECT_FALSE(line.contains(password)) << line.toStdString();
    for (const char *key : {"fm_database", "fm_id_eigenaar", "fm_id_rapport", "fm_username"})
        EXPECT_FALSE(f.prefs->value(key).toString().contains(password)) << key;

    f.closeWithButton();
    ASSERT_TRUE(f.answer.has_value());
    EXPECT_TRUE(f.answer->toBool());
}

TEST(NoodverlichtingImportLogPageTest, StatusFollowsRepairStatusThenOk)
{
    // The first two members are the raw field values and the third is the status expected from
    // them.
    struct Case
    {
        const char *herstel;
        const char *ok;
        const char *status;
    };
    // The repair status goes first, with case and outer blanks ignored. A colour word may stand
    // anywhere, so "is rood gebleven" gives R, and red wins over green. The letters r, o and g
    // count only when they stand alone. Grijs gives X, but a bare x is not recognised. For an
    // unrecognised or empty status OK decides: empty, ja, true and 1 give G, while nee and 0 give
    // R.
    const Case cases[] = {
        {"ROOD", "ja", "R"}, {"  is rood gebleven", "", "R"},
        {"Oranje", "", "O"}, {"groen", "nee", "G"},
        {"Grijs", "", "X"},  {"rood en groen", "", "R"},
        {" r ", "nee", "R"}, {"O", "", "O"},
        {"g", "nee", "G"},   {"x", "", "G"},
        {"x", "nee", "R"},   {"", "", "G"},
        {"", " JA ", "G"},   {"", "True", "G"},
        {"", "1", "G"},      {"", "0", "R"},
        {"", "nee", "R"},    {"blauw", "ja", "G"},
    };
    for (const Case &c : cases) {
        Json fields = Json::object();
        fields["herstel_status"] = c.herstel;
        fields["OK"] = c.ok;
        // The rule is a static function of the record alone, so it is tested without a page or a
        // server.
        EXPECT_EQ(NoodverlichtingImportLogPage::_deriveStatus(FileMakerRecord("1", fields)), c.status)
            << c.herstel << " / " << c.ok;
    }
}

TEST(NoodverlichtingImportLogPageTest, AStoringFailureHalfWayKeepsTheOldUnitsAndTheirPhotos)
{
    Fixture f;
    f.addUnit("Oud");
    // The old unit's photo has the name that the first new unit's photo would take.
    const QString oldPhoto =
        QDir(f.docs.path()).filePath(QStringLiteral("noodverlichting_%1_0_afbeelding.jpg").arg(f.inspection));
    {
        QFile old(oldPhoto);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("oude foto");
    }
    // Makes storing fail half way: the new unit at position 0 is accepted and the one at position
    // 1 is refused with the message "schijf vol". The condition on the inspection leaves the rows
    // of other inspections alone.
    db().execute(QStringLiteral("CREATE TRIGGER kapot_nood BEFORE INSERT ON noodverlichting_installations "
                                "WHEN NEW.inspection_id = %1 AND NEW.sort_order = 1 "
                                "BEGIN SELECT RAISE(ABORT, 'schijf vol'); END")
                     .arg(f.inspection));
    f.peer.onFind = [&](const QString &layout, const QByteArray &) -> std::optional<PeerResponse> {
        if (layout != QLatin1String("moduleComponent"))
            return std::nullopt;
        // Three components, so that one comes before the failing insert and one after it. Only the
        // first has a photo, and it is the one whose name clashes with the old file.
        return PeerResponse::json(FileMakerPeer::dataAnswer(
            "[" + component("A", R"(,"Component_Afbeelding":"/Streaming/foto.jpg")") + "," + component("B") +
            "," + component("C") + "]"));
    };
    DialogScript script;
    script.on("credentialsDialog", logIn(f.peer.server(), FileMakerPeer::password));
    script.on("confirmDialog", [](QDialog *d) {
        QTest::mouseClick(static_cast<ConfirmDialog *>(d)->confirmButton(), Qt::LeftButton);
    });
    f.open();
    ASSERT_TRUE(f.finished());
    // Dropped as soon as the run has ended, since it would go on refusing each insert at position
    // 1 for this inspection.
    db().execute(QStringLiteral("DROP TRIGGER kapot_nood"));
    const QStringList lines = f.page->logLines();
    // Guards the access to the last two lines.
    ASSERT_GE(lines.size(), 2);
    // Every component was fetched before anything was replaced.
    EXPECT_TRUE(lines.join('\n').contains("Component 3/3"));
    // The failure follows the removal line directly. No line in between claims that the first
    // component was stored, although it was not the one refused.
    EXPECT_EQ(lines.at(lines.size() - 2), "Bestaande noodverlichting in deze inspectie verwijderen…");
    EXPECT_TRUE(lines.last().startsWith("✗ ") && lines.last().contains("schijf vol"))
        << lines.last().toStdString();
    EXPECT_FALSE(lines.join('\n').contains("Klaar:"));
    // The removal had already been announced in the log, yet the old unit is still there: removing
    // and storing have to succeed or fail together.
    EXPECT_EQ(f.unitNames(), QStringList{"Oud"});
    EXPECT_EQ(f.page->importedCount(), 0);
    // The fetched photo has the same name as this file, so it may take its place only once the
    // rows are stored. Otherwise the surviving old unit would show a new picture.
    QFile photo(oldPhoto);
    ASSERT_TRUE(photo.open(QIODevice::ReadOnly));
    EXPECT_EQ(photo.readAll(), "oude foto");
    EXPECT_TRUE(QDir(f.docs.path()).entryList({"*.nieuw"}, QDir::Files).isEmpty());
    // A failed run still has to let the user leave the page.
    ASSERT_TRUE(f.page->closeButton()->isEnabled());
    f.closeWithButton();
    ASSERT_TRUE(f.answer.has_value());
    EXPECT_FALSE(f.answer->toBool());
}

TEST(NoodverlichtingImportLogPageTest, ConnectWaitsForTheRequiredFieldsAndRemembersThem)
{
    Fixture f;
    f.peer.layouts.insert("moduleRapport", "[]");
    struct Missing
    {
        const char *field;
        const char *text;
    };
    // Each row empties one required field; blanks count as empty except in the password.
    const Missing rows[] = {
        {"idEigenaarField", "  "}, {"idRapportField", ""}, {"usernameField", " "}, {"passwordField", ""}};
    // Gathered here and checked after the dialog has closed, because the script handles a dialog
    // in a single call.
    bool allStayedOpen = true;
    QStringList initial;
    {
        DialogScript script;
        // The act runs once per dialog, so all the rows are tried inside this one call while the
        // same dialog stays open.
        script.on("credentialsDialog", [&](QDialog *d) {
            // Read before anything is typed, so these are the values that the dialog offers by
            // itself.
            for (const char *name : {"serverField", "databaseField", "idEigenaarField", "idRapportField",
                                     "usernameField", "passwordField"})
                initial << child<CustomTextField>(d, name)->text();
            pagetest::screenshot(d, "noodverlichting_import_credentials_dialog");
            for (const Missing &row : rows) {
                // All fields are filled again in each round, so that the field named by the row is
                // the only one missing.
                type(d, "serverField", f.peer.server());
                type(d, "databaseField", "Tessarin-Dravik");
                type(d, "idEigenaarField", " 42 ");
                type(d, "idRapportField", "77");
                type(d, "usernameField", "inspecteur");
                type(d, "passwordField", "   ");
                type(d, row.field, row.text);
                click(d, "connectButton");
                // A dialog that accepted the input would be hidden now. Joining with the earlier
                // result keeps a failure in one round from being lost in the next.
                allStayedOpen = allStayedOpen && d->isVisible();
            }
            type(d, "passwordField", "   "); // blanks only are a password as typed
            click(d, "connectButton");
        });
        f.open();
        ASSERT_TRUE(f.finished());
    }
    EXPECT_EQ(initial, (QStringList{FileMakerPrefs::defaultServer(), "Tessarin-Dravik", "", "", "", ""}));
    EXPECT_TRUE(allStayedOpen);
    // The run got as far as the login and was refused there, which shows that the blank password
    // was passed on and not treated as missing.
    EXPECT_TRUE(f.page->logLines().join('\n').contains("✗ Authenticatie mislukt: "))
        << f.page->logLines().join('\n').toStdString();
    EXPECT_EQ(f.prefs->value("fm_database").toString(), "Tessarin-Dravik");
    // Typed as " 42 " and stored without the blanks.
    EXPECT_EQ(f.prefs->value("fm_id_eigenaar").toString(), "42");
    EXPECT_EQ(f.prefs->value("fm_id_rapport").toString(), "77");
    EXPECT_EQ(f.prefs->value("fm_username").toString(), "inspecteur");
    // One write for each of the four values above. The refused clicks on connect wrote nothing,
    // and neither the server nor the password is stored.
    EXPECT_EQ(f.prefs->writes(), 4);
    f.closeWithButton();
    EXPECT_EQ(f.answer->toBool(), false);

    // The next dialog starts from what was stored; the server from the setting.
    QStringList next;
    // The first script ended with its block, so only this one answers the second dialog.
    DialogScript again;
    again.on("credentialsDialog", [&](QDialog *d) {
        for (const char *name : {"serverField", "databaseField", "idEigenaarField", "idRapportField",
                                 "usernameField", "passwordField"})
            next << child<CustomTextField>(d, name)->text();
        click(d, "cancelButton");
    });
    f.open();
    ASSERT_TRUE(f.finished());
    // The server typed earlier is not offered again, and the password field starts empty.
    EXPECT_EQ(next, (QStringList{FileMakerPrefs::defaultServer(), "Tessarin-Dravik", "42", "77", "inspecteur",
                                 ""}));
}

TEST(NoodverlichtingImportLogPageTest, ClosingBeforeTheQuestionReplacesNothing)
{
    Fixture f;
    f.addUnit("Oud");
    bool asked = false;
    f.peer.onFind = [&](const QString &layout, const QByteArray &) -> std::optional<PeerResponse> {
        if (layout != QLatin1String("moduleComponent"))
            return std::nullopt;
        // Set when the component search reaches the peer, so the test knows that the page is now
        // waiting for the answer.
        asked = true;
        PeerResponse slow = PeerResponse::json(FileMakerPeer::dataAnswer("[" + component("Nieuw") + "]"));
        // Long enough for the page to be closed while the answer is still on its way.
        slow.delay = std::chrono::milliseconds(300);
        return slow;
    };
    DialogScript script;
    script.on("credentialsDialog", logIn(f.peer.server(), FileMakerPeer::password));
    // Accepts on purpose: should the question appear after all, the old unit would be replaced and
    // the last checks would fail.
    script.on("confirmDialog", [](QDialog *d) {
        QTest::mouseClick(static_cast<ConfirmDialog *>(d)->confirmButton(), Qt::LeftButton);
    });
    f.open();
    ASSERT_TRUE(uitest::waitUntil([&] { return asked; }, 20000));
    f.root->navigator()->pop(); // the back arrow: no answer
    // The page is really deleted here, with its search still unanswered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.page.isNull());
    // Twice the delay of the answer, so it has had time to arrive and a question to show up.
    QTest::qWait(600);
    EXPECT_FALSE(script.seen.contains("confirmDialog"));
    EXPECT_EQ(f.unitNames(), QStringList{"Oud"});
    // The callback did run, but with an invalid value. A caller can thus tell leaving by the back
    // arrow from the false that the close button gives.
    ASSERT_TRUE(f.answer.has_value());
    EXPECT_FALSE(f.answer->isValid());
}
