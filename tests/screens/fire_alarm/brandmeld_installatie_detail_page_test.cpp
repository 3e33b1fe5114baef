/*
 * Drives the detail screen of one fire alarm installation through its real widgets and checks both
 * what the screen shows and what the database holds. In most tests a Fixture creates an inspection
 * with one installation named "Hal 1", opens the screen on a Navigator and waits until loading has
 * ended. Edits stay in the page until a timer writes them, so the tests look at isSavePending
 * first, then wait with waitSaved or close the page, and read the row back with stored(). Some
 * controls are built straight from the page's control factory and placed in a host widget. The
 * test with the real list page works on the database of the menu test support instead.
 */
#include <gtest/gtest.h>

#include "data/bmi_eisen.h"
#include "data/bmi_velden.h"
#include "models/company_details.h"
#include "models/tekening.h"
#include "screens/fire_alarm/brandmeld_installatie_detail_page.h"
#include "screens/fire_alarm/brandmeld_installaties_list_page.h"
#include "screens/fire_alarm/brandmeld_installaties_section.h"
#include "screens/shared/pdf_preview_page.h"
#include "services/database/brandmeld_store.h"
#include "services/database/company_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/maak_brandmeld_installatie.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "support/card_list_ui.h"
#include "support/menu_test_support.h"
#include "support/page_test_support.h"
#include "support/pdf_probe.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/autocomplete_text_field.h"
#include "widgets/chip.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/navigator.h"
#include "widgets/snack_bar.h"
#include "widgets/text_input_dialog.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>
#include <vector>

#include <sqlite3.h>

using menutest::DialogAnswerer;

namespace {

// The order of the members matters. The constructor takes the path for db from env, so env comes
// first. Destruction runs the other way round: the navigator goes before the database that was
// handed to its page, and the database before its environment.
struct Fixture
{
    Fixture() : db(env.databasePath())
    {
        AppTheme::apply(*qApp);
        inspectionId = db.stores().inspections().createInspection("brandmeld");
        installatieId = maakBrandmeldInstallatie(db, inspectionId, "Hal 1", 0);
        navigator.resize(1000, 760);
        navigator.show();
        navigator.push(new QWidget); // the page that opened the screen
    }
    // Opens the screen and returns once loading has ended. Without an id it takes the fixture's
    // own installation; a receiver with onPopped lets a test run code at the moment the page
    // closes.
    BrandmeldInstallatieDetailPage *open(const QString &tabKey = QString(),
                                         std::optional<qint64> id = std::nullopt, QObject *receiver = nullptr,
                                         Navigator::PoppedCallback onPopped = {})
    {
        auto *page = new BrandmeldInstallatieDetailPage(inspectionId, id.value_or(installatieId), tabKey,
                                                        ScreenServices{db, PhotoService::instance()});
        navigator.push(page, receiver, std::move(onPopped));
        // Key events, focus and isVisible() need a window that is really on screen, so its
        // exposure is awaited before a test touches a widget.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        // QTRY_VERIFY holds a plain return for the case of a timeout, which does not compile in a
        // function that returns a pointer. The lambda gives it a void function to return from.
        [&] { QTRY_VERIFY(!page->isLoading()); }();
        // Events posted during loading, such as layout requests, are handled before the caller
        // looks at the widgets.
        QCoreApplication::processEvents();
        return page;
    }
    // Reads the row afresh on each call, so a test sees what was written and not what the page
    // holds in memory. The installation must exist, because the result is dereferenced.
    BrandmeldInstallatie stored() { return *db.stores().brandmeld().getBrandmeldInstallatie(installatieId); }
    // Prepares a starting state past the page. The tests call it before open(), so that the page
    // loads what was stored here.
    void store(const BrandmeldInstallatie &b) { db.stores().brandmeld().updateBrandmeldInstallatie(b); }

