// The copy-sections dialog driven like a user, on a real database in a temporary folder.
#include "models/defect.h"
#include "models/general_data.h"
#include "models/measurement.h"
#include "models/noodverlichting_installation.h"
#include "models/solar_installation.h"
#include "models/switchboard.h"
#include "models/title_page.h"
#include "screens/inspection/copy_sections_dialog.h"
#include "services/database/defects_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/solar_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "support/platform_fakes.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "widgets/confirm_dialog.h"
#include "widgets/snack_bar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include <functional>
#include <memory>

namespace {

using Section = CopySectionsDialog::Section;
using Action = DuplicateCopyAction;

// Keeps processing events while it polls, so results that reach the dialog through the event loop
// can arrive. Gives up after 10 seconds and returns false if the condition still does not hold.
bool waitFor(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 10000);
}

// Returns the entries in the order shown, so a comparison checks the sorting as well as the texts.
QStringList comboTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Selects by the exact, case-sensitive text. A text that is not there gives index -1, which would
// clear the selection, so the assertion stops before that; it leaves only this helper and the test
// goes on.
void choose(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
}

// Creates the parent folders first, because opening a file for writing does not. The content is
// four plain letters and no real picture: the tests only look at whether the file still exists.
// The path comes back so that it can go straight into a row.
QString writeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("jpeg");
    return path;
}

// What the project-number question showed, when it came.
struct Question
{
    // Stays false when no question came, and the fields below then keep their empty defaults.
    bool asked = false;
    QString title;
    QString message;
    bool hasWarningIcon = false;
    QString confirmText;
    QString cancelText;
};

// Holds a temporary folder, a database in it, a visible parent window and at most one dialog.
// Tests fill two or more inspections with the add helpers, open the dialog on a target, press the
// copy button with pressCopy and let settle wait for the outcome before they read the database.
class CopySectionsDialogTest : public ::testing::Test
{
protected:
    // The documents folder lies inside the temporary one. CarriesOutTheFourDecisions puts its
    // photos below the same folder.
    CopySectionsDialogTest() : m_platform(m_env.filePath(QStringLiteral("documents")))
    {
        m_window.resize(1000, 800);
        m_window.show();
    }

    ~CopySectionsDialogTest() override
    {
        // The dialog works on db and goes first. Leaving this to the member's own destruction
        // would be too late, as the wait below has to come after it.
        m_dialog.reset();
        // Work handed to worker threads ends before the folder goes.
        QThreadPool::globalInstance()->waitForDone();
    }

    // Returns the id of a new inspection. With the defaults it has a title page with an empty
    // title and project number; withTitlePage = false leaves that page out, and title and
    // projectNumber are then ignored.
    qint64 addInspection(const QString &title = QString(), const QString &projectNumber = QString(),
                         const QString &addressName = QString(), bool withTitlePage = true)
    {
        const qint64 id = db.stores().inspections().createInspection();
        if (withTitlePage) {
            TitlePageChanges c;
            c.title = title;
            c.projectNumber = projectNumber;
            // The page has to exist before it can be updated, so it is fetched or created first
            // and the changes are laid over that copy.
            db.stores().generalSections().updateTitlePage(
                db.stores().generalSections().getOrCreateTitlePage(id).copyWith(c));
        }
        // Without an address name no general data row is written at all, so the dialog has to cope
        // with its absence.
        if (!addressName.isEmpty())
            db.stores().generalSections().insertGeneralData(
                GeneralData::fromMap({{"inspection_id", id}, {"inspection_address_name", addressName}}));
        return id;
    }

    // Returns the id of the new row. The location can be given whole or split over location and
    // locationB, which the duplicate test uses to compare both spellings. A photo is only a path
    // here; the file itself comes from writeFile.
    qint64 addSwitchboard(qint64 inspection, const QString &name, const QString &location,
                          const QString &locationB = QString(), const QString &photo = QString())
    {
        return db.stores().switchboards().insertSwitchboard(
            Switchboard::fromMap({{"inspection_id", inspection},
                                  {"name", name},
                                  {"location", location},
                                  {"location_b", locationB},
                                  {"photo1_path", photo}}));
    }

    qint64 addSolar(qint64 inspection, const QString &location, const QString &sub)
    {
        return db.stores().solar().insertSolarInstallation(SolarInstallation::fromMap(
            {{"inspection_id", inspection}, {"location", location}, {"panel_sublocation", sub}}));
    }

    // Number serves two columns: it is the defect number and also the sort order. With 4 both
    // become 4; with the default 0 the defect has no number and sorts at 0.
    qint64 addDefect(qint64 inspection, const QString &naamCode, const QString &location,
                     const QString &description, int number = 0, bool marked = false)
    {
        const std::optional<qint64> defectNumber = number > 0 ? std::optional<qint64>(number) : std::nullopt;
        return db.stores().defects().insertDefect(Defect::fromMap({{"inspection_id", inspection},
                                                                   {"naam_code", naamCode},
                                                                   {"location", location},
                                                                   {"description", description},
                                                                   {"defect_number", defectNumber},
                                                                   {"sort_order", number},
                                                                   {"is_gemarkeerd", marked ? 1 : 0}}));
    }

