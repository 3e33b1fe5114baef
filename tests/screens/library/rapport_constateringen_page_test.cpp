// The findings library page driven like a user on a real database file: the grouped list and its
// search, the edit, new-group and delete dialogs, and the workbook export and import.
#include "screens/library/rapport_constatering_edit_dialog.h"
#include "screens/library/rapport_constateringen_page.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/readers/xlsx_workbook.h"
#include "services/workbooks/rapport_constateringen_workbook.h"
#include "support/platform_fakes.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "support/ui_wait.h"
#include "widgets/app_theme.h"
#include "widgets/card_list_roles.h"
#include "widgets/card_list_view.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/floating_action_button.h"
#include "widgets/navigator.h"
#include "widgets/snack_bar.h"
#include "widgets/text_input_dialog.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

#include <map>
#include <set>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QUrl>

namespace {

// Drives the findings page with key, mouse and drag events on a database file and fake platform
// services, then compares what the list shows with what the store holds. A test builds a Fixture,
// puts rows in the store before opening the page where it needs them, and acts through small
// helpers that look rows up by group or description. The answer to a dialog is registered with
// uitest::whenShown before the action that opens it, since many checks follow that action without
// waiting. Imports go on after the call that starts them, so their outcome is waited for.
RapportConstatering finding(const QString &groep, const QString &beschrijving, const QString &tekst = {},
                            const QString &kwalificatie = QStringLiteral("Ge"))
{
    // Fields not named here keep their defaults, so norm and toelichting are empty and a finding
    // stored from this ends in "||" in the text that stored() makes.
    return RapportConstatering(
        {.groep = groep, .beschrijving = beschrijving, .tekst = tekst, .kwalificatie = kwalificatie});
}

// The members are built in the order they are declared and destroyed in reverse. env must come
// first because db and platform take their paths from it, and navigator comes last so that the
// widgets go while the database and the fake platform still exist.
struct Fixture
{
    Fixture() : db(env.databasePath()), platform(env.filePath("documents"))
    {
        AppTheme::apply(*qApp);
        // Creates the folder that the fake platform was given as its documents folder; mkpath also
        // makes missing parent folders and succeeds when the folder is already there.
        QDir().mkpath(env.filePath("documents"));
        navigator.resize(1000, 700);
        navigator.show();
    }

    // Pushes a new page on the navigator and waits until the window is on screen, because the
    // clicks and the visibility checks need an exposed window. Call it again after a pop to get a
    // new page; the earlier pointer is not to be used any more.
    RapportConstateringenPage *open()
    {
        auto *page = new RapportConstateringenPage(db, PhotoService::instance());
        navigator.push(page);
        // EXPECT and not ASSERT, since an ASSERT macro can only be used in a function that returns
        // void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        return page;
    }

    // Stores four findings in three groups, one of which has the empty name. The tests count on
    // these numbers: 4 at the start, 3 after one delete, 5 after one addition. The insertion order
    // is not the order of the list, so the list has to sort by itself.
    void seed()
    {
        db.stores().findingsChecklists().insertRapportConstatering(
            finding("Verlichting", "Lamp defect", "De lamp brandt niet.", "Er"));
        db.stores().findingsChecklists().insertRapportConstatering(
            finding("Verlichting", "Armatuur los", "Armatuur hangt los.", "Or"));
        // The special case in two ways: no group, and a code "X" that the qualification box does
        // not offer.
        db.stores().findingsChecklists().insertRapportConstatering(finding("", "Zonder groep", "", "X"));
        db.stores().findingsChecklists().insertRapportConstatering(
            finding("Aarding", "Geen aarding", "Aardgeleider ontbreekt.", "Bl"));
    }

    // Gives the text of the bar now shown, or an empty string when there is none, so a test can
    // wait for a message by waiting for a text that is not empty.
    QString snackText()
    {
        return SnackBar::current(&navigator) ? SnackBar::current(&navigator)->text() : QString();
    }

