// The introduction page, driven as a user drives it, with the database read back.
#include "l10n/app_localizations.h"
#include "models/general_data.h"
#include "models/report_template.h"
#include "models/title_page.h"
#include "screens/inspection/inleiding_page.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/sql/sql_database.h"
#include "support/kill_trial.h"
#include "support/page_test_support.h"
#include "support/qt_print.h"
#include "support/test_database.h"
#include "widgets/app_bar.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/snack_bar.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QToolButton>
#include <gtest/gtest.h>
#include <vector>

using menutest::db;
using menutest::DialogAnswerer;
using Screen = pagetest::PageScreen<InleidingPage>;

namespace {

// Seven different placeholders stand in this one text, so a single reload in
// ReloadFillsThePlaceholders exercises them together. Adjacent literals are joined, so the split
// after "door " adds no line break to the template.
const QString kTemplate = QStringLiteral(
    "In opdracht van [OPDRACHTGEVER] te [PLAATS OPDRACHTGEVER] is op [INSPECTIEDATUM] door "
    "[INSPECTIEBEDRIJF] een "
    "inspectie uitgevoerd in het pand aan de [NAAM INSPECTIEADRES] te [PLAATS INSPECTIE ADRES] (project "
    "[PROJECTNR]).");

// Leaves exactly one template in the database shared by these tests. The delete comes first
// because an earlier test may have left a template of the same type, and the page could then pick
// the wrong text.
void useTemplate(const QString &type, const QString &inleiding)
{
    db().stores().reportSettings().deleteAllReportTemplates();
    ReportTemplateFields f;
    f.typeRapport = type;
    f.rapporttitel = type + " rapport";
    f.inleiding = inleiding;
    db().stores().reportSettings().insertReportTemplate(ReportTemplate(f));
}

// Creates the inspection together with its detail record, so a page opened on it finds a report
// type and a text already stored. Without the second argument the introduction stays a null
// string.
qint64 inspection(const QString &type, const QString &inleiding = QString())
{
    const qint64 id = db().stores().inspections().createInspection();
    InspectionDetailChanges d;
    d.typeRapport = type;
    d.inleiding = inleiding;
    db().stores().generalSections().insertInspectionDetail(InspectionDetail(id).copyWith(d));
    return id;
}

// The values are chosen so that a mixed-up source shows in the result: the address has both a
// street ("Stationsweg 1") and a name ("Kantoor"), and the title page has a start date and a later
// end date. The expected text uses the street and the start date.
void fillGeneralDataAndTitlePage(qint64 id)
{
    GeneralDataChanges g;
    g.clientCompany = "Acme BV";
    g.clientCity = "Utrecht";
    g.inspectorCompany = "Keur BV";
    g.inspectionAddressStreet = "Stationsweg 1";
    g.inspectionAddressName = "Kantoor";
    g.inspectionAddressPostalCode = "3511 AB";
    g.inspectionAddressCity = "Utrecht";
    db().stores().generalSections().insertGeneralData(GeneralData(id).copyWith(g));
    TitlePageChanges t;
    t.inspectionDate = "07-03-2025";
    t.inspectionDateEnd = "09-03-2025";
    t.projectNumber = "P-17";
    // The title page is fetched or created first, because the update needs an existing record to
    // work on.
    db().stores().generalSections().updateTitlePage(
        db().stores().generalSections().getOrCreateTitlePage(id).copyWith(t));
}

// Reads from the store and not from the page, so a match proves that the text was written. The
// optional is dereferenced unchecked: call it only once the detail record exists, either through
// inspection() or by opening the page.
QString stored(qint64 id)
{
    return db().stores().generalSections().getInspectionDetail(id)->inleiding();
}

// Presses the reload action and answers its question with the button of that text.
bool reload(InleidingPage &page, const QString &answer)
{
    // The answerer is set up before the click, so that it is already waiting when the question
    // appears. Button texts are compared exactly, so the answer must be given in the language the
    // page shows.
    DialogAnswerer answerer([answer](QDialog *dialog) {
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == answer)
                QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    QTest::mouseClick(page.reloadButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    // False means that no question came at all, which is what the page does when the inspection
    // has no report type.
    return answerer.asked();
}

} // namespace

TEST(InleidingPageTest, OpeningCreatesTheDetailsAndShowsTheText)
{
    // Only the inspection itself is created here; the missing detail record is checked before the
    // page opens, so its presence afterwards is the page's own doing.
    const qint64 id = db().stores().inspections().createInspection();
    ASSERT_FALSE(db().stores().generalSections().getInspectionDetail(id).has_value());
    Screen screen(new InleidingPage(id, db()));
    ASSERT_TRUE(db().stores().generalSections().getInspectionDetail(id).has_value());
    EXPECT_EQ(db().stores().generalSections().getInspectionDetail(id)->typeRapport(), "");
    EXPECT_EQ(stored(id), "");
    EXPECT_EQ(screen.page->appBar()->title(), "Inleiding");
    EXPECT_EQ(screen.page->textField()->label(), "Inleiding");
    EXPECT_TRUE(screen.page->textField()->isMultiLine());
    EXPECT_EQ(screen.page->reloadButton()->toolTip(), "Tekst opnieuw ophalen");

    // Enter makes a new line; every keystroke is written.
    QPlainTextEdit *editor = screen.page->textField()->plainTextEdit();
    // The keys are lower case but both stored lines begin with a capital, so the field's
    // capitalisation works after a line break as well as at the start of the text.
    QTest::keyClicks(editor, "eerste regel");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, "tweede");
    EXPECT_EQ(stored(id), "Eerste regel\nTweede");
    pagetest::screenshot(screen.root.get(), "inleiding");
    screen.close();
    EXPECT_EQ(stored(id), "Eerste regel\nTweede");
}

TEST(InleidingPageTest, ReloadFillsThePlaceholders)
{
    useTemplate("NEN3140", kTemplate);
    const qint64 id = inspection("NEN3140", "Eigen tekst");
    fillGeneralDataAndTitlePage(id);
    Screen screen(new InleidingPage(id, db()));
    // Opening shows the stored text even though a matching template exists; the template is used
    // only after the reload has been confirmed.
    EXPECT_EQ(screen.page->textField()->text(), "Eigen tekst");

    // "Annuleren" changes nothing.
    EXPECT_TRUE(reload(*screen.page, "Annuleren"));
    EXPECT_EQ(stored(id), "Eigen tekst");

    EXPECT_TRUE(reload(*screen.page, "Ja, opnieuw ophalen"));
    // Two placeholders do not yield what their names suggest: [NAAM INSPECTIEADRES] becomes the
    // street, and [PLAATS INSPECTIE ADRES] becomes postal code and city, "3511 AB Utrecht".
    const QString expected = "In opdracht van Acme BV te Utrecht is op 07-03-2025 door Keur BV een inspectie "
                             "uitgevoerd in het pand aan de Stationsweg 1 te 3511 AB Utrecht (project P-17).";
    EXPECT_EQ(screen.page->textField()->text(), expected);
    EXPECT_EQ(stored(id), expected);
}

TEST(InleidingPageTest, ReloadWithoutTypeOrTemplate)
{
    struct Case
    {
        const char *name;
        QString type;
        bool asks;
        QString snack;
    };
    const std::vector<Case> cases = {
        {"no report type", "", false, "Selecteer eerst een rapport type."},
        {"a type without template", "Onbekend", true, ""},
    };
    // Each round has its own inspection with its own text, so a text lost in one case cannot hide
    // in the next.
    for (const Case &c : cases) {
        useTemplate("NEN3140", kTemplate);
        const qint64 id = inspection(c.type, "Blijft staan");
        Screen screen(new InleidingPage(id, db()));
        // Clears the current snack bar first, so that whatever is found after the reload was
        // caused by that reload.
        SnackBar::hideCurrent(screen.page);
        EXPECT_EQ(reload(*screen.page, "Ja, opnieuw ophalen"), c.asks) << c.name;
        SnackBar *snack = SnackBar::current(screen.page);
        // An unknown type does get the question, and confirming it leaves the text alone without a
        // message. An absent, empty or hidden bar all count as no message.
        if (c.snack.isEmpty())
            EXPECT_TRUE(!snack || snack->text().isEmpty() || !snack->isVisible()) << c.name;
        else
            EXPECT_TRUE(snack && snack->text() == c.snack) << c.name;
        EXPECT_EQ(stored(id), "Blijft staan") << c.name;
    }
}

TEST(InleidingPageTest, EnglishTextsOfTheReload)
{
    const qint64 id = inspection("");
    // The language is switched inside the factory, just before the constructor runs, because the
    // page must build its texts in English.
    Screen screen(std::function<InleidingPage *()>([id] {
        AppLocalizations::setCurrentLanguage(QStringLiteral("en"));
        return new InleidingPage(id, db());
    }));
    EXPECT_EQ(screen.page->reloadButton()->toolTip(), "Reload text");
    EXPECT_EQ(screen.page->appBar()->title(), "Introduction");
    QTest::mouseClick(screen.page->reloadButton(), Qt::LeftButton);
    SnackBar *snack = SnackBar::current(screen.page);
    ASSERT_NE(snack, nullptr);
    EXPECT_EQ(snack->text(), "Please select a report type first.");
    // The language setting is shared by the whole process, so it goes back to Dutch for the tests
    // that compare Dutch texts.
    AppLocalizations::setCurrentLanguage(QStringLiteral("nl"));
}

namespace {

// What the child of the kill trial types, key by key; the field makes the first letter a capital.
const QString kTyped =
    QStringLiteral("meterkast in de kelder, groep drie zonder aardlekschakelaar ").repeated(40);

// Accepts the text as the field would have stored it after some number of keys. "Met" passes: "M"
// equals the capital of "m", and "et" begins the rest of kTyped. "met" fails on its first letter.
bool isPrefixOfTyped(const QString &stored)
{
    // A child killed before its first key leaves an empty text, which counts as a prefix;
    // returning here also keeps at(0) below from reading an empty string.
    if (stored.isEmpty())
        return true;
    return stored.size() <= kTyped.size() && stored.at(0) == kTyped.at(0).toUpper() &&
           QStringView(kTyped).mid(1).startsWith(QStringView(stored).mid(1));
}

} // namespace

// The child of the kill trial below: types into the introduction, key after key, until it is killed.
TEST(InleidingPageTest, DISABLED_KillTrialTypingChild)
{
    // GoogleTest skips tests with the DISABLED_ prefix in a normal run, so this one runs only when
    // asked for. The path and the inspection id come from the parent, which has already created
    // both records.
    TestDatabase database(qEnvironmentVariable("ROVELIN_KILL_TRIAL_DB"));
    const qint64 id = qEnvironmentVariable("ROVELIN_KILL_TRIAL_INSPECTION").toLongLong();
    AppTheme::apply(*qApp);
    Navigator navigator;
    navigator.resize(1366, 768);
    auto *page = new InleidingPage(id, database);
    navigator.push(page);
    navigator.show();
    // Typing before loading has finished could lose keys or have them replaced by the loaded text.
    QTRY_VERIFY(!page->isLoading());
    QPlainTextEdit *editor = page->textField()->plainTextEdit();
    editor->setFocus();
    for (const QChar key : kTyped) {
        QTest::keyClick(editor, key.toLatin1());
        QCoreApplication::processEvents();
        // kTyped has 60 characters repeated 40 times, 2400 keys, so these pauses alone take at
        // least 4.8 seconds. The longest delay in the parent is under 0.6 seconds, so the child
        // does not run out of text first.
        QThread::msleep(2);
    }
}

// Killed at any moment while keys are typed, the app leaves a whole database that holds a prefix
// of what was typed, and the inspection's change time was written with every text that is there.
TEST(InleidingPageTest, TypingKilledAtAnyMomentLeavesAWholeDatabaseWithAPrefixOfTheText)
{
    TestEnv env;
    const QString path = env.filePath("inspections.db");
    qint64 id = 0;
    {
        // The inner block closes this connection before the first child opens the same file.
        TestDatabase database(path);
        id = database.stores().inspections().createInspection();
        database.stores().generalSections().insertInspectionDetail(InspectionDetail(id));
        // The change time is blanked so that any value found after a trial must have been written
        // by the child.
        database.database().execute("UPDATE inspections SET updated_at = '' WHERE id = ?", {id});
    }
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("ROVELIN_KILL_TRIAL_DB"), path);
    extra.insert(QStringLiteral("ROVELIN_KILL_TRIAL_INSPECTION"), QString::number(id));
    // The fixed delays cluster near the start, where start-up and first writes happen; five random
    // ones from 0 to 599 ms vary the moment from run to run.
    std::vector<int> delays = {0, 1, 3, 10, 30, 100, 300};
    for (int i = 0; i < 5; ++i)
        delays.push_back(int(QRandomGenerator::global()->bounded(600)));
    qsizetype longest = 0;
    for (const int delay : delays) {
        SCOPED_TRACE(delay);
        const killtrial::Outcome outcome =
            killtrial::runChildTestAndKill(QStringLiteral("InleidingPageTest.DISABLED_KillTrialTypingChild"),
                                           extra, path, std::chrono::milliseconds(delay));
        ASSERT_TRUE(outcome.started) << outcome.output.toStdString();
        EXPECT_TRUE(outcome.killed) << outcome.output.toStdString();
        TestDatabase database(path);
        SqlDatabase &sql = database.database();
        // The file is reopened as the killed child left it; SQLite answers a single "ok" row when
        // it finds no damage.
        EXPECT_EQ(sql.rawQuery("PRAGMA integrity_check").at(0).text("integrity_check"), "ok");
        const QString stored = database.stores().generalSections().getInspectionDetail(id)->inleiding();
        EXPECT_TRUE(isPrefixOfTyped(stored)) << stored.toStdString();
        // The text and the change time are committed together.
        const QString changed =
            sql.rawQuery("SELECT updated_at FROM inspections WHERE id = ?", {id}).at(0).text("updated_at");
        // Both must be empty or both filled. A text without a change time, or the reverse, would
        // mean that the two were committed separately.
        EXPECT_EQ(stored.isEmpty(), changed.isEmpty()) << stored.toStdString();
        longest = std::max(longest, stored.size());
        // The next child starts from the empty text again.
        sql.execute("UPDATE inspection_details SET inleiding = '' WHERE inspection_id = ?", {id});
        // The time has to be reset along with the text: a leftover value would fail the comparison
        // above for a child killed before its first key.
        sql.execute("UPDATE inspections SET updated_at = '' WHERE id = ?", {id});
    }
    // Some trial was cut off in the middle of the typing, not before its first key.
    EXPECT_GT(longest, 0);
}