    // An empty componentNr makes a unit without a number, which is different from any numbered one
    // when duplicates are sought.
    qint64 addUnit(qint64 inspection, std::optional<qint64> componentNr, const QString &name,
                   const QString &location)
    {
        return db.stores().noodverlichting().insertNoodverlichtingInstallation(
            NoodverlichtingInstallation::fromMap({{"inspection_id", inspection},
                                                  {"component_nr", componentNr},
                                                  {"name", name},
                                                  {"location", location}}));
    }

    // Dereferences the result unchecked, so the id must belong to an existing inspection.
    Inspection inspection(qint64 id) { return *db.stores().inspections().getInspection(id); }

    // Opens the dialog over the window and waits until it has loaded and counted.
    CopySectionsDialog *open(qint64 target, const std::vector<qint64> &others, bool waitForCounts = true)
    {
        // The order of the ids is kept, because the dialog starts on the first candidate.
        std::vector<Inspection> candidates;
        for (qint64 id : others)
            candidates.push_back(inspection(id));
        // Replaces the dialog of an earlier call, so a pointer from that call must not be used any
        // more. The fixture keeps ownership; callers get a plain pointer.
        m_dialog = std::make_unique<CopySectionsDialog>(inspection(target), candidates, db, &m_window);
        m_dialog->show();
        // Pass waitForCounts = false when counting is going to fail: the counts then stay open and
        // the wait would use up its whole time.
        EXPECT_TRUE(waitFor(
            [&] { return !m_dialog->isLoading() && (!waitForCounts || !m_dialog->countsLoading()); }));
        return m_dialog.get();
    }

    // Presses "Overnemen"; the project-number question, if it comes, is answered as given.
    Question pressCopy(CopySectionsDialog *dialog, bool answerYes = true)
    {
        // Shared with the timer, because without a question the timer may fire only after this
        // function has returned. A local variable would be gone by then.
        auto question = std::make_shared<Question>();
        // Queued before the click, since the question runs its own event loop and the click does
        // not return until it is answered. The timer fires inside that loop.
        QTimer::singleShot(0, [question, answerYes] {
            // When no question came, the active modal widget is missing or a different one; the
            // function then returns and asked stays false.
            auto *asked = qobject_cast<ConfirmDialog *>(QApplication::activeModalWidget());
            if (!asked || asked->objectName() != QLatin1String("projectNumberQuestion"))
                return;
            question->asked = true;
            question->title = asked->windowTitle();
            question->message = asked->message();
            question->hasWarningIcon = asked->findChild<QLabel *>(QStringLiteral("warningIcon")) != nullptr;
            question->confirmText = asked->confirmButton()->text();
            question->cancelText = asked->cancelButton()->text();
            // The answer closes the question, so everything shown was read before this click.
            QTest::mouseClick(answerYes ? asked->confirmButton() : asked->cancelButton(), Qt::LeftButton);
        });
        // A click on a disabled button does nothing, which would otherwise surface only later as a
        // puzzling failure.
        EXPECT_TRUE(dialog->copyButton()->isEnabled());
        QTest::mouseClick(dialog->copyButton(), Qt::LeftButton);
        return *question;
    }

    // Waits until the dialog has closed or come to rest on a step.
    void settle(CopySectionsDialog *dialog)
    {
        // Both ends count because a copy without duplicates closes the dialog, while found
        // duplicates or an error leave it visible but no longer busy. Callers check for themselves
        // which of the two it was.
        EXPECT_TRUE(waitFor([&] { return !dialog->isVisible() || !dialog->isBusy(); }));
    }

    std::vector<Defect> defects(qint64 inspection) { return db.stores().defects().getDefects(inspection); }

    // The order matters: platform and database take their paths from the folder, and the dialog
    // uses the database and the window. Destruction runs the other way round, so the folder goes
    // last.
    TestEnv m_env;
    ScopedFakePlatform m_platform;
    TestDatabase db{m_env.databasePath()};
    QWidget m_window;
    std::unique_ptr<CopySectionsDialog> m_dialog;
};

} // namespace