    TestEnv env;
    TestDatabase db;
    Navigator navigator;
    qint64 inspectionId = 0;
    qint64 installatieId = 0;
};

// Searches all descendants by object name and type. A missing name is recorded as a failure with
// the name in the message, and the result is then null.
template <typename T> T *child(QWidget *root, const QString &name)
{
    T *found = root->findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// Sends real key events to the end of the present text, so a second call adds to the first:
// "Jaarcontrole" and then " 2026" leave "Jaarcontrole 2026".
void typeInto(CustomTextField *field, const QString &text)
{
    QWidget *editor = field->editor();
    editor->setFocus();
    // lineEdit() is null for a field with several lines, which has a plain text edit instead. Both
    // ways move the cursor to the end without selecting, because typing over a selection would
    // replace the text.
    if (field->lineEdit())
        field->lineEdit()->end(false);
    else
        field->plainTextEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, text);
}

// Keeps the event loop running until the page has no write waiting, and returns at once when there
// is none. The limit of 5000 ms is far above the 400 ms of the save timer, which leaves room for a
// slow machine.
void waitSaved(BrandmeldInstallatieDetailPage *page)
{
    QTRY_VERIFY_WITH_TIMEOUT(!page->isSavePending(), 5000);
}

// A missing header gives "<geen kop>", so the comparison in the test fails with a readable text
// instead of following a null pointer.
QString subtitle(QWidget *page, const QString &sectie)
{
    QWidget *kop = page->findChild<QWidget *>("sectie_" + sectie);
    return kop ? kop->findChild<QLabel *>("kopOndertitel")->text() : QString("<geen kop>");
}

// Clicks as a user would, so an answer that was already chosen is cleared by calling this again
// with the same value.
void answer(QWidget *page, const QString &eis, const QString &waarde)
{
    auto *button = child<QPushButton>(page, "antwoord_" + eis + "_" + waarde);
    // Qt applies the style when a widget is first shown. Forcing it here settles the button before
    // the click is aimed at its centre.
    button->ensurePolished();
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// ---- Frame, saving, rename and report

TEST(BrandmeldInstallatieDetailPageTest, QuickKeystrokesGiveOneWriteWithTheWholeText)
{
    Fixture f;
    auto *page = f.open();
    // A single shot of 400 ms means one write after a pause in the typing. A repeating timer would
    // go on writing while nothing changes.
    auto *timer = page->findChild<QTimer *>("saveTimer");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 400);
    EXPECT_TRUE(timer->isSingleShot());

    auto *field = child<CustomTextField>(page, "veld_documentnummer");
    typeInto(field, "abc");
    EXPECT_EQ(page->writeCount(), 0) << "nothing written while typing";
    EXPECT_TRUE(page->isSavePending());
    // The edit lives in the page alone at this point; the row still has the empty text.
    EXPECT_EQ(f.stored().veld("documentnummer"), "");
    waitSaved(page);
    EXPECT_EQ(page->writeCount(), 1);
    // Three keys have led to one write. The field turns the first letter into a capital, so "abc"
    // is stored as "Abc".
    EXPECT_EQ(f.stored().veld("documentnummer"), "Abc");
}

TEST(BrandmeldInstallatieDetailPageTest, ClosingRightAfterAnEditWritesBeforeTheOpenerReloads)
{
    Fixture f;
    QObject opener;
    QString seenOnReturn;
    // The callback reads the database while the page is closing. That proves the write came before
    // the opener is told, and not merely before the end of the test.
    auto *page = f.open(QString(), std::nullopt, &opener,
                        [&](const QVariant &) { seenOnReturn = f.stored().veld("documentnummer"); });
    typeInto(child<CustomTextField>(page, "veld_documentnummer"), "BMI-7");
    // Without a save still waiting, the pop below would show nothing about writing on close.
    ASSERT_TRUE(page->isSavePending());
    f.navigator.pop();
    EXPECT_EQ(seenOnReturn, "BMI-7");

    // Reopened, the screen shows the edit.
    auto *again = f.open();
    EXPECT_EQ(child<CustomTextField>(again, "veld_documentnummer")->text(), "BMI-7");
}

TEST(BrandmeldInstallatieDetailPageTest, TheInstallationsListShowsARenameDoneJustBeforeClosing)
{
    // The real opener, on the application's database.
    AppTheme::apply(*qApp);
    auto root = menutest::makeRoot();
    TestDatabase &db = menutest::db();
    const qint64 inspectionId = db.stores().inspections().createInspection("brandmeld");
    const qint64 hal = maakBrandmeldInstallatie(db, inspectionId, "Hal 1", 0);
    auto *list = new BrandmeldInstallatiesListPage(inspectionId, menutest::services());
    root->navigator()->push(list);
    auto *cards = list->section()->findChild<CardListView *>("installatiesList");
    ASSERT_NE(cards, nullptr);
    // The cards may arrive after the push, so the row count is awaited before one is clicked.
    QTRY_COMPARE(cards->model()->rowCount(), 1);
    cardlist::clickCard(cards, hal);
    // The list itself opened this page, so what happens on return is the list's own handling and
    // not a callback made by the test.
    auto *page = qobject_cast<BrandmeldInstallatieDetailPage *>(root->navigator()->topPage());
    ASSERT_NE(page, nullptr);
    QTRY_VERIFY(!page->isLoading());
    // The dialog is answered while mouseClick below is still running, so the answerer has to be in
    // place before the click. Selecting the text first makes "Kelder" replace "Hal 1" instead of
    // being added to it.
    DialogAnswerer answerer([](QDialog *dialog) {
        auto *field = dialog->findChild<CustomTextField *>("textInputField");
        field->lineEdit()->selectAll();
        QTest::keyClicks(field->lineEdit(), "Kelder");
        dialog->accept();
    });
    QTest::mouseClick(page->renameButton(), Qt::LeftButton);
    // The new name has not been written yet when the page closes. If the list read its rows before
    // that write, the card would go on showing "Hal 1".
    ASSERT_TRUE(page->isSavePending());
    root->navigator()->pop();
    QCoreApplication::processEvents();
    ASSERT_EQ(cards->model()->rowCount(), 1);
    EXPECT_EQ(cardlist::title(cards, hal), "Kelder");
}

TEST(BrandmeldInstallatieDetailPageTest, PdfButtonWritesFirstAndOpensThePreview)
{
    Fixture f;
    // The preview takes its title from this stored report text, which is why a title of its own is
    // set before the page opens.
    f.db.stores().reportSettings().saveBrandmeldTekst("tekst.rapport_titel", "Onderhoudsrapport BMI");
    auto *page = f.open();
    typeInto(child<CustomTextField>(page, "veld_documentnummer"), "DOC-42");
    // The number is still waiting for the timer when the button is clicked, so the report can
    // contain it only if the click does not wait for that timer.
    ASSERT_TRUE(page->isSavePending());
    QTest::mouseClick(page->pdfButton(), Qt::LeftButton);
    // What counts is that a write took place, not how many, hence "at least one".
    EXPECT_GE(page->writeCount(), 1);
    EXPECT_EQ(f.stored().veld("documentnummer"), "DOC-42");
    auto *preview = qobject_cast<PdfPreviewPage *>(f.navigator.topPage());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->pageTitle(), "Onderhoudsrapport BMI");
    // The text is read from the PDF file itself, which shows that the edit reached the report and
    // not just the database.
    EXPECT_TRUE(pdfprobe::text(preview->filePath()).contains("DOC-42"));
}

