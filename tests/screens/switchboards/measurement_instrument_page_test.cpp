// The measuring-instrument page of the company, driven as a user drives it, with the database read back.
#include "screens/switchboards/measurement_instrument_page.h"
#include "services/database/company_store.h"
#include "services/database/stores.h"
#include "support/page_test_support.h"
#include "widgets/app_bar.h"
#include "widgets/custom_text_field.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

using menutest::db;
using Screen = pagetest::PageScreen<MeasurementInstrumentPage>;

namespace {

// Starts a test from a known state: inspectors and instruments already in the database are deleted
// first, so that checks such as "one instrument stored" do not depend on what was there before.
void useCompany(const QStringList &inspectorNames)
{
    for (const CompanyInspector &i : db().stores().company().getCompanyInspectors())
        db().stores().company().deleteCompanyInspector(*i.id());
    for (const MeasurementInstrument &m : db().stores().company().getAllMeasurementInstruments())
        db().stores().company().deleteMeasurementInstrument(*m.id());
    for (const QString &name : inspectorNames)
        db().stores().company().insertCompanyInspector(
            CompanyInspector(std::nullopt, name, QString(), QString()));
}

// Gives -1 for an unknown name, so comparing it with a stored link fails the test in a readable
// way instead of dereferencing an absent id.
qint64 inspectorId(const QString &name)
{
    for (const CompanyInspector &i : db().stores().company().getCompanyInspectors())
        if (i.name() == name)
            return *i.id();
    return -1;
}

QStringList entries(QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// setCurrentIndex alone does not emit activated, which Qt keeps for a choice made by the user. It
// is emitted by hand so that the page sees a real choice. The ASSERT leaves this helper only; the
// calling test goes on.
void choose(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text);
    ASSERT_GE(index, 0);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

} // namespace

TEST(MeasurementInstrumentPageTest, ANewInstrumentIsStoredAsTypedTrimmed)
{
    // The names are inserted out of order and in mixed case, to give the sorting of the list
    // something to do.
    useCompany({"Insp 10", "insp 2", "Bo"});
    Screen screen(new MeasurementInstrumentPage(std::nullopt, db()));
    MeasurementInstrumentPage &page = *screen.page;
    pagetest::screenshot(screen.root.get(), "instrument_page");
    EXPECT_EQ(page.appBar()->title(), "Meetinstrument toevoegen");
    // The order ignores case and compares numbers by value: "insp 2" comes before "Insp 10", where
    // a plain text sort would put the capital and the 1 first. The entry for no link stays on top.
    EXPECT_EQ(entries(page.inspectorChoice()), QStringList({"Geen koppeling", "Bo", "insp 2", "Insp 10"}));
    EXPECT_EQ(page.inspectorChoice()->currentIndex(), 0);
    EXPECT_EQ(page.field("kalibratie_datum")->lineEdit()->placeholderText(), "dd-mm-jjjj");
    EXPECT_EQ(page.field("status")->lineEdit()->placeholderText(), "bijv. Actief, Indicatief");

    // Typed with spaces around it and a small first letter, and stored as "Metrel".
    QTest::keyClicks(page.field("fabrikant")->lineEdit(), " metrel ");
    // The placeholder suggests a date format, but the field takes free text: "maart 2024" is
    // stored as text with a capital.
    QTest::keyClicks(page.field("kalibratie_datum")->lineEdit(), "maart 2024");
    QTest::keyClicks(page.field("kalibratie_frequentie")->lineEdit(), "1");
    choose(page.inspectorChoice(), "insp 2");
    QTest::mouseClick(page.saveButton(), Qt::LeftButton);

    const std::vector<MeasurementInstrument> stored = db().stores().company().getAllMeasurementInstruments();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().fabrikant(), "Metrel");
    EXPECT_EQ(stored.front().kalibratieDatum(), "Maart 2024");
    EXPECT_EQ(stored.front().kalibratieFrequentie(), "1");
    // A field left untouched is stored as empty text.
    EXPECT_EQ(stored.front().model(), "");
    EXPECT_EQ(stored.front().inspectorId(), inspectorId("insp 2"));
}