// Blanks around a number do not count, so "  P-12 " equals "P-12" and nothing is asked, but "p-12"
// differs from "P-12". Two empty numbers are equal as well. A number of blanks only trims to
// empty, differs from "P-7" and is shown as "(leeg)".
TEST_F(CopySectionsDialogTest, ComparesProjectNumbersTrimmedAndCaseSensitive)
{
    struct Case
    {
        const char *target;
        const char *source;
        bool asks;
        const char *shownSource;
        const char *shownTarget;
    };
    const std::vector<Case> cases = {
        {"  P-12 ", "P-12", false, "", ""},
        {"p-12", "P-12", true, "P-12", "p-12"},
        {"", "", false, "", ""},
        {"P-7", "  ", true, "(leeg)", "P-7"},
    };
    // All cases share one database; new inspections in each pass keep their rows apart, so every
    // target starts empty.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        const qint64 target = addInspection(QStringLiteral("Doel"), QString::fromUtf8(c.target));
        const qint64 source = addInspection(QStringLiteral("Bron"), QString::fromUtf8(c.source));
        addSwitchboard(source, QStringLiteral("V1"), QStringLiteral("Kelder"));
        CopySectionsDialog *dialog = open(target, {source});

        if (c.asks) {
            // "Annuleren" changes nothing.
            const Question no = pressCopy(dialog, false);
            EXPECT_TRUE(no.asked);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_FALSE(dialog->isBusy());
            // Step 0 is the choice of source and sections, step 1 the list of duplicates.
            EXPECT_EQ(dialog->step(), 0);
            EXPECT_TRUE(db.stores().switchboards().getSwitchboards(target).empty());
            EXPECT_EQ(no.title, "Project-/werkbonnummer wijkt af");
            EXPECT_TRUE(no.hasWarningIcon);
            EXPECT_EQ(no.cancelText, "Annuleren");
            EXPECT_EQ(no.confirmText, "Toch overnemen");
            EXPECT_EQ(no.message,
                      QStringLiteral("Het Project-/werkbonnummer van de gekozen inspectie komt niet "
                                     "overeen met dat van deze inspectie.\n\nOvernemen van: ") +
                          QString::fromUtf8(c.shownSource) +
                          "\nDeze inspectie: " + QString::fromUtf8(c.shownTarget) +
                          "\n\nWeet je zeker dat je de onderdelen wilt overnemen?");
        }
        // After a refusal the same dialog asks again, so the earlier answer was not remembered.
        const Question yes = pressCopy(dialog, true);
        EXPECT_EQ(yes.asked, c.asks);
        settle(dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->summary(), std::optional<QString>("Onderdelen overgenomen"));
        // Exactly one: the refused attempt before it left no row behind.
        EXPECT_EQ(db.stores().switchboards().getSwitchboards(target).size(), 1u);
    }
}

// The four inspections differ in what they have for a label: an address name goes before the
// title, a project number takes that place when there is no address, and an inspection without a
// title page falls back to its id.
TEST_F(CopySectionsDialogTest, ListsSourcesByLabelAndCountsBothSides)
{
    const qint64 target = addInspection(QStringLiteral("Doel"));
    addDefect(target, "A", "Hal", "Los");
    addDefect(target, "B", "Hal", "Los");
    const qint64 tenth =
        addInspection(QStringLiteral("Verdeler 10"), QString(), QStringLiteral("Dorpsstraat 1"));
    const qint64 second = addInspection(QStringLiteral("Verdeler 2"), QStringLiteral("P-9"));
    const qint64 bare = addInspection(QString(), QString(), QString(), false);
    addSwitchboard(second, "V1", "Kelder");
    addSwitchboard(second, "V2", "Kelder");
    addDefect(second, "X", "Hal", "Los");

    CopySectionsDialog *dialog = open(target, {tenth, second, bare});
    EXPECT_EQ(dialog->titleLabel()->text(), "Onderdelen overnemen");
    const QString bareLabel = QStringLiteral("Inspectie #") + QString::number(bare);
    // Sorted by label, so the bare inspection, passed last, ends up in the middle.
    EXPECT_EQ(comboTexts(dialog->sourceCombo()),
              QStringList({"Dorpsstraat 1 · Verdeler 10", bareLabel, "P-9 · Verdeler 2"}));
    // The first inspection passed is chosen, not the first of the sorted list.
    EXPECT_EQ(dialog->sourceInspectionId(), tenth);
    EXPECT_EQ(dialog->sourceCombo()->currentText(), "Dorpsstraat 1 · Verdeler 10");

    // Changing the source quickly shows the counts of the last one chosen.
    choose(dialog->sourceCombo(), "P-9 · Verdeler 2");
    choose(dialog->sourceCombo(), bareLabel);
    choose(dialog->sourceCombo(), "P-9 · Verdeler 2");
    // Read before the event loop runs again, so the counts of the new source cannot be in yet and
    // the placeholder must show.
    EXPECT_EQ(dialog->sectionBox(Section::Switchboards)->text(), "Verdelers (...)");
    // A late result for the bare inspection must not win: it would show 0 switchboards instead of
    // the 2 checked below.
    EXPECT_TRUE(waitFor([&] { return !dialog->countsLoading(); }));

    // The title counts the source and the subtitle the target. For defects that is 1 against 2, so
    // swapped counts would be noticed. A box is enabled only when the source has something to
    // copy, whatever the target holds.
    const std::vector<std::tuple<Section, QString, QString, bool>> rows = {
        {Section::Switchboards, "Verdelers (2)", "Doel heeft al: 0", true},
        {Section::Solar, "Zonnestroom (0)", "Doel heeft al: 0", false},
        {Section::Defects, "Constateringen (1)", "Doel heeft al: 2", true},
        {Section::EmergencyLighting, "Noodverlichting (0)", "Doel heeft al: 0", false},
    };
    for (const auto &[section, title, subtitle, enabled] : rows) {
        EXPECT_EQ(dialog->sectionBox(section)->text(), title);
        EXPECT_EQ(dialog->sectionSubtitle(section)->text(), subtitle);
        EXPECT_EQ(dialog->sectionBox(section)->isEnabled(), enabled) << title.toStdString();
        // A disabled box keeps its tick.
        EXPECT_TRUE(dialog->sectionBox(section)->isChecked());
    }

    // Nothing ticked: nothing to take over.
    dialog->sectionBox(Section::Switchboards)->setChecked(false);
    dialog->sectionBox(Section::Defects)->setChecked(false);
    dialog->sectionBox(Section::Solar)->setChecked(false);
    dialog->sectionBox(Section::EmergencyLighting)->setChecked(false);
    EXPECT_FALSE(dialog->copyButton()->isEnabled());
    // One enabled and ticked section is enough, as the source has one defect.
    dialog->sectionBox(Section::Defects)->setChecked(true);
    EXPECT_TRUE(dialog->copyButton()->isEnabled());

    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    // No summary tells the caller that nothing was copied.
    EXPECT_EQ(dialog->summary(), std::nullopt);
}