TEST(BrandmeldInstallatieDetailPageTest, AFailingReportSaysSo)
{
    Fixture f;
    // A file that exists but holds plain text under an image name. Used as the company logo, it
    // makes the report fail on a file that can be opened but not decoded.
    const QString kapot = f.env.filePath("kapot.png");
    QFile file(kapot);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("geen afbeelding");
    file.close();
    f.db.stores().company().saveCompanyDetails(CompanyDetails().copyWith({.logoPath = kapot}));
    auto *page = f.open();
    QTest::mouseClick(page->pdfButton(), Qt::LeftButton);
    // The message has a fixed start followed by the cause, so the check is on the start alone. The
    // detail page must still be on top, with no preview pushed over it.
    SnackBar *bar = SnackBar::current(page);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->text().startsWith("PDF genereren mislukt: ")) << bar->text().toStdString();
    EXPECT_EQ(f.navigator.topPage(), page);
}

TEST(BrandmeldInstallatieDetailPageTest, TabKeyDecidesBetweenOneTabAndTheFullScreen)
{
    struct Case
    {
        QString key;
        QString title;
        bool oneTab;
    };
    // A known key gives that one tab under its own title, without tab bar or rename button. An
    // unknown key is treated like an empty one: the full screen, titled with the name of the
    // installation. The PDF button is there in both forms.
    for (const Case &c : std::vector<Case>{{"tab_bijlage_b", "Bijlage B", true},
                                           {"tab_oordeel_oai", "3.2 Oordeel OAI", true},
                                           {"tab_onbekend", "Hal 1", false},
                                           {"", "Hal 1", false}}) {
        Fixture f;
        auto *page = f.open(c.key);
        EXPECT_EQ(page->appBar()->title(), c.title) << c.key.toStdString();
        ASSERT_NE(page->pdfButton(), nullptr);
        EXPECT_EQ(page->pdfButton()->toolTip(), "Rapport van Onderhoud (PDF)");
        if (c.oneTab) {
            EXPECT_EQ(page->tabWidget(), nullptr);
            EXPECT_EQ(page->renameButton(), nullptr);
            EXPECT_NE(page->tabContent(c.key), nullptr);
        } else {
            ASSERT_NE(page->tabWidget(), nullptr);
            // Twelve tabs have the indexes 0 to 11, so the two texts below are those of the first
            // and the last tab.
            ASSERT_EQ(page->tabWidget()->count(), 12);
            EXPECT_EQ(page->tabWidget()->tabText(0), "Gegevens");
            EXPECT_EQ(page->tabWidget()->tabText(11), "Foto's");
            ASSERT_NE(page->renameButton(), nullptr);
            EXPECT_EQ(page->renameButton()->toolTip(), "Naam wijzigen");
        }
    }
}

TEST(BrandmeldInstallatieDetailPageTest, AnUnknownInstallationOffersNothing)
{
    Fixture f;
    // The database of this fixture holds one installation, and this is not its id. Loading still
    // ends, with a message and the default title. The actions are absent rather than disabled, as
    // there is no record for them to work on.
    auto *page = f.open(QString(), 987654);
    EXPECT_EQ(child<QLabel>(page, "nietGevonden")->text(), "Installatie niet gevonden.");
    EXPECT_EQ(page->appBar()->title(), "Brandmeldinstallatie");
    EXPECT_EQ(page->pdfButton(), nullptr);
    EXPECT_EQ(page->renameButton(), nullptr);
    EXPECT_EQ(page->tabWidget(), nullptr);
}

