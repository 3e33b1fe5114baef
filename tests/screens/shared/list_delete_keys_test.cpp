// Every list of records driven by keyboard and mouse on a real database file: the card the keys
// stand on is the record shown beside the list, and the Delete key asks about that record by name
// and deletes it alone.
#include "models/checklist.h"
#include "models/defect.h"
#include "models/noodverlichting_installation.h"
#include "models/rapport_constatering.h"
#include "models/report_template.h"
#include "models/solar_installation.h"
#include "models/switchboard.h"
#include "models/tekening.h"
#include "models/thermogram.h"
#include "screens/checklists/standard_checklists_page.h"
#include "screens/library/rapport_constateringen_page.h"
#include "screens/library/report_templates_page.h"
#include "screens/module_pages.h"
#include "screens/shared/record_list_page.h"
#include "services/database/defects_store.h"
#include "services/database/drawings_store.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/inspections_store.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/solar_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/photos/photo_service.h"
#include "support/card_list_ui.h"
#include "support/platform_fakes.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "support/ui_wait.h"
#include "widgets/app_theme.h"
#include "widgets/card_list_view.h"
#include "widgets/confirm_dialog.h"
#include "widgets/navigator.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// The constructor body runs after all members exist, so the inspection can be stored there. Each
// case in the tests makes a Fixture of its own, so records of one list never count in another.
struct Fixture
{
    Fixture()
    {
        AppTheme::apply(*qApp);
        inspectionId = db.stores().inspections().createInspection();
        // Wide enough for a list to split if it can; the first test handles both layouts, and the
        // second narrows the window to 700.
        navigator.resize(1000, 760);
        navigator.push(new QWidget); // the page below, as the inspection menu is
        navigator.show();
    }

    // The order of the members matters: env comes first because platform and db take their paths
    // from it, and navigator comes last so that it is destroyed first, while the database behind
    // its pages still exists.
    TestEnv env;
    ScopedFakePlatform platform{env.filePath("documents")};
    TestDatabase db{env.databasePath()};
    qint64 inspectionId = 0;
    Navigator navigator;
};

// One list page: how to store three records named by `names`, how to open the page, and the ids
// that are stored.
struct ListCase
{
    // Shown in failure traces, and also compared by the second test to pick its cases, so changing
    // this text there drops the case without an error.
    const char *name;
    std::function<void(Fixture &, const QStringList &names)> seed;
    // Makes the page without showing it; the test pushes it on the navigator after the records are
    // seeded, so the first load already finds them.
    std::function<RecordListPage *(Fixture &)> make;
    // Reads the database, not the page, which lets the tests tell a card that vanished from a
    // record that was deleted.
    std::function<std::vector<qint64>(Fixture &)> stored;
};

// Keeps the order in which the store returned the records, so two results can be compared
// directly. A record without an id becomes 0, which the tests treat as no record.
template <typename Records> std::vector<qint64> idsOf(const Records &records)
{
    std::vector<qint64> ids;
    for (const auto &record : records)
        ids.push_back(record.id().value_or(0));
    return ids;
}

// Gives null when the page made for this kind is not a RecordListPage; the first test asserts on
// that before it uses the page.
RecordListPage *modulePage(Fixture &f, ModulePage kind)
{
    return qobject_cast<RecordListPage *>(
        createModulePage(kind, f.inspectionId, ScreenServices{f.db, PhotoService::instance()}));
}

