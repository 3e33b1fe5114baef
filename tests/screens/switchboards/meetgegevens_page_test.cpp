// The measurement data page and the switchboard measurement section, driven like a user.
#include <gtest/gtest.h>

#include "models/switchboard.h"
#include "screens/switchboards/measurement_group_list.h"
#include "screens/switchboards/meetgegevens_page.h"
#include "screens/switchboards/switchboard_measurements_section.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "support/file_list_fixture.h"
#include "support/measurement_list_ui.h"
#include "support/measurement_ui.h"
#include "support/menu_test_support.h"
#include "support/page_test_support.h"
#include "support/test_database.h"
#include "support/ui_wait.h"
#include "widgets/app_bar.h"
#include "widgets/busy_spinner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/group_edit_dialog.h"
#include "widgets/reading_edit_dialog.h"
#include "widgets/snack_bar.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>
#include <vector>

using grouplist::Part;
using measurementui::typeInto;
using menutest::DialogAnswerer;

namespace {

// Ends in a slash, so file names are appended directly. ROVELIN_FIXTURES_DIR has to be defined by
// the build as a string literal, or the two literals would not join.
const QString kFixtures = QStringLiteral(ROVELIN_FIXTURES_DIR "/measurements/");

// Answers the next group dialog with the three texts, or cancels it.
std::unique_ptr<DialogAnswerer> answerGroup(std::optional<std::array<QString, 3>> texts)
{
    // The texts are captured by value because the lambda runs after this function has returned.
    // The caller must keep the returned object alive until the dialog has been answered, which is
    // why the tests hold it in a block around the click.
    return std::make_unique<DialogAnswerer>([texts](QDialog *dialog) {
        auto *d = qobject_cast<GroupEditDialog *>(dialog);
        ASSERT_NE(d, nullptr);
        if (!texts) {
            QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
            return;
        }
        typeInto(d->omschrijvingField(), (*texts)[0]);
        typeInto(d->groepField(), (*texts)[1]);
        typeInto(d->puntField(), (*texts)[2]);
        QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    });
}

// Answers the next reading dialog in free input with one value row, or cancels it.
std::unique_ptr<DialogAnswerer> answerReading(std::optional<std::array<QString, 5>> texts,
                                              QStringList *seen = nullptr)
{
    // Only the pointer to seen is captured, so the list it points to has to outlive the answerer.
    return std::make_unique<DialogAnswerer>([texts, seen](QDialog *dialog) {
        auto *d = qobject_cast<ReadingEditDialog *>(dialog);
        ASSERT_NE(d, nullptr);
        // Records what the dialog holds before anything is typed, and does so for a cancelled
        // dialog too.
        if (seen)
            *seen << d->puntField()->text() << d->freeTypeField()->text();
        if (!texts) {
            QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
            return;
        }
        // A reading of a known type opens on that type's own fields. The free type field and the
        // free rows are used below, so the dialog is switched to free input first.
        if (d->chosenType() != ReadingEditDialog::freeInput) {
            ASSERT_TRUE(measurementui::choose(d->typeChoice(), ReadingEditDialog::freeInput));
        }
        // There may be no row yet after switching, and then one is added. If rows exist, the first
        // is overwritten and the others stay as they are.
        if (d->freeRows().isEmpty())
            QTest::mouseClick(d->addRowButton(), Qt::LeftButton);
        typeInto(d->puntField(), (*texts)[0]);
        typeInto(d->freeTypeField(), (*texts)[1]);
        typeInto(d->freeRows()[0].label, (*texts)[2]);
        typeInto(d->freeRows()[0].value, (*texts)[3]);
        typeInto(d->freeRows()[0].unit, (*texts)[4]);
        QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    });
}

// Without a switchboard id the group belongs to the inspection itself, which is the kind the
// measurement page shows. Label and source file are fixed values, so that a test can prove that
// editing leaves them alone.
qint64 addGroup(TestDatabase &db, qint64 inspectionId, std::optional<qint64> switchboardId,
                const QString &omschrijving, qint64 volgorde = 0)
{
    MeasurementGroup::Fields f;
    f.switchboardId = switchboardId;
    f.omschrijving = omschrijving;
    f.label = "Werkmap";
    f.bronBestand = "metingen.xlsx";
    f.volgorde = volgorde;
    return db.stores().switchboards().insertMeasurementGroup(MeasurementGroup(inspectionId, f));
}

// The second value is a single space. It is stored with the reading but left out of the text
// shown, so the values read "L1-N 250MΩ".
qint64 addReading(TestDatabase &db, qint64 groupId, const QString &punt, qint64 volgorde)
{
    MeasurementReading::Fields f;
    f.puntNummer = punt;
    f.metingType = "Riso 500 V";
    f.waarden = {MeasurementValue("L1-N", "250", "MΩ"), MeasurementValue("L1-PE", " ", "MΩ")};
    f.volgorde = volgorde;
    return db.stores().switchboards().insertMeasurementReading(MeasurementReading(groupId, f));
}

qint64 addSwitchboard(TestDatabase &db, qint64 inspectionId, const QString &name)
{
    SwitchboardFields f;
    f.name = name;
    return db.stores().switchboards().insertSwitchboard(Switchboard(inspectionId, f));
}

// Gives each stored reading as "point|type|values|order", for example "4|Riso 500 V|L1-N 250MΩ|9".
// It reads the database and not the screen, so it shows what an action really wrote, in the order
// the store returns.
QStringList readingsOf(TestDatabase &db, qint64 groupId)
{
    QStringList out;
    for (const MeasurementReading &r : db.stores().switchboards().getMeasurementReadings(groupId))
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(r.puntNummer(), r.metingType(), r.displayText())
                   .arg(r.volgorde());
    return out;
}

// Opens the page and waits until its groups are loaded. Before that neither the list nor the empty
// panel can be judged.
struct PageFixture : filelisttest::Fixture
{
    MeetgegevensPage *openPage()
    {
        auto *page = open<MeetgegevensPage>();
        EXPECT_TRUE(uitest::waitUntil([page] { return !page->isLoading(); }));
        return page;
    }
};

} // namespace