// Each kind gets one or two pairs that must match and, beside them, near misses that must not.
// Texts match without regard to case or to blanks at the ends, while blanks inside a text count.
TEST_F(CopySectionsDialogTest, FindsDuplicatesPerKindByTheMatchingRules)
{
    const qint64 target = addInspection();
    const qint64 source = addInspection();

    const qint64 tKelder = addSwitchboard(target, "Verdeler 1", "Kelder");
    const qint64 tHv = addSwitchboard(target, "HV", "Gebouw Kelder");
    const qint64 sTrimmed = addSwitchboard(source, "  verdeler 1 ", "Kelder");
    addSwitchboard(source, "Verdeler  1", "Kelder"); // two blanks inside: another name
    // The two location parts are joined with one blank, so "Gebouw" and "Kelder" match the
    // target's undivided "Gebouw Kelder".
    const qint64 sSplit = addSwitchboard(source, "HV", "Gebouw", "Kelder");

    const qint64 tRoof = addSolar(target, "Dak", "Oost");
    // Case and an outer blank differ here, yet it matches. The next one has the same roof but
    // another sublocation and does not.
    const qint64 sRoof = addSolar(source, "dak", "oost ");
    addSolar(source, "Dak", "West");

    const qint64 tFirst = addDefect(target, "", "Hal", "Kabel los", 1);
    // A second defect in the target with the same texts. The source's defect is reported once,
    // against the first of them.
    addDefect(target, "", "Hal", "Kabel los", 2);
    const qint64 sDefect = addDefect(source, "", "Hal", "KABEL LOS", 1);
    // Same place and description as the target's defects, but the code "ZK" stands against an
    // empty one, so it is no duplicate.
    addDefect(source, "ZK", "Hal", "Kabel los", 2);

    const qint64 tUnit = addUnit(target, std::nullopt, "Armatuur A", "Gang");
    addUnit(target, 5, "", "Trap");
    // Two units without a number can match on name and location.
    const qint64 sUnit = addUnit(source, std::nullopt, "armatuur a", "Gang");
    addUnit(source, std::nullopt, "", "Trap"); // no number against number 5

    CopySectionsDialog *dialog = open(target, {source});
    pressCopy(dialog);
    settle(dialog);
    // The rest reads the list of duplicates, so the test ends here if the dialog did not reach it.
    ASSERT_EQ(dialog->step(), 1);
    EXPECT_EQ(dialog->titleLabel()->text(), "Duplicaten gevonden");

    struct Expected
    {
        QString kind;
        qint64 sourceId;
        qint64 targetId;
        QString sourceLabel;
        QString targetLabel;
    };
    // Grouped by kind in the order of the sections. Labels show the text as stored, without
    // trimming: "  verdeler 1 " keeps its blanks and its small letter although both were ignored
    // for the match.
    const std::vector<Expected> expected = {
        {"Verdeler", sTrimmed, tKelder, "  verdeler 1  (Kelder)", "Verdeler 1 (Kelder)"},
        {"Verdeler", sSplit, tHv, "HV (Gebouw Kelder)", "HV (Gebouw Kelder)"},
        {"Zonnestroom-installatie", sRoof, tRoof, "dak - oost ", "Dak - Oost"},
        {"Constatering", sDefect, tFirst, "Hal", "Hal"},
        {"Noodverlichting", sUnit, tUnit, "armatuur a (Gang)", "Armatuur A (Gang)"},
    };
    const auto &found = dialog->duplicates();
    // Must stop on a different size, because the loop indexes both lists.
    ASSERT_EQ(found.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found[i].kind, expected[i].kind);
        EXPECT_EQ(found[i].sourceId, expected[i].sourceId);
        EXPECT_EQ(found[i].targetId, expected[i].targetId);
        EXPECT_EQ(found[i].sourceLabel, expected[i].sourceLabel);
        EXPECT_EQ(found[i].targetLabel, expected[i].targetLabel);
        // Skipping is the default, so confirming without a choice overwrites nothing.
        EXPECT_EQ(found[i].action, Action::skip);
        // The row shows the kind and the source's label, for example "Constatering: Hal"; the
        // target's label is not part of it.
        EXPECT_EQ(dialog->duplicateLabel(int(i))->text(), expected[i].kind + ": " + expected[i].sourceLabel);
    }
    EXPECT_EQ(
        dialog->stepTwoIntro()->text(),
        "5 record(en) komen mogelijk al voor in de doelinspectie. Kies een actie voor alle duplicaten, of "
        "stel per record hieronder iets anders in:");
    const QStringList all = {"Niet overnemen", "Overnemen en bestaand vervangen", "Overnemen en markeren",
                             "Overnemen zonder markeren"};
    EXPECT_EQ(comboTexts(dialog->bulkCombo()), all);
    EXPECT_EQ(comboTexts(dialog->duplicateCombo(0)), all);
    // Index 4 is the emergency lighting unit. Its list lacks the marking choice, so it has three
    // entries and the positions after the second differ from the other lists.
    EXPECT_EQ(
        comboTexts(dialog->duplicateCombo(4)),
        QStringList({"Niet overnemen", "Overnemen en bestaand vervangen", "Overnemen zonder markeren"}));
    EXPECT_EQ(dialog->duplicateCombo(0)->currentText(), "Niet overnemen");
}