TEST(BrandmeldInstallatieDetailPageTest, RenameTrimsAndIgnoresABlankName)
{
    struct Case
    {
        QString typed;
        QString expected;
    };
    // The name is trimmed before it is judged: "  Hal 2  " becomes "Hal 2", while three spaces
    // become empty and leave "Hal 1" in place.
    for (const Case &c : std::vector<Case>{{"  Hal 2  ", "Hal 2"}, {"   ", "Hal 1"}}) {
        Fixture f;
        auto *page = f.open();
        DialogAnswerer answerer([&](QDialog *dialog) {
            auto *field = dialog->findChild<CustomTextField *>("textInputField");
            EXPECT_EQ(field->text(), "Hal 1");
            field->lineEdit()->selectAll();
            QTest::keyClicks(field->lineEdit(), c.typed);
            dialog->accept();
        });
        QTest::mouseClick(page->renameButton(), Qt::LeftButton);
        EXPECT_TRUE(answerer.asked());
        EXPECT_EQ(answerer.title(), "Naam wijzigen");
        // The title follows the dialog at once; the stored name follows after the save, so that
        // check comes after the wait.
        EXPECT_EQ(page->appBar()->title(), c.expected);
        waitSaved(page);
        EXPECT_EQ(f.stored().naam(), c.expected) << c.typed.toStdString();
    }
}

TEST(BrandmeldInstallatieDetailPageTest, AnEmptyNameShowsTheDefaultTitleAndTheTitleOpensRename)
{
    Fixture f;
    // An empty name has to be stored directly, because the rename dialog ignores a blank one.
    f.store(f.stored().copyWith({.naam = QString()}));
    auto *page = f.open();
    EXPECT_EQ(page->appBar()->title(), "Brandmeldinstallatie");
    // Cancelling is enough here: the question is whether a click on the title opens the dialog,
    // not what the dialog does.
    DialogAnswerer answerer([](QDialog *dialog) { dialog->reject(); });
    QTest::mouseClick(page->appBar()->titleLabel(), Qt::LeftButton);
    EXPECT_TRUE(answerer.asked());
}

TEST(BrandmeldInstallatieDetailPageTest, ReportTitleEditsTheTitlePageOnItsOwnTimer)
{
    Fixture f;
    {
        // An inspection without title page.
        sqlite3 *raw = nullptr;
        // The row is removed over a connection of its own, closed within this block so that it
        // holds no lock when the page writes later.
        ASSERT_EQ(sqlite3_open(f.env.databasePath().toUtf8().constData(), &raw), SQLITE_OK);
        const QByteArray sql =
            "DELETE FROM title_pages WHERE inspection_id = " + QByteArray::number(f.inspectionId);
        EXPECT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }
    ASSERT_FALSE(f.db.stores().generalSections().getTitlePage(f.inspectionId).has_value());
    auto *page = f.open();
    auto *field = child<CustomTextField>(page, "rapporttitel");
    EXPECT_EQ(field->text(), "");
    typeInto(field, "Jaarcontrole");
    // The report title belongs to the title page of the inspection and not to the installation. It
    // therefore has a pending state of its own, and storing it leaves writeCount at 0.
    EXPECT_TRUE(page->isTitlePending());
    EXPECT_FALSE(page->isSavePending()) << "the installation is not changed";
    QTRY_VERIFY(!page->isTitlePending());
    // There was no row to update, so saving the title has to create one.
    ASSERT_TRUE(f.db.stores().generalSections().getTitlePage(f.inspectionId).has_value());
    EXPECT_EQ(f.db.stores().generalSections().getTitlePage(f.inspectionId)->title(), "Jaarcontrole");
    EXPECT_EQ(page->writeCount(), 0);

    // Closing while the title waits stores it at once.
    typeInto(field, " 2026");
    f.navigator.pop();
    EXPECT_EQ(f.db.stores().generalSections().getTitlePage(f.inspectionId)->title(), "Jaarcontrole 2026");
}

// ---- Data tab and field controls

TEST(BrandmeldInstallatieDetailPageTest, DataTabShowsTheGroupsAndSuggestsInspectors)
{
    Fixture f;
    // The second inspector has no name and must be left out. The other two keep the order in which
    // they were added, Piet before Anna, and are not sorted.
    f.db.stores().company().insertCompanyInspector(CompanyInspector(std::nullopt, "Piet", "", ""));
    f.db.stores().company().insertCompanyInspector(CompanyInspector(std::nullopt, "", "", ""));
    f.db.stores().company().insertCompanyInspector(CompanyInspector(std::nullopt, "Anna", "", ""));
    auto *page = f.open("tab_gegevens");
    EXPECT_EQ(page->inspectorNames(), QStringList({"Piet", "Anna"}));

    QStringList groepen;
    // Cards share one object name; those that stand for a group of fields carry the property
    // "groep", and cards without it are passed over.
    for (QWidget *card : page->findChildren<QWidget *>("bmiKaart")) {
        if (card->property("groep").isValid())
            groepen << card->property("groep").toString();
    }
    ASSERT_EQ(groepen.size(), 13);
    EXPECT_EQ(groepen.first(), bmiVeldGroepen().front().titel);

    for (const QString key : {"opgesteld_door", "onderhoud_deskundige"}) {
        auto *naam = child<AutocompleteTextField>(page, "veld_" + QString(key));
        naam->lineEdit()->setFocus();
        // One letter is enough to have "Anna" offered. No suggestion is picked, so the letter
        // itself stays in the field and is what the last check finds stored, as "A".
        QTest::keyClicks(naam->lineEdit(), "a");
        EXPECT_TRUE(naam->matches().contains("Anna")) << key.toStdString();
    }
    // Every other field by its definition.
    for (const BmiVeldGroep &groep : bmiVeldGroepen()) {
        for (const BmiVeld &veld : groep.velden) {
            // These three types are looked up under "veld_" plus their key; fields of other types
            // are not checked in this loop.
            if (veld.type == BmiVeldType::text || veld.type == BmiVeldType::multiline ||
                veld.type == BmiVeldType::date) {
                EXPECT_NE(page->findChild<QWidget *>("veld_" + veld.sleutel), nullptr)
                    << veld.sleutel.toStdString();
            }
        }
    }

    // The explanation panel is closed and opens on a click.
    auto *inhoud = child<QWidget>(page, "blokkenToelichtingInhoud");
    EXPECT_FALSE(inhoud->isVisible());
    QTest::mouseClick(child<QToolButton>(page, "blokkenToelichting"), Qt::LeftButton);
    EXPECT_TRUE(inhoud->isVisible());
    waitSaved(page);
    EXPECT_EQ(f.stored().veld("onderhoud_deskundige"), "A");
}

