/*
 * Checks the list of fire alarm installations of one inspection: the summary on a card, creating
 * with a proposed name, deleting after a question, and opening by mouse or keyboard. A Fixture
 * makes a database with one inspection, and open() pushes the list page whose section the tests
 * work on. Installations needed from the start are created before open(); one added behind the
 * section's back is followed by _load(). A DialogAnswerer is put in place before the action that
 * raises its dialog, and the outcome is then read from the stores and the card list.
 */
#include <gtest/gtest.h>

#include "data/bmi_eisen.h"
#include "screens/fire_alarm/brandmeld_installatie_detail_page.h"
#include "screens/fire_alarm/brandmeld_installaties_list_page.h"
#include "screens/fire_alarm/brandmeld_installaties_section.h"
#include "services/database/brandmeld_store.h"
#include "services/database/inspections_store.h"
#include "services/database/maak_brandmeld_installatie.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "support/card_list_ui.h"
#include "support/menu_test_support.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "support/ui_wait.h"
#include "widgets/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/navigator.h"
#include "widgets/text_input_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <optional>
#include <vector>

using menutest::DialogAnswerer;

namespace {

// Every requirement of the four built-in sections judged "Ja", then `open` of them unjudged and
// `nee` of them "Nee".
BrandmeldInstallatie judged(BrandmeldInstallatie installatie, int open, int nee)
{
    // The index runs on across the four sections, so both limits count over all of them together.
    // With open 3 and nee 1, requirements 0 to 2 are empty, number 3 is "Nee" and the rest "Ja".
    int index = 0;
    for (const BmiEisenSectie *sectie : {&bmiASectie(), &bmiBSectie(), &oaiASectie(), &oaiBSectie()}) {
        for (const BmiEis &eis : sectie->eisen) {
            QString value = "Ja";
            if (index < open)
                value.clear();
            else if (index < open + nee)
                value = "Nee";
            installatie = installatie.metBeoordeling(eis.sleutel, BmiBeoordeling(value, {}, {}));
            ++index;
        }
    }
    return installatie;
}

// The members are built in the order written and destroyed in reverse: env supplies the path for
// db, and the navigator goes before the database that its page was given.
struct Fixture
{
    Fixture() : db(env.databasePath())
    {
        AppTheme::apply(*qApp);
        inspectionId = db.stores().inspections().createInspection("brandmeld");
        navigator.resize(900, 700);
        navigator.show();
    }
    // Waits for the window but not for data; the tests read the number of rows right after this
    // call.
    BrandmeldInstallatiesListPage *open()
    {
        auto *page =
            new BrandmeldInstallatiesListPage(inspectionId, ScreenServices{db, PhotoService::instance()});
        navigator.push(page);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        return page;
    }
    TestEnv env;
    TestDatabase db;
    Navigator navigator;
    qint64 inspectionId = 0;
};

// Types a name into the next name dialog and confirms or cancels it.
std::function<void(QDialog *)> answerName(const QString &typed, bool confirm)
{
    // Both values are captured by copy, because the returned function runs after answerName has
    // ended.
    return [typed, confirm](QDialog *dialog) {
        auto *field = dialog->findChild<CustomTextField *>("textInputField");
        field->lineEdit()->selectAll();
        QTest::keyClicks(field->lineEdit(), typed);
        confirm ? dialog->accept() : dialog->reject();
    };
}

} // namespace