// A unit without a name is called "Armatuur" and one without a location gets no brackets, so
// number 7 gives "#7 Armatuur" and number 8 gives "#8 Exit (Hal)". The number leads the label when
// there is one.
TEST_F(CopySectionsDialogTest, NoodverlichtingLabels)
{
    const qint64 target = addInspection();
    const qint64 source = addInspection();
    addUnit(target, 7, "", "");
    addUnit(source, 7, "", "");
    addUnit(target, 8, "Exit", "Hal");
    addUnit(source, 8, "Exit", "Hal");
    CopySectionsDialog *dialog = open(target, {source});
    pressCopy(dialog);
    settle(dialog);
    ASSERT_EQ(dialog->duplicates().size(), 2u);
    EXPECT_EQ(dialog->duplicates()[0].sourceLabel, "#7 Armatuur");
    EXPECT_EQ(dialog->duplicates()[1].targetLabel, "#8 Exit (Hal)");
}

// Emergency lighting offers no marking, so the bulk choice has to be translated for it instead of
// being set as it is. Entry 0 is the switchboard and entry 1 the lighting unit.
TEST_F(CopySectionsDialogTest, BulkMarkingBecomesUnmarkedForEmergencyLighting)
{
    const qint64 target = addInspection();
    const qint64 source = addInspection();
    addSwitchboard(target, "V1", "Kelder");
    const qint64 sBoard = addSwitchboard(source, "V1", "Kelder");
    addUnit(target, 1, "A", "Gang");
    addUnit(source, 1, "A", "Gang");

    CopySectionsDialog *dialog = open(target, {source});
    pressCopy(dialog);
    settle(dialog);
    ASSERT_EQ(dialog->duplicates().size(), 2u);

    choose(dialog->bulkCombo(), "Overnemen en markeren");
    // Choosing only sets the bulk choice.
    EXPECT_EQ(dialog->bulkAction(), Action::copyMarked);
    EXPECT_EQ(dialog->duplicates()[0].action, Action::skip);
    // Only this button passes the bulk choice on to the entries and their combo boxes.
    QTest::mouseClick(dialog->applyAllButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->duplicates()[0].action, Action::copyMarked);
    EXPECT_EQ(dialog->duplicates()[1].action, Action::copyUnmarked);
    EXPECT_EQ(dialog->duplicateCombo(0)->currentText(), "Overnemen en markeren");
    EXPECT_EQ(dialog->duplicateCombo(1)->currentText(), "Overnemen zonder markeren");

    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    settle(dialog);
    // Two records were copied but one is counted as marked, since the lighting unit went over
    // unmarked.
    EXPECT_EQ(dialog->summary(), std::optional<QString>("Onderdelen overgenomen (1 gemarkeerd)"));
    const auto boards = db.stores().switchboards().getSwitchboards(target);
    ASSERT_EQ(boards.size(), 2u);
    // The target's own switchboard comes first and stays as it was; the mark goes on the copy.
    EXPECT_FALSE(boards[0].isGemarkeerd());
    EXPECT_TRUE(boards[1].isGemarkeerd());
    // The copy is a new row with its own id, not the source's row moved to the target.
    EXPECT_NE(boards[1].id(), sBoard);
    EXPECT_EQ(db.stores().noodverlichting().getNoodverlichtingInstallations(target).size(), 2u);
}

