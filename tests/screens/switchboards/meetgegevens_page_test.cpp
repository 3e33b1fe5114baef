// The measurement data page and the switchboard measurement section, driven like a user.
#include <gtest/gtest.h>

#include "models/switchboard.h"
#include "screens/switchboards/meetgegevens_page.h"
#include "screens/switchboards/switchboard_measurements_section.h"
#include "support/file_list_fixture.h"
#include "support/measurement_ui.h"
#include "support/menu_test_support.h"
#include "support/page_test_support.h"
#include "support/ui_wait.h"
#include "widgets/app_bar.h"
#include "widgets/busy_spinner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/group_edit_dialog.h"
#include "widgets/measurement_group_card.h"
#include "screens/switchboards/measurement_group_list.h"
#include "widgets/reading_edit_dialog.h"
#include "widgets/snack_bar.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using measurementui::typeInto;
using menutest::DialogAnswerer;

namespace {

const QString kFixtures = QStringLiteral(ROVELIN_FIXTURES_DIR "/measurements/");

// Answers the next group dialog with the three texts, or cancels it.
std::unique_ptr<DialogAnswerer> answerGroup(std::optional<std::array<QString, 3>> texts)
{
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
    return std::make_unique<DialogAnswerer>([texts, seen](QDialog *dialog) {
        auto *d = qobject_cast<ReadingEditDialog *>(dialog);
        ASSERT_NE(d, nullptr);
        if (seen)
            *seen << d->puntField()->text() << d->freeTypeField()->text();
        if (!texts) {
            QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
            return;
        }
        if (d->chosenType() != ReadingEditDialog::freeInput) {
            ASSERT_TRUE(measurementui::choose(d->typeChoice(), ReadingEditDialog::freeInput));
        }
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

// Picks an entry of a card's menu as a user does with the keyboard: opens the menu and confirms the entry.
void pickFromMenu(MeasurementGroupCard *card, QAction *action)
{
    ASSERT_TRUE(uitest::waitUntil(
        [card] { return card->menuButton()->isVisible() && card->menuButton()->height() > 0; }));
    uitest::whenShown<QMenu>([action](QMenu *menu) {
        menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // From the keyboard: the menu button takes focus and Space opens its menu.
    card->menuButton()->setFocus();
    QTest::keyClick(card->menuButton(), Qt::Key_Space);
}

void clickHeader(MeasurementGroupCard *card)
{
    ASSERT_TRUE(
        uitest::waitUntil([card] { return card->header()->isVisible() && card->header()->height() > 20; }));
    QTest::mouseClick(card->header(), Qt::LeftButton, {}, QPoint(40, 10));
}

qint64 addGroup(DatabaseService &db, qint64 inspectionId, std::optional<qint64> switchboardId,
                const QString &omschrijving, qint64 volgorde = 0)
{
    MeasurementGroup::Fields f;
    f.switchboardId = switchboardId;
    f.omschrijving = omschrijving;
    f.label = "Werkmap";
    f.bronBestand = "metingen.xlsx";
    f.volgorde = volgorde;
    return db.insertMeasurementGroup(MeasurementGroup(inspectionId, f));
}

qint64 addReading(DatabaseService &db, qint64 groupId, const QString &punt, qint64 volgorde)
{
    MeasurementReading::Fields f;
    f.puntNummer = punt;
    f.metingType = "Riso 500 V";
    f.waarden = {MeasurementValue("L1-N", "250", "MΩ"), MeasurementValue("L1-PE", " ", "MΩ")};
    f.volgorde = volgorde;
    return db.insertMeasurementReading(MeasurementReading(groupId, f));
}

qint64 addSwitchboard(DatabaseService &db, qint64 inspectionId, const QString &name)
{
    SwitchboardFields f;
    f.name = name;
    return db.insertSwitchboard(Switchboard(inspectionId, f));
}

QStringList readingsOf(DatabaseService &db, qint64 groupId)
{
    QStringList out;
    for (const MeasurementReading &r : db.getMeasurementReadings(groupId))
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(r.puntNummer(), r.metingType(), r.displayText())
                   .arg(r.volgorde());
    return out;
}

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
    for (bool withBoardGroup : {false, true}) {
        if (withBoardGroup)
            addGroup(f.db, f.inspectionId, addSwitchboard(f.db, f.inspectionId, "V1"), "Verdeler");
        auto *page = f.openPage();
        EXPECT_EQ(page->appBar()->title(), "Meetgegevens");
        EXPECT_TRUE(page->emptyView()->isVisible());
        EXPECT_FALSE(page->clearAllAction()->isVisible());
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
        f.navigator.pop();
    }
}

TEST(MeetgegevensPageTest, HandMadeGroupWithReadingsAndDeletingIt)
{
    PageFixture f;
    auto *page = f.openPage();
    {
        auto answer = answerGroup(std::array<QString, 3>{"keuken", " 2 ", "7"});
        QTest::mouseClick(page->emptyAddGroupButton(), Qt::LeftButton);
    }
    {
        auto answer = answerGroup(std::array<QString, 3>{"", "", ""});
        QTest::mouseClick(page->addGroupAction(), Qt::LeftButton);
    }
    const auto groups = f.db.getMeasurementGroups(f.inspectionId);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].bronBestand(), "Handmatig");
    EXPECT_EQ(groups[0].label(), "Handmatig ingevoerd");
    EXPECT_EQ(groups[0].omschrijving(), "Keuken");
    EXPECT_EQ(groups[0].groepNummer(), "2");
    EXPECT_EQ(groups[0].puntNummer(), "7");
    EXPECT_EQ(groups[0].volgorde(), 0);
    EXPECT_EQ(groups[1].volgorde(), 1);
    EXPECT_FALSE(groups[0].switchboardId().has_value());
    EXPECT_TRUE(page->clearAllAction()->isVisible());

    auto *card = page->groupList()->card(*groups[0].id());
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->isExpanded()); // a new card starts closed
    clickHeader(card);
    for (int i = 1; i <= 3; ++i) {
        auto answer = answerReading(
            std::array<QString, 5>{QString::number(i), "riso", "l1-n", "25" + QString::number(i), "kOhm"});
        QTest::mouseClick(page->groupList()->card(*groups[0].id())->addReadingButton(), Qt::LeftButton);
    }
    card = page->groupList()->card(*groups[0].id());
    EXPECT_EQ(card->subtitleLabel()->text(), "Handmatig ingevoerd · L2 P7 · 3 meting(en)");
    EXPECT_EQ(card->titleLabel()->text(), "Keuken");
    ASSERT_EQ(card->readingRows().size(), 3);
    EXPECT_EQ(card->readingRows()[0]->pointLabel()->text(), "#1");
    EXPECT_EQ(card->readingRows()[0]->valuesLabel()->text(), "L1-n 251kOhm");
    EXPECT_EQ(readingsOf(f.db, *groups[0].id()),
              QStringList({"1|Riso|L1-n 251kOhm|0", "2|Riso|L1-n 252kOhm|1", "3|Riso|L1-n 253kOhm|2"}));
    pagetest::screenshot(page->window(), "meetgegevens_cards");

    auto *nameless = page->groupList()->card(*groups[1].id());
    EXPECT_EQ(nameless->titleLabel()->text(), "(naamloos)");
    QString asked;
    {
        DialogAnswerer no([&](QDialog *d) {
            asked = static_cast<ConfirmDialog *>(d)->message();
            QTest::mouseClick(static_cast<ConfirmDialog *>(d)->cancelButton(), Qt::LeftButton);
        });
        pickFromMenu(nameless, nameless->deleteAction());
        ASSERT_TRUE(uitest::waitUntil([&] { return no.asked(); }));
        EXPECT_EQ(no.title(), "Groep verwijderen");
    }
    EXPECT_EQ(asked, "Weet u zeker dat u \"\" en alle bijbehorende metingen wilt verwijderen?");
    EXPECT_EQ(f.db.getMeasurementGroups(f.inspectionId).size(), 2u);

    card = page->groupList()->card(*groups[0].id());
    {
        DialogAnswerer yes([&](QDialog *d) {
            asked = static_cast<ConfirmDialog *>(d)->message();
            QTest::mouseClick(static_cast<ConfirmDialog *>(d)->confirmButton(), Qt::LeftButton);
        });
        pickFromMenu(card, card->deleteAction());
        ASSERT_TRUE(uitest::waitUntil([&] { return yes.asked(); }));
    }
    ASSERT_TRUE(uitest::waitUntil([&] { return f.db.getMeasurementGroups(f.inspectionId).size() == 1; }));
    EXPECT_EQ(asked, "Weet u zeker dat u \"Keuken\" en alle bijbehorende metingen wilt verwijderen?");
    EXPECT_TRUE(f.db.getMeasurementReadings(*groups[0].id()).empty());
}

TEST(MeetgegevensPageTest, LongTextsAreCutAndTheMenuStaysInTheWindow)
{
    PageFixture f;
    f.navigator.resize(1366, 768);
    const QString longText = QString("Onderverdeling werkplaats achterzijde met krachtgroepen ").repeated(4);
    const qint64 group = addGroup(f.db, f.inspectionId, std::nullopt, longText);
    {
        MeasurementReading::Fields r;
        r.puntNummer = "1";
        r.metingType = longText;
        r.waarden = {MeasurementValue("L1-N", QString("250 ").repeated(40), "MΩ")};
        f.db.insertMeasurementReading(MeasurementReading(group, r));
    }
    auto *page = f.openPage();
    auto *card = page->groupList()->card(group);
    ASSERT_NE(card, nullptr);
    clickHeader(card);
    card = page->groupList()->card(group);
    QCoreApplication::processEvents();
    const QRect window = f.navigator.rect();
    auto inWindow = [&](QWidget *w) {
        return window.contains(QRect(w->mapTo(&f.navigator, QPoint(0, 0)), w->size()));
    };
    EXPECT_TRUE(inWindow(card->menuButton()));
    EXPECT_TRUE(inWindow(card->titleLabel()));
    EXPECT_TRUE(card->titleLabel()->text().endsWith(QChar(0x2026))) << "the long title is cut on its line";
    ASSERT_EQ(card->readingRows().size(), 1);
    MeasurementReadingRow *row = card->readingRows()[0];
    EXPECT_TRUE(inWindow(row->typeLabel()));
    EXPECT_TRUE(row->typeLabel()->text().endsWith(QChar(0x2026)));
    EXPECT_FALSE(row->typeLabel()->geometry().intersects(row->valuesLabel()->geometry()));
    EXPECT_TRUE(inWindow(row->valuesLabel()));
    for (QToolButton *button : row->findChildren<QToolButton *>())
        EXPECT_TRUE(inWindow(button));
    pagetest::screenshot(page->window(), "meetgegevens_long_texts_1366");
}

TEST(MeetgegevensPageTest, EditingChangesOnlyTheDialogsFields)
{
    PageFixture f;
    const qint64 groupId = addGroup(f.db, f.inspectionId, std::nullopt, "Kelder", 5);
    const qint64 readingId = addReading(f.db, groupId, "4", 9);
    auto *page = f.openPage();
    auto *card = page->groupList()->card(groupId);
    {
        auto answer = answerGroup(std::nullopt);
        pickFromMenu(card, card->editAction());
        ASSERT_TRUE(uitest::waitUntil([&] { return answer->asked(); }));
    }
    card = page->groupList()->card(groupId);
    {
        auto answer = answerGroup(std::array<QString, 3>{"Zolder", "3", "1"});
        pickFromMenu(card, card->editAction());
        ASSERT_TRUE(uitest::waitUntil(
            [&] { return f.db.getMeasurementGroups(f.inspectionId)[0].omschrijving() == "Zolder"; }));
    }
    const MeasurementGroup g = f.db.getMeasurementGroups(f.inspectionId)[0];
    EXPECT_EQ(*g.id(), groupId);
    EXPECT_EQ(g.groepNummer(), "3");
    EXPECT_EQ(g.puntNummer(), "1");
    EXPECT_EQ(g.volgorde(), 5);
    EXPECT_EQ(g.label(), "Werkmap");
    EXPECT_EQ(g.bronBestand(), "metingen.xlsx");

    clickHeader(page->groupList()->card(groupId));

    auto rows = page->groupList()->card(groupId)->readingRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]->valuesLabel()->text(), "L1-N 250MΩ"); // the blank value is left out
    {
        auto answer = answerReading(std::nullopt);
        QTest::mouseClick(rows[0]->typeLabel(), Qt::LeftButton);
    }
    EXPECT_EQ(readingsOf(f.db, groupId), QStringList({"4|Riso 500 V|L1-N 250MΩ|9"}));
    rows = page->groupList()->card(groupId)->readingRows();
    QStringList seen;
    {
        auto answer = answerReading(std::array<QString, 5>{"5", "Spanning", "L-N", "231", "V"}, &seen);
        QTest::mouseClick(rows[0]->typeLabel(), Qt::LeftButton);
    }
    EXPECT_EQ(seen, QStringList({"4", "Riso 500 V"}));
    const auto readings = f.db.getMeasurementReadings(groupId);
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(*readings[0].id(), readingId);
    EXPECT_EQ(readings[0].volgorde(), 9);
    // Opened as a template reading, the free row list was empty: the typed row is the only one.
    EXPECT_EQ(readingsOf(f.db, groupId), QStringList({"5|Spanning|L-N 231V|9"}));
}

