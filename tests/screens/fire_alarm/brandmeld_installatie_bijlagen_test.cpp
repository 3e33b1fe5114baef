/*
 * Drives the detail page of a fire alarm installation through its annex, calculation and photo
 * tabs, with simulated clicks and typing against a test database. A test seeds the record through
 * Fixture, opens the page on one tab, finds widgets by object name or dynamic property, and
 * compares what they show with the page's record. Where storage matters, it pops the page first
 * and then reads the record back from the database. Seeding comes before opening, and settle()
 * comes between an action that rebuilds widgets and the next lookup.
 */
#include <gtest/gtest.h>

#include "data/bmi_eisen.h"
#include "data/bmi_velden.h"
#include "screens/fire_alarm/brandmeld_installatie_detail_page.h"
#include "screens/shared/photo_container.h"
#include "services/database/brandmeld_store.h"
#include "services/database/inspections_store.h"
#include "services/database/maak_brandmeld_installatie.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "support/page_test_support.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "widgets/app_theme.h"
#include "widgets/chip.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/navigator.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <vector>

namespace {

// One installation in its own database with a navigator to show it in. Tests that loop over cases
// build a new Fixture per case, so no record or widget carries over from one case to the next.
struct Fixture
{
    Fixture() : db(env.databasePath())
    {
        AppTheme::apply(*qApp);
        inspectionId = db.stores().inspections().createInspection("brandmeld");
        installatieId = maakBrandmeldInstallatie(db, inspectionId, "Hal 1", 0);
        navigator.resize(1000, 760);
        navigator.show();
        // An empty page at the bottom of the stack, so that a test can pop the detail page and
        // still leave something beneath it.
        navigator.push(new QWidget);
    }
    // Shows a new detail page on the given tab and returns it once loading is over. Records seeded
    // through store(), supplies() or fields() must be written before this call. It can be called
    // again after a pop to check what a reopened page shows.
    BrandmeldInstallatieDetailPage *open(const QString &tabKey)
    {
        auto *page = new BrandmeldInstallatieDetailPage(inspectionId, installatieId, tabKey,
                                                        ScreenServices{db, PhotoService::instance()});
        navigator.push(page);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        // QTRY_VERIFY leaves the enclosing function with a plain return when it fails, which does
        // not compile in a function that returns a pointer; the void lambda takes that return.
        // After a timeout the page is therefore still returned.
        [&] { QTRY_VERIFY(!page->isLoading()); }();
        QCoreApplication::processEvents();
        return page;
    }
    // Reads the record from the database at each call, so it shows what has been saved and not
    // what is still being edited on the page. The result is dereferenced without a check: the
    // installation has to exist.
    BrandmeldInstallatie stored() { return *db.stores().brandmeld().getBrandmeldInstallatie(installatieId); }
    void store(const BrandmeldInstallatie &b) { db.stores().brandmeld().updateBrandmeldInstallatie(b); }
    // Replaces the power supplies by the given maps (key, value pairs).
    void supplies(const QList<QList<std::pair<QString, QString>>> &maps)
    {
        // Starts empty, so an empty argument leaves the installation without supplies, including
        // the one a new installation comes with.
        QList<BmiVelden> voedingen;
        for (const auto &map : maps) {
            BmiVelden v;
            for (const auto &[key, value] : map)
                v.insert(key, value);
            voedingen << v;
        }
        store(stored().copyWith({.voedingen = voedingen}));
    }
    void fields(const QList<std::pair<QString, QString>> &values)
    {
        // metVeld returns a changed record, so the result is assigned back for each pair and the
        // record is written once at the end.
        BrandmeldInstallatie b = stored();
        for (const auto &[key, value] : values)
            b = b.metVeld(key, value);
        store(b);
    }
    // Writes a small single-colour picture into the test directory and returns its path.
    // QImage::save picks the format from the extension, so the name needs one, such as "a.png".
    QString image(const QString &name)
    {
        const QString path = env.filePath(name);
        QImage img(16, 16, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        img.save(path);
        return path;
    }

    // The order matters: db is built from the path env supplies, and destruction runs backwards,
    // so the navigator goes first, then the database, then the environment.
    TestEnv env;
    TestDatabase db;
    Navigator navigator;
    qint64 inspectionId = 0;
    qint64 installatieId = 0;
};

// Finds a descendant at any depth by type and object name. A miss is recorded with the name but
// does not stop the test, and null is returned; use findChild directly where absence is an allowed
// outcome.
template <typename T> T *child(QObject *root, const QString &name)
{
    T *found = root->findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// Types at the end of the present text, so "Sirene" followed by " boven" becomes "Sirene boven".
// lineEdit() can be null, in which case the cursor stays where it is.
void typeInto(CustomTextField *field, const QString &text)
{
    field->editor()->setFocus();
    if (field->lineEdit())
        field->lineEdit()->end(false);
    QTest::keyClicks(field->editor(), text);
}

// Deletes widgets that were dropped with deleteLater and then handles the remaining events.
// processEvents alone does not carry out such deferred deletions here, so findChild could still
// return a widget that is on its way out.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// One result line as the page exposes it through the dynamic properties label, waarde and oordeel.
// An empty mark means that no verdict is given.
struct Row
{
    QString label;
    QString value;
    QString mark;
    bool operator==(const Row &) const = default;
};

// Lets GoogleTest print the three texts when two lists of rows differ, instead of raw bytes.
std::ostream &operator<<(std::ostream &os, const Row &r)
{
    return os << "{" << r.label.toStdString() << " | " << r.value.toStdString() << " | "
              << r.mark.toStdString() << "}";
}

// The result rows of a card of the calculations tab, in order.
std::vector<Row> rows(QWidget *page, const QString &card)
{
    std::vector<Row> out;
    for (QWidget *w : page->findChildren<QWidget *>("bmiKaart")) {
        // The cards share one object name, so the property tells them apart; a card without it
        // yields an empty string and is skipped.
        if (w->property("kaart").toString() != card)
            continue;
        for (QWidget *r : w->findChildren<QWidget *>("uitkomst")) {
            // isHidden looks at the widget's own flag and not at its ancestors, so a row counts
            // even when something around it is not on screen.
            if (!r->isHidden())
                out.push_back({r->property("label").toString(), r->property("waarde").toString(),
                               r->property("oordeel").toString()});
        }
    }
    return out;
}

// Finds the visible card of the supply at a zero-based position, or null if there is none. The
// isValid check is needed because a missing property converts to 0, which would make any other
// card pass for the first supply.
QWidget *supplyCard(QWidget *page, int index)
{
    for (QWidget *w : page->findChildren<QWidget *>("bmiKaart")) {
        if (!w->isHidden() && w->property("voeding").isValid() && w->property("voeding").toInt() == index)
            return w;
    }
    return nullptr;
}

} // namespace

// ---- Annex B

TEST(BrandmeldBijlagenTest, TimeDifferenceLineWithItsColour)
{
    struct Case
    {
        QString t0, t1;
        QString line; // empty: no line
        QString colour;
    };
    // The limit is inclusive: 105 minutes is red and 120 is green. An end before the start stays
    // negative and does not wrap to the next day. Dots, surrounding spaces and the suffix "uur"
    // are accepted, while "9u30", one-digit minutes and an empty time give no line.
    const std::vector<Case> cases{
        {"9:30", "11.15", "T1 \u2212 T0 = 105 min (minimaal 120 min)", "#d32f2f"},
        {"9:30", "11:30", "T1 \u2212 T0 = 120 min", "#388e3c"},
        {"10:00", "08:00", "T1 \u2212 T0 = -120 min (minimaal 120 min)", "#d32f2f"},
        {" 9.30 ", "11:45 uur", "T1 \u2212 T0 = 135 min", "#388e3c"},
        {"9u30", "11:30", "", ""},
        {"9:3", "11:30", "", ""},
        {"", "11:30", "", ""},
    };
    for (const Case &c : cases) {
        Fixture f;
        f.supplies({{{"naam", "BMC"}, {"t0", c.t0}, {"t1", c.t1}}});
        auto *page = f.open("tab_bijlage_b");
        auto *line = child<QLabel>(page, "tijdverschil");
        EXPECT_EQ(!line->isHidden(), !c.line.isEmpty()) << c.t0.toStdString() << " " << c.t1.toStdString();
        if (!c.line.isEmpty()) {
            EXPECT_EQ(line->text(), c.line);
            EXPECT_TRUE(line->styleSheet().contains(c.colour)) << line->styleSheet().toStdString();
        }
    }
}

// Starts with one of the two currents, so there is a prompt and no button. Typing the second makes
// the calculated values and the button appear, and the click copies those values into the two
// capacity fields.
TEST(BrandmeldBijlagenTest, MinimumCapacityFollowsTheCurrentsAndInvullenStoresIt)
{
    Fixture f;
    f.supplies({{{"naam", "BMC"}, {"ruststroom", "250"}}});
    auto *page = f.open("tab_bijlage_b");
    auto *tekst = child<QLabel>(page, "minCapTekst");
    auto *invullen = child<QPushButton>(page, "invullen");
    EXPECT_EQ(tekst->text(), "Vul rust- en alarmstroom in om de minimale accucapaciteit te berekenen.");
    EXPECT_TRUE(invullen->isHidden());

    typeInto(child<CustomTextField>(page, "voeding_0_alarmstroom"), "800");
    EXPECT_EQ(tekst->text(), "Berekend: 24-uurs 7,84 Ah \u00b7 12-uurs 4,09 Ah");
    EXPECT_FALSE(invullen->isHidden());
    // Read while the page is still open, to show that displaying the calculation leaves the stored
    // capacity empty until the button is used.
    EXPECT_EQ(f.stored().voedingen()[0].value("min_cap_24"), "") << "nothing calculated is stored by itself";

    QTest::mouseClick(invullen, Qt::LeftButton);
    EXPECT_EQ(child<CustomTextField>(page, "voeding_0_min_cap_24")->text(), "7,84");
    EXPECT_EQ(child<CustomTextField>(page, "voeding_0_min_cap_12")->text(), "4,09");
    // Leaving the page comes before the read, as by then the filled-in capacities and the typed
    // current must be in the database.
    f.navigator.pop();
    const BmiVelden v = f.stored().voedingen()[0];
    EXPECT_EQ(v.value("min_cap_24"), "7,84");
    EXPECT_EQ(v.value("min_cap_12"), "4,09");
    EXPECT_EQ(v.value("alarmstroom"), "800");
}

// Supplies are addressed by position but carry a name given when they were added. After the first
// of two is removed, the second moves to position 0 and is still called "Voeding 2".
TEST(BrandmeldBijlagenTest, SuppliesAreNamedByNumberAndKeepTheirDataWhenOneGoes)
{
    Fixture f;
    // Clears the supply a new installation comes with, so the two clicks below produce exactly
    // "Voeding 1" and "Voeding 2".
    f.supplies({});
    auto *page = f.open("tab_bijlage_b");
    auto *toevoegen = child<QToolButton>(page, "voedingToevoegen");
    QTest::mouseClick(toevoegen, Qt::LeftButton);
    settle();
    EXPECT_FALSE(child<QWidget>(page, "voedingInhoud")->isHidden()) << "one supply: open";
    QTest::mouseClick(toevoegen, Qt::LeftButton);
    settle();
    EXPECT_EQ(page->record()->voedingen().size(), 2);
    EXPECT_EQ(page->record()->voedingen()[0].value("naam"), "Voeding 1");
    EXPECT_EQ(page->record()->voedingen()[1].value("naam"), "Voeding 2");
    EXPECT_TRUE(supplyCard(page, 0)->findChild<QWidget *>("voedingInhoud")->isHidden())
        << "two supplies: closed";

    // With two supplies the panels start closed, so this one is opened before its location field
    // is typed into.
    QTest::mouseClick(supplyCard(page, 1)->findChild<QToolButton *>("voedingKop"), Qt::LeftButton);
    settle();
    typeInto(child<CustomTextField>(page, "voeding_1_locatie"), "kelder");
    // The header follows the typing at once, and the first letter has become a capital: "kelder"
    // is shown and later stored as "Kelder".
    EXPECT_EQ(supplyCard(page, 1)->findChild<QToolButton *>("voedingKop")->text(), "Voeding 2 \u2013 Kelder");

    QTest::mouseClick(supplyCard(page, 0)->findChild<QToolButton *>("voedingKop"), Qt::LeftButton);
    settle(); // the opened panel is laid out
    QTest::mouseClick(supplyCard(page, 0)->findChild<QToolButton *>("voedingVerwijderen"), Qt::LeftButton);
    settle();
    ASSERT_EQ(page->record()->voedingen().size(), 1);
    EXPECT_EQ(supplyCard(page, 0)->findChild<QToolButton *>("voedingKop")->text(), "Voeding 2 \u2013 Kelder");
    EXPECT_EQ(child<CustomTextField>(page, "voeding_0_naam")->text(), "Voeding 2");
    EXPECT_EQ(child<CustomTextField>(page, "voeding_0_locatie")->text(), "Kelder");
    f.navigator.pop();
    ASSERT_EQ(f.stored().voedingen().size(), 1);
    EXPECT_EQ(f.stored().voedingen()[0].value("naam"), "Voeding 2");
    EXPECT_EQ(f.stored().voedingen()[0].value("locatie"), "Kelder");
}

TEST(BrandmeldBijlagenTest, SupplyFieldsInOrderWithUnitsAndTheLoopCurrents)
{
    Fixture f;
    auto *page = f.open("tab_bijlage_b");
    QWidget *body = child<QWidget>(page, "voedingInhoud");
    EXPECT_FALSE(body->isHidden()) << "the one supply is open";
    QStringList shown;
    QStringList units;
    // Walks the layout instead of using findChildren, because the layout order is the order on
    // screen. Text fields are recognised by type and choices by their label property; anything
    // else, including spacers without a widget, is passed over.
    for (int i = 0; i < body->layout()->count(); ++i) {
        QWidget *w = body->layout()->itemAt(i)->widget();
        if (auto *field = qobject_cast<CustomTextField *>(w)) {
            shown << field->label();
            auto *unit = field->findChild<QLabel *>("eenheid");
            units << (unit ? unit->text() : QString());
        } else if (w && w->property("label").isValid()) {
            shown << w->property("label").toString();
            units << QString();
        }
    }
    QStringList expected;
    QStringList expectedUnits;
    for (const BmiVeld &v : bmiVoedingVelden()) {
        expected << v.label;
        // A choice shows no unit, so its entry is empty here whatever its definition says, in step
        // with the empty entry added for it above.
        expectedUnits << (v.type == BmiVeldType::choice ? QString() : v.eenheid);
    }
    // The other comparisons take their expectation from the same definitions as the page, so a
    // field dropped from those definitions would go unnoticed without this fixed number.
    ASSERT_EQ(expected.size(), 23);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(units, expectedUnits);
    EXPECT_NE(page->findChild<QToolButton *>("voeding_0_accu_datum_kies"), nullptr) << "a date field";

    // The loop currents are stored in the fields.
    QWidget *lussen = nullptr;
    for (QWidget *w : page->findChildren<QWidget *>("keuze")) {
        if (w->property("label").toString() == bmiLusstromenVeld().label)
            lussen = w;
    }
    ASSERT_NE(lussen, nullptr);
    QTest::mouseClick(child<FilterChip>(lussen, "chip_N.v.t."), Qt::LeftButton);
    f.navigator.pop();
    // Read from the installation itself and not from a supply, although the choice stands on the
    // same tab.
    EXPECT_EQ(f.stored().veld("lusstromen"), "N.v.t.");
}

// ---- Calculations

TEST(BrandmeldBijlagenTest, BatteryRowsAtTheirBoundaries)
{
    using Supply = QList<std::pair<QString, QString>>;
    struct Case
    {
        QString contract;
        QList<Supply> supplies;
        std::vector<Row> expected;
    };
    // Shared base for the cases; adding another Supply appends its pairs, as with the battery
    // type.
    const Supply bmc{{"naam", "BMC"}, {"ruststroom", "250"}, {"alarmstroom", "800"}};
    // A battery shown as 7,84 Ah against a need shown as 7,84 Ah does not pass, while 12 Ah does.
    // Without a battery there is a need but no verdict, and without a contract time one row
    // replaces those per supply. A supply lacking a current gets a remark, and one without a name
    // is called after its position, "Voeding 2".
    const std::vector<Case> cases{
        {"24",
         {bmc + Supply{{"accu_type", "12 Ah"}}},
         {{"BMC: benodigd bij 24 uur", "7,84 Ah (toegepast 12 Ah)", "Voldoet"}}},
        {"24",
         {bmc + Supply{{"accu_type", "7,84"}}},
         {{"BMC: benodigd bij 24 uur", "7,84 Ah (toegepast 7,84 Ah)", "Voldoet niet"}}},
        {"24", {bmc}, {{"BMC: benodigd bij 24 uur", "7,84 Ah", ""}}},
        {"", {bmc}, {{"Responstijd onderhoudscontract", "niet ingevuld", ""}}},
        {"24", {}, {{"Voedingen", "geen (bijlage B)", ""}}},
        {"",
         {},
         {{"Responstijd onderhoudscontract", "niet ingevuld", ""}, {"Voedingen", "geen (bijlage B)", ""}}},
        {"24",
         {Supply{{"naam", "BMC"}, {"ruststroom", "250"}},
          Supply{{"ruststroom", "100"}, {"alarmstroom", "200"}}},
         {{"BMC", "rust-/alarmstroom ontbreekt", ""}, {"Voeding 2: benodigd bij 24 uur", "3,06 Ah", ""}}},
    };
    // The label of the contract field is that of its definition.
    QString contractLabel;
    for (const BmiVeld &v : bmiBerekeningVelden()) {
        if (v.sleutel == "contract_uren")
            contractLabel = v.label;
    }
    // Copied on purpose: the cases are const, and the label written out in them is swapped for the
    // one from the definition before comparing.
    for (Case c : cases) {
        for (Row &r : c.expected) {
            if (r.label == "Responstijd onderhoudscontract")
                r.label = contractLabel;
        }
        Fixture f;
        f.supplies(c.supplies);
        f.fields({{"contract_uren", c.contract}});
        auto *page = f.open("tab_berekeningen");
        EXPECT_EQ(rows(page, "accu"), c.expected) << c.contract.toStdString() << " " << c.supplies.size();
    }
}

TEST(BrandmeldBijlagenTest, AvailabilityAndAlarmRows)
{
    struct Case
    {
        QList<std::pair<QString, QString>> fields;
        std::vector<Row> beschikbaarheid;
        std::vector<Row> meldingen;
    };
    QString meldurenLabel;
    for (const BmiVeld &v : bmiBerekeningVelden()) {
        if (v.sleutel == "melduren_buiten_werking")
            meldurenLabel = v.label;
    }
    // Shown when no risk class is filled in; such a side gives this single row and no numbers of
    // reports.
    const Row geenIntern{"Risicoklasse intern", "niet ingevuld (bijlage A)", ""};
    const Row geenExtern{"Risicoklasse extern", "niet ingevuld (bijlage A)", ""};
    // Five hours over 100 detectors and 8760 hours a year leaves 99,99943 %, shown as 99,9994 %;
    // 2628 hours leaves 99,7 %, which fails. An absent detector count adds nothing to M, but
    // absent hours give "-" for the availability. In the last case "n.v.t." for the 2010 class
    // makes the 1996 class "B" count, and each total is split evenly: 3,5 into twice 1,75 and 4,5
    // into twice 2,25.
    const std::vector<Case> cases{
        {{{"aantal_automatische_melders", "60"},
          {"aantal_handbrandmelders", "40"},
          {"melduren_buiten_werking", "5"}},
         {{"M = Totaal aantal melders", "100", ""},
          {meldurenLabel, "5", ""},
          {"Sb = Systeembeschikbaarheid op jaarbasis", "99,9994 %", "Voldoet"}},
         {geenIntern, geenExtern}},
        {{{"aantal_automatische_melders", "100"}, {"melduren_buiten_werking", "2628"}},
         {{"M = Totaal aantal melders", "100", ""},
          {meldurenLabel, "2628", ""},
          {"Sb = Systeembeschikbaarheid op jaarbasis", "99,7 %", "Voldoet niet"}},
         {geenIntern, geenExtern}},
        {{},
         {{"M = Totaal aantal melders", "-", ""},
          {meldurenLabel, "-", ""},
          {"Sb = Systeembeschikbaarheid op jaarbasis", "-", ""}},
         {geenIntern, geenExtern}},
        {{{"aantal_automatische_melders", "250"},
          {"risico_2010_intern", "n.v.t."},
          {"risico_1996_intern", "B"},
          {"risico_2010_extern", "e"}},
         {{"M = Totaal aantal melders", "250", ""},
          {meldurenLabel, "-", ""},
          {"Sb = Systeembeschikbaarheid op jaarbasis", "-", ""}},
         {{"Risicoklasse intern", "B", ""},
          {"Ongewenste meldingen intern per jaar", "1,75 per jaar", ""},
          {"Onechte meldingen intern per jaar", "1,75 per jaar", ""},
          {"Totaal toegestane interne meldingen per jaar", "3,5 meldingen per jaar", ""},
          {"Risicoklasse extern", "e", ""},
          {"Ongewenste meldingen extern per jaar", "2,25 per jaar", ""},
          {"Onechte meldingen extern per jaar", "2,25 per jaar", ""},
          {"Totaal toegestane externe meldingen per jaar", "4,5 meldingen per jaar", ""}}},
    };
    for (const Case &c : cases) {
        Fixture f;
        f.fields(c.fields);
        auto *page = f.open("tab_berekeningen");
        EXPECT_EQ(rows(page, "beschikbaarheid"), c.beschikbaarheid);
        EXPECT_EQ(rows(page, "meldingen"), c.meldingen);
    }
}

TEST(BrandmeldBijlagenTest, InputCardDrivesTheResultsAsTyped)
{
    Fixture f;
    auto *page = f.open("tab_berekeningen");
    CustomDropdown *gebruik = nullptr;
    // Keeps the last dropdown found on the page; the number of entries is then checked on that
    // one.
    for (CustomDropdown *d : page->findChildren<CustomDropdown *>())
        gebruik = d;
    ASSERT_NE(gebruik, nullptr);
    EXPECT_EQ(gebruik->entries().size(), 12);
    typeInto(child<CustomTextField>(page, "veld_aantal_automatische_melders"), "100");
    typeInto(child<CustomTextField>(page, "veld_melduren_buiten_werking"), "5");
    settle();
    // Has to stop the test when there are no rows, because back() on an empty vector is undefined.
    ASSERT_FALSE(rows(page, "beschikbaarheid").empty());
    EXPECT_EQ(rows(page, "beschikbaarheid").back().value, "99,9994 %");
    EXPECT_EQ(
        child<CustomTextField>(page, "veld_melduren_buiten_werking")->findChild<QLabel *>("eenheid")->text(),
        "uur");
    QTest::mouseClick(child<FilterChip>(page, "chip_12"), Qt::LeftButton);
    // The page's own record changes with the click; no pop is needed to see it there.
    EXPECT_EQ(page->record()->veld("contract_uren"), "12");
    settle();
    // A bare name as label marks the row of a supply without currents; with currents the label
    // would go on with ": benodigd bij" and the hours.
    EXPECT_EQ(rows(page, "accu").front().label, "BMC") << "the prefilled supply has no currents";
}

// ---- Annex A

TEST(BrandmeldBijlagenTest, AnnexAShowsTheRiskClassesInsideTheFirstGroup)
{
    Fixture f;
    auto *page = f.open("tab_bijlage_a");
    const BmiEisenSectie &a = bijlageASectie();
    EXPECT_EQ(child<QWidget>(page, "sectie_bijlage_a")->findChild<QLabel *>("kopTitel")->text(),
              a.titel + " \u2013 " + a.subtitel);
    auto *klassen = child<QWidget>(page, "risicoklassen");
    QWidget *card = klassen->parentWidget();
    ASSERT_NE(card, nullptr);
    // Compares the card around the risk classes with the key of the first requirement, which
    // proves that they sit in that group's card and not in one of their own.
    EXPECT_EQ(card->property("eisGroep").toString(), a.eisen.front().sleutel);

    QWidget *extern2010 = nullptr;
    for (QWidget *w : klassen->findChildren<QWidget *>("keuze")) {
        // Keeps the first choice found. That this is the external 2010 class is confirmed by its
        // chips and, after the pop, by the key under which "B" is stored.
        if (!extern2010)
            extern2010 = w;
    }
    ASSERT_NE(extern2010, nullptr);
    QStringList chips;
    for (FilterChip *chip : extern2010->findChildren<FilterChip *>())
        chips << chip->chipText();
    EXPECT_EQ(chips, QStringList({"A", "B", "C", "n.v.t."}));
    QTest::mouseClick(child<FilterChip>(extern2010, "chip_B"), Qt::LeftButton);

    auto *onbekend = child<QCheckBox>(klassen, "veld_risico_onbekend");
    onbekend->click();
    EXPECT_EQ(page->record()->veld("risico_onbekend"), "true");
    f.navigator.pop();
    EXPECT_EQ(f.stored().veld("risico_2010_extern"), "B");
    EXPECT_EQ(f.stored().veld("risico_onbekend"), "true");

    // The reopened page must show the box ticked, since one click has to clear it; a box that came
    // back unticked would store "true" again. Cleared is stored as an empty string, not as
    // "false".
    auto *again = f.open("tab_bijlage_a");
    child<QCheckBox>(again, "veld_risico_onbekend")->click();
    f.navigator.pop();
    EXPECT_EQ(f.stored().veld("risico_onbekend"), "");
}

// ---- Annexes C and D

TEST(BrandmeldBijlagenTest, ControlAnnexesShowCardsByParagraphAndTheFootnoteOnlyOnD)
{
    struct Case
    {
        QString tab;
        const BmiEisenSectie *sectie;
        bool footnote;
    };
    for (const Case &c :
         std::vector<Case>{{"tab_bijlage_c", &bijlageC(), false}, {"tab_bijlage_d", &bijlageD(), true}}) {
        Fixture f;
        auto *page = f.open(c.tab);
        QStringList titles;
        for (QLabel *l : page->findChildren<QLabel *>("groepTitel"))
            titles << l->text();
        // A fixed number for both annexes, checked before front() is used on the list.
        ASSERT_EQ(titles.size(), 14);
        EXPECT_EQ(titles.front(),
                  "§ " + c.sectie->eisen.front().norm + "  " + c.sectie->eisen.front().onderwerp);
        EXPECT_EQ(child<QLabel>(page, "kolom_" + c.sectie->sleutel)->text(), c.sectie->kolom);
        // Looked up without child(), because on annex C a missing footnote is the expected result
        // and not a failure.
        auto *noot = page->findChild<QLabel *>("voetnoot");
        EXPECT_EQ(noot != nullptr, c.footnote) << c.tab.toStdString();
        if (noot) {
            EXPECT_TRUE(noot->text().startsWith("(**) "));
            // Directly under the requirement cards.
            QWidget *sectie = child<QWidget>(page, "sectie_" + c.sectie->sleutel)->parentWidget();
            QLayout *tab = noot->parentWidget()->layout();
            EXPECT_EQ(tab->indexOf(noot), tab->indexOf(sectie) + 1);
        }
    }
}

// Answering "Nee" without a remark shows an error and raises the count in the heading, yet the
// answer is still stored. For the free entries, the typed description must survive a switch from
// "Ja" to "Nee".
TEST(BrandmeldBijlagenTest, NeeOnAControlNeedsARemarkAndDescriptionsStay)
{
    Fixture f;
    auto *page = f.open("tab_bijlage_c");
    QTest::mouseClick(child<QPushButton>(page, "antwoord_c_brandpomp_Nee"), Qt::LeftButton);
    EXPECT_FALSE(child<QLabel>(page, "opm_c_brandpomp_fout")->isHidden());
    EXPECT_EQ(child<QLabel>(page, "opm_c_brandpomp_fout")->text(), "Bij NEE altijd een opmerking invullen");
    EXPECT_TRUE(child<QWidget>(page, "sectie_bijlage_c")
                    ->findChild<QLabel *>("kopOndertitel")
                    ->text()
                    .endsWith("  ·  1 × NEE"));

    // An ordinary control has no description field; the entry "c_overige_1" does, as its subject
    // is for the user to fill in.
    EXPECT_EQ(page->findChild<CustomTextField *>("omschr_c_brandpomp"), nullptr);
    auto *teWeten = child<CustomTextField>(page, "omschr_c_overige_1");
    EXPECT_EQ(teWeten->label(), "Te weten");
    typeInto(teWeten, "sprinkler");
    QTest::mouseClick(child<QPushButton>(page, "antwoord_c_overige_1_Ja"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(page, "antwoord_c_overige_1_Nee"), Qt::LeftButton);
    f.navigator.pop();
    // The remark in the middle stays empty; the description comes last and has gained a capital.
    EXPECT_EQ(f.stored().beoordeling("c_overige_1"), BmiBeoordeling("Nee", "", "Sprinkler"));
    EXPECT_EQ(f.stored().beoordeling("c_brandpomp").voldoet(), "Nee");
}

// ---- Annex E

TEST(BrandmeldBijlagenTest, DeletingTheFirstComponentKeepsTheOthersOwnValues)
{
    Fixture f;
    f.store(f.stored().copyWith(
        {.draadlozeComponenten = QList<BmiDraadlozeComponent>{{"1", "Melder hal", "01-01-2024"},
                                                              {"2", "Melder keuken", "02-02-2025"},
                                                              {"3", "Sirene", "03-03-2026"}}}));
    auto *page = f.open("tab_bijlage_e");
    // Lists the component rows as "nr/tekst/datum" by position, trying 0 to 4 and skipping
    // positions without a row. The number field is looked up without child(), so a missing row is
    // no failure.
    auto shown = [&] {
        QStringList out;
        for (int i = 0; i < 5; ++i) {
            auto *nr = page->findChild<CustomTextField *>(QString("draadloos_%1_nr").arg(i));
            if (nr)
                out << nr->text() + "/" +
                           child<CustomTextField>(page, QString("draadloos_%1_tekst").arg(i))->text() + "/" +
                           child<CustomTextField>(page, QString("draadloos_%1_datum").arg(i))->text();
        }
        return out;
    };
    EXPECT_EQ(shown(),
              QStringList({"1/Melder hal/01-01-2024", "2/Melder keuken/02-02-2025", "3/Sirene/03-03-2026"}));
    // The delete buttons share one name, so the right one is reached through the row that holds
    // the first number field.
    auto *eerste = child<CustomTextField>(page, "draadloos_0_nr")->parentWidget();
    QTest::mouseClick(eerste->findChild<QToolButton *>("verwijder"), Qt::LeftButton);
    settle();
    EXPECT_EQ(shown(), QStringList({"2/Melder keuken/02-02-2025", "3/Sirene/03-03-2026"}));

    // Position 1 is now the siren, which stood at 2 before the deletion. Typing here shows that
    // the renumbered fields write to the component they display.
    typeInto(child<CustomTextField>(page, "draadloos_1_tekst"), " boven");
    QTest::mouseClick(child<QToolButton>(page, "componentToevoegen"), Qt::LeftButton);
    settle();
    // The added row has three empty fields and therefore reads "//"; it is also stored, as an
    // empty component.
    EXPECT_EQ(shown(), QStringList({"2/Melder keuken/02-02-2025", "3/Sirene boven/03-03-2026", "//"}));
    f.navigator.pop();
    const QList<BmiDraadlozeComponent> stored = f.stored().draadlozeComponenten();
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[1], BmiDraadlozeComponent("3", "Sirene boven", "03-03-2026"));
    EXPECT_EQ(stored[2], BmiDraadlozeComponent());

    f.store(f.stored().copyWith({.draadlozeComponenten = QList<BmiDraadlozeComponent>{}}));
    auto *leeg = f.open("tab_bijlage_e");
    EXPECT_EQ(child<QLabel>(leeg, "geenComponenten")->text(), "Geen draadloze componenten.");
}

// ---- Photos

TEST(BrandmeldBijlagenTest, PhotoSlotsGrowWithTheListAndKeepTheirIdentity)
{
    Fixture f;
    auto *page = f.open("tab_fotos");
    // Collects the captions of the slots that are not hidden, which includes the empty slot for
    // the next photo.
    auto captions = [&] {
        QStringList out;
        for (PhotoContainer *slot : page->findChildren<PhotoContainer *>()) {
            if (!slot->isHidden())
                out << slot->captionLabel()->text();
        }
        return out;
    };
    EXPECT_EQ(captions(), QStringList({"Foto 1 toevoegen"}));
    // The empty slot is named after its position, "foto_nieuw_0" and then "foto_nieuw_1", while a
    // filled slot is named after the path of its photo.
    child<PhotoContainer>(page, "foto_nieuw_0")->importDroppedFiles({f.image("a.png")});
    settle();
    ASSERT_EQ(page->record()->fotoPaden().size(), 1);
    const QString eerste = page->record()->fotoPaden()[0];
    EXPECT_TRUE(eerste.contains("/photos/0/")) << eerste.toStdString();
    EXPECT_EQ(captions(), QStringList({"Foto 1", "Foto 2 toevoegen"}));
    child<PhotoContainer>(page, "foto_nieuw_1")->importDroppedFiles({f.image("b.png")});
    settle();
    const QString tweede = page->record()->fotoPaden()[1];
    // The pointer is kept to check after the removal that this very widget is still in use, and
    // not a new one under the same name.
    PhotoContainer *tweedeSlot = child<PhotoContainer>(page, "foto_" + tweede);

    // Removing the first changes only the list; the second slot stays the same slot.
    PhotoContainer *eersteSlot = child<PhotoContainer>(page, "foto_" + eerste);
    ASSERT_TRUE(eersteSlot->isFilled());
    QTest::mouseClick(eersteSlot->removeButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(page->record()->fotoPaden(), QStringList({tweede}));
    EXPECT_TRUE(QFileInfo::exists(eerste)) << "the file stays";
    EXPECT_EQ(page->findChild<PhotoContainer *>("foto_" + tweede), tweedeSlot);
    // Captions follow the position in the list, so the former "Foto 2" is renumbered although the
    // slot itself stays.
    EXPECT_EQ(tweedeSlot->captionLabel()->text(), "Foto 1");
    EXPECT_EQ(captions(), QStringList({"Foto 1", "Foto 2 toevoegen"}));

    // Replacing puts the new path in its place.
    tweedeSlot->importDroppedFiles({f.image("c.png")});
    settle();
    ASSERT_EQ(page->record()->fotoPaden().size(), 1);
    EXPECT_NE(page->record()->fotoPaden()[0], tweede);
    // Replacing, like removing, leaves the earlier file on disk; just the path in the record
    // changes.
    EXPECT_TRUE(QFileInfo::exists(tweede));
    f.navigator.pop();
    EXPECT_EQ(f.stored().fotoPaden().size(), 1);
}

TEST(BrandmeldBijlagenTest, PhotoColumnsFollowTheWidth)
{
    Fixture f;
    f.store(f.stored().copyWith({.fotoPaden = QStringList{f.image("a.png"), f.image("b.png")}}));
    auto *page = f.open("tab_fotos");
    auto *raster = child<QWidget>(page, "fotoRaster");
    struct Case
    {
        int width;
        int secondX;
        int slotWidth;
    };
    // The switch from one column to two lies between 599 and 600. With two columns 12 pixels go to
    // the gap: (600 − 12) / 2 = 294 wide, so the second starts at 294 + 12 = 306. At 900 there are
    // still two columns, 444 wide.
    for (const Case &c : std::vector<Case>{{599, 0, 599}, {600, 306, 294}, {900, 456, 444}}) {
        // Resizing a visible widget delivers its resize event straight away, so the positions can
        // be read without running the event loop.
        raster->resize(c.width, raster->height());
        PhotoContainer *second = child<PhotoContainer>(page, "foto_" + page->record()->fotoPaden()[1]);
        EXPECT_EQ(second->x(), c.secondX) << c.width;
        EXPECT_EQ(second->width(), c.slotWidth) << c.width;
    }
}

TEST(BrandmeldBijlagenTest, APhotoWhoseFileIsGoneShowsAnEmptySlotThatANewPhotoReplaces)
{
    Fixture f;
    // A path at which no file is ever made; the record refers to it all the same.
    const QString weg = f.env.filePath("weg.jpg");
    f.store(f.stored().copyWith({.fotoPaden = QStringList{weg}}));
    auto *page = f.open("tab_fotos");
    auto *slot = child<PhotoContainer>(page, "foto_" + weg);
    // The slot keeps its place and caption but counts as empty, so it offers no visible remove
    // button and accepts a new photo.
    EXPECT_FALSE(slot->isFilled());
    EXPECT_EQ(slot->captionLabel()->text(), "Foto 1");
    EXPECT_TRUE(slot->removeButton() == nullptr || slot->removeButton()->isHidden());
    slot->importDroppedFiles({f.image("nieuw.png")});
    settle();
    // Still one path: the new photo takes the place of the missing one and is not added after it.
    ASSERT_EQ(page->record()->fotoPaden().size(), 1);
    EXPECT_NE(page->record()->fotoPaden()[0], weg);
    EXPECT_TRUE(QFileInfo::exists(page->record()->fotoPaden()[0]));
}

TEST(BrandmeldBijlagenTest, Screenshots)
{
    if (qEnvironmentVariable("ROVELIN_SCREENSHOTS").isEmpty())
        GTEST_SKIP() << "set ROVELIN_SCREENSHOTS to a folder to look at the screen";
    Fixture f;
    f.supplies({{{"naam", "BMC"},
                 {"locatie", "Entree"},
                 {"t0", "9:30"},
                 {"t1", "11:15"},
                 {"ruststroom", "250"},
                 {"alarmstroom", "800"},
                 {"accu_type", "12 Ah"}},
                {{"naam", "Node 2"}, {"t0", "9:00"}, {"t1", "11:00"}}});
    f.fields({{"contract_uren", "24"},
              {"aantal_automatische_melders", "60"},
              {"aantal_handbrandmelders", "40"},
              {"melduren_buiten_werking", "5"},
              {"risico_2010_intern", "B"}});
    // Opened without a tab key; the tabs are then chosen by index, so the numbers below must
    // follow any change in the order of the tabs.
    auto *page = f.open(QString());
    page->tabWidget()->setCurrentIndex(6);
    // Two supplies start closed, so the first is opened to get its fields into the picture.
    QTest::mouseClick(supplyCard(page, 0)->findChild<QToolButton *>("voedingKop"), Qt::LeftButton);
    QCoreApplication::processEvents();
    pagetest::screenshot(&f.navigator, "bmi_bijlage_b");
    pagetest::screenshotOfEnd(&f.navigator, page->tabContent("tab_bijlage_b")->parentWidget(),
                              "bmi_bijlage_b_eind");
    page->tabWidget()->setCurrentIndex(7);
    QCoreApplication::processEvents();
    pagetest::screenshot(&f.navigator, "bmi_berekeningen");
    pagetest::screenshotOfEnd(&f.navigator, page->tabContent("tab_berekeningen")->parentWidget(),
                              "bmi_berekeningen_eind");
    page->tabWidget()->setCurrentIndex(9);
    QCoreApplication::processEvents();
    pagetest::screenshot(&f.navigator, "bmi_bijlage_d");
    page->tabWidget()->setCurrentIndex(10);
    // The seeded record has no wireless components, so one is added to show a row on this tab.
    QTest::mouseClick(child<QToolButton>(page, "componentToevoegen"), Qt::LeftButton);
    settle();
    pagetest::screenshot(&f.navigator, "bmi_bijlage_e");
    page->tabWidget()->setCurrentIndex(11);
    QCoreApplication::processEvents();
    pagetest::screenshot(&f.navigator, "bmi_fotos");
}