TEST(BrandmeldInstallatieDetailPageTest, ChoiceIsChipsUpToFiveOptionsElseASortedDropDown)
{
    Fixture f;
    auto *page = f.open("tab_gegevens");
    QString value = "24";
    QString stored;
    // Adding the controls to the layout gives them to this host, which deletes them at the end. It
    // is declared after the fixture and so goes first, while the page that made the controls still
    // exists.
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    // _keuze takes the options with a getter and a setter. This setter fills `stored` and leaves
    // `value` alone, so the getter goes on answering "24" during the clicks and the test sees what
    // each click hands over.
    QWidget *chips = page->veldControls()._keuze(
        "Contract", {"8", "12", "24"}, [&] { return value; }, [&](const QString &v) { stored = v; });
    layout->addWidget(chips);
    const QStringList twaalf{"Optie 10", "Optie 2", "Optie 1", "Optie 12", "Optie 3", "Optie 4",
                             "Optie 5",  "Optie 6", "Optie 7", "Optie 8",  "Optie 9", "Optie 11"};
    // A value outside the options, so that the drop-down starts with something it cannot show.
    // Twelve options are past the limit of five, which turns the same call into a drop-down.
    QString kies = "onbekend";
    QWidget *dropdown = page->veldControls()._keuze(
        "Gebruik", twaalf, [&] { return kies; }, [&](const QString &v) { kies = v; });
    layout->addWidget(dropdown);
    host.show();

    const QList<FilterChip *> all = chips->findChildren<FilterChip *>();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0]->chipText(), "8");
    EXPECT_TRUE(all[2]->isChecked());
    QTest::mouseClick(all[2], Qt::LeftButton);
    EXPECT_EQ(stored, "") << "tapping the chosen chip clears it";
    QTest::mouseClick(all[0], Qt::LeftButton);
    EXPECT_EQ(stored, "8");

    auto *dd = qobject_cast<CustomDropdown *>(dropdown);
    ASSERT_NE(dd, nullptr);
    // The order follows the number in the text. Plain text order would start with "Optie 1",
    // "Optie 10", "Optie 11" and end with "Optie 9".
    EXPECT_EQ(dd->entries().mid(0, 3), QStringList({"Optie 1", "Optie 2", "Optie 3"}));
    EXPECT_EQ(dd->entries().last(), "Optie 12");
    EXPECT_FALSE(dd->currentChoice().has_value()) << "an unknown value shows empty";
}

TEST(BrandmeldInstallatieDetailPageTest, DatePickerStartsFromTheFieldAndWritesItsFormat)
{
    struct Case
    {
        QString inField;
        QDate opens;
    };
    const QDate today = QDate::currentDate();
    // Text that is no date, an empty field and the impossible 31 February make the calendar open
    // on today. "14-07-2023" is read as day, month, year. "01-01-1970" is a real date before the
    // minimum and is moved up to 1 January 1980.
    for (const Case &c : std::vector<Case>{{"31-02-2024", today},
                                           {"morgen", today},
                                           {"", today},
                                           {"14-07-2023", QDate(2023, 7, 14)},
                                           {"01-01-1970", QDate(1980, 1, 1)}}) {
        Fixture f;
        f.store(f.stored().metVeld("datum_opgesteld", c.inField));
        auto *page = f.open("tab_gegevens");
        QDate opened;
        DialogAnswerer answerer([&](QDialog *dialog) {
            auto *picker = qobject_cast<DatePickerDialog *>(dialog);
            // Read before the selection is changed below, because the date on which the picker
            // opens is what the cases differ in.
            opened = picker->calendar()->selectedDate();
            EXPECT_EQ(picker->calendar()->minimumDate(), QDate(1980, 1, 1));
            EXPECT_EQ(picker->calendar()->maximumDate(), QDate(2100, 1, 1));
            picker->calendar()->setSelectedDate(QDate(2024, 3, 5));
            QTest::mouseClick(picker->okButton(), Qt::LeftButton);
        });
        QTest::mouseClick(child<QToolButton>(page, "veld_datum_opgesteld_kies"), Qt::LeftButton);
        EXPECT_EQ(opened, c.opens) << c.inField.toStdString();
        // 5 March 2024 comes back as "05-03-2024", with two digits for day and month, in the same
        // form in which the field is read. The field shows it at once, the database after the
        // save.
        EXPECT_EQ(child<CustomTextField>(page, "veld_datum_opgesteld")->text(), "05-03-2024");
        waitSaved(page);
        EXPECT_EQ(f.stored().veld("datum_opgesteld"), "05-03-2024");
    }
}