    TestEnv env;
    TestDatabase db;
    ScopedFakePlatform platform;
    Navigator navigator;
};

// "groep|beschrijving|tekst|kwalificatie|norm|toelichting" per stored finding in the database's order.
QStringList stored(TestDatabase &db)
{
    // The id is left out, so two snapshots are equal when the contents and the order are, whatever
    // the ids. An empty field still leaves its separator: the finding without a group reads
    // "|Zonder groep||X||".
    QStringList out;
    for (const RapportConstatering &c : db.stores().findingsChecklists().getRapportConstateringen())
        out.append(
            QStringList{c.groep(), c.beschrijving(), c.tekst(), c.kwalificatie(), c.norm(), c.toelichting()}
                .join('|'));
    return out;
}

// The parent of the drop layer is the widget that the drag and drop events are sent to. The page
// must have a child named "dropLayer", as the result of findChild is used without a check.
QWidget *body(RapportConstateringenPage *page)
{
    return page->findChild<QWidget *>("dropLayer")->parentWidget();
}

// Replaces the whole content by key presses, so a field that opens already filled does not keep
// its old text. A field without a line edit is taken to be a multi-line one with a plain text
// edit.
void typeInto(CustomTextField *field, const QString &text)
{
    if (field->lineEdit()) {
        field->lineEdit()->selectAll();
        QTest::keyClick(field->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(field->lineEdit(), text);
    } else {
        field->plainTextEdit()->selectAll();
        QTest::keyClick(field->plainTextEdit(), Qt::Key_Delete);
        QTest::keyClicks(field->plainTextEdit(), text);
    }
}

void chooseKwalificatie(QComboBox *box, const QString &code)
{
    // Opens the list and takes the entry from it, as a user does.
    box->showPopup();
    QAbstractItemView *view = box->view();
    // Looks the entry up by its stored code and not by its label: "NO" finds the entry shown as
    // "NO — Nader onderzoek", at row 3. An absent code gives -1 and with it an invalid index, so
    // nothing would be chosen.
    const int row = box->findData(code);
    view->setCurrentIndex(view->model()->index(row, 0));
    QTest::keyClick(view, Qt::Key_Return);
}

CardListView *listOf(RapportConstateringenPage *page)
{
    return page->findChild<CardListView *>("constateringenList");
}

// The row of the list as shown that passes the test, or an invalid index.
QModelIndex shownRow(RapportConstateringenPage *page, const std::function<bool(const QModelIndex &)> &test)
{
    // Goes through the rows from the top and returns the first match. The index holds only as long
    // as the model does not change, so callers ask for it again after an edit, delete or import.
    const QAbstractItemModel *model = listOf(page)->model();
    for (int i = 0; i < model->rowCount(); ++i)
        if (test(model->index(i, 0)))
            return model->index(i, 0);
    return {};
}

// The comparison is case-sensitive, so "Verlichting" and "verlichting" are two headers. The group
// with the empty name is found under its label "—".
QModelIndex headerOf(RapportConstateringenPage *page, const QString &label)
{
    return shownRow(page, [&](const QModelIndex &i) {
        return i.data(CardRole::Header).toBool() && i.data(CardRole::Group).toString() == label;
    });
}

// With equal descriptions the first row wins, so the tests give the findings they look for
// different descriptions.
QModelIndex tileOf(RapportConstateringenPage *page, const QString &beschrijving)
{
    return shownRow(page, [&](const QModelIndex &i) {
        return !i.data(CardRole::Header).toBool() && i.data(Qt::DisplayRole).toString() == beschrijving;
    });
}

// Clicks the row's button of that name ("editButton", "deleteButton", "groupAdd").
void clickButton(RapportConstateringenPage *page, const QModelIndex &row, const QString &name)
{
    // A failed ASSERT leaves only this helper; the test that called it goes on and fails at its
    // own checks.
    ASSERT_TRUE(row.isValid()) << name.toStdString();
    CardListView *list = listOf(page);
    // The rectangle is used in viewport coordinates, which is why the click goes to the viewport
    // and not to the list itself. An empty rectangle means there is no such button to hit on that
    // row.
    const QRect button = list->actionRect(row, name);
    ASSERT_FALSE(button.isEmpty()) << name.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button.center());
    // A delete is asked once the click is over.
    QCoreApplication::processEvents();
}

} // namespace

// Looks at the empty page first, then opens a second page on five findings, which make nine rows:
// four headers and five cards.
TEST(RapportConstateringenPageTest, ListGroupsSearchAndEmptyLibrary)
{
    Fixture f;
    auto *page = f.open();
    EXPECT_EQ(page->emptyText(), "Geen constateringen.\nVoeg er een toe of importeer een Excel-bestand.");
    EXPECT_FALSE(page->exportButton()->isEnabled());
    EXPECT_FALSE(page->deleteAllAction()->isEnabled());
    f.navigator.pop();

    // The extra finding differs from a seeded group only in the case of its first letter, and must
    // get a header of its own instead of being counted under "Verlichting".
    f.seed();
    f.db.stores().findingsChecklists().insertRapportConstatering(
        finding("verlichting", "Kleine letter", "", "NO"));
    page = f.open();
    EXPECT_TRUE(page->exportButton()->isEnabled());
    EXPECT_TRUE(page->deleteAllAction()->isEnabled());
    // Plain code-unit order: capitals, then small letters, then the dash of the empty group.
    EXPECT_EQ(page->rowTexts(),
              QStringList({"# Aarding (1)", "Opmerking Geen aarding", "# Verlichting (2)",
                           "Serieus Armatuur los", "Ernstig Lamp defect", "# verlichting (1)",
                           "Nader onderzoek Kleine letter", "# — (1)", "X Zonder groep"}));
    // The unknown code "X" has no label, so the row shows the code itself, with a grey badge.
    EXPECT_EQ(tileOf(page, "Zonder groep").data(CardRole::BadgeColor).value<QColor>().name(), "#9e9e9e");

    // Search mode: the headers count only the matches; the qualification is not searched.
    QTest::mouseClick(page->searchButton(), Qt::LeftButton);
    ASSERT_TRUE(page->isSearching());
    // Capitals find "Lamp defect", so case does not matter. The other finding of the group does
    // not match, and the header drops from 2 to 1.
    QTest::keyClicks(page->searchField(), "LAMP");
    EXPECT_EQ(page->rowTexts(), QStringList({"# Verlichting (1)", "Ernstig Lamp defect"}));
    // keyClicks adds to what is in the field, so the previous search has to be cleared first.
    page->searchField()->clear();
    // This word occurs only in the tekst of "Geen aarding", which shows that the text is searched
    // as well as the description.
    QTest::keyClicks(page->searchField(), "ontbreekt");
    EXPECT_EQ(page->rowTexts(), QStringList({"# Aarding (1)", "Opmerking Geen aarding"}));
    page->searchField()->clear();
    // "Ernstig" is the label shown on the row of "Lamp defect", yet it gives no match. The message
    // shows the search with a capital first letter although small letters were typed.
    QTest::keyClicks(page->searchField(), "ernstig");
    EXPECT_EQ(page->emptyText(), "Geen resultaten voor \"Ernstig\".");
    // Search mode survives a reload; closing it shows everything again.
    page->_load();
    EXPECT_TRUE(page->isSearching());
    EXPECT_EQ(page->emptyText(), "Geen resultaten voor \"Ernstig\".");
    QTest::mouseClick(page->searchCloseButton(), Qt::LeftButton);
    EXPECT_FALSE(page->isSearching());
    EXPECT_EQ(page->rowTexts().size(), 9);
}