// Runs skip, copy marked, copy unmarked and replace side by side in one copy, then checks what
// each did to rows, numbers, photos, annotations and measurement groups. The descriptions of the
// defects name the decision they will get.
TEST_F(CopySectionsDialogTest, CarriesOutTheFourDecisions)
{
    const qint64 target = addInspection();
    const qint64 source = addInspection();
    // Ends in a slash because the inspection id is appended directly.
    const QString photos = m_env.filePath(QStringLiteral("documents/photos/"));

    // Defects: one per decision, and one that duplicates nothing (marked in its own inspection).
    const qint64 tSkip = addDefect(target, "A", "Hal", "skip", 1);
    addDefect(target, "A", "Hal", "marked", 2);
    addDefect(target, "A", "Hal", "unmarked", 3);
    const qint64 tReplaced = addDefect(target, "A", "Hal", "replaced", 4);
    addDefect(source, "A", "Hal", "skip", 1);
    addDefect(source, "A", "Hal", "marked", 2);
    addDefect(source, "A", "Hal", "unmarked", 3);
    addDefect(source, "A", "Hal", "replaced", 4);
    // Its code and description match nothing in the target, so it is copied without a question.
    // Its mark belongs to the source and must not come along.
    const qint64 sAnnotated = addDefect(source, "B", "Hal", "nieuw", 3, true);
    // A photo of the replaced defect that another defect also shows stays.
    const QString shared = writeFile(photos + QString::number(target) + "/gedeeld.jpg");
    // Set directly because addDefect takes no photo. The defect to be skipped and the one to be
    // replaced now point at the same file.
    db.execute(QStringLiteral("UPDATE defects SET photo1_path = ? WHERE id IN (?, ?)"),
               {shared, tSkip, tReplaced});
    // Two annotations with different order numbers, so that both the copying and the order can be
    // checked.
    db.stores().defects().insertAnnotation(DefectAnnotation(
        sAnnotated, 1, 0.1, 0.2, 0.3, 0.4, {.label = QStringLiteral("1"), .orderNumber = 1}));
    db.stores().defects().insertAnnotation(DefectAnnotation(
        sAnnotated, 1, 0.5, 0.5, 0.1, 0.1, {.label = QStringLiteral("2"), .orderNumber = 2}));

    // A switchboard replaced: its unused photo goes, its measurement groups go; the source's
    // measurement groups are not copied.
    const QString oldPhoto = writeFile(photos + QString::number(target) + "/oud.jpg");
    // No other record uses this photo, in contrast to the shared one above.
    const qint64 tBoard = addSwitchboard(target, "V1", "Kelder", QString(), oldPhoto);
    db.stores().switchboards().insertMeasurementGroup(MeasurementGroup(target, {.switchboardId = tBoard}));
    const qint64 sBoard = addSwitchboard(source, "V1", "Kelder");
    db.stores().switchboards().insertMeasurementGroup(MeasurementGroup(source, {.switchboardId = sBoard}));

    CopySectionsDialog *dialog = open(target, {source});
    pressCopy(dialog);
    settle(dialog);
    ASSERT_EQ(dialog->step(), 1);
    // One switchboard and four defects; "nieuw" is not among them. The positions below rely on
    // this order.
    ASSERT_EQ(dialog->duplicates().size(), 5u);
    choose(dialog->duplicateCombo(0), "Overnemen en bestaand vervangen"); // the switchboard
    choose(dialog->duplicateCombo(1), "Niet overnemen");
    choose(dialog->duplicateCombo(2), "Overnemen en markeren");
    choose(dialog->duplicateCombo(3), "Overnemen zonder markeren");
    choose(dialog->duplicateCombo(4), "Overnemen en bestaand vervangen");
    EXPECT_EQ(dialog->duplicates()[4].action, Action::replace);

    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    settle(dialog);
    EXPECT_FALSE(dialog->isVisible());
    // Marked is the defect at index 2, replaced are the switchboard and the defect at index 4,
    // skipped is the defect at index 1. The unmarked copy and the new defect are not mentioned.
    EXPECT_EQ(dialog->summary(),
              std::optional<QString>("Onderdelen overgenomen (1 gemarkeerd, 2 vervangen, 1 overgeslagen)"));

    // Defects: (description, marked, number) of the target, in list order. Copies continue after
    // the target's highest number, so no number stands twice, and stand after the target's own
    // defects in the source's order.
    std::vector<std::tuple<QString, bool, std::optional<qint64>>> got;
    for (const Defect &d : defects(target))
        got.emplace_back(d.description(), d.isGemarkeerd(), d.defectNumber());
    // The target's highest number is 4, so copies get 5 to 8, and the 4 of the replaced defect is
    // not used again. In the source "nieuw" sorts at 3 and "replaced" at 4, so they become 7 and
    // 8. The last entry is the source's copy, as the target's own was removed.
    const std::vector<std::tuple<QString, bool, std::optional<qint64>>> want = {
        {"skip", false, 1},     {"marked", false, 2}, {"unmarked", false, 3}, {"marked", true, 5},
        {"unmarked", false, 6}, {"nieuw", false, 7},  {"replaced", false, 8},
    };
    EXPECT_EQ(got, want);
    EXPECT_FALSE(db.stores().defects().getDefect(tReplaced).has_value());
    // The skipped defect still shows this photo, so removing the replaced one must not delete the
    // file.
    EXPECT_TRUE(QFile::exists(shared));
    for (const Defect &d : defects(target)) {
        if (d.description() != "nieuw")
            continue;
        EXPECT_TRUE(d.hasAnnotations());
        // Annotations hang on a defect's id, so they have to be copied to the new row; they are
        // looked up here under the copy's id.
        const auto annotations = db.stores().defects().getAllAnnotationsForDefect(*d.id());
        ASSERT_EQ(annotations.size(), 2u);
        EXPECT_EQ(annotations[0].label(), "1");
        EXPECT_EQ(annotations[1].label(), "2");
        EXPECT_EQ(annotations[1].orderNumber(), 2);
    }

    const auto boards = db.stores().switchboards().getSwitchboards(target);
    ASSERT_EQ(boards.size(), 1u);
    // Replacing deletes the old row and inserts a new one, so ids held from before no longer lead
    // anywhere.
    EXPECT_NE(boards[0].id(), tBoard);
    EXPECT_FALSE(QFile::exists(oldPhoto));
    EXPECT_TRUE(db.stores().switchboards().getMeasurementGroupsForSwitchboard(tBoard).empty());
    EXPECT_TRUE(db.stores().switchboards().getMeasurementGroupsForSwitchboard(*boards[0].id()).empty());
    // Checked for the whole inspection too, which would also reveal a group left without its
    // switchboard.
    EXPECT_EQ(db.stores().switchboards().getMeasurementGroups(target).size(), 0u);
}