TEST(BrandmeldInstallatieDetailPageTest, CheckBoxStoresTrueOrTheEmptyText)
{
    Fixture f;
    f.store(f.stored().metVeld("risico_onbekend", "TRUE"));
    auto *page = f.open("tab_gegevens");
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    // The definition is written out here, so the test of the check box does not depend on which
    // fields the data tab contains.
    layout->addWidget(
        page->veldControls()._veld(BmiVeld{"risico_onbekend", "Onbekend", BmiVeldType::check, {}, {}}));
    host.show();
    auto *box = host.findChild<QCheckBox *>("veld_risico_onbekend");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isChecked()) << "only the exact text \"true\" counts";
    box->click();
    // record() is the copy in the page's memory, so no save has to be awaited. Switching the box
    // off stores the empty text and not "false".
    EXPECT_EQ(page->record()->veld("risico_onbekend"), "true");
    box->click();
    EXPECT_EQ(page->record()->veld("risico_onbekend"), "");
}

TEST(BrandmeldInstallatieDetailPageTest, SignatureCardPutsNameAndDateSideBySideFrom500Px)
{
    Fixture f;
    auto *page = f.open("tab_bmi");
    QWidget *card = nullptr;
    // The card is known by a property that holds the key of its name field, so the widgets are
    // searched for that value.
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (w->property("ondertekening").toString() == "bmi_opsteller_naam")
            card = w;
    }
    ASSERT_NE(card, nullptr);
    auto *naam = child<QWidget>(card, "veld_bmi_opsteller_naam");
    auto *datum = child<QWidget>(card, "veld_bmi_opsteller_datum");
    EXPECT_EQ(child<CustomTextField>(card, "veld_bmi_opsteller_datum")->label(), "Datum");
    struct Case
    {
        int width;
        bool sideBySide;
    };
    for (const Case &c : std::vector<Case>{{500, true}, {499, false}, {760, true}}) {
        // Without a parent the card is a window of its own and resize() decides its width; inside
        // the page the layout would. It also means that no parent deletes the card any more, hence
        // the delete at the end.
        card->setParent(nullptr);
        card->resize(c.width, 300);
        card->show();
        QCoreApplication::processEvents();
        // A new width can leave the layout waiting to be carried out. activate() does so now,
        // before positions are compared.
        card->layout()->activate();
        // The same y means the same row. 500 is the first width with two columns and 499 the last
        // with the date on another row.
        EXPECT_EQ(naam->y() == datum->y(), c.sideBySide) << c.width;
        if (c.sideBySide) {
            // Name and date share the row as 3 to 2: 300 and 200 pixels give 1.5. The margin of
            // 0.1 takes up spacing and rounding.
            EXPECT_NEAR(double(naam->width()) / datum->width(), 1.5, 0.1) << c.width;
        }
    }
    delete card;
}

// ---- Findings and judgement

TEST(BrandmeldInstallatieDetailPageTest, SectionHeaderCountsAndOpenOpJaKeepsRemarks)
{
    Fixture f;
    auto *page = f.open("tab_bmi");
    const BmiEisenSectie &a = bmiASectie();
    const int n = int(a.eisen.size());
    // Three requirements get an answer and a fourth gets a remark, so fewer than four would not
    // do.
    ASSERT_GE(n, 4);
    const QString prefix = a.subtitel.isEmpty() ? QString() : a.subtitel + "  ·  ";
    // arg() fills both places marked %1 with the same number: with n = 10 the text is "10 van 10
    // open".
    EXPECT_EQ(subtitle(page, "bmi_a"), prefix + QString("%1 van %1 open").arg(n));

    answer(page, a.eisen[0].sleutel, "Ja");
    answer(page, a.eisen[1].sleutel, "Nee");
    answer(page, a.eisen[2].sleutel, "N.v.t.");
    // "N.v.t." counts as an answer too, so three are no longer open: with n = 10 this reads "7 van
    // 10 open", followed by the one "Nee".
    EXPECT_EQ(subtitle(page, "bmi_a"), prefix + QString("%1 van %2 open  ·  1 × NEE").arg(n - 3).arg(n));

    // Tapping the chosen answer clears it.
    answer(page, a.eisen[0].sleutel, "Ja");
    EXPECT_EQ(page->record()->beoordeling(a.eisen[0].sleutel).voldoet(), "");
    EXPECT_EQ(subtitle(page, "bmi_a"), prefix + QString("%1 van %2 open  ·  1 × NEE").arg(n - 2).arg(n));

    // A remark on an open requirement stays when "Open op JA" answers it.
    typeInto(child<CustomTextField>(page, "opm_" + a.eisen[3].sleutel), "zie foto");
    auto *openOpJa = child<QToolButton>(page, "openOpJa_bmi_a");
    EXPECT_TRUE(openOpJa->isVisible());
    // The button fills in "Ja" where no answer was given and leaves "Nee" and "N.v.t." as they
    // are. After that nothing is open, so the count gives way to another text and the button
    // disappears.
    QTest::mouseClick(openOpJa, Qt::LeftButton);
    EXPECT_EQ(subtitle(page, "bmi_a"), prefix + "Alles beoordeeld  ·  1 × NEE");
    EXPECT_FALSE(openOpJa->isVisible());
    waitSaved(page);
    const BrandmeldInstallatie b = f.stored();
    // The judgement is compared as a whole, so the remark must have survived next to the new "Ja".
    EXPECT_EQ(b.beoordeling(a.eisen[3].sleutel), BmiBeoordeling("Ja", "Zie foto", ""));
    EXPECT_EQ(b.beoordeling(a.eisen[1].sleutel).voldoet(), "Nee");
    EXPECT_EQ(b.beoordeling(a.eisen[2].sleutel).voldoet(), "N.v.t.");
    EXPECT_EQ(b.telOpen(a), 0);
    EXPECT_EQ(b.telOpen(bmiBSectie()), int(bmiBSectie().eisen.size())) << "part B untouched";
}