// Follows one dialog through adding, editing, cancelling and adding to a group, and checks the
// stored fields after each save.
TEST(RapportConstateringenPageTest, EditDialogStoresTrimmedTextsAndKeepsAnUnknownCode)
{
    Fixture f;
    f.seed();
    auto *page = f.open();

    // A new finding through the floating button.
    uitest::whenShown<RapportConstateringEditDialog>([](RapportConstateringEditDialog *d) {
        EXPECT_EQ(d->windowTitle(), "Nieuwe constatering");
        EXPECT_EQ(d->groepField()->text(), "");
        // A new finding starts with "Ge", so one saved without touching the box is stored with
        // that code.
        EXPECT_EQ(d->kwalificatieBox()->currentData().toString(), "Ge");
        QStringList entries;
        for (int i = 0; i < d->kwalificatieBox()->count(); ++i)
            entries.append(d->kwalificatieBox()->itemText(i));
        EXPECT_EQ(entries, QStringList({"Bl — Opmerking", "Er — Ernstig", "Ge — Gering",
                                        "NO — Nader onderzoek", "Or — Serieus"}));
        // Every text gets spaces around it here, and the stored row must have none: "  Kabels "
        // becomes "Kabels".
        typeInto(d->groepField(), "  Kabels ");
        typeInto(d->beschrijvingField(), " Kabel beschadigd  ");
        typeInto(d->tekstField(), "  Mantel is open. ");
        chooseKwalificatie(d->kwalificatieBox(), "NO");
        typeInto(d->normField(), " NEN 1010 ");
        typeInto(d->toelichtingField(), " Vervangen ");
        QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    });
    // The stored row is checked right after this click, so the dialog has to be answered and
    // closed within it. That only works with the answer registered beforehand.
    QTest::mouseClick(page->addButton(), Qt::LeftButton);
    EXPECT_TRUE(stored(f.db).contains("Kabels|Kabel beschadigd|Mantel is open.|NO|NEN 1010|Vervangen"))
        << stored(f.db).join('\n').toStdString();

    // Editing the finding with code "X" by tapping its row keeps "X" ...
    uitest::whenShown<RapportConstateringEditDialog>([](RapportConstateringEditDialog *d) {
        EXPECT_EQ(d->windowTitle(), "Constatering bewerken");
        // No entry matches "X", so nothing is selected. Saving in this state must keep the stored
        // code and not write an empty one.
        EXPECT_EQ(d->kwalificatieBox()->currentIndex(), -1);
        typeInto(d->tekstField(), "Nieuwe tekst");
        QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    });
    const QModelIndex tile = tileOf(page, "Zonder groep");
    // Scroll before asking for the rectangle: visualRect is relative to the present scroll
    // position, and a row out of view cannot be clicked.
    listOf(page)->scrollTo(tile);
    const QRect tileRect = listOf(page)->visualRect(tile);
    // The point lies 6 pixels under the top edge of the card instead of at its centre, as this
    // click is meant for the row itself and not for one of its buttons.
    QTest::mouseClick(listOf(page)->viewport(), Qt::LeftButton, {},
                      QPoint(tileRect.center().x(), tileRect.top() + 6));
    ASSERT_TRUE(uitest::waitUntil([&] { return stored(f.db).contains("|Zonder groep|Nieuwe tekst|X||"); }))
        << stored(f.db).join('\n').toStdString();

    // ... until another code is chosen; "Annuleren" changes nothing.
    uitest::whenShown<RapportConstateringEditDialog>([](RapportConstateringEditDialog *d) {
        chooseKwalificatie(d->kwalificatieBox(), "Bl");
        QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    });
    clickButton(page, tileOf(page, "Zonder groep"), "editButton");
    EXPECT_TRUE(stored(f.db).contains("|Zonder groep|Nieuwe tekst|Bl||"));
    // Taken after the last save, so that the cancelled edit below can be compared with the whole
    // library and not just with one row.
    const QStringList before = stored(f.db);
    uitest::whenShown<RapportConstateringEditDialog>([](RapportConstateringEditDialog *d) {
        typeInto(d->beschrijvingField(), "Weg");
        QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
    });
    clickButton(page, tileOf(page, "Lamp defect"), "editButton");
    EXPECT_EQ(stored(f.db), before);

    // The "+" of the dash group opens an empty group field; that of a group its name.
    for (const auto &[label, expected] :
         std::vector<std::pair<QString, QString>>{{"—", ""}, {"Aarding", "Aarding"}}) {
        // The start value must differ from both expected values. An empty string would pass for
        // the dash group even if no dialog had opened.
        QString groep = "niet gezien";
        uitest::whenShown<RapportConstateringEditDialog>([&](RapportConstateringEditDialog *d) {
            groep = d->groepField()->text();
            QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        });
        clickButton(page, headerOf(page, label), "groupAdd");
        EXPECT_EQ(groep, expected) << label.toStdString();
    }
}