TEST(BrandmeldInstallatiesSectionTest, SummaryParts)
{
    // The summary is worked out from the record alone, so this test needs no database and no
    // window.
    const BrandmeldInstallatie base(1, 1, "X");
    struct Case
    {
        BrandmeldInstallatie installatie;
        QString summary;
    };
    const int all = int(bmiASectie().eisen.size() + bmiBSectie().eisen.size() + oaiASectie().eisen.size() +
                        oaiBSectie().eisen.size());
    // Empty parts are left out, like the blank type in the first case. Brand and type form one
    // part with a space between them. With nothing open, "Bevindingen compleet" takes the place of
    // the count, also next to "2 × NEE". A record without any judgement counts every requirement
    // as open.
    const std::vector<Case> cases = {
        {judged(base.metVeld("bmc_merk", "Merk").metVeld("bmc_type", "").metVeld("installatienummer", "42"),
                3, 1),
         "Merk  ·  Inst.nr. 42  ·  3 open  ·  1 × NEE"},
        {judged(base, 0, 0), "Bevindingen compleet"},
        {judged(base.metVeld("bmc_merk", "Ajax").metVeld("bmc_type", "B2"), 0, 2),
         "Ajax B2  ·  Bevindingen compleet  ·  2 × NEE"},
        {base.metVeld("bmc_type", "T"), QString("T  ·  %1 open").arg(all)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BrandmeldInstallatiesSection::_samenvatting(c.installatie), c.summary);
}

TEST(BrandmeldInstallatiesSectionTest, CreatesWithTheProposedNameAndSortOrderAndOpensIt)
{
    Fixture f;
    auto *page = f.open();
    BrandmeldInstallatiesSection *section = page->section();
    EXPECT_TRUE(section->emptyState()->isVisible());
    QStringList texts;
    // Labels without text are passed over, which leaves the two messages to compare.
    for (QLabel *label : section->emptyState()->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts << label->text();
    EXPECT_EQ(texts,
              QStringList({"Nog geen brandmeldinstallaties toegevoegd.",
                           "Maak een Rapport van Onderhoud volgens\nNEN 2654-1 (BMI) en NEN 2654-2 (OAI)."}));

    // A blank or cancelled name creates nothing.
    for (const auto &[typed, confirm] :
         std::vector<std::pair<QString, bool>>{{"   ", true}, {"Iets", false}}) {
        // Two ways to create nothing: a name of spaces that is confirmed, and a proper name that
        // is cancelled. Each round has its own answerer, so asked() tells about this dialog alone.
        DialogAnswerer answer(answerName(typed, confirm));
        section->findChild<QPushButton *>("nieuweInstallatie")->click();
        EXPECT_TRUE(answer.asked());
    }
    EXPECT_TRUE(f.db.stores().brandmeld().getBrandmeldInstallaties(f.inspectionId).empty());

    // The first proposal, then with two installations "Brandmeldinstallatie 3" at sort order 2.
    QString proposed;
    {
        // The proposal is read and accepted unchanged, so it also becomes the name of the new
        // installation.
        DialogAnswerer answer([&](QDialog *dialog) {
            proposed = dialog->findChild<CustomTextField *>("textInputField")->text();
            EXPECT_EQ(dialog->windowTitle(), "Nieuwe brandmeldinstallatie");
            dialog->accept();
        });
        section->findChild<QPushButton *>("nieuweInstallatie")->click();
    }
    EXPECT_EQ(proposed, "Brandmeldinstallatie");
    EXPECT_EQ(f.navigator.depth(), 2); // the inspection screen of the new installation on top
    f.navigator.pop();
    maakBrandmeldInstallatie(f.db, f.inspectionId, "Tweede", 1);
    // The installation above was made directly in the database. The section has to load again
    // before it can base its proposal on two.
    section->_load();
    {
        DialogAnswerer answer([&](QDialog *dialog) {
            proposed = dialog->findChild<CustomTextField *>("textInputField")->text();
            dialog->accept();
        });
        section->findChild<QPushButton *>("nieuweInstallatie")->click();
    }
    f.navigator.pop();
    // The number proposed is the count plus one, so two installations give 3. The sort order
    // counts from 0, which makes 2 the next free place.
    EXPECT_EQ(proposed, "Brandmeldinstallatie 3");
    const auto list = f.db.stores().brandmeld().getBrandmeldInstallaties(f.inspectionId);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.back().naam(), "Brandmeldinstallatie 3");
    EXPECT_EQ(list.back().sortOrder(), 2);
    EXPECT_EQ(section->findChild<CardListView *>("installatiesList")->model()->rowCount(), 3);
}

TEST(BrandmeldInstallatiesSectionTest, DeleteAsksWithTheNameAlsoWhenEmpty)
{
    Fixture f;
    const qint64 naamloos = maakBrandmeldInstallatie(f.db, f.inspectionId, "", 0);
    const qint64 hal = maakBrandmeldInstallatie(f.db, f.inspectionId, "Hal", 1);
    auto *page = f.open();
    BrandmeldInstallatiesSection *section = page->section();
    auto *view = section->findChild<CardListView *>("installatiesList");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->model()->rowCount(), 2);
    EXPECT_EQ(cardlist::title(view, naamloos), "(naamloos)");
    EXPECT_EQ(cardlist::actions(view, hal), QStringList{"deleteButton"});
    EXPECT_EQ(cardlist::actionToolTip(view, "deleteButton"), "Verwijderen");
    // Hal with the mouse on its delete button, the unnamed one with the Delete key.
    for (const auto &[id, expected] :
         std::vector<std::pair<qint64, QString>>{{hal, "Weet u zeker dat u \"Hal\" wilt verwijderen?"},
                                                 {naamloos, "Weet u zeker dat u \"\" wilt verwijderen?"}}) {
        QString asked;
        DialogAnswerer yes([&](QDialog *dialog) {
            // The cast relies on the delete action raising a ConfirmDialog; message() and
            // confirmButton() are not part of QDialog.
            asked = static_cast<ConfirmDialog *>(dialog)->message();
            EXPECT_EQ(dialog->windowTitle(), "Brandmeldinstallatie verwijderen");
            static_cast<ConfirmDialog *>(dialog)->confirmButton()->click();
        });
        if (id == hal) {
            ASSERT_TRUE(cardlist::clickAction(view, id, "deleteButton"));
        } else {
            // The Delete key acts on the current card of the view with the focus, so both are set
            // before the key is sent.
            view->setFocus();
            view->setCurrentIndex(cardlist::indexOf(view, id));
            QTest::keyClick(view, Qt::Key_Delete);
        }
        // The question may appear after the click or key has been handled, so its answer is
        // awaited before the text is compared.
        ASSERT_TRUE(uitest::waitUntil([&] { return yes.asked(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(asked, expected);
    }
    // With the last installation gone, the section changes from the list to the empty state.
    EXPECT_TRUE(f.db.stores().brandmeld().getBrandmeldInstallaties(f.inspectionId).empty());
    EXPECT_TRUE(section->emptyState()->isVisible());
    EXPECT_FALSE(view->isVisible());
}

TEST(BrandmeldInstallatiesSectionTest, ACardOpensOnClickEnterOrSpace)
{
    Fixture f;
    const qint64 a = maakBrandmeldInstallatie(f.db, f.inspectionId, "Hoofdgebouw", 0);
    const qint64 b = maakBrandmeldInstallatie(f.db, f.inspectionId, "Bijgebouw", 1);
    auto *page = f.open();
    auto *view = page->section()->findChild<CardListView *>("installatiesList");
    ASSERT_NE(view, nullptr);
    // The list is as high as its cards: the page scrolls, not the list.
    EXPECT_EQ(view->height(), view->sizeHintForRow(0) + view->sizeHintForRow(1));
    EXPECT_EQ(cardlist::subtitle(view, a), BrandmeldInstallatiesSection::_samenvatting(
                                               *f.db.stores().brandmeld().getBrandmeldInstallatie(a)));

    // Counts from after open(), so the first load is left out. A full reset would make the view
    // forget its current card; the list must therefore update its rows when a detail page closes,
    // and the count has to stay 0 over three returns.
    QSignalSpy resets(view->model(), &QAbstractItemModel::modelReset);
    struct Step
    {
        qint64 id;
        std::optional<Qt::Key> key; // else a click on the card
    };
    for (const Step &step : std::vector<Step>{{a, std::nullopt}, {b, Qt::Key_Return}, {a, Qt::Key_Space}}) {
        // Puts the key code in a failure message, with 0 for the click.
        SCOPED_TRACE(step.key ? int(*step.key) : 0);
        if (step.key) {
            view->setFocus();
            view->setCurrentIndex(cardlist::indexOf(view, step.id));
            QTest::keyClick(view, *step.key);
        } else {
            cardlist::clickCard(view, step.id);
        }
        // The list page and the detail page make two. Stopping here on a failure keeps the pop
        // below from removing the list page itself.
        ASSERT_EQ(f.navigator.depth(), 2);
        EXPECT_NE(qobject_cast<BrandmeldInstallatieDetailPage *>(f.navigator.topPage()), nullptr);
        f.navigator.pop();
        // Lets work that is waiting after the return finish before the next card is opened.
        QCoreApplication::processEvents();
    }
    // The list is read again on each return, by row.
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(cardlist::title(view, b), "Bijgebouw");
}

// Writes the list with two installations to ROVELIN_SCREENSHOT_DIR; skipped without it.
TEST(BrandmeldInstallatiesSectionTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("ROVELIN_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set ROVELIN_SCREENSHOT_DIR to write the screenshots";
    Fixture f;
    f.navigator.resize(1366, 768);
    const qint64 a = maakBrandmeldInstallatie(f.db, f.inspectionId, "Hoofdgebouw", 0);
    maakBrandmeldInstallatie(f.db, f.inspectionId, "Bijgebouw", 1);
    // The values give the first card a summary with each kind of part: brand, installation number,
    // 3 open and 1 × NEE.
    f.db.stores().brandmeld().updateBrandmeldInstallatie(judged(f.db.stores()
                                                                    .brandmeld()
                                                                    .getBrandmeldInstallatie(a)
                                                                    ->metVeld("bmc_merk", "Ajax")
                                                                    .metVeld("installatienummer", "42"),
                                                                3, 1));
    f.open();
    // Gives the window time to lay out and paint its cards before the picture is taken.
    QTest::qWait(100);
    f.navigator.grab().save(dir + "/brandmeldinstallaties.png");
}