TEST(MeetgegevensPageTest, AddingAndDuplicatingFollowTheOrderRule)
{
    PageFixture f;
    const qint64 groupId = addGroup(f.db, f.inspectionId, std::nullopt, "Groep");
    const qint64 first = addReading(f.db, groupId, "1", 0);
    const qint64 middle = addReading(f.db, groupId, "2", 1);
    const qint64 last = addReading(f.db, groupId, "3", 2);
    for (int i = 0; i < 12; ++i)
        addGroup(f.db, f.inspectionId, std::nullopt, QStringLiteral("Vulling %1").arg(i), 1 + i);
    auto *page = f.openPage();
    clickHeader(page->groupList()->card(groupId));
    QTest::mouseClick(page->groupList()->card(groupId)->readingRows()[1]->deleteButton(), Qt::LeftButton);
    EXPECT_FALSE(QApplication::activeModalWidget()); // asks nothing
    ASSERT_EQ(f.db.getMeasurementReadings(groupId).size(), 2u);

    // Collapse and reopen from the adding row: the card opens again for the new reading.
    {
        auto answer = answerReading(std::array<QString, 5>{"4", "Nieuw", "a", "1", ""});
        QTest::mouseClick(page->groupList()->card(groupId)->addReadingButton(), Qt::LeftButton);
    }
    auto readings = f.db.getMeasurementReadings(groupId);
    ASSERT_EQ(readings.size(), 3u);
    EXPECT_EQ(*readings[0].id(), first);
    EXPECT_EQ(*readings[1].id(), last);
    EXPECT_EQ(readings[2].volgorde(), 2); // the same as the last one, listed after it by id
    EXPECT_EQ(readings[2].puntNummer(), "4");
    EXPECT_TRUE(page->groupList()->card(groupId)->isExpanded());
    EXPECT_NE(page->groupList()->readingRow(*readings[2].id()), nullptr);
    EXPECT_EQ(page->groupList()->readingRow(middle), nullptr);

    // Duplicating the first into a closed card opens it and brings the copy into view.
    clickHeader(page->groupList()->card(groupId));
    EXPECT_FALSE(page->groupList()->card(groupId)->isExpanded());
    clickHeader(page->groupList()->card(groupId));
    QTest::mouseClick(page->groupList()->card(groupId)->readingRows()[0]->duplicateButton(), Qt::LeftButton);
    readings = f.db.getMeasurementReadings(groupId);
    ASSERT_EQ(readings.size(), 4u);
    EXPECT_EQ(readings[3].volgorde(), 3);
    EXPECT_EQ(readings[3].puntNummer(), "1");
    EXPECT_EQ(readings[3].metingType(), "Riso 500 V");
    EXPECT_EQ(readings[3].waarden().size(), 2);
    QWidget *row = page->groupList()->readingRow(*readings[3].id());
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(uitest::waitUntil([&] {
        const QRect shown(row->mapTo(page->scrollArea()->viewport(), QPoint(0, 0)), row->size());
        return page->scrollArea()->viewport()->rect().contains(shown);
    }));
    pagetest::screenshot(page->window(), "meetgegevens_revealed");
}