TEST(MeetgegevensPageTest, EmptyPanelWhenNoGroupOfTheInspectionItself)
{
    PageFixture f;
    // The second round adds a group that belongs to a switchboard and expects the same empty
    // panel, since the page looks at the inspection's own groups only.
    for (bool withBoardGroup : {false, true}) {
        if (withBoardGroup)
            addGroup(f.db, f.inspectionId, addSwitchboard(f.db, f.inspectionId, "V1"), "Verdeler");
        auto *page = f.openPage();
        EXPECT_EQ(page->appBar()->title(), "Meetgegevens");
        EXPECT_TRUE(page->emptyView()->isVisible());
        EXPECT_FALSE(page->clearAllAction()->isVisible());
        // Labels without text are skipped, so the comparison covers the words a user can read.
        QStringList texts;
        for (QLabel *l : page->emptyView()->findChildren<QLabel *>())
            if (!l->text().isEmpty())
                texts << l->text();
        EXPECT_EQ(texts, QStringList(
                             {"Nog geen meetgegevens.",
                              "Importeer een Excel-export (.xlsx of .xls) van uw meetinstrument, of voer een "
                              "groep handmatig in."}));
        for (QPushButton *b :
             {page->emptyImportButton(), page->emptyMetrelButton(), page->emptyAddGroupButton()})
            EXPECT_TRUE(b->isEnabled());
        EXPECT_EQ(page->emptyMetrelButton()->text(), "Meting ophalen van Metrel");
        EXPECT_EQ(page->importAction()->toolTip(), "Excel-bestand importeren");
        EXPECT_EQ(page->metrelAction()->toolTip(), "Meting ophalen van Metrel (Bluetooth)");
        pagetest::screenshot(page->window(), "meetgegevens_empty");
        // Takes the page away, so the next round opens a new one that loads the group added in
        // between.
        f.navigator.pop();
    }
}