// Tries a name of spaces, an empty name and a real one; only the last may lead to the finding
// editor, with the name trimmed.
TEST(RapportConstateringenPageTest, NewGroupOpensTheEditorOnlyWithAName)
{
    Fixture f;
    f.seed();
    auto *page = f.open();
    for (const auto &[typed, expectEditor] :
         std::vector<std::pair<QString, bool>>{{"   ", false}, {"", false}, {" Kabels ", true}}) {
        bool editorShown = false;
        QString groep;
        // typed is copied into a variable of the lambda's own, because not every compiler accepts
        // a structured binding captured directly.
        uitest::whenShown<TextInputDialog>([&, typed = typed](TextInputDialog *d) {
            EXPECT_EQ(d->windowTitle(), "Nieuwe groep");
            QTest::keyClicks(d->field()->lineEdit(), typed);
            // The answer for the editor is registered before Return is pressed, since Return
            // closes the name dialog and may open the editor at once.
            uitest::whenShown<RapportConstateringEditDialog>(
                [&](RapportConstateringEditDialog *e) {
                    editorShown = true;
                    groep = e->groepField()->text();
                    typeInto(e->beschrijvingField(), "Kabel los");
                    QTest::mouseClick(e->saveButton(), Qt::LeftButton);
                },
                1500);
            QTest::keyClick(d->field()->lineEdit(), Qt::Key_Return);
        });
        QTest::mouseClick(page->newGroepButton(), Qt::LeftButton);
        // Gives an editor time to appear, so that finding none means it was not opened and not
        // that the check came too soon.
        QTest::qWait(100);
        EXPECT_EQ(editorShown, expectEditor) << typed.toStdString();
        if (expectEditor) {
            EXPECT_EQ(groep, "Kabels");
        }
        // An editor answer that this round did not need must not answer the next round's editor.
        uitest::dropPendingAnswers();
    }
    // Four seeded findings and one from the third round; the two blank names stored nothing.
    EXPECT_EQ(f.db.stores().findingsChecklists().getRapportConstateringen().size(), 5u);
    EXPECT_TRUE(stored(f.db).contains("Kabels|Kabel los||Ge||"));
}

TEST(RapportConstateringenPageTest, DeletesAskFirst)
{
    Fixture f;
    f.seed();
    auto *page = f.open();
    // Cancel goes first, on the same row: it must leave all 4 findings in place for the second
    // round, which then brings them to 3.
    for (bool confirm : {false, true}) {
        QString message;
        uitest::whenShown<ConfirmDialog>([&](ConfirmDialog *d) {
            message = d->message();
            QTest::mouseClick(confirm ? d->confirmButton() : d->cancelButton(), Qt::LeftButton);
        });
        clickButton(page, tileOf(page, "Lamp defect"), "deleteButton");
        EXPECT_EQ(message, "Wil je \"Lamp defect\" verwijderen?");
        EXPECT_EQ(f.db.stores().findingsChecklists().getRapportConstateringen().size(), confirm ? 3u : 4u);
    }
    // The card has to leave the list as well as the store, without the page being opened again.
    EXPECT_FALSE(tileOf(page, "Lamp defect").isValid());

    QString message;
    uitest::whenShown<ConfirmDialog>([&](ConfirmDialog *d) {
        message = d->message();
        QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    });
    page->deleteAllAction()->trigger();
    // The number in the question is that of the findings still there, 3 after the single delete
    // above, and not the 4 of the seed.
    EXPECT_EQ(message, "Wil je alle 3 constateringen verwijderen? Dit kan niet ongedaan worden gemaakt.");
    EXPECT_TRUE(f.db.stores().findingsChecklists().getRapportConstateringen().empty());
    EXPECT_EQ(page->emptyText(), "Geen constateringen.\nVoeg er een toe of importeer een Excel-bestand.");
    EXPECT_FALSE(page->deleteAllAction()->isEnabled());
}