TEST(BrandmeldInstallatieDetailPageTest, AnsweredButtonsShowTheirColourOnly)
{
    Fixture f;
    auto *page = f.open("tab_oai");
    const QString eis = oaiASectie().eisen.front().sleutel;
    answer(page, eis, "Nee");
    auto *nee = child<QPushButton>(page, "antwoord_" + eis + "_Nee");
    auto *ja = child<QPushButton>(page, "antwoord_" + eis + "_Ja");
    EXPECT_TRUE(nee->isChecked());
    EXPECT_FALSE(ja->isChecked());
    // A colour belongs to a chosen answer: "Nee" has its own after the click, while "Ja", not
    // chosen, must not show the colour it would have when chosen.
    EXPECT_TRUE(nee->styleSheet().contains("#ffcdd2"));
    EXPECT_FALSE(ja->styleSheet().contains("#c8e6c9"));
}

TEST(BrandmeldInstallatieDetailPageTest, RemarkErrorFollowsNeeAndTheTrimmedRemark)
{
    Fixture f;
    auto *page = f.open("tab_bmi");
    const QString eis = bmiBSectie().eisen.front().sleutel;
    auto *fout = child<QLabel>(page, "opm_" + eis + "_fout");
    EXPECT_FALSE(fout->isVisible());
    answer(page, eis, "Nee");
    EXPECT_TRUE(fout->isVisible());
    EXPECT_EQ(fout->text(), "Bij NEE altijd een opmerking invullen");
    auto *remark = child<CustomTextField>(page, "opm_" + eis);
    // The two calls add up in the field: first " ", which is empty once trimmed, then " x", which
    // leaves "x" and takes the error away.
    typeInto(remark, " ");
    EXPECT_TRUE(fout->isVisible()) << "a blank is no remark";
    typeInto(remark, "x");
    EXPECT_FALSE(fout->isVisible());
    answer(page, eis, "Ja");
    EXPECT_FALSE(fout->isVisible());
}

TEST(BrandmeldInstallatieDetailPageTest, VerdictTakesTheFirstRuleThatApplies)
{
    struct Case
    {
        int aOpen, aNee, bOpen, bNee;
        QString text;
        QString colour;
    };
    // The rules go from open requirements to "Nee" in part A, then "Nee" in part B, then
    // everything in order. The first two cases also meet a later rule: one open in B wins over one
    // "Nee" in A, and two "Nee" in A win over one in B.
    const std::vector<Case> cases{
        {0, 1, 1, 0, "Nog 1 onderdeel/onderdelen niet beoordeeld.", "#fb8c00"},
        {0, 2, 0, 1,
         "2 onderdeel/onderdelen uit deel A met NEE beoordeeld: eerst herstellen, daarna mag een positief "
         "oordeel worden gegeven.",
         "#d32f2f"},
        {0, 0, 0, 0, "Alle onderdelen uit deel A en deel B voldoen: positief oordeel en nominale staat.",
         "#388e3c"},
        {0, 0, 0, 1,
         "Deel A voldoet: positief oordeel mogelijk. 1 onderdeel/onderdelen uit deel B met NEE: nog niet in "
         "nominale staat.",
         "#ef6c00"},
    };
    for (const Case &c : cases) {
        Fixture f;
        BrandmeldInstallatie b = f.stored();
        // Fills a section by position: the first `open` stay empty, the next `nee` get "Nee", the
        // rest "Ja". With open 0 and nee 2, positions 0 and 1 are "Nee" and everything from 2 on
        // is "Ja".
        auto zet = [&b](const BmiEisenSectie &s, int open, int nee) {
            for (int i = 0; i < int(s.eisen.size()); ++i)
                b = b.metBeoordeling(s.eisen[i].sleutel, BmiBeoordeling(i < open         ? ""
                                                                        : i < open + nee ? "Nee"
                                                                                         : "Ja",
                                                                        "", ""));
        };
        zet(bmiASectie(), c.aOpen, c.aNee);
        zet(bmiBSectie(), c.bOpen, c.bNee);
        f.store(b);
        auto *page = f.open("tab_oordeel_bmi");
        EXPECT_EQ(child<QLabel>(page, "oordeel")->text(), c.text);
        // The colour is compared through the property "kleur" of the card, which needs no reading
        // of pixels or style sheets.
        EXPECT_EQ(child<QWidget>(page, "oordeelKaart")->property("kleur").toString(), c.colour);
    }
}