// The switchboard is the only duplicate; the defect has no counterpart. Going back and unticking
// switchboards therefore leaves nothing to ask about.
TEST_F(CopySectionsDialogTest, BackAndUntickingTheOnlyDuplicatedSectionCopiesAtOnce)
{
    const qint64 target = addInspection();
    const qint64 source = addInspection();
    addSwitchboard(target, "V1", "Kelder");
    addSwitchboard(source, "V1", "Kelder");
    addDefect(source, "A", "Hal", "Los");

    CopySectionsDialog *dialog = open(target, {source});
    pressCopy(dialog);
    settle(dialog);
    ASSERT_EQ(dialog->step(), 1);
    choose(dialog->bulkCombo(), "Overnemen en markeren");
    QTest::mouseClick(dialog->backButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->step(), 0);
    EXPECT_EQ(dialog->titleLabel()->text(), "Onderdelen overnemen");
    // Going back keeps the bulk choice.
    EXPECT_EQ(dialog->bulkAction(), Action::copyMarked);

    // The duplicates are sought again for the sections now ticked, so the entry found earlier
    // plays no part in this copy.
    dialog->sectionBox(Section::Switchboards)->setChecked(false);
    pressCopy(dialog);
    settle(dialog);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->summary(), std::optional<QString>("Onderdelen overgenomen"));
    // This is the target's own switchboard; the unticked section added none.
    EXPECT_EQ(db.stores().switchboards().getSwitchboards(target).size(), 1u);
    EXPECT_EQ(defects(target).size(), 1u);
}

// Makes the copy break halfway: switchboards go in, then the first defect is refused by the
// database.
TEST_F(CopySectionsDialogTest, ReportsFailuresAndStaysOpen)
{
    const qint64 target = addInspection();
    const qint64 source = addInspection();
    addSwitchboard(source, "V1", "Kelder");
    addDefect(source, "A", "Hal", "Los");
    // Created after the source's defect was added, because from here on every insert into the
    // table fails. The text in the trigger comes back in the database error and is looked for in
    // the message below.
    db.execute(QStringLiteral(
        "CREATE TRIGGER geen_gebreken BEFORE INSERT ON defects BEGIN SELECT RAISE(ABORT, 'kapot'); END"));

    CopySectionsDialog *dialog = open(target, {source});
    pressCopy(dialog);
    settle(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isBusy());
    // The user can try again from the same dialog.
    EXPECT_TRUE(dialog->copyButton()->isEnabled());
    // Asserted because the next lines dereference it.
    ASSERT_NE(SnackBar::current(dialog), nullptr);
    EXPECT_TRUE(SnackBar::current(dialog)->text().startsWith("Overnemen mislukt: "));
    EXPECT_TRUE(SnackBar::current(dialog)->text().contains("kapot"));
    // The switchboards copied before the failure stay.
    EXPECT_EQ(db.stores().switchboards().getSwitchboards(target).size(), 1u);
    EXPECT_TRUE(defects(target).empty());
}

// The same unreadable row breaks two steps in turn, the counting when the dialog opens and the
// search for duplicates after the button is pressed. Only the second is checked for a message.
TEST_F(CopySectionsDialogTest, AFailingDuplicateCheckIsReported)
{
    const qint64 target = addInspection();
    const qint64 source = addInspection();
    const qint64 board = addSwitchboard(source, "V1", "Kelder");
    // A row that cannot be read makes every read of the source's switchboards fail.
    db.execute(QStringLiteral("UPDATE switchboards SET hoofdschakelaars_json = '{}' WHERE id = ?"), {board});

    // Waits for loading only, since the counts do not finish here.
    CopySectionsDialog *dialog = open(target, {source}, false);
    // Counting failed: the counts stay open and the boxes disabled, "Overnemen" stays usable.
    EXPECT_TRUE(
        waitFor([&] { return dialog->sectionBox(Section::Switchboards)->text() == "Verdelers (...)"; }));
    EXPECT_FALSE(dialog->sectionBox(Section::Switchboards)->isEnabled());
    pressCopy(dialog);
    EXPECT_TRUE(waitFor([&] { return !dialog->isBusy(); }));
    EXPECT_TRUE(dialog->isVisible());
    // The failed check does not lead on to the list of duplicates.
    EXPECT_EQ(dialog->step(), 0);
    ASSERT_NE(SnackBar::current(dialog), nullptr);
    EXPECT_TRUE(SnackBar::current(dialog)->text().startsWith("Controle op duplicaten mislukt: "));
}