// The name goes into whichever field the list shows in its card title: a location, a name, a
// description or a report title. A new case must do the same, because the tests recognise cards by
// that text.
std::vector<ListCase> listCases()
{
    return {
        {"thermography",
         [](Fixture &f, const QStringList &names) {
             for (int i = 0; i < names.size(); ++i) {
                 ThermogramFields fields;
                 fields.location = names[i];
                 // The loop index becomes the sort order, so the three records have distinct
                 // places instead of sharing one.
                 fields.sortOrder = i;
                 f.db.stores().drawings().insertThermogram(Thermogram(f.inspectionId, fields));
             }
         },
         [](Fixture &f) { return modulePage(f, ModulePage::thermografieList); },
         [](Fixture &f) { return idsOf(f.db.stores().drawings().getThermogrammen(f.inspectionId)); }},
        {"defects",
         [](Fixture &f, const QStringList &names) {
             for (int i = 0; i < names.size(); ++i) {
                 DefectFields fields;
                 fields.location = names[i];
                 fields.sortOrder = i;
                 f.db.stores().defects().insertDefect(Defect(f.inspectionId, fields));
             }
         },
         [](Fixture &f) { return modulePage(f, ModulePage::defectsList); },
         [](Fixture &f) { return idsOf(f.db.stores().defects().getDefects(f.inspectionId)); }},
        {"switchboards",
         [](Fixture &f, const QStringList &names) {
             for (int i = 0; i < names.size(); ++i) {
                 SwitchboardFields fields;
                 fields.name = names[i];
                 fields.sortOrder = i;
                 f.db.stores().switchboards().insertSwitchboard(Switchboard(f.inspectionId, fields));
             }
         },
         [](Fixture &f) { return modulePage(f, ModulePage::switchboardsList); },
         [](Fixture &f) { return idsOf(f.db.stores().switchboards().getSwitchboards(f.inspectionId)); }},
        {"emergency lighting",
         [](Fixture &f, const QStringList &names) {
             // The constructor takes the inspection and the order but no name here, so copyWith
             // adds it before the record is stored.
             for (int i = 0; i < names.size(); ++i)
                 f.db.stores().noodverlichting().insertNoodverlichtingInstallation(
                     NoodverlichtingInstallation(f.inspectionId, std::nullopt, i)
                         .copyWith({.name = names[i]}));
         },
         [](Fixture &f) { return modulePage(f, ModulePage::noodverlichtingList); },
         [](Fixture &f) {
             return idsOf(f.db.stores().noodverlichting().getNoodverlichtingInstallations(f.inspectionId));
         }},
        {"solar installations",
         [](Fixture &f, const QStringList &names) {
             for (const QString &name : names)
                 f.db.stores().solar().insertSolarInstallation(
                     SolarInstallation(f.inspectionId).copyWith({.location = name}));
         },
         [](Fixture &f) { return modulePage(f, ModulePage::solarInstallationsList); },
         [](Fixture &f) { return idsOf(f.db.stores().solar().getSolarInstallations(f.inspectionId)); }},
        {"checklists",
         [](Fixture &f, const QStringList &names) {
             for (int i = 0; i < names.size(); ++i)
                 f.db.stores().findingsChecklists().insertChecklist(Checklist(f.inspectionId, names[i], i));
         },
         [](Fixture &f) { return modulePage(f, ModulePage::checklistsList); },
         [](Fixture &f) { return idsOf(f.db.stores().findingsChecklists().getChecklists(f.inspectionId)); }},
        {"drawings",
         [](Fixture &f, const QStringList &names) {
             // No image is written for these records: they only need a name and a path, as the
             // tests never open a drawing.
             for (const QString &name : names)
                 f.db.stores().drawings().insertTekening(
                     Tekening(f.inspectionId, name, f.env.filePath("elders/" + name + ".png"), "jpeg"));
         },
         [](Fixture &f) { return modulePage(f, ModulePage::tekeningenList); },
         [](Fixture &f) { return idsOf(f.db.stores().drawings().getTekeningen(f.inspectionId)); }},
        {"attachments",
         [](Fixture &f, const QStringList &names) {
             for (const QString &name : names)
                 f.db.stores().drawings().insertBijlage(
                     Bijlage(f.inspectionId, name, f.env.filePath("elders/" + name + ".pdf")));
         },
         [](Fixture &f) { return modulePage(f, ModulePage::bijlagenList); },
         [](Fixture &f) { return idsOf(f.db.stores().drawings().getBijlagen(f.inspectionId)); }},
        {"standard checklists",
         [](Fixture &f, const QStringList &names) {
             // Templates belong to no inspection, so neither this seed nor the read below uses the
             // inspection id; the fresh database of each case keeps the count at three.
             for (int i = 0; i < names.size(); ++i)
                 f.db.stores().findingsChecklists().insertChecklistTemplate(
                     ChecklistTemplate(names[i], i, std::nullopt, {"A"}));
         },
         [](Fixture &f) { return new StandardChecklistsPage(f.db); },
         [](Fixture &f) { return idsOf(f.db.stores().findingsChecklists().getChecklistTemplates()); }},
        {"report texts",
         [](Fixture &f, const QStringList &names) {
             // Left in place, they would make the stored count larger than the three the first
             // test insists on.
             f.db.stores().reportSettings().deleteAllReportTemplates(); // the texts a new database comes with
             for (const QString &name : names)
                 f.db.stores().reportSettings().insertReportTemplate(
                     ReportTemplate({.typeRapport = "T " + name, .rapporttitel = name}));
         },
         [](Fixture &f) { return new ReportTemplatesPage(f.db, PhotoService::instance()); },
         [](Fixture &f) { return idsOf(f.db.stores().reportSettings().getReportTemplates()); }},
        {"findings library",
         [](Fixture &f, const QStringList &names) {
             // The group and the qualification are the same for all three, so only the description
             // can tell the cards apart.
             for (const QString &name : names)
                 f.db.stores().findingsChecklists().insertRapportConstatering(
                     RapportConstatering({.groep = "Groep", .beschrijving = name, .kwalificatie = "Ge"}));
         },
         [](Fixture &f) { return new RapportConstateringenPage(f.db, PhotoService::instance()); },
         [](Fixture &f) { return idsOf(f.db.stores().findingsChecklists().getRapportConstateringen()); }},
    };
}