TEST(BrandmeldInstallatieDetailPageTest, VerdictFollowsAnswersOnOtherTabs)
{
    Fixture f;
    auto *page = f.open();
    page->tabWidget()->setCurrentIndex(2); // 3.1 Oordeel BMI
    // This one label is kept and read again after the answer on another tab, so the verdict has to
    // change in the existing widget.
    auto *oordeel = child<QLabel>(page, "oordeel");
    // A new installation has no answers, so everything in part A and part B is open. The OAI
    // requirements do not count in this verdict.
    const int total = int(bmiASectie().eisen.size() + bmiBSectie().eisen.size());
    EXPECT_EQ(oordeel->text(), QString("Nog %1 onderdeel/onderdelen niet beoordeeld.").arg(total));
    page->tabWidget()->setCurrentIndex(1);
    answer(page, bmiASectie().eisen.front().sleutel, "Ja");
    EXPECT_EQ(oordeel->text(), QString("Nog %1 onderdeel/onderdelen niet beoordeeld.").arg(total - 1));
}

TEST(BrandmeldInstallatieDetailPageTest, FreeListRenumbersAfterADelete)
{
    Fixture f;
    f.store(f.stored().metLijst("bmi_restpunten", {"eerste", "tweede", "derde"}));
    auto *page = f.open("tab_bmi");
    // Gives the visible rows as number and text. Row names count from 0, and ten tries are more
    // than this test needs; indexes without a row and hidden rows are skipped.
    auto rows = [&] {
        QStringList shown;
        auto *rijen = child<QWidget>(page, "rijen_bmi_restpunten");
        for (int i = 0; i < 10; ++i) {
            auto *row = rijen->findChild<QWidget *>("lijst_bmi_restpunten_" + QString::number(i));
            if (row && !row->isHidden())
                shown << row->findChild<QLabel *>("nummer")->text() + " " +
                             row->findChild<CustomTextField *>()->text();
        }
        return shown;
    };
    EXPECT_EQ(rows(), QStringList({"01 eerste", "02 tweede", "03 derde"}));
    auto *tweede = child<QWidget>(page, "lijst_bmi_restpunten_1");
    QTest::mouseClick(tweede->findChild<QToolButton *>("verwijder"), Qt::LeftButton);
    // Carries out waiting deleteLater() calls, which processEvents() leaves alone here. Otherwise
    // a discarded row could still be found by its name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // Numbers follow the position: with index 1 gone, "derde" moves up from 03 to 02.
    EXPECT_EQ(rows(), QStringList({"01 eerste", "02 derde"}));

    QTest::mouseClick(child<QToolButton>(page, "toevoegen_bmi_restpunten"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // The new row has no text yet, so only its number and the joining space are left.
    EXPECT_EQ(rows(), QStringList({"01 eerste", "02 derde", "03 "}));
    // The name counts from 0 and the number on screen from 1, so index 2 is the row shown as 03.
    typeInto(child<CustomTextField>(page, "lijst_bmi_restpunten_2"), "nieuw");
    waitSaved(page);
    EXPECT_EQ(f.stored().lijst("bmi_restpunten"), QStringList({"eerste", "derde", "Nieuw"}));

    // An empty list says so.
    auto *advies = child<QWidget>(page, "rijen_bmi_advies");
    EXPECT_EQ(advies->findChild<QLabel *>("geenPunten")->text(), "Geen punten.");
}

TEST(BrandmeldInstallatieDetailPageTest, Screenshots)
{
    if (qEnvironmentVariable("ROVELIN_SCREENSHOTS").isEmpty())
        GTEST_SKIP() << "set ROVELIN_SCREENSHOTS to a folder to look at the screen";
    // One wide and one narrow window, since parts of the screen arrange themselves by width.
    for (const int width : {1366, 480}) {
        Fixture f;
        f.navigator.resize(width, 800);
        BrandmeldInstallatie b = f.stored();
        b = b.metBeoordeling(bmiASectie().eisen[0].sleutel, BmiBeoordeling("Nee", "", ""));
        b = b.metBeoordeling(bmiASectie().eisen[1].sleutel, BmiBeoordeling("Ja", "", ""));
        b = b.metLijst("bmi_restpunten", {"Melder in archief vervuild"});
        f.store(b);
        auto *page = f.open();
        const QString w = QString::number(width);
        const QStringList names{"gegevens", "bevindingen", "oordeel"};
        // The position in `names` is the tab index, which gives picture names such as
        // "bmi_gegevens_1366".
        for (int tab = 0; tab < 3; ++tab) {
            page->tabWidget()->setCurrentIndex(tab);
            // Cards that change their layout with the width settle in a second pass.
            QCoreApplication::processEvents();
            pagetest::screenshot(&f.navigator, "bmi_" + names[tab] + "_" + w);
        }
    }
}