// The lighting duplicate is there to bring up step 1, and the twenty defects give the copy enough
// work to be dismissed in the middle.
TEST_F(CopySectionsDialogTest, DismissingDuringTheCopyLetsItFinish)
{
    const qint64 target = addInspection();
    const qint64 source = addInspection();
    addUnit(target, 1, "A", "Gang");
    for (int i = 0; i < 20; ++i)
        addDefect(source, "A", QStringLiteral("Ruimte %1").arg(i), "Los", i + 1);
    addUnit(source, 1, "A", "Gang");
    CopySectionsDialog *dialog = open(target, {source});
    pressCopy(dialog);
    settle(dialog);
    ASSERT_EQ(dialog->step(), 1);
    choose(dialog->duplicateCombo(0), "Overnemen zonder markeren");
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    // Checked straight after the click, before any event is processed, so the end of the copy
    // cannot have been reported yet.
    EXPECT_TRUE(dialog->isBusy());
    EXPECT_FALSE(dialog->confirmButton()->isEnabled());
    EXPECT_FALSE(dialog->backButton()->isEnabled());
    // Escape works while the buttons are disabled: it hides the dialog but does not stop the copy.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    // First the workers finish, then the event loop delivers what they posted to this thread. Both
    // must happen before the results are read.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(defects(target).size(), 20u);
    // The target's own unit and the copy.
    EXPECT_EQ(db.stores().noodverlichting().getNoodverlichtingInstallations(target).size(), 2u);
    // The dialog was dismissed before the copy ended, so it reports no summary although everything
    // was copied. The pointer is still valid because the fixture owns the dialog.
    EXPECT_EQ(dialog->summary(), std::nullopt);
}

// Needs no database or window, as the message is built from the list of entries alone.
TEST(CopySectionsSummaryTest, CountsMarkedReplacedAndSkipped)
{
    // Builds entries that differ only in their action; kind, ids and labels are fillers that do
    // not influence the text.
    auto entries = [](std::vector<Action> actions) {
        std::vector<CopySectionsDialog::DuplicateEntry> list;
        for (Action a : actions)
            list.push_back({QStringLiteral("Verdeler"), 1, 2, QString(), QString(), a});
        return list;
    };
    using A = Action;
    // Counts of zero are left out, and without any count the brackets go too. Unmarked copies are
    // not counted: the third case has six actions, of which two are marked, one is skipped and
    // three are unmarked. The order is marked, replaced, skipped, whatever the order of the
    // entries.
    const std::vector<std::pair<std::vector<Action>, QString>> cases = {
        {{}, "Onderdelen overgenomen"},
        {{A::copyUnmarked, A::copyUnmarked}, "Onderdelen overgenomen"},
        {{A::copyMarked, A::skip, A::copyUnmarked, A::copyMarked, A::copyUnmarked, A::copyUnmarked},
         "Onderdelen overgenomen (2 gemarkeerd, 1 overgeslagen)"},
        {{A::replace, A::skip, A::copyMarked},
         "Onderdelen overgenomen (1 gemarkeerd, 1 vervangen, 1 overgeslagen)"},
    };
    for (const auto &[actions, summary] : cases)
        EXPECT_EQ(CopySectionsDialog::_summaryMessage(entries(actions)), summary);
}

// Covers the static entry point, which opens the dialog itself and returns only once it has
// closed. Both inspections have an empty project number, so no question gets in between.
TEST_F(CopySectionsDialogTest, RunReturnsTheSummaryForTheHomeScreen)
{
    const qint64 target = addInspection();
    const qint64 source = addInspection();
    addSwitchboard(source, "V1", "Kelder");
    // Queued beforehand because run blocks; the timer fires in the dialog's own event loop and
    // plays the user there.
    QTimer::singleShot(0, [this] {
        auto *dialog = qobject_cast<CopySectionsDialog *>(QApplication::activeModalWidget());
        // An assertion in here leaves only the lambda, not the test.
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(waitFor([&] { return !dialog->isLoading() && !dialog->countsLoading(); }));
        // The source's switchboard has no duplicate, so this one click is enough to copy, close
        // the dialog and let run return.
        QTest::mouseClick(dialog->copyButton(), Qt::LeftButton);
    });
    const std::optional<QString> summary =
        CopySectionsDialog::run(&m_window, inspection(target), {inspection(source)}, db);
    EXPECT_EQ(summary, std::optional<QString>("Onderdelen overgenomen"));
    EXPECT_EQ(db.stores().switchboards().getSwitchboards(target).size(), 1u);
}