// Follows two groups made by hand from the empty panel through adding readings to deletion. The
// first has everything filled in and the second nothing, which shows how a nameless group is
// titled and what the question before deleting says about it.
TEST(MeetgegevensPageTest, HandMadeGroupWithReadingsAndDeletingIt)
{
    PageFixture f;
    auto *page = f.openPage();
    {
        // Typed with a small letter and with spaces around the number; stored as "Keuken" and "2".
        auto answer = answerGroup(std::array<QString, 3>{"keuken", " 2 ", "7"});
        QTest::mouseClick(page->emptyAddGroupButton(), Qt::LeftButton);
    }
    {
        // Three empty texts are accepted and still make a group. It is added from the app bar,
        // because the empty panel has made way for the list.
        auto answer = answerGroup(std::array<QString, 3>{"", "", ""});
        QTest::mouseClick(page->addGroupAction(), Qt::LeftButton);
    }
    const auto groups = f.db.stores().switchboards().getMeasurementGroups(f.inspectionId);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].bronBestand(), "Handmatig");
    EXPECT_EQ(groups[0].label(), "Handmatig ingevoerd");
    EXPECT_EQ(groups[0].omschrijving(), "Keuken");
    EXPECT_EQ(groups[0].groepNummer(), "2");
    EXPECT_EQ(groups[0].puntNummer(), "7");
    // The order counts up from 0 in the order in which the groups were made.
    EXPECT_EQ(groups[0].volgorde(), 0);
    EXPECT_EQ(groups[1].volgorde(), 1);
    EXPECT_FALSE(groups[0].switchboardId().has_value());
    EXPECT_TRUE(page->clearAllAction()->isVisible());

    MeasurementGroupView *view = grouplist::viewIn(page);
    ASSERT_NE(view, nullptr);
    const qint64 keuken = *groups[0].id();
    ASSERT_TRUE(grouplist::groupRow(view, keuken).isValid());
    EXPECT_EQ(grouplist::groupRow(view, keuken).data(CardRole::Key),
              "measurement_group_" + QString::number(keuken));
    EXPECT_FALSE(grouplist::isOpen(view, keuken)); // a new group starts closed
    EXPECT_EQ(grouplist::shown(view, grouplist::groupRow(view, keuken), Part::Arrow), "▾");
    ASSERT_TRUE(grouplist::clickHeader(view, keuken));
    EXPECT_EQ(grouplist::shown(view, grouplist::groupRow(view, keuken), Part::Arrow), "▴");
    for (int i = 1; i <= 3; ++i) {
        // Only the first letter is raised and the rest is kept as typed: "riso" becomes "Riso" and
        // "l1-n" becomes "L1-n". For i = 1 the row then shows "L1-n 251kOhm".
        auto answer = answerReading(
            std::array<QString, 5>{QString::number(i), "riso", "l1-n", "25" + QString::number(i), "kOhm"});
        // The add row is looked up again in each turn, as it moves down one place with every
        // reading inserted above it.
        ASSERT_TRUE(grouplist::click(view, grouplist::addRow(view, keuken), Part::Add));
    }
    const QModelIndex row = grouplist::groupRow(view, keuken);
    EXPECT_EQ(grouplist::shown(view, row, Part::Subtitle), "Handmatig ingevoerd · L2 P7 · 3 meting(en)");
    EXPECT_EQ(grouplist::shown(view, row, Part::Title), "Keuken");
    const QList<QModelIndex> readings = grouplist::shownReadings(view, keuken);
    ASSERT_EQ(readings.size(), 3);
    EXPECT_EQ(grouplist::shown(view, readings[0], Part::Point), "#1");
    EXPECT_EQ(grouplist::shown(view, readings[0], Part::Subtitle), "L1-n 251kOhm");
    EXPECT_EQ(grouplist::shown(view, grouplist::addRow(view, keuken), Part::Add), "Meting toevoegen");
    // Each reading gets the number of readings already there as its order: 0, 1 and 2.
    EXPECT_EQ(readingsOf(f.db, keuken),
              QStringList({"1|Riso|L1-n 251kOhm|0", "2|Riso|L1-n 252kOhm|1", "3|Riso|L1-n 253kOhm|2"}));
    pagetest::screenshot(page->window(), "meetgegevens_cards");

    const qint64 nameless = *groups[1].id();
    EXPECT_EQ(grouplist::shown(view, grouplist::groupRow(view, nameless), Part::Title), "(naamloos)");
    QString asked;
    {
        // The answerer must exist before the menu entry is picked, or nothing would answer the
        // dialog.
        DialogAnswerer no([&](QDialog *d) {
            asked = static_cast<ConfirmDialog *>(d)->message();
            QTest::mouseClick(static_cast<ConfirmDialog *>(d)->cancelButton(), Qt::LeftButton);
        });
        grouplist::pickFromMenu(view, nameless, "Verwijderen");
        // The question need not have come up yet when pickFromMenu returns, so the test waits for
        // it.
        ASSERT_TRUE(uitest::waitUntil([&] { return no.asked(); }));
        EXPECT_EQ(no.title(), "Groep verwijderen");
    }
    // The question quotes the stored name, which is empty, while the row shows "(naamloos)".
    EXPECT_EQ(asked, "Weet u zeker dat u \"\" en alle bijbehorende metingen wilt verwijderen?");
    // Cancelling leaves both groups in the database, and the list below is unchanged too.
    EXPECT_EQ(f.db.stores().switchboards().getMeasurementGroups(f.inspectionId).size(), 2u);
    EXPECT_EQ(grouplist::groupIds(view), QList<qint64>({keuken, nameless}));

    // The menu opens from its button too, below it, with the two entries.
    {
        QStringList entries;
        // Registered before the click on the button, because the menu is handled while it is open.
        uitest::whenShown<QMenu>([&](QMenu *menu) {
            for (QAction *action : menu->actions())
                entries << action->text();
            // The button's rectangle is in viewport coordinates and the menu's position is on the
            // screen, so the button is mapped before the two are compared. Two pixels of
            // difference are allowed.
            const QRect button = view->partRect(grouplist::groupRow(view, keuken), Part::Menu);
            EXPECT_LE(std::abs(menu->pos().y() - view->viewport()->mapToGlobal(button.bottomLeft()).y()), 2);
            // Marks the entry and presses Return, as someone working the menu with the keyboard
            // would. This must be the last step, since it closes the menu.
            for (QAction *action : menu->actions())
                if (action->text() == "Verwijderen")
                    menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        DialogAnswerer yes([&](QDialog *d) {
            asked = static_cast<ConfirmDialog *>(d)->message();
            QTest::mouseClick(static_cast<ConfirmDialog *>(d)->confirmButton(), Qt::LeftButton);
        });
        ASSERT_TRUE(grouplist::click(view, grouplist::groupRow(view, keuken), Part::Menu));
        ASSERT_TRUE(uitest::waitUntil([&] { return yes.asked(); }));
        EXPECT_EQ(entries, QStringList({"Bewerken", "Verwijderen"}));
    }
    // The group is deleted after the dialog has been answered, which may be later than the wait
    // above, so the database is polled.
    ASSERT_TRUE(uitest::waitUntil(
        [&] { return f.db.stores().switchboards().getMeasurementGroups(f.inspectionId).size() == 1; }));
    EXPECT_EQ(asked, "Weet u zeker dat u \"Keuken\" en alle bijbehorende metingen wilt verwijderen?");
    // The readings go with their group; no rows are left behind under the old id.
    EXPECT_TRUE(f.db.stores().switchboards().getMeasurementReadings(keuken).empty());
    EXPECT_EQ(grouplist::groupIds(view), QList<qint64>({nameless}));
}

// Fills a group and a reading with texts far wider than the window and checks where each part is
// drawn. A title is cut with an ellipsis, values wrap over more lines, and the buttons stay inside
// the window without covering text.
TEST(MeetgegevensPageTest, LongTextsAreCutAndTheMenuStaysInTheWindow)
{
    PageFixture f;
    f.navigator.resize(1366, 768);
    // The phrase has 56 characters, so four times makes 224, too long for one line at this width.
    const QString longText = QString("Onderverdeling werkplaats achterzijde met krachtgroepen ").repeated(4);
    const qint64 group = addGroup(f.db, f.inspectionId, std::nullopt, longText);
    {
        MeasurementReading::Fields r;
        r.puntNummer = "1";
        r.metingType = longText;
        // 160 characters with a space after each number, which gives the text places to wrap.
        r.waarden = {MeasurementValue("L1-N", QString("250 ").repeated(40), "MΩ")};
        f.db.stores().switchboards().insertMeasurementReading(MeasurementReading(group, r));
    }
    auto *page = f.openPage();
    MeasurementGroupView *view = grouplist::viewIn(page);
    ASSERT_TRUE(grouplist::clickHeader(view, group));
    // Lets the layout that follows from opening the group run before rectangles are measured.
    QCoreApplication::processEvents();
    const QRect window = f.navigator.rect();
    // Part rectangles are relative to the viewport, so the corner is mapped to the navigator
    // before comparing. The whole rectangle has to fit, not just its corner.
    auto inWindow = [&](const QRect &rect) {
        return window.contains(QRect(view->viewport()->mapTo(&f.navigator, rect.topLeft()), rect.size()));
    };
    const QModelIndex header = grouplist::groupRow(view, group);
    EXPECT_TRUE(inWindow(view->partRect(header, Part::Menu)));
    EXPECT_TRUE(inWindow(view->partRect(header, Part::Arrow)));
    EXPECT_TRUE(inWindow(view->partRect(header, Part::Title)));
    // The title must end before the menu button begins. Being inside the window is not enough, as
    // the two could still overlap.
    EXPECT_LT(view->partRect(header, Part::Title).right(), view->partRect(header, Part::Menu).left());
    // 0x2026 is the ellipsis character, the sign that the text was shortened.
    EXPECT_TRUE(grouplist::shown(view, header, Part::Title).endsWith(QChar(0x2026)))
        << "the long title is cut on its line";
    const QList<QModelIndex> rows = grouplist::shownReadings(view, group);
    ASSERT_EQ(rows.size(), 1);
    const QModelIndex row = rows[0];
    const QRect type = view->partRect(row, Part::Title);
    const QRect values = view->partRect(row, Part::Subtitle);
    EXPECT_TRUE(inWindow(type));
    EXPECT_TRUE(grouplist::shown(view, row, Part::Title).endsWith(QChar(0x2026)));
    EXPECT_FALSE(type.intersects(values));
    EXPECT_TRUE(inWindow(values));
    // The values wrap within the row instead of being cut.
    EXPECT_EQ(grouplist::shown(view, row, Part::Subtitle), row.data(CardRole::Subtitle).toString());
    // The card has to grow with the wrapped lines, or the values would run out of it into the next
    // row.
    EXPECT_TRUE(view->partRect(row, Part::Card).contains(values));
    for (Part button : {Part::Duplicate, Part::Delete}) {
        EXPECT_TRUE(inWindow(view->partRect(row, button)));
        EXPECT_FALSE(view->partRect(row, button).intersects(values));
    }
    pagetest::screenshot(page->window(), "meetgegevens_long_texts_1366");
}

// Edits a group and a reading that carry uncommon order numbers, 5 and 9. Renumbering or storing
// them as new rows would show at once, as would a lost label or source file, none of which the
// dialogs offer.
TEST(MeetgegevensPageTest, EditingChangesOnlyTheDialogsFields)
{
    PageFixture f;
    const qint64 groupId = addGroup(f.db, f.inspectionId, std::nullopt, "Kelder", 5);
    const qint64 readingId = addReading(f.db, groupId, "4", 9);
    auto *page = f.openPage();
    MeasurementGroupView *view = grouplist::viewIn(page);
    {
        // First the dialog is cancelled, then opened again and saved, so the second round also
        // shows that a cancelled dialog does not stand in the way of a new one.
        auto answer = answerGroup(std::nullopt);
        grouplist::pickFromMenu(view, groupId, "Bewerken");
        ASSERT_TRUE(uitest::waitUntil([&] { return answer->asked(); }));
    }
    {
        auto answer = answerGroup(std::array<QString, 3>{"Zolder", "3", "1"});
        grouplist::pickFromMenu(view, groupId, "Bewerken");
        // Waits on the database itself, since the dialog may open and be saved after pickFromMenu
        // has returned.
        ASSERT_TRUE(uitest::waitUntil([&] {
            return f.db.stores().switchboards().getMeasurementGroups(f.inspectionId)[0].omschrijving() ==
                   "Zolder";
        }));
    }
    const MeasurementGroup g = f.db.stores().switchboards().getMeasurementGroups(f.inspectionId)[0];
    EXPECT_EQ(*g.id(), groupId);
    EXPECT_EQ(g.groepNummer(), "3");
    EXPECT_EQ(g.puntNummer(), "1");
    EXPECT_EQ(g.volgorde(), 5);
    EXPECT_EQ(g.label(), "Werkmap");
    EXPECT_EQ(g.bronBestand(), "metingen.xlsx");
    EXPECT_EQ(grouplist::shown(view, grouplist::groupRow(view, groupId), Part::Title), "Zolder");
    // The subtitle is put together again from the new numbers, with the label and the count of
    // readings carried over.
    EXPECT_EQ(grouplist::shown(view, grouplist::groupRow(view, groupId), Part::Subtitle),
              "Werkmap · L3 P1 · 1 meting(en)");

    ASSERT_TRUE(grouplist::clickHeader(view, groupId));

    auto rows = grouplist::shownReadings(view, groupId);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(grouplist::shown(view, rows[0], Part::Subtitle), "L1-N 250MΩ"); // the blank value is left out
    {
        auto answer = answerReading(std::nullopt);
        ASSERT_TRUE(grouplist::click(view, rows[0], Part::Title));
        // No wait is needed here: a click on a reading opens its dialog and returns when that is
        // closed, unlike an entry picked from the menu.
        ASSERT_TRUE(answer->asked());
    }
    // Cancelling has written nothing: the point, type, value and order are the stored ones.
    EXPECT_EQ(readingsOf(f.db, groupId), QStringList({"4|Riso 500 V|L1-N 250MΩ|9"}));
    // Plain model indexes are not meant to be kept while a model may change, so the row is looked
    // up again before the next click.
    rows = grouplist::shownReadings(view, groupId);
    QStringList seen;
    {
        auto answer = answerReading(std::array<QString, 5>{"5", "Spanning", "L-N", "231", "V"}, &seen);
        ASSERT_TRUE(grouplist::click(view, rows[0], Part::Title));
    }
    // The dialog opened with the stored point and type, so it was filled from the reading that was
    // clicked.
    EXPECT_EQ(seen, QStringList({"4", "Riso 500 V"}));
    const auto readings = f.db.stores().switchboards().getMeasurementReadings(groupId);
    ASSERT_EQ(readings.size(), 1u);
    // The same id and order 9 show that the row was updated in place, not deleted and inserted
    // again.
    EXPECT_EQ(*readings[0].id(), readingId);
    EXPECT_EQ(readings[0].volgorde(), 9);
    // Opened as a template reading, the free row list was empty: the typed row is the only one.
    EXPECT_EQ(readingsOf(f.db, groupId), QStringList({"5|Spanning|L-N 231V|9"}));
    rows = grouplist::shownReadings(view, groupId);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(grouplist::pointAndType(view, rows[0]), "#5 Spanning");
    EXPECT_EQ(grouplist::shown(view, rows[0], Part::Subtitle), "L-N 231V");
}

// A new reading takes the number of readings in its group as its order, which is not always one
// above the highest. The steps below make that visible by first deleting a reading from the
// middle.
TEST(MeetgegevensPageTest, AddingAndDuplicatingFollowTheOrderRule)
{
    PageFixture f;
    const qint64 groupId = addGroup(f.db, f.inspectionId, std::nullopt, "Groep");
    const qint64 first = addReading(f.db, groupId, "1", 0);
    const qint64 middle = addReading(f.db, groupId, "2", 1);
    const qint64 last = addReading(f.db, groupId, "3", 2);
    // Twelve more groups make the list long enough to scroll, which the last part of this test
    // needs.
    for (int i = 0; i < 12; ++i)
        addGroup(f.db, f.inspectionId, std::nullopt, QStringLiteral("Vulling %1").arg(i), 1 + i);
    auto *page = f.openPage();
    MeasurementGroupView *view = grouplist::viewIn(page);
    ASSERT_TRUE(grouplist::clickHeader(view, groupId));
    // Deletes the reading with order 1, which leaves two readings with orders 0 and 2.
    ASSERT_TRUE(grouplist::click(view, grouplist::shownReadings(view, groupId)[1], Part::Delete));
    EXPECT_FALSE(QApplication::activeModalWidget()); // asks nothing
    ASSERT_EQ(f.db.stores().switchboards().getMeasurementReadings(groupId).size(), 2u);

    {
        // Two readings are left, so the new one gets order 2 and shares it with the reading at the
        // end. The empty unit is allowed.
        auto answer = answerReading(std::array<QString, 5>{"4", "Nieuw", "a", "1", ""});
        ASSERT_TRUE(grouplist::click(view, grouplist::addRow(view, groupId), Part::Add));
    }
    auto readings = f.db.stores().switchboards().getMeasurementReadings(groupId);
    ASSERT_EQ(readings.size(), 3u);
    EXPECT_EQ(*readings[0].id(), first);
    EXPECT_EQ(*readings[1].id(), last);
    EXPECT_EQ(readings[2].volgorde(), 2); // the same as the last one, listed after it by id
    EXPECT_EQ(readings[2].puntNummer(), "4");
    EXPECT_TRUE(grouplist::isOpen(view, groupId));
    // The new row can be found by the id from the database, so the model was brought up to date
    // with it.
    EXPECT_TRUE(grouplist::readingRow(view, *readings[2].id()).isValid());
    EXPECT_EQ(grouplist::readingRow(view, *readings[2].id()).data(CardRole::Key),
              "measurement_reading_" + QString::number(*readings[2].id()));
    EXPECT_FALSE(grouplist::readingRow(view, middle).isValid());

    // Closed and opened again, then duplicating the first reading brings the copy into view.
    ASSERT_TRUE(grouplist::clickHeader(view, groupId));
    EXPECT_FALSE(grouplist::isOpen(view, groupId));
    // A closed group shows none of its readings, although the model still holds them.
    EXPECT_TRUE(grouplist::shownReadings(view, groupId).isEmpty());
    ASSERT_TRUE(grouplist::clickHeader(view, groupId));
    // Moves away from the group first, so that bringing the copy into view is real work for the
    // list.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    ASSERT_TRUE(grouplist::click(view, grouplist::shownReadings(view, groupId)[0], Part::Duplicate));
    readings = f.db.stores().switchboards().getMeasurementReadings(groupId);
    ASSERT_EQ(readings.size(), 4u);
    // With three readings there, the copy gets order 3 and is listed last.
    EXPECT_EQ(readings[3].volgorde(), 3);
    EXPECT_EQ(readings[3].puntNummer(), "1");
    EXPECT_EQ(readings[3].metingType(), "Riso 500 V");
    // Both values are copied, including the blank one that is not shown.
    EXPECT_EQ(readings[3].waarden().size(), 2);
    // Persistent, because the index is used inside a wait during which events are processed and
    // the model could change.
    const QPersistentModelIndex copy = grouplist::readingRow(view, *readings[3].id());
    ASSERT_TRUE(copy.isValid());
    // Scrolled back from the end of the list to the copy.
    ASSERT_TRUE(uitest::waitUntil([&] { return view->viewport()->rect().contains(view->visualRect(copy)); }));
    pagetest::screenshot(page->window(), "meetgegevens_revealed");
}

// A reading action reads its group's readings again and changes that group's rows alone: the
// other groups' rows, and the model as a whole, stay as they are.
TEST(MeetgegevensPageTest, AReadingActionShowsItsGroupAgainAndLeavesTheOtherCards)
{
    PageFixture f;
    const qint64 first = addGroup(f.db, f.inspectionId, std::nullopt, "Eerste");
    const qint64 second = addGroup(f.db, f.inspectionId, std::nullopt, "Tweede", 1);
    addReading(f.db, first, "1", 0);
    addReading(f.db, first, "2", 1);
    const qint64 untouched = addReading(f.db, second, "9", 0);
    auto *page = f.openPage();
    MeasurementGroupView *view = grouplist::viewIn(page);
    QAbstractItemModel *model = view->model();
    ASSERT_TRUE(grouplist::clickHeader(view, second));
    // These two indexes in the second group are taken before the actions. A reset or a rebuild of
    // that group would make them invalid, so they act as the proof at the end.
    const QPersistentModelIndex untouchedRow = grouplist::readingRow(view, untouched);
    const QPersistentModelIndex secondRow = grouplist::groupRow(view, second);
    ASSERT_TRUE(untouchedRow.isValid());

    ASSERT_TRUE(grouplist::clickHeader(view, first));
    // A plain index is enough here: the group stays at row 0 during this test, so the index keeps
    // comparing equal.
    const QModelIndex firstRow = grouplist::groupRow(view, first);
    // The spies start after both groups have been opened, so they count only what the three
    // actions cause.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);

    // Add, duplicate and delete in the first group.
    {
        auto answer = answerReading(std::array<QString, 5>{"3", "Zs", "L1-N", "0,4", "Ohm"});
        ASSERT_TRUE(grouplist::click(view, grouplist::addRow(view, first), Part::Add));
    }
    // The rows are now points 1, 2 and 3. Copying the first appends another 1, and deleting the
    // second then leaves 1, 3 and 1.
    ASSERT_TRUE(grouplist::click(view, grouplist::shownReadings(view, first)[0], Part::Duplicate));
    ASSERT_TRUE(grouplist::click(view, grouplist::shownReadings(view, first)[1], Part::Delete));

    EXPECT_EQ(resets.count(), 0);
    // One insert for the added reading and one for the copy; the deletion gives the single
    // removal.
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(removed.count(), 1);
    for (const QSignalSpy *spy : {&inserted, &removed})
        for (const QList<QVariant> &signal : *spy)
            EXPECT_EQ(signal[0].value<QModelIndex>(), firstRow) << "rows inserted or removed elsewhere";
    // Changes are allowed on the first group's own row, whose count is renewed, and on the
    // readings below it.
    for (const QList<QVariant> &signal : changed) {
        const QModelIndex top = signal[0].value<QModelIndex>();
        EXPECT_TRUE(top == firstRow || top.parent() == firstRow) << "a row of another group changed";
    }
    EXPECT_TRUE(untouchedRow.isValid());
    EXPECT_EQ(untouchedRow.data(CardRole::RecordId).toLongLong(), untouched);
    EXPECT_EQ(secondRow.row(), 1);

    EXPECT_EQ(grouplist::groupIds(view), QList<qint64>({first, second}));
    EXPECT_TRUE(grouplist::isOpen(view, first));
    EXPECT_TRUE(grouplist::isOpen(view, second));
    // Neither number was set for this group, so "L" and "P" stand bare. The count is 2 + 1 + 1 - 1
    // = 3.
    EXPECT_EQ(grouplist::shown(view, grouplist::groupRow(view, first), Part::Subtitle),
              "Werkmap · L P · 3 meting(en)");
    QStringList shown;
    for (const QModelIndex &row : grouplist::shownReadings(view, first))
        shown << grouplist::pointAndType(view, row);
    EXPECT_EQ(shown, QStringList({"#1 Riso 500 V", "#3 Zs", "#1 Riso 500 V"}));
    pagetest::screenshot(page->window(), "meetgegevens_group_shown_again");
    EXPECT_EQ(readingsOf(f.db, first).size(), 3);
    // The list widget's own readings have to agree with the database and with the rows shown.
    EXPECT_EQ(page->groupList()->readingsOf(first).size(), 3u);
    EXPECT_EQ(page->groupList()->readingsOf(second).size(), 1u);
}

// Every action from the keyboard alone: the arrows move through groups, readings and
// "Meting toevoegen"; Enter opens a group, edits a reading and adds one; Ctrl+D duplicates,
// Delete deletes (a group after asking); the menu key opens the group's menu.
TEST(MeetgegevensPageTest, TheKeyboardReachesEveryAction)
{
    PageFixture f;
    const qint64 groupId = addGroup(f.db, f.inspectionId, std::nullopt, "Kelder");
    const qint64 reading = addReading(f.db, groupId, "1", 0);
    const qint64 other = addGroup(f.db, f.inspectionId, std::nullopt, "Zolder", 1);
    auto *page = f.openPage();
    MeasurementGroupView *view = grouplist::viewIn(page);
    view->setFocus();
    view->setCurrentIndex(grouplist::groupRow(view, other));
    // The group above is still closed, so one step up from the second group lands on the first and
    // not on one of its readings.
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(view->currentIndex(), grouplist::groupRow(view, groupId));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_TRUE(grouplist::isOpen(view, groupId));
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->currentIndex(), grouplist::readingRow(view, reading));
    {
        auto answer = answerReading(std::array<QString, 5>{"2", "Zs", "L-PE", "0,3", "Ohm"});
        QTest::keyClick(view, Qt::Key_Return);
        ASSERT_TRUE(answer->asked());
    }
    // The edited reading keeps its order 0.
    EXPECT_EQ(readingsOf(f.db, groupId), QStringList({"2|Zs|L-PE 0,3Ohm|0"}));
    // The dialog took the keyboard focus, so it is given back before more keys are sent.
    view->setFocus();
    view->setCurrentIndex(grouplist::readingRow(view, reading));
    QTest::keyClick(view, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(readingsOf(f.db, groupId), QStringList({"2|Zs|L-PE 0,3Ohm|0", "2|Zs|L-PE 0,3Ohm|1"}));
    // Chooses the original again, because duplicating may have moved the current row to the copy.
    view->setCurrentIndex(grouplist::readingRow(view, reading));
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_FALSE(QApplication::activeModalWidget());
    // The reading left over has order 1, so it is the copy, and the original was the one deleted.
    EXPECT_EQ(readingsOf(f.db, groupId), QStringList({"2|Zs|L-PE 0,3Ohm|1"}));
    // Down past the reading to "Meting toevoegen".
    view->setCurrentIndex(grouplist::groupRow(view, groupId));
    // One reading remains, so the first step reaches it and the second the add row.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->currentIndex(), grouplist::addRow(view, groupId));
    {
        auto answer = answerReading(std::array<QString, 5>{"3", "Riso", "L-N", "500", "MOhm"});
        QTest::keyClick(view, Qt::Key_Return);
        ASSERT_TRUE(answer->asked());
    }
    EXPECT_EQ(f.db.stores().switchboards().getMeasurementReadings(groupId).size(), 2u);
    // Left goes up to the group and closes it; Right opens it again.
    view->setFocus();
    view->setCurrentIndex(
        grouplist::readingRow(view, *f.db.stores().switchboards().getMeasurementReadings(groupId)[0].id()));
    // On a reading Left moves to the group; on an open group the same key closes it. That is why
    // it is pressed twice.
    QTest::keyClick(view, Qt::Key_Left);
    EXPECT_EQ(view->currentIndex(), grouplist::groupRow(view, groupId));
    QTest::keyClick(view, Qt::Key_Left);
    EXPECT_FALSE(grouplist::isOpen(view, groupId));
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_TRUE(grouplist::isOpen(view, groupId));
    // Delete on a group asks first.
    {
        DialogAnswerer no([](QDialog *d) {
            QTest::mouseClick(static_cast<ConfirmDialog *>(d)->cancelButton(), Qt::LeftButton);
        });
        view->setCurrentIndex(grouplist::groupRow(view, other));
        QTest::keyClick(view, Qt::Key_Delete);
        // Asserted without waiting, as the question is asked and answered while the key press is
        // being handled.
        ASSERT_TRUE(no.asked());
        EXPECT_EQ(no.title(), "Groep verwijderen");
    }
    EXPECT_EQ(f.db.stores().switchboards().getMeasurementGroups(f.inspectionId).size(), 2u);
    // Escape leaves the chosen row, then goes on to the page.
    view->setFocus();
    // The events are made by hand because keyClick does not tell whether a key was accepted. The
    // first Escape clears the current row and is used up. The second finds no current row and is
    // left unaccepted, so it can serve whatever surrounds the list.
    QKeyEvent first(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &first);
    EXPECT_TRUE(first.isAccepted());
    EXPECT_FALSE(view->currentIndex().isValid());
    QKeyEvent second(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &second);
    EXPECT_FALSE(second.isAccepted());
}

// Sets up three kinds of groups: one on a switchboard, one of the inspection itself and one of
// another inspection. Clearing may take the second kind only, together with its readings.
TEST(MeetgegevensPageTest, ClearAllKeepsTheSwitchboardsGroups)
{
    PageFixture f;
    const qint64 board = addSwitchboard(f.db, f.inspectionId, "V1");
    const qint64 boardGroup = addGroup(f.db, f.inspectionId, board, "Van verdeler");
    addReading(f.db, boardGroup, "1", 0);
    const qint64 own = addGroup(f.db, f.inspectionId, std::nullopt, "Eigen");
    addReading(f.db, own, "1", 0);
    // A second inspection in the same database shows that clearing is limited to the inspection
    // whose page is open.
    const qint64 otherInspection = f.db.stores().inspections().createInspection();
    addGroup(f.db, otherInspection, std::nullopt, "Andere inspectie");
    auto *page = f.openPage();
    {
        DialogAnswerer yes([](QDialog *d) {
            EXPECT_EQ(static_cast<ConfirmDialog *>(d)->message(),
                      "Weet u zeker dat u alle meetgegevens van deze inspectie wilt verwijderen?");
            QTest::mouseClick(static_cast<ConfirmDialog *>(d)->confirmButton(), Qt::LeftButton);
        });
        QTest::mouseClick(page->clearAllAction(), Qt::LeftButton);
    }
    // getMeasurementGroups leaves out groups that belong to a switchboard: it is empty here
    // although the switchboard's group still exists, as the check further down shows.
    EXPECT_TRUE(f.db.stores().switchboards().getMeasurementGroups(f.inspectionId).empty());
    EXPECT_TRUE(f.db.stores().switchboards().getMeasurementReadings(own).empty());
    EXPECT_EQ(f.db.stores().switchboards().getMeasurementGroupsForSwitchboard(board).size(), 1u);
    EXPECT_EQ(f.db.stores().switchboards().getMeasurementReadings(boardGroup).size(), 1u);
    EXPECT_EQ(f.db.stores().switchboards().getMeasurementGroups(otherInspection).size(), 1u);
    // With its last group gone the page returns to the empty panel, and there is nothing left to
    // clear.
    EXPECT_TRUE(page->emptyView()->isVisible());
    EXPECT_FALSE(page->clearAllAction()->isVisible());
}

// Runs three files through one page, then a cancelled choice, then an import whose page is closed
// before it ends. The fixtures are copied first, so that the messages can be checked against plain
// file names.
TEST(MeetgegevensPageTest, ImportReportsTheCountOrTheFailure)
{
    PageFixture f;
    const QString metingen = f.elsewhere("metingen.xlsx");
    const QString leeg = f.elsewhere("leeg.xls");
    const QString csv = f.elsewhere("metingen.csv");
    ASSERT_TRUE(QFile::copy(kFixtures + "four_groups.xlsx", metingen));
    ASSERT_TRUE(QFile::copy(kFixtures + "no_groups.xls", leeg));
    // The contents are a valid workbook under another ending, so the refusal must come from the
    // ending and not from reading the file.
    ASSERT_TRUE(QFile::copy(kFixtures + "four_groups.xlsx", csv));
    auto *page = f.openPage();

    // groups is the total after the case, not the number added. The first file brings 4, the empty
    // one adds none and the refused one adds none, so it stays at 4.
    const struct
    {
        QString path;
        QString snack;
        SnackBar::Kind kind;
        size_t groups;
    } cases[] = {
        {metingen, "4 groep(en) geïmporteerd uit metingen.xlsx", SnackBar::Kind::Normal, 4},
        {leeg, "0 groep(en) geïmporteerd uit leeg.xls", SnackBar::Kind::Normal, 4},
        {csv, "Import mislukt: Alleen .xlsx en .xls bestanden worden ondersteund", SnackBar::Kind::Error, 4},
    };
    for (const auto &c : cases) {
        // Sets the path that the file dialog of the test platform hands out instead of asking a
        // user.
        f.platform.fileDialogs().answers = {c.path};
        QTest::mouseClick(page->importAction(), Qt::LeftButton);
        // The import is still running when the click returns. The busy state is checked before the
        // first wait, because it may be over once events are processed.
        EXPECT_TRUE(page->isImporting());
        EXPECT_TRUE(page->importSpinner()->isVisible());
        EXPECT_FALSE(page->importAction()->isVisible());
        // Polls until the import is over; the message and the count are valid only from then on.
        ASSERT_TRUE(uitest::waitUntil([&] { return !page->isImporting(); }));
        ASSERT_NE(SnackBar::current(page), nullptr);
        EXPECT_EQ(SnackBar::current(page)->text(), c.snack);
        EXPECT_EQ(SnackBar::current(page)->kind(), c.kind);
        EXPECT_TRUE(page->importAction()->isVisible());
        // The list on screen and the database have to give the same number, also after a refused
        // file.
        EXPECT_EQ(page->groupList()->groups().size(), c.groups);
        EXPECT_EQ(f.db.stores().switchboards().getMeasurementGroups(f.inspectionId).size(), c.groups);
    }
    // Looks at the last request for a file: one kind of file with both endings, although the csv
    // shows that a path with another ending can still come back.
    const auto &call = f.platform.fileDialogs().calls.back();
    ASSERT_EQ(call.types.size(), 1u);
    EXPECT_EQ(call.types[0].label, "Excel meetgegevens");
    EXPECT_EQ(call.types[0].extensions, QStringList({"xlsx", "xls"}));
    MeasurementGroupView *view = grouplist::viewIn(page);
    // Imported groups start closed.
    EXPECT_FALSE(view->isExpanded(view->model()->index(0, 0)));

    // No file chosen: nothing happens.
    f.platform.fileDialogs().answers = {QString()};
    QTest::mouseClick(page->importAction(), Qt::LeftButton);
    EXPECT_FALSE(page->isImporting());

    // A page closed during an import is not touched; the rows are stored all the same.
    f.platform.fileDialogs().answers = {metingen};
    QTest::mouseClick(page->importAction(), Qt::LeftButton);
    // Called directly after the click, so the page goes while its import is still under way.
    f.navigator.pop();
    // Carries out deletions put off with deleteLater now, so that the page is really gone before
    // the import reports back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The same file is imported a second time without replacing the first: 4 + 4 = 8 groups.
    ASSERT_TRUE(uitest::waitUntil(
        [&] { return f.db.stores().switchboards().getMeasurementGroups(f.inspectionId).size() == 8; }));
    // Gives a late message to the closed page time to arrive, so that touching it would happen
    // within this test.
    QTest::qWait(20);
}

// Puts the sections of two switchboards side by side, with a third group that belongs to neither,
// then works in section A. Each section may show and change its own groups only. Later the page
// opens over them to check the same separation from the other side.
TEST(SwitchboardMeasurementsSectionTest, GroupsOfOneSwitchboardOnly)
{
    PageFixture f;
    const qint64 boardA = addSwitchboard(f.db, f.inspectionId, "A");
    const qint64 boardB = addSwitchboard(f.db, f.inspectionId, "B");
    const qint64 vanB = addGroup(f.db, f.inspectionId, boardB, "Van B");
    addGroup(f.db, f.inspectionId, std::nullopt, "Van de inspectie");

    auto *host = new QWidget;
    auto *layout = new QVBoxLayout(host);
    auto *sectionA = new SwitchboardMeasurementsSection(f.inspectionId, boardA, f.db, host);
    auto *sectionB = new SwitchboardMeasurementsSection(f.inspectionId, boardB, f.db, host);
    layout->addWidget(sectionA);
    layout->addWidget(sectionB);
    layout->addStretch(1);
    f.navigator.push(host);
    // Both sections load their groups on their own, so both are awaited.
    ASSERT_TRUE(uitest::waitUntil([&] { return !sectionA->isLoading() && !sectionB->isLoading(); }));
    MeasurementGroupView *viewA = grouplist::viewIn(sectionA);
    MeasurementGroupView *viewB = grouplist::viewIn(sectionB);
    ASSERT_TRUE(viewA && viewB);

    // Without groups only the add button shows.
    EXPECT_TRUE(grouplist::groupIds(viewA).isEmpty());
    EXPECT_TRUE(sectionA->addGroupButton()->isVisible());
    EXPECT_EQ(sectionA->addGroupButton()->text(), "Groep toevoegen");
    ASSERT_EQ(grouplist::groupIds(viewB), QList<qint64>({vanB}));
    EXPECT_EQ(grouplist::shown(viewB, grouplist::groupRow(viewB, vanB), Part::Title), "Van B");
    // The prefix differs from the page's "measurement_group_", so the keys of the two places
    // cannot be confused.
    EXPECT_EQ(grouplist::groupRow(viewB, vanB).data(CardRole::Key),
              "switchboard_measurement_group_" + QString::number(vanB));

    {
        auto answer = answerGroup(std::array<QString, 3>{"Eindgroep", "1", "2"});
        QTest::mouseClick(sectionA->addGroupButton(), Qt::LeftButton);
    }
    const auto groupsA = f.db.stores().switchboards().getMeasurementGroupsForSwitchboard(boardA);
    ASSERT_EQ(groupsA.size(), 1u);
    // A group made in a section is tied to both the switchboard and the inspection.
    EXPECT_EQ(groupsA[0].switchboardId(), boardA);
    EXPECT_EQ(groupsA[0].inspectionId(), f.inspectionId);
    EXPECT_EQ(groupsA[0].bronBestand(), "Handmatig");
    EXPECT_EQ(groupsA[0].label(), "Handmatig ingevoerd");
    // The order starts at 0 within this switchboard, although switchboard B and the inspection
    // already have groups.
    EXPECT_EQ(groupsA[0].volgorde(), 0);
    const qint64 eindgroep = *groupsA[0].id();
    ASSERT_EQ(grouplist::groupIds(viewA), QList<qint64>({eindgroep}));

    ASSERT_TRUE(grouplist::clickHeader(viewA, eindgroep));
    for (const char *punt : {"1", "2"}) {
        auto answer = answerReading(std::array<QString, 5>{punt, "Test", "a", "1", "V"});
        ASSERT_TRUE(grouplist::click(viewA, grouplist::addRow(viewA, eindgroep), Part::Add));
    }
    ASSERT_EQ(f.db.stores().switchboards().getMeasurementReadings(eindgroep).size(), 2u);
    // The second reading gets order 1, the same counting as on the page.
    EXPECT_EQ(f.db.stores().switchboards().getMeasurementReadings(eindgroep)[1].volgorde(), 1);
    auto rows = grouplist::shownReadings(viewA, eindgroep);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_FALSE(rows[0].data(CardRole::Key).isValid()); // the section keys no reading rows
    // The section is as tall as its cards and scrolls nothing itself: every row is in it, and
    // the add button follows the last card.
    const QModelIndex lastRow = grouplist::addRow(viewA, eindgroep);
    // The view takes its new height once the layout has run again, which a busy machine delays.
    EXPECT_TRUE(uitest::waitUntil(
        [&] {
            // Both must hold at once: the last row lies inside the viewport and there is nothing
            // left to scroll.
            return viewA->viewport()->rect().contains(viewA->visualRect(lastRow)) &&
                   viewA->verticalScrollBar()->maximum() == 0;
        },
        2000));
    EXPECT_EQ(viewA->verticalScrollBar()->maximum(), 0);
    EXPECT_GE(sectionA->addGroupButton()->geometry().top(), viewA->geometry().bottom());
    pagetest::screenshot(host->window(), "switchboard_measurements_section");
    // As on the page, a reading is deleted without a question.
    ASSERT_TRUE(grouplist::click(viewA, rows[0], Part::Delete));
    EXPECT_FALSE(QApplication::activeModalWidget());
    EXPECT_EQ(f.db.stores().switchboards().getMeasurementReadings(eindgroep).size(), 1u);

    // The page shows none of the switchboards' groups and its "Alles verwijderen" keeps them.
    auto *page = f.openPage();
    ASSERT_EQ(page->groupList()->groups().size(), 1u);
    EXPECT_EQ(page->groupList()->groups()[0].omschrijving(), "Van de inspectie");
    {
        DialogAnswerer yes([](QDialog *d) {
            QTest::mouseClick(static_cast<ConfirmDialog *>(d)->confirmButton(), Qt::LeftButton);
        });
        QTest::mouseClick(page->clearAllAction(), Qt::LeftButton);
    }
    EXPECT_TRUE(f.db.stores().switchboards().getMeasurementGroups(f.inspectionId).empty());
    // Each switchboard still has its one group after the page has been cleared.
    EXPECT_EQ(f.db.stores().switchboards().getMeasurementGroupsForSwitchboard(boardA).size(), 1u);
    EXPECT_EQ(f.db.stores().switchboards().getMeasurementGroupsForSwitchboard(boardB).size(), 1u);

    // Deleting a group in the section takes its readings.
    f.navigator.pop();
    {
        DialogAnswerer yes([](QDialog *d) {
            QTest::mouseClick(static_cast<ConfirmDialog *>(d)->confirmButton(), Qt::LeftButton);
        });
        grouplist::pickFromMenu(viewA, eindgroep, "Verwijderen");
        ASSERT_TRUE(uitest::waitUntil([&] { return yes.asked(); }));
    }
    // Deleting may come after the answer to the question, so the test waits for the database
    // before it looks at the readings and the view.
    ASSERT_TRUE(uitest::waitUntil(
        [&] { return f.db.stores().switchboards().getMeasurementGroupsForSwitchboard(boardA).empty(); }));
    EXPECT_TRUE(f.db.stores().switchboards().getMeasurementReadings(eindgroep).empty());
    // The view must follow the database, leaving section A with no group rows.
    EXPECT_TRUE(grouplist::groupIds(viewA).isEmpty());
}

// A long list: every group is a row at once, in the groups' order. A group action changes the
// rows it touches (an added group is inserted, an edited one changed, a deleted one removed)
// and never makes the list again; a load (after an import or clearing) does.
TEST(MeetgegevensPageTest, AGroupActionChangesTheRowsItTouches)
{
    PageFixture f;
    std::vector<qint64> ids;
    // Eighty groups with orders 0 to 79, so a group's row equals its place in ids. That makes the
    // row numbers in the signals below easy to follow.
    for (int i = 0; i < 80; ++i)
        ids.push_back(addGroup(f.db, f.inspectionId, std::nullopt, QStringLiteral("Groep %1").arg(i + 1), i));
    // The reading sits in the last group, so that every change higher up in the list has to move
    // its row without losing it.
    const qint64 reading = addReading(f.db, ids.back(), "7", 0);
    auto *page = f.openPage();
    MeasurementGroupView *view = grouplist::viewIn(page);
    QAbstractItemModel *model = view->model();
    EXPECT_EQ(grouplist::groupIds(view), QList<qint64>(ids.begin(), ids.end()));
    EXPECT_TRUE(grouplist::shown(view, grouplist::groupRow(view, ids.back()), Part::Subtitle)
                    .endsWith("1 meting(en)"));
    ASSERT_TRUE(grouplist::clickHeader(view, ids.back()));
    // Stays valid as long as rows are inserted and removed one by one, and would become invalid at
    // a reset.
    const QPersistentModelIndex readingRow = grouplist::readingRow(view, reading);
    ASSERT_TRUE(readingRow.isValid());

    // Created after the group has been opened and before the first action, so the counts cover the
    // three group actions.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    {
        auto answer = answerGroup(std::array<QString, 3>{"Nieuw", "9", "1"});
        QTest::mouseClick(page->addGroupAction(), Qt::LeftButton);
    }
    const qint64 added = *f.db.stores().switchboards().getMeasurementGroups(f.inspectionId).back().id();
    ASSERT_EQ(inserted.count(), 1);
    // Rows 0 to 79 are taken, so the added group is inserted at row 80, at the end.
    EXPECT_EQ(inserted[0][1].toInt(), 80);
    EXPECT_EQ(grouplist::groupIds(view).back(), added);
    {
        auto answer = answerGroup(std::array<QString, 3>{"Hernoemd", "2", "3"});
        grouplist::pickFromMenu(view, ids[10], "Bewerken");
        ASSERT_TRUE(uitest::waitUntil([&] { return answer->asked(); }));
    }
    // One signal for one edited group: the other 80 rows are not reported.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 10);
    EXPECT_EQ(grouplist::shown(view, grouplist::groupRow(view, ids[10]), Part::Title), "Hernoemd");
    {
        DialogAnswerer yes([](QDialog *d) {
            QTest::mouseClick(static_cast<ConfirmDialog *>(d)->confirmButton(), Qt::LeftButton);
        });
        grouplist::pickFromMenu(view, ids[3], "Verwijderen");
        ASSERT_TRUE(uitest::waitUntil([&] { return yes.asked(); }));
    }
    ASSERT_EQ(removed.count(), 1);
    // ids[3] still stands at row 3, as the group added before went to the end.
    EXPECT_EQ(removed[0][1].toInt(), 3);
    EXPECT_EQ(resets.count(), 0);
    // Still the one signal from the edit, so a deletion reports no changes in the rows that
    // remain.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(grouplist::groupRow(view, ids[3]).isValid());
    // 80 groups, one added and one deleted.
    EXPECT_EQ(model->rowCount(), 80);
    // The open group and its reading row stayed through it all.
    EXPECT_TRUE(readingRow.isValid());
    EXPECT_TRUE(grouplist::isOpen(view, ids.back()));

    // A load makes the list again, and the open groups stay open.
    page->groupList()->load();
    // Checked directly after load, without waiting, and it is the first reset of this test.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_TRUE(grouplist::isOpen(view, ids.back()));
    // The reading is looked up again by its id, because the reset ends the persistent index used
    // above.
    EXPECT_TRUE(grouplist::readingRow(view, reading).isValid());
    EXPECT_EQ(model->rowCount(), 80);
}