// The keyboard alone: the arrows pass the group headers too; Enter on a finding edits it, on a
// header it opens a new finding in that group; Delete asks for the current finding and leaves a
// header alone. The list takes the whole width: no editor ever stands beside it.
TEST(RapportConstateringenPageTest, KeyboardEditsAddsToAGroupAndDeletesWithoutASplitView)
{
    Fixture f;
    f.seed();
    // A wide window gives a side pane the room it would need, so its absence says something at
    // this size.
    f.navigator.resize(1366, 768);
    auto *page = f.open();
    // Lets the layout settle before the widths are compared.
    QTest::qWait(50);
    CardListView *list = listOf(page);
    EXPECT_FALSE(page->isSplit());
    EXPECT_FALSE(page->detailPane()->isVisible());
    EXPECT_EQ(list->width(), page->contentArea()->width());

    list->setFocus();
    list->setCurrentIndex(headerOf(page, "Aarding"));
    // The rows run from the header "Aarding" to its one finding and then to the header
    // "Verlichting", so two steps down cross a card and land on a header.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex(), tileOf(page, "Geen aarding"));
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex(), headerOf(page, "Verlichting"));

    // Enter on a header: a new finding in its group.
    QString groep = "niet gezien";
    uitest::whenShown<RapportConstateringEditDialog>([&](RapportConstateringEditDialog *d) {
        groep = d->groepField()->text();
        EXPECT_EQ(d->windowTitle(), "Nieuwe constatering");
        typeInto(d->beschrijvingField(), "Schakelaar kapot");
        QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    });
    QTest::keyClick(list, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(groep, "Verlichting");
    EXPECT_TRUE(stored(f.db).contains("Verlichting|Schakelaar kapot||Ge||"));
    EXPECT_FALSE(page->isSplit());

    // Enter on a finding edits it.
    list->setFocus();
    // The save above changed the list, so the row is looked up again instead of using an earlier
    // index.
    list->setCurrentIndex(tileOf(page, "Lamp defect"));
    uitest::whenShown<RapportConstateringEditDialog>([&](RapportConstateringEditDialog *d) {
        EXPECT_EQ(d->windowTitle(), "Constatering bewerken");
        typeInto(d->tekstField(), "Lamp vervangen.");
        QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    });
    QTest::keyClick(list, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(stored(f.db).contains("Verlichting|Lamp defect|Lamp vervangen.|Er||"))
        << stored(f.db).join('\n').toStdString();

    // Delete on a header asks nothing and deletes nothing.
    const QStringList before = stored(f.db);
    // Set only if a dialog does appear. The wait of 400 below is longer than the 300 given to this
    // answer, so it does not linger into the deletes that follow.
    bool asked = false;
    uitest::whenShown<ConfirmDialog>(
        [&](ConfirmDialog *d) {
            asked = true;
            QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        },
        300);
    list->setFocus();
    list->setCurrentIndex(headerOf(page, "Aarding"));
    QTest::keyClick(list, Qt::Key_Delete);
    QTest::qWait(400);
    EXPECT_FALSE(asked);
    EXPECT_EQ(stored(f.db), before);

    // Delete on a finding asks "Verwijderen" first.
    for (bool confirm : {false, true}) {
        QString title, message;
        uitest::whenShown<ConfirmDialog>([&](ConfirmDialog *d) {
            title = d->windowTitle();
            message = d->message();
            QTest::mouseClick(confirm ? d->confirmButton() : d->cancelButton(), Qt::LeftButton);
        });
        list->setFocus();
        list->setCurrentIndex(tileOf(page, "Geen aarding"));
        QTest::keyClick(list, Qt::Key_Delete);
        // The question may come after the key press has returned. A message that is not empty
        // shows that the dialog was there, and without it the checks below would compare empty
        // strings.
        ASSERT_TRUE(uitest::waitUntil([&] { return !message.isEmpty(); }));
        EXPECT_EQ(title, "Verwijderen");
        EXPECT_EQ(message, "Wil je \"Geen aarding\" verwijderen?");
        EXPECT_EQ(tileOf(page, "Geen aarding").isValid(), !confirm);
    }
    // Four seeded, one added from the header and one deleted. "Geen aarding" was the only finding
    // in its group, so the header goes with it.
    EXPECT_EQ(f.db.stores().findingsChecklists().getRapportConstateringen().size(), 4u);
    EXPECT_FALSE(headerOf(page, "Aarding").isValid());
}

// Takes the exported file from the recorded share request and drops it back on the same library,
// so every row must be recognised and none added.
TEST(RapportConstateringenPageTest, ExportSharesTheFileAndItsDropReimportsAsUpdates)
{
    Fixture f;
    f.seed();
    auto *page = f.open();
    const QStringList before = stored(f.db);

    QTest::mouseClick(page->exportButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return !page->isExporting(); }));
    // An ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(f.platform.shareSheet().requests.size(), 1u);
    const ShareRequest request = f.platform.shareSheet().requests.front();
    ASSERT_EQ(request.files.size(), 1);
    EXPECT_TRUE(request.text.isEmpty());
    EXPECT_TRUE(request.subject.isEmpty());
    const QString path = request.files.front();
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(f.env.filePath("documents/exports")).absolutePath());
    EXPECT_TRUE(
        QFileInfo(path).fileName().contains(QRegularExpression("^rapport_constateringen_\\d{13}\\.xlsx$")));

    // Dragging the file over the page shows the layer; dropping it imports.
    QMimeData mime;
    // Both events keep a pointer to this object, so it must live until the drop has been handled.
    mime.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the event before it returns, so the drag state can be read on the next
    // line.
    QApplication::sendEvent(body(page), &enter);
    EXPECT_TRUE(page->isDragging());
    EXPECT_TRUE(page->findChild<QWidget *>("dropLayer")->isVisible());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(body(page), &drop);
    EXPECT_FALSE(page->isDragging());
    // The drop only starts the import. It is still running when sendEvent returns, which is the
    // moment to see the spinner in place of the import button.
    EXPECT_TRUE(page->isImporting());
    EXPECT_FALSE(page->importButton()->isVisible());
    EXPECT_TRUE(page->findChild<QWidget *>("importSpinner")->isVisible());

    QDialog *result = nullptr;
    ASSERT_TRUE(
        uitest::waitUntil([&] { return (result = page->findChild<QDialog *>("importResultDialog")); }));
    EXPECT_EQ(result->windowTitle(), "Import voltooid");
    // The four exported rows all match existing findings, which gives 0 new and 4 updated. The
    // contents afterwards equal those before the export.
    EXPECT_EQ(result->findChild<QLabel *>("importResultText")->text(),
              "0 nieuwe constatering(en) toegevoegd\n4 constatering(en) bijgewerkt");
    EXPECT_TRUE(page->importButton()->isVisible());
    QTest::mouseClick(result->findChild<QPushButton *>("importResultOk"), Qt::LeftButton);
    EXPECT_EQ(stored(f.db), before);
}