TEST(MeetgegevensPageTest, AReadingActionShowsItsGroupAgainAndLeavesTheOtherCards)
{
    PageFixture f;
    const qint64 first = addGroup(f.db, f.inspectionId, std::nullopt, "Eerste");
    const qint64 second = addGroup(f.db, f.inspectionId, std::nullopt, "Tweede", 1);
    addReading(f.db, first, "1", 0);
    addReading(f.db, first, "2", 1);
    addReading(f.db, second, "9", 0);
    auto *page = f.openPage();
    QPointer<MeasurementGroupCard> firstCard = page->groupList()->card(first);
    QPointer<MeasurementGroupCard> secondCard = page->groupList()->card(second);
    ASSERT_TRUE(firstCard && secondCard);
    clickHeader(secondCard);
    QPointer<MeasurementReadingRow> untouchedRow = secondCard->readingRows().value(0);
    ASSERT_TRUE(untouchedRow);

    // Add, duplicate and delete in the first card; each action shows that group's card anew.
    clickHeader(firstCard);
    {
        auto answer = answerReading(std::array<QString, 5>{"3", "Zs", "L1-N", "0,4", "Ohm"});
        QTest::mouseClick(page->groupList()->card(first)->addReadingButton(), Qt::LeftButton);
    }
    QTest::mouseClick(page->groupList()->card(first)->readingRows()[0]->duplicateButton(), Qt::LeftButton);
    QTest::mouseClick(page->groupList()->card(first)->readingRows()[1]->deleteButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The second card was not made again; the first one shows what is stored, opened, in its place.
    EXPECT_FALSE(firstCard);
    EXPECT_EQ(page->groupList()->card(second), secondCard.data());
    EXPECT_TRUE(untouchedRow);
    MeasurementGroupCard *shownFirst = page->groupList()->card(first);
    ASSERT_NE(shownFirst, nullptr);
    EXPECT_EQ(page->groupList()->cards().indexOf(shownFirst), 0);
    EXPECT_TRUE(shownFirst->isExpanded());
    EXPECT_EQ(shownFirst->subtitleLabel()->text(), "Werkmap · L P · 3 meting(en)");
    QStringList shown;
    for (MeasurementReadingRow *row : shownFirst->readingRows())
        shown << row->pointLabel()->text() + " " + row->typeLabel()->text();
    EXPECT_EQ(shown, QStringList({"#1 Riso 500 V", "#3 Zs", "#1 Riso 500 V"}));
    pagetest::screenshot(page->window(), "meetgegevens_group_shown_again");
    EXPECT_EQ(readingsOf(f.db, first).size(), 3);
    EXPECT_EQ(page->groupList()->readingsOf(first).size(), 3u);
    EXPECT_EQ(page->groupList()->readingsOf(second).size(), 1u);
}

TEST(MeetgegevensPageTest, ClearAllKeepsTheSwitchboardsGroups)
{
    PageFixture f;
    const qint64 board = addSwitchboard(f.db, f.inspectionId, "V1");
    const qint64 boardGroup = addGroup(f.db, f.inspectionId, board, "Van verdeler");
    addReading(f.db, boardGroup, "1", 0);
    const qint64 own = addGroup(f.db, f.inspectionId, std::nullopt, "Eigen");
    addReading(f.db, own, "1", 0);
    const qint64 otherInspection = f.db.createInspection();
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
    EXPECT_TRUE(f.db.getMeasurementGroups(f.inspectionId).empty());
    EXPECT_TRUE(f.db.getMeasurementReadings(own).empty());
    EXPECT_EQ(f.db.getMeasurementGroupsForSwitchboard(board).size(), 1u);
    EXPECT_EQ(f.db.getMeasurementReadings(boardGroup).size(), 1u);
    EXPECT_EQ(f.db.getMeasurementGroups(otherInspection).size(), 1u);
    EXPECT_TRUE(page->emptyView()->isVisible());
    EXPECT_FALSE(page->clearAllAction()->isVisible());
}

TEST(MeetgegevensPageTest, ImportReportsTheCountOrTheFailure)
{
    PageFixture f;
    const QString metingen = f.elsewhere("metingen.xlsx");
    const QString leeg = f.elsewhere("leeg.xls");
    const QString csv = f.elsewhere("metingen.csv");
    ASSERT_TRUE(QFile::copy(kFixtures + "four_groups.xlsx", metingen));
    ASSERT_TRUE(QFile::copy(kFixtures + "no_groups.xls", leeg));
    ASSERT_TRUE(QFile::copy(kFixtures + "four_groups.xlsx", csv));
    auto *page = f.openPage();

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
        f.platform.fileDialogs().answers = {c.path};
        QTest::mouseClick(page->importAction(), Qt::LeftButton);
        EXPECT_TRUE(page->isImporting());
        EXPECT_TRUE(page->importSpinner()->isVisible());
        EXPECT_FALSE(page->importAction()->isVisible());
        ASSERT_TRUE(uitest::waitUntil([&] { return !page->isImporting(); }));
        ASSERT_NE(SnackBar::current(page), nullptr);
        EXPECT_EQ(SnackBar::current(page)->text(), c.snack);
        EXPECT_EQ(SnackBar::current(page)->kind(), c.kind);
        EXPECT_TRUE(page->importAction()->isVisible());
        EXPECT_EQ(page->groupList()->groups().size(), c.groups);
        EXPECT_EQ(f.db.getMeasurementGroups(f.inspectionId).size(), c.groups);
    }
    const auto &call = f.platform.fileDialogs().calls.back();
    ASSERT_EQ(call.types.size(), 1u);
    EXPECT_EQ(call.types[0].label, "Excel meetgegevens");
    EXPECT_EQ(call.types[0].extensions, QStringList({"xlsx", "xls"}));
    EXPECT_TRUE(page->groupList()->cards().first()->isExpanded() == false);

    // No file chosen: nothing happens.
    f.platform.fileDialogs().answers = {QString()};
    QTest::mouseClick(page->importAction(), Qt::LeftButton);
    EXPECT_FALSE(page->isImporting());

    // A page closed during an import is not touched; the rows are stored all the same.
    f.platform.fileDialogs().answers = {metingen};
    QTest::mouseClick(page->importAction(), Qt::LeftButton);
    f.navigator.pop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(uitest::waitUntil([&] { return f.db.getMeasurementGroups(f.inspectionId).size() == 8; }));
    QTest::qWait(20);
}