// Everything the question says: its title, the record it names and its text.
struct Asked
{
    // Turns true inside the dialog's callback; the tests wait on it to know that the question
    // really came.
    bool shown = false;
    QString text;
    // Starts as true, the value the test rejects, so the check can only pass after a dialog has
    // been read.
    bool confirmIsDefault = true;
};

// Answers the next delete question with the given button, recording what it said.
void answerNext(Asked &asked, bool confirm)
{
    // Must be called before the key or click that raises the question. The callback writes to
    // asked by reference, so that object has to live until the question is answered or the pending
    // answer is dropped.
    uitest::whenShown<ConfirmDialog>([&asked, confirm](ConfirmDialog *d) {
        asked.shown = true;
        // Joined into one text, so a search for a record's name finds it whether it stands in the
        // title, the subject or the message.
        asked.text = d->windowTitle() + "\n" + d->subject() + "\n" + d->message();
        // Read before the click below, which answers the dialog and so ends it.
        asked.confirmIsDefault = d->confirmButton()->isDefault();
        QTest::mouseClick(confirm ? d->confirmButton() : d->cancelButton(), Qt::LeftButton);
    });
}

// Matches on a part of the title, since a card may show more than the name. It returns 0 when no
// card matches, so the waits can use the result as a yes or no.
qint64 idOfName(RecordListPage *page, const QString &name)
{
    for (const qint64 id : page->cards()->shownIds())
        if (page->cards()->recordTitle(id).contains(name))
            return id;
    return 0;
}

} // namespace