// Covers a cancelled choice, files that cannot be imported, and a second import started while the
// first is still running.
TEST(RapportConstateringenPageTest, ImportRefusalsAndFailures)
{
    Fixture f;
    f.seed();
    auto *page = f.open();

    // The file dialog offers workbooks only; cancelling does nothing.
    f.platform.fileDialogs().answers = {""};
    QTest::mouseClick(page->importButton(), Qt::LeftButton);
    ASSERT_EQ(f.platform.fileDialogs().calls.size(), 1u);
    const auto &types = f.platform.fileDialogs().calls.front().types;
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types.front().label, "Excel");
    EXPECT_EQ(types.front().extensions, QStringList{"xlsx"});
    EXPECT_FALSE(page->isImporting());

    // The right extension on a file that is no workbook, so it gets past the check of the name and
    // fails on reading.
    QFile damaged(f.env.filePath("kapot.xlsx"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("geen werkmap");
    damaged.close();
    struct Case
    {
        QString path;
        QString message; // a prefix of the red bar's text
    };
    // The first path is refused on its extension alone. "weg.XLSX" is never created: capitals in
    // the extension are accepted, so it fails as an import and does not get the message about the
    // file type.
    for (const Case &c : std::vector<Case>{{f.env.filePath("oud.xls"), "Selecteer een .xlsx-bestand."},
                                           {f.env.filePath("kapot.xlsx"), "Import mislukt: "},
                                           {f.env.filePath("weg.XLSX"), "Import mislukt: "}}) {
        // Removes the bar of the previous round; otherwise the wait below would be satisfied by
        // the old message.
        SnackBar::hideCurrent(&f.navigator);
        f.platform.fileDialogs().answers = {c.path};
        QTest::mouseClick(page->importButton(), Qt::LeftButton);
        ASSERT_TRUE(uitest::waitUntil([&] { return !page->isImporting() && !f.snackText().isEmpty(); }));
        EXPECT_TRUE(f.snackText().startsWith(c.message)) << f.snackText().toStdString();
        EXPECT_EQ(SnackBar::current(&f.navigator)->kind(), SnackBar::Kind::Error);
    }

    // A second import while one runs is refused and stores nothing twice.
    XlsxWorkbook workbook;
    // The heading row names just two columns, so this also shows that a workbook without the other
    // columns is imported.
    workbook.sheet("Constateringen").appendRow({SheetCell::text("Groep"), SheetCell::text("Beschrijving")});
    workbook.sheet("Constateringen").appendRow({SheetCell::text("Nieuw"), SheetCell::text("Eén")});
    // A new workbook comes with a default sheet; removing it leaves "Constateringen" as the only
    // one.
    workbook.deleteSheet(XlsxWorkbook::defaultSheetName);
    QFile file(f.env.filePath("nieuw.xlsx"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(workbook.encode());
    file.close();
    SnackBar::hideCurrent(&f.navigator);
    // The first call returns while its import is under way, so the second one meets it and is
    // refused at once.
    page->_runImport(file.fileName());
    page->_runImport(file.fileName());
    EXPECT_EQ(f.snackText(), "Er loopt al een import.");
    ASSERT_TRUE(
        uitest::waitUntil([&] { return page->findChild<QDialog *>("importResultDialog") != nullptr; }));
    EXPECT_EQ(page->findChild<QLabel *>("importResultText")->text(),
              "1 nieuwe constatering(en) toegevoegd\n0 constatering(en) bijgewerkt");
    // Four seeded and one imported: the refused call has not stored the row a second time.
    EXPECT_EQ(f.db.stores().findingsChecklists().getRapportConstateringen().size(), 5u);
    EXPECT_TRUE(tileOf(page, "Eén").isValid());
}

// The import outlives the page that started it. Its row must still be stored, and its end must not
// reach for the page that was popped.
TEST(RapportConstateringenPageTest, ClosingThePageDuringAnImportTouchesNothing)
{
    Fixture f;
    auto *page = f.open();
    const QString path =
        RapportConstateringenWorkbook::exportToFolder({finding("A", "B")}, f.env.filePath("x"));
    page->_runImport(path);
    f.navigator.pop();
    // Keeps the event loop running after the pop, so that the import can finish and report while
    // the test still watches.
    QTest::qWait(300);
    EXPECT_EQ(f.db.stores().findingsChecklists().getRapportConstateringen().size(), 1u);
}

// While the rows are stored, the spinner in place of the import action has the count beside it;
// it goes with the spinner.
TEST(RapportConstateringenPageTest, AnImportShowsHowManyRowsItHasStored)
{
    Fixture f;
    auto *page = f.open();
    std::vector<RapportConstatering> findings;
    // The descriptions all differ, so the 300 rows count as new findings and none as an update of
    // another.
    for (int i = 0; i < 300; ++i)
        findings.push_back(
            finding(QStringLiteral("Groep %1").arg(i % 9), QStringLiteral("Constatering %1").arg(i)));
    const QString path = RapportConstateringenWorkbook::exportToFolder(findings, f.env.filePath("x"));
    // Each stored row made slow, so the import is seen under way.
    f.db.execute("CREATE TRIGGER traag AFTER INSERT ON rapport_constateringen BEGIN SELECT COUNT(*) "
                 "FROM sqlite_master a, sqlite_master b, sqlite_master c; END");
    auto *count = page->findChild<QLabel *>("importCount");
    ASSERT_NE(count, nullptr);
    EXPECT_FALSE(count->isVisible());
    page->_runImport(path);
    // The first digit may not be 0, so "12 van 300" matches and "0 van 300" does not: at least one
    // row must have been stored by then.
    static const QRegularExpression under(QStringLiteral("^[1-9]\\d* van 300$"));
    ASSERT_TRUE(uitest::waitUntil([&] {
        return count->isVisible() && under.match(count->text()).hasMatch();
    })) << count->text().toStdString();
    EXPECT_TRUE(page->findChild<QWidget *>("importSpinner")->isVisible());
    if (const QString dir = qEnvironmentVariable("ROVELIN_SCREENSHOT_DIR"); !dir.isEmpty())
        f.navigator.grab().save(dir + "/constateringen_import_telt.png");
    // A far longer limit than for the other imports of this size or less, because the trigger
    // slows every insert.
    ASSERT_TRUE(uitest::waitUntil([&] { return page->findChild<QDialog *>("importResultDialog") != nullptr; },
                                  60000));
    f.db.execute("DROP TRIGGER traag");
    EXPECT_FALSE(count->isVisible());
    EXPECT_FALSE(page->findChild<QWidget *>("importSpinner")->isVisible());
    EXPECT_EQ(page->findChild<QLabel *>("importResultText")->text(),
              "300 nieuwe constatering(en) toegevoegd\n0 constatering(en) bijgewerkt");
    EXPECT_EQ(f.db.stores().findingsChecklists().getRapportConstateringen().size(), 300u);
}

// Writes the page (groups, search, a drag over it) to ROVELIN_SCREENSHOT_DIR; skipped without it.
TEST(RapportConstateringenPageTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("ROVELIN_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set ROVELIN_SCREENSHOT_DIR to write the screenshots";
    Fixture f;
    f.seed();
    f.navigator.resize(1366, 768);
    auto *page = f.open();
    QTest::qWait(100);
    f.navigator.grab().save(dir + "/constateringen_groepen.png");
    QTest::mouseClick(page->searchButton(), Qt::LeftButton);
    QTest::keyClicks(page->searchField(), "lamp");
    QTest::qWait(50);
    f.navigator.grab().save(dir + "/constateringen_zoeken.png");
    QTest::mouseClick(page->searchCloseButton(), Qt::LeftButton);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/lijst.xlsx")});
    // The file is dragged over the page and not dropped, so no import starts.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(body(page), &enter);
    QTest::qWait(50);
    f.navigator.grab().save(dir + "/constateringen_slepen.png");
    uitest::whenShown<RapportConstateringEditDialog>([&](RapportConstateringEditDialog *d) {
        QTest::qWait(100);
        d->grab().save(dir + "/constatering_bewerken.png");
        // Closes the editor without storing, after its picture has been saved.
        d->reject();
    });
    page->_openEditDialog(f.db.stores().findingsChecklists().getRapportConstateringen().front());
}

// An import far larger than the list it lands in: every card shows its own finding and every group
// header its number, without opening the page again.
TEST(RapportConstateringenPageTest, ALargeImportIntoALargeLibraryShowsEveryRowRight)
{
    Fixture f;
    // One transaction around the 4000 inserts saves a commit for each row, which would make the
    // setup slow.
    f.db.transaction([&] {
        for (int i = 0; i < 4000; ++i)
            f.db.stores().findingsChecklists().insertRapportConstatering(
                finding(QStringLiteral("Groep %1").arg(i % 7),
                        QStringLiteral("Bestaand %1").arg(i, 5, 10, QChar('0'))));
    });
    auto *page = f.open();
    // 4000 cards and 7 headers. The full list is waited for, so that the import really lands in a
    // list that is already filled.
    ASSERT_TRUE(uitest::waitUntil([&] { return listOf(page)->model()->rowCount() == 4000 + 7; }));
    std::vector<RapportConstatering> findings;
    // The new findings go over nine groups: "Groep 0" to "Groep 6" exist already and get more
    // rows, while 7 and 8 are new. "Nieuw" and "Bestaand" never coincide, so all 8000 are
    // additions.
    for (int i = 0; i < 8000; ++i)
        findings.push_back(finding(QStringLiteral("Groep %1").arg(i % 9),
                                   QStringLiteral("Nieuw %1").arg(i, 5, 10, QChar('0'))));
    const QString path = RapportConstateringenWorkbook::exportToFolder(findings, f.env.filePath("x"));
    page->_runImport(path);
    QDialog *result = nullptr;
    ASSERT_TRUE(uitest::waitUntil([&] { return (result = page->findChild<QDialog *>("importResultDialog")); },
                                  120000));
    EXPECT_EQ(result->findChild<QLabel *>("importResultText")->text(),
              "8000 nieuwe constatering(en) toegevoegd\n0 constatering(en) bijgewerkt");
    QTest::mouseClick(result->findChild<QPushButton *>("importResultOk"), Qt::LeftButton);

    // The store serves as the reference: the description by id and the number of findings per
    // group, to hold each row of the list against.
    std::map<qint64, QString> byId;
    std::map<QString, int> perGroup;
    for (const RapportConstatering &c : f.db.stores().findingsChecklists().getRapportConstateringen()) {
        byId[*c.id()] = c.beschrijving();
        ++perGroup[c.groep()];
    }
    ASSERT_EQ(byId.size(), 12000u);
    CardListView *list = listOf(page);
    const QAbstractItemModel *model = list->model();
    ASSERT_EQ(model->rowCount(), 12000 + 9);
    std::set<qint64> seen;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(CardRole::Header).toBool()) {
            const QString group = index.data(CardRole::Group).toString();
            // "Groep 0" has 572 old and 889 new findings, so its header must say 1461; "Groep 8"
            // has just its 888 new ones. A group unknown to the store would give 0 here and fail.
            EXPECT_EQ(index.data(CardRole::Count).toInt(), perGroup[group]) << group.toStdString();
            continue;
        }
        const qint64 id = index.data(CardRole::RecordId).toLongLong();
        // Checked before the lookup below, because operator[] on a map would quietly add an empty
        // entry for an unknown id.
        ASSERT_TRUE(byId.count(id)) << "row " << row;
        ASSERT_EQ(index.data(Qt::DisplayRole).toString(), byId[id]) << "row " << row;
        seen.insert(id);
    }
    // A set keeps each id once, so 12000 entries mean that every stored finding has a card; a
    // repeated card would leave another one missing.
    EXPECT_EQ(seen.size(), 12000u);
    // The last card is laid out and painted where the list is scrolled to.
    const QModelIndex lastRow = model->index(model->rowCount() - 1, 0);
    // (The view lays a long list out a batch at a time.)
    EXPECT_TRUE(uitest::waitUntil([&] {
        // Scrolls again on each try, since the position of the last row shifts as more rows are
        // laid out. The height must pass 20 so that a row without a real layout does not count as
        // shown.
        list->scrollTo(lastRow);
        return list->visualRect(lastRow).height() > 20 &&
               list->viewport()->rect().intersects(list->visualRect(lastRow));
    }));
}