TEST(SwitchboardMeasurementsSectionTest, GroupsOfOneSwitchboardOnly)
{
    PageFixture f;
    const qint64 boardA = addSwitchboard(f.db, f.inspectionId, "A");
    const qint64 boardB = addSwitchboard(f.db, f.inspectionId, "B");
    addGroup(f.db, f.inspectionId, boardB, "Van B");
    addGroup(f.db, f.inspectionId, std::nullopt, "Van de inspectie");

    auto *host = new QWidget;
    auto *layout = new QVBoxLayout(host);
    auto *sectionA = new SwitchboardMeasurementsSection(f.inspectionId, boardA, f.db, host);
    auto *sectionB = new SwitchboardMeasurementsSection(f.inspectionId, boardB, f.db, host);
    layout->addWidget(sectionA);
    layout->addWidget(sectionB);
    layout->addStretch(1);
    f.navigator.push(host);
    ASSERT_TRUE(uitest::waitUntil([&] { return !sectionA->isLoading() && !sectionB->isLoading(); }));

    // Without groups only the add button shows.
    EXPECT_TRUE(sectionA->groupList()->cards().isEmpty());
    EXPECT_TRUE(sectionA->addGroupButton()->isVisible());
    EXPECT_EQ(sectionA->addGroupButton()->text(), "Groep toevoegen");
    ASSERT_EQ(sectionB->groupList()->cards().size(), 1);
    EXPECT_EQ(sectionB->groupList()->cards()[0]->titleLabel()->text(), "Van B");
    EXPECT_TRUE(sectionB->groupList()->cards()[0]->objectName().startsWith("switchboard_measurement_group_"));

    {
        auto answer = answerGroup(std::array<QString, 3>{"Eindgroep", "1", "2"});
        QTest::mouseClick(sectionA->addGroupButton(), Qt::LeftButton);
    }
    const auto groupsA = f.db.getMeasurementGroupsForSwitchboard(boardA);
    ASSERT_EQ(groupsA.size(), 1u);
    EXPECT_EQ(groupsA[0].switchboardId(), boardA);
    EXPECT_EQ(groupsA[0].inspectionId(), f.inspectionId);
    EXPECT_EQ(groupsA[0].bronBestand(), "Handmatig");
    EXPECT_EQ(groupsA[0].label(), "Handmatig ingevoerd");
    EXPECT_EQ(groupsA[0].volgorde(), 0);
    ASSERT_EQ(sectionA->groupList()->cards().size(), 1);

    auto *card = sectionA->groupList()->cards()[0];
    clickHeader(card);
    for (const char *punt : {"1", "2"}) {
        auto answer = answerReading(std::array<QString, 5>{punt, "Test", "a", "1", "V"});
        QTest::mouseClick(sectionA->groupList()->cards()[0]->addReadingButton(), Qt::LeftButton);
    }
    ASSERT_EQ(f.db.getMeasurementReadings(*groupsA[0].id()).size(), 2u);
    EXPECT_EQ(f.db.getMeasurementReadings(*groupsA[0].id())[1].volgorde(), 1);
    auto rows = sectionA->groupList()->cards()[0]->readingRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0]->objectName().isEmpty()); // the section names no rows
    pagetest::screenshot(host->window(), "switchboard_measurements_section");
    QTest::mouseClick(rows[0]->deleteButton(), Qt::LeftButton);
    EXPECT_FALSE(QApplication::activeModalWidget());
    EXPECT_EQ(f.db.getMeasurementReadings(*groupsA[0].id()).size(), 1u);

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
    EXPECT_TRUE(f.db.getMeasurementGroups(f.inspectionId).empty());
    EXPECT_EQ(f.db.getMeasurementGroupsForSwitchboard(boardA).size(), 1u);
    EXPECT_EQ(f.db.getMeasurementGroupsForSwitchboard(boardB).size(), 1u);

    // Deleting a group in the section takes its readings.
    f.navigator.pop();
    card = sectionA->groupList()->cards()[0];
    {
        DialogAnswerer yes([](QDialog *d) {
            QTest::mouseClick(static_cast<ConfirmDialog *>(d)->confirmButton(), Qt::LeftButton);
        });
        pickFromMenu(card, card->deleteAction());
        ASSERT_TRUE(uitest::waitUntil([&] { return yes.asked(); }));
    }
    ASSERT_TRUE(uitest::waitUntil([&] { return f.db.getMeasurementGroupsForSwitchboard(boardA).empty(); }));
    EXPECT_TRUE(f.db.getMeasurementReadings(*groupsA[0].id()).empty());
    EXPECT_TRUE(sectionA->groupList()->cards().isEmpty());
}