TEST(ListDeleteKeysTest, EveryListDeletesTheRecordTheUserSeesAndNamesIt)
{
    // No name is contained in another, which the matching by part of a text relies on.
    const QStringList names = {"Eerste", "Tweede", "Derde"};
    for (const ListCase &c : listCases()) {
        SCOPED_TRACE(c.name);
        Fixture f;
        c.seed(f, names);
        // The ids in store order, kept to compare with after the cancelled question and after the
        // real delete.
        const std::vector<qint64> before = c.stored(f);
        ASSERT_EQ(before.size(), 3u);
        RecordListPage *page = c.make(f);
        ASSERT_NE(page, nullptr);
        f.navigator.push(page);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.navigator));
        // An idle list may still be empty, so the wait also asks for a card: "Derde" is the record
        // that was stored last.
        ASSERT_TRUE(
            uitest::waitUntil([&] { return !page->cards()->isLoading() && idOfName(page, "Derde"); }));
        CardListView *list = page->cards()->listView();
        // The records in the list's own order (some lists sort by name).
        std::vector<qint64> order = page->cards()->shownIds();
        // Lines that are no record report id 0; without them exactly the three seeded records must
        // be left.
        std::erase(order, 0);
        ASSERT_EQ(order.size(), 3u);
        // Places on the screen, not the order of seeding. A list sorted by name shows Derde,
        // Eerste, Tweede, so there last is the record "Tweede".
        const qint64 first = order[0], second = order[1], last = order[2];
        const auto nameOf = [&](qint64 id) {
            for (const QString &name : names)
                if (page->cards()->recordTitle(id).contains(name))
                    return name;
            return QString();
        };
        const QString firstName = nameOf(first), secondName = nameOf(second), lastName = nameOf(last);
        // Later checks look for these names in the question. An empty one would be found in any
        // text, so it has to be ruled out here.
        ASSERT_FALSE(firstName.isEmpty() || secondName.isEmpty() || lastName.isEmpty());

        // Stays empty for a list without a split view, which skips the last check of the test.
        std::optional<qint64> shown;
        if (page->isSplit()) {
            // A click opens the first beside the list; End moves the keys, and the record shown,
            // to the last.
            cardlist::clickCard(list, first);
            ASSERT_EQ(page->shownId(), first);
            list->setFocus();
            QTest::keyClick(list, Qt::Key_End);
            // Rows that are no record (a "Geen omvormers" line) open nothing; the keys go on.
            const auto currentId = [&] { return list->currentIndex().data(CardRole::RecordId).toLongLong(); };
            // End may land on a line below the last record, where the id reads as 0. Up is pressed
            // until a record is current, three times at most, so a list without one fails the next
            // check instead of looping on.
            for (int up = 0; up < 3 && !currentId(); ++up)
                QTest::keyClick(list, Qt::Key_Up);
            ASSERT_EQ(currentId(), last);
            ASSERT_EQ(page->shownId(), last);
            // Steps over lines between the records in the same way. The limit of four ends the
            // loop if second is never reached, and the assertion after it then reports that.
            for (int up = 0; up < 4 && currentId() != second; ++up)
                QTest::keyClick(list, Qt::Key_Up);
            ASSERT_EQ(currentId(), second);
            EXPECT_EQ(page->shownId(), second);
            for (int down = 0; down < 4 && currentId() != last; ++down)
                QTest::keyClick(list, Qt::Key_Down);
            // Back on the last record, so that the card clicked next is a different one from the
            // record shown beside the list.
            ASSERT_EQ(page->shownId(), last);
            shown = last;
            // The focus goes elsewhere: a press on another card's delete button, answered no,
            // leaves that card current; the record beside the list stays the last one.
            Asked other;
            // The answer is prepared before it is known whether this list has a delete button on
            // its cards.
            answerNext(other, false);
            if (cardlist::clickAction(list, first, "deleteButton")) {
                ASSERT_TRUE(uitest::waitUntil([&] { return other.shown; }));
                EXPECT_TRUE(other.text.contains(firstName)) << other.text.toStdString();
                // The question was about first, yet the record beside the list has not changed;
                // Delete below must therefore name last.
                EXPECT_EQ(page->shownId(), last);
            } else {
                // No button was pressed, so the prepared "no" is still waiting. It would otherwise
                // answer the Delete question further down and the record would stay.
                uitest::dropPendingAnswers();
            }
            EXPECT_EQ(c.stored(f), before);
        } else {
            // Without a split view the keys stand on the card they moved to.
            list->setFocus();
            // Home comes first so that End has to move the current card, wherever the list
            // started.
            QTest::keyClick(list, Qt::Key_Home);
            QTest::keyClick(list, Qt::Key_End);
            ASSERT_EQ(list->currentIndex().data(CardRole::RecordId).toLongLong(), last);
        }

        // The press on the other card's button and its dialog may have taken the focus, and the
        // Delete key has to reach the list.
        list->setFocus();
        Asked asked;
        answerNext(asked, true);
        QTest::keyClick(list, Qt::Key_Delete);
        ASSERT_TRUE(uitest::waitUntil([&] { return asked.shown; }));
        EXPECT_TRUE(asked.text.contains(lastName)) << asked.text.toStdString();
        // Naming the right record is not enough: the text must not mention either of the others,
        // or the user could not tell which one goes.
        EXPECT_FALSE(asked.text.contains(firstName)) << asked.text.toStdString();
        EXPECT_FALSE(asked.text.contains(secondName)) << asked.text.toStdString();
        // With the confirm button as default, a plain Enter in the dialog would delete the record.
        EXPECT_FALSE(asked.confirmIsDefault);
        std::vector<qint64> expected = before;
        // Removes one id and keeps the order of the rest: with 1, 2, 3 stored and 2 shown last, 1
        // and 3 are expected. A wrong record deleted gives the right count but fails this
        // comparison.
        std::erase(expected, last);
        // The question is seen before its answer has been carried out, so the delete itself needs
        // a wait of its own.
        ASSERT_TRUE(uitest::waitUntil([&] { return c.stored(f).size() == 2u; }));
        EXPECT_EQ(c.stored(f), expected);
        // Which record follows, or whether one does, is left open; only the deleted one may no
        // longer be shown.
        if (shown)
            EXPECT_NE(page->shownId(), shown);
    }
}

