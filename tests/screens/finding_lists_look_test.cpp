// Pictures of the findings library page and the findings picker at 1366×768 with the theme, to
// compare the look by eye; written to ROVELIN_SCREENSHOTS, skipped without it.
#include "screens/library/constateringen_picker.h"
#include "screens/library/rapport_constateringen_page.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "support/page_test_support.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "widgets/app_theme.h"
#include "widgets/navigator.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

// Builds 24 records whose text cycles through none, one sentence and a long paragraph, so the
// pictures hold different text lengths. Codes repeat after six records and groups after four: i =
// 7 gives id 8, code "Or", the empty group and the one-sentence text.
std::vector<RapportConstatering> sample()
{
    const QStringList codes{"Er", "Or", "Ge", "Bl", "NO", "X"};
    const QStringList groepen{"Aarding", "Verlichting", "Verdeelinrichting", ""};
    std::vector<RapportConstatering> out;
    for (int i = 0; i < 24; ++i) {
        const QString tekst =
            i % 3 == 0   ? QString()
            : i % 3 == 1 ? QStringLiteral("De afdekking ontbreekt; er is direct aanraakgevaar.")
                         : QStringLiteral(
                               "De beschermingsleiding van de eindgroep is niet doorgelust, waardoor bij het "
                               "losnemen van een toestel de aarding van de volgende toestellen vervalt. "
                               "Herstellen volgens de norm en opnieuw meten voordat de installatie weer in "
                               "gebruik wordt genomen.");
        out.emplace_back(
            RapportConstateringFields{.id = i + 1,
                                      .groep = groepen[i % groepen.size()],
                                      .beschrijving = QStringLiteral("Constatering %1").arg(i + 1),
                                      .tekst = tekst,
                                      .kwalificatie = codes[i % codes.size()]});
    }
    return out;
}

} // namespace

TEST(FindingListsLookTest, LibraryPageAndPicker)
{
    if (qEnvironmentVariable("ROVELIN_SCREENSHOTS").isEmpty())
        GTEST_SKIP() << "set ROVELIN_SCREENSHOTS to write the pictures";
    AppTheme::apply(*qApp);
    TestEnv env;
    TestDatabase db(env.databasePath());
    // Rebuilds the sample records without their ids, so the numbers 1 to 24 made up in sample()
    // are not passed on to the store.
    for (RapportConstatering c : sample())
        db.stores().findingsChecklists().insertRapportConstatering(
            RapportConstatering(RapportConstateringFields{.groep = c.groep(),
                                                          .beschrijving = c.beschrijving(),
                                                          .tekst = c.tekst(),
                                                          .kwalificatie = c.kwalificatie()}));
    Navigator navigator;
    navigator.resize(1366, 768);
    navigator.show();
    auto *page = new RapportConstateringenPage(db, PhotoService::instance());
    navigator.push(page);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    // Exposure only means the window is on screen; the extra wait keeps the event loop running so
    // pending layout and painting can finish before the picture.
    QTest::qWait(200);
    pagetest::screenshot(&navigator, QStringLiteral("constateringen_page"));
    QTest::mouseClick(page->searchButton(), Qt::LeftButton);
    // Occurs in the one-sentence text and nowhere else in the sample, so 8 of the 24 records
    // contain it. The search button is clicked first, before anything is typed into the field.
    QTest::keyClicks(page->searchField(), "aanraak");
    QTest::qWait(100);
    pagetest::screenshot(&navigator, QStringLiteral("constateringen_page_search"));

    QWidget window;
    window.resize(1366, 768);
    window.show();
    // Takes its records straight from sample(), ids included, and not from the database. It is
    // declared after the window it receives, so it is destroyed before that window.
    ConstateringenPicker picker(sample(), &window);
    // Has to return while the picker is still up, because the wait and the picture come after it.
    picker.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    QTest::qWait(200);
    pagetest::screenshot(&picker, QStringLiteral("constateringen_picker"));
}