// Saves with nothing filled in, through the button in the app bar where the other tests use the
// page's own save button. An empty instrument is accepted and makes one row.
TEST(MeasurementInstrumentPageTest, AnEmptyInstrumentWithoutLink)
{
    useCompany({});
    Screen screen(new MeasurementInstrumentPage(std::nullopt, db()));
    EXPECT_EQ(entries(screen.page->inspectorChoice()), QStringList({"Geen koppeling"}));
    QTest::mouseClick(screen.page->appBarSaveButton(), Qt::LeftButton);
    const std::vector<MeasurementInstrument> stored = db().stores().company().getAllMeasurementInstruments();
    ASSERT_EQ(stored.size(), 1u);
    // The id is copied from the stored row because the database chose it; the comparison then
    // covers the rest of the map against a default instrument.
    EXPECT_EQ(stored.front().toMap(),
              MeasurementInstrument(MeasurementInstrumentFields{.id = stored.front().id()}).toMap());
}

TEST(MeasurementInstrumentPageTest, AVanishedInspectorIsKeptUntilAnotherChoice)
{
    useCompany({"An"});
    MeasurementInstrumentFields f;
    f.fabrikant = "Fluke";
    // No inspector has this id, as useCompany inserted just "An". It acts as a link whose
    // inspector has since been deleted.
    f.inspectorId = 9999;
    const qint64 id = db().stores().company().insertMeasurementInstrument(MeasurementInstrument(f));
    // Reads the row from the database on each call, so the pages opened below and the checks work
    // with what is really stored.
    auto instrument = [&] {
        for (const MeasurementInstrument &m : db().stores().company().getAllMeasurementInstruments())
            if (m.id() == id)
                return m;
        return MeasurementInstrument();
    };
    {
        // The block destroys this screen before the instrument is read back and a second page
        // opens on it.
        Screen screen(new MeasurementInstrumentPage(instrument(), db()));
        EXPECT_EQ(screen.page->appBar()->title(), "Meetinstrument wijzigen");
        EXPECT_EQ(screen.page->field("fabrikant")->text(), "Fluke");
        EXPECT_EQ(screen.page->inspectorChoice()->currentIndex(), -1) << "no entry shown as chosen";
        // A wheel turn over the closed list chooses nothing.
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // An angle of -120 is one notch down. A plain combo box can answer that by stepping to the
        // next entry, here from none to "Geen koppeling", and saving would then drop the link.
        QApplication::sendEvent(screen.page->inspectorChoice(), &wheel);
        EXPECT_EQ(screen.page->inspectorChoice()->currentIndex(), -1);
        QTest::mouseClick(screen.page->saveButton(), Qt::LeftButton);
    }
    // Saving without a choice writes the old id back, although it matches no entry in the list.
    EXPECT_EQ(instrument().inspectorId(), std::optional<qint64>(9999));

    Screen screen(new MeasurementInstrumentPage(instrument(), db()));
    choose(screen.page->inspectorChoice(), "Geen koppeling");
    QTest::mouseClick(screen.page->saveButton(), Qt::LeftButton);
    EXPECT_FALSE(instrument().inspectorId().has_value());
    // Both saves changed the existing row; neither added a second one.
    EXPECT_EQ(db().stores().company().getAllMeasurementInstruments().size(), 1u);
}

// Types into a field and closes the screen, to show that typing alone stores nothing.
TEST(MeasurementInstrumentPageTest, LeavingWithoutSavingWritesNothing)
{
    useCompany({});
    Screen screen(new MeasurementInstrumentPage(std::nullopt, db()));
    QTest::keyClicks(screen.page->field("model")->lineEdit(), "MI 3155");
    screen.close();
    EXPECT_TRUE(db().stores().company().getAllMeasurementInstruments().empty());
}