// Narrow, Enter on a card opens its page; back from it (Escape), the focus is on that card again.
TEST(ListDeleteKeysTest, BackFromAPageTheFocusIsOnTheCardThatOpenedIt)
{
    const QStringList names = {"Eerste", "Tweede", "Derde"};
    for (const ListCase &c : listCases()) {
        // Only these three cases run; the others are skipped by their name.
        if (QString(c.name) != "thermography" && QString(c.name) != "defects" &&
            QString(c.name) != "switchboards")
            continue;
        SCOPED_TRACE(c.name);
        Fixture f;
        // Narrowed before the page is made and pushed, so the list is laid out without a split
        // view from the start.
        f.navigator.resize(700, 760);
        c.seed(f, names);
        RecordListPage *page = c.make(f);
        f.navigator.push(page);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.navigator));
        ASSERT_TRUE(
            uitest::waitUntil([&] { return !page->cards()->isLoading() && idOfName(page, "Derde"); }));
        // The test rests on this: beside a split list the record would not have to open as a page,
        // and there would be nothing to come back from.
        ASSERT_FALSE(page->isSplit());
        CardListView *list = page->cards()->listView();
        // "Tweede" comes first neither in order of seeding nor by name, so a list that fell back
        // to its first card would fail at the end.
        const qint64 second = idOfName(page, "Tweede");
        list->setFocus();
        list->setCurrentIndex(page->cards()->indexOf(second));
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_TRUE(uitest::waitUntil([&] { return f.navigator.topPage() != page; }));
        QWidget *opened = f.navigator.topPage();
        // The key goes to the widget that has the focus, as it would for a user, so an input field
        // on the opened page gets it first. Without a focused widget it goes to the page itself.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : opened, Qt::Key_Escape);
        ASSERT_TRUE(uitest::waitUntil([&] { return f.navigator.topPage() == page; }));
        // Being on top again does not yet mean that the list has the focus, so that is waited for
        // separately.
        ASSERT_TRUE(uitest::waitUntil([&] { return list->hasFocus(); }));
        EXPECT_EQ(list->currentIndex().data(CardRole::RecordId).toLongLong(), second);
        // Opening a record and leaving it unchanged must neither add nor remove one.
        EXPECT_EQ(c.stored(f).size(), 3u);
    }
}