// A long list shows its first cards at the load and builds the rest after it, in the groups'
// order; a card asked for before its turn is there, a reading added meanwhile leaves the rest to
// their turn, and a load in between starts over.
TEST(MeetgegevensPageTest, ALongListBuildsItsCardsAfterTheFirstView)
{
    PageFixture f;
    std::vector<qint64> ids;
    for (int i = 0; i < 80; ++i)
        ids.push_back(addGroup(f.db, f.inspectionId, std::nullopt, QStringLiteral("Groep %1").arg(i + 1), i));
    addReading(f.db, ids.back(), "7", 0);
    auto *page = f.openPage();
    MeasurementGroupList *list = page->groupList();
    ASSERT_EQ(list->groups().size(), ids.size());
    const auto built = [list] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return list->findChildren<MeasurementGroupCard *>(Qt::FindDirectChildrenOnly).size();
    };
    const auto expectAllInOrder = [&] {
        const QList<MeasurementGroupCard *> cards = list->cards();
        ASSERT_EQ(cards.size(), qsizetype(ids.size()));
        for (std::size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(cards[qsizetype(i)]->group().id(), ids[i]) << i;
        EXPECT_EQ(built(), qsizetype(ids.size()));
    };

    // The rest come after the load.
    list->load();
    EXPECT_TRUE(list->hasPendingCards());
    EXPECT_LT(built(), qsizetype(ids.size()));
    EXPECT_GT(built(), 0);
    ASSERT_TRUE(uitest::waitUntil([list] { return !list->hasPendingCards(); }));
    expectAllInOrder();

    // A card asked for before its turn.
    list->load();
    ASSERT_TRUE(list->hasPendingCards());
    MeasurementGroupCard *last = list->card(ids.back());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->titleLabel()->text(), "Groep 80");
    EXPECT_TRUE(last->subtitleLabel()->text().endsWith("1 meting(en)"));
    EXPECT_FALSE(list->hasPendingCards());
    expectAllInOrder();

    // A reading added to the first group while the rest wait.
    list->load();
    const qint64 reading =
        list->storeReading(ids.front(), "1", "Riso 500 V", {MeasurementValue("L1-N", "550", "MΩ")});
    list->reloadGroup(ids.front());
    EXPECT_TRUE(list->hasPendingCards());
    ASSERT_TRUE(uitest::waitUntil([list] { return !list->hasPendingCards(); }));
    expectAllInOrder();
    EXPECT_TRUE(list->card(ids.front())->isExpanded());
    EXPECT_NE(list->readingRow(reading), nullptr);

    // Two loads before the rounds of the first ran: every group once.
    list->load();
    list->load();
    ASSERT_TRUE(uitest::waitUntil([list] { return !list->hasPendingCards(); }));
    expectAllInOrder();
}
