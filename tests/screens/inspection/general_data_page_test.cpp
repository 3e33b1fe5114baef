// The general data page, driven as a user drives it, with the database read back.
#include "screens/inspection/general_data_page.h"
#include "services/database/company_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "support/page_test_support.h"
#include "widgets/app_bar.h"
#include "widgets/chip.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/postcode_plaats_fields.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using menutest::db;
using Screen = pagetest::PageScreen<GeneralDataPage>;

namespace {

// Company inspectors and instruments are company-wide: each test starts from its own list.
void useCompany(const QStringList &inspectorNames,
                const std::optional<CompanyDetails> &details = std::nullopt)
{
    // Each row is removed by its own id; the inspectors inserted afterwards get no function and no
    // signature, which these tests do not need.
    for (const CompanyInspector &i : db().stores().company().getCompanyInspectors())
        db().stores().company().deleteCompanyInspector(*i.id());
    for (const MeasurementInstrument &m : db().stores().company().getAllMeasurementInstruments())
        db().stores().company().deleteMeasurementInstrument(*m.id());
    for (const QString &name : inspectorNames)
        db().stores().company().insertCompanyInspector(
            CompanyInspector(std::nullopt, name, QString(), QString()));
    // Without details nothing is saved, so whatever company record was there stays. A test that
    // needs an empty company has to save an empty one itself.
    if (details)
        db().stores().company().saveCompanyDetails(*details);
}

CompanyDetails company()
{
    // All eight values differ, so a value copied into the wrong field of the general data cannot
    // go unnoticed.
    CompanyDetailsChanges c;
    c.companyName = "Keur BV";
    c.address = "Markt 1";
    c.postalCode = "1234 AB";
    c.city = "Utrecht";
    c.phone = "030-1234567";
    c.email = "info@keur.nl";
    c.contactPerson = "Jan";
    c.finalResponsible = "Els";
    return CompanyDetails().copyWith(c);
}

GeneralData stored(qint64 id)
{
    // Requires an existing record, as the optional is not checked; it comes from opening the page,
    // from withStored or from a direct insert.
    return *db().stores().generalSections().getGeneralData(id);
}

qint64 withStored(const QString &inspectors, const QString &instruments = QString(),
                  const QString &author = {})
{
    // Makes an inspection whose general data exists before any page opens, so the page takes the
    // path of reading a record and not that of a first opening. The final responsible is filled
    // because an empty one would be taken from the company details.
    const qint64 id = db().stores().inspections().createInspection();
    GeneralDataChanges c;
    c.inspectors = inspectors;
    c.measurementInstruments = instruments;
    c.inspectorAuthor = author;
    c.inspectorFinalResponsible = "Piet";
    db().stores().generalSections().insertGeneralData(GeneralData(id).copyWith(c));
    return id;
}

QStringList chipTexts(QWidget *area)
{
    // Filter chips come first, with "*" behind the selected ones, then the input chips, which have
    // no such state. "An*" thus means An is selected, and one list comparison checks names, order
    // and selection.
    QStringList texts;
    for (auto *chip : area->findChildren<FilterChip *>())
        texts << chip->chipText() + (chip->isChecked() ? "*" : "");
    for (auto *chip : area->findChildren<InputChip *>())
        texts << chip->chipText();
    return texts;
}

// Compares with the bare text of the chip, without the "*" that chipTexts adds. Returns null if
// there is no such chip, and the callers use the result directly, so the name has to be right.
FilterChip *chipNamed(QWidget *area, const QString &text)
{
    for (auto *chip : area->findChildren<FilterChip *>()) {
        if (chip->chipText() == text)
            return chip;
    }
    return nullptr;
}

} // namespace

TEST(GeneralDataPageTest, FirstOpeningTakesTheCompanyAndSelectsEveryInspector)
{
    useCompany({"An", "Bo"}, company());
    const qint64 id = db().stores().inspections().createInspection();
    // Opening the page is what creates the record here: the company details are copied and all
    // company inspectors selected, without a single click.
    Screen screen(new GeneralDataPage(id, menutest::services()));
    pagetest::screenshot(screen.root.get(), "general_data");
    GeneralDataPage &page = *screen.page;

    const GeneralData g = stored(id);
    EXPECT_EQ(g.inspectorCompany(), "Keur BV");
    EXPECT_EQ(g.inspectorAddress(), "Markt 1");
    EXPECT_EQ(g.inspectorPostalCode(), "1234 AB");
    EXPECT_EQ(g.inspectorCity(), "Utrecht");
    EXPECT_EQ(g.inspectorPhone(), "030-1234567");
    EXPECT_EQ(g.inspectorEmail(), "info@keur.nl");
    EXPECT_EQ(g.inspectorContact(), "Jan");
    EXPECT_EQ(g.inspectorFinalResponsible(), "Els");
    EXPECT_EQ(g.inspectors(), "An, Bo");
    EXPECT_EQ(g.measurementInstruments(), "");
    // The author is not derived from the selected inspectors; it stays empty until someone chooses
    // one.
    EXPECT_EQ(g.inspectorAuthor(), "");
    EXPECT_EQ(g.clientCompany(), "");
    EXPECT_EQ(page.field("inspectorCompany")->text(), "Keur BV");
    EXPECT_EQ(page.field("inspectorCity")->text(), "Utrecht");
    EXPECT_EQ(chipTexts(page.inspectorChipArea()), QStringList({"An*", "Bo*"}));
    // isVisibleTo asks whether the label would show along with the page, so the answer does not
    // depend on the window itself being visible.
    EXPECT_FALSE(page.noInspectorsLabel()->isVisibleTo(&page));
    EXPECT_TRUE(page.noInstrumentsLabel()->isVisibleTo(&page));
    EXPECT_EQ(page.noInstrumentsLabel()->text(), "Geen meetinstrumenten gevonden in Bedrijfsgegevens.");

    // Labels as the form gives them.
    EXPECT_EQ(page.appBar()->title(), "Algemene Gegevens");
    // Pairs the key by which the page finds a field with the label the user reads. Client and
    // inspector have their own wording, such as "Naam Bedrijf" against "Naam bedrijf".
    const std::vector<std::pair<const char *, const char *>> labels = {
        {"clientCompany", "Naam Bedrijf"},
        {"clientAddress", "Adres"},
        {"clientPostalCode", "Postcode"},
        {"clientCity", "Plaats"},
        {"clientContact", "Contactpersoon"},
        {"clientPhone", "Telefoonnummer"},
        {"clientEmail", "Mail"},
        {"installationResponsibleName", "Installatieverantwoordelijke"},
        {"inspectionAddressName", "Naam"},
        {"inspectorCompany", "Naam bedrijf"},
        {"inspectorPhone", "Telefoon"},
        {"inspectorFinalResponsible", "Eindverantwoordelijke"},
    };
    for (const auto &[name, label] : labels) {
        // Stops at an unknown key before the next line would call label() on a null pointer.
        ASSERT_NE(page.field(name), nullptr) << name;
        EXPECT_EQ(page.field(name)->label(), label) << name;
    }
    EXPECT_EQ(page.authorDropdown()->label(), "Auteur");
    // An address must stay as typed, so this field is exempt from the capital that other fields
    // put at the start.
    EXPECT_EQ(page.field("clientEmail")->effectiveCapitalization(),
              CustomTextField::TextCapitalization::None);
    EXPECT_EQ(page.field("clientPhone")->effectiveKeyboardType(), CustomTextField::KeyboardType::Phone);
}

TEST(GeneralDataPageTest, FirstOpeningWithoutCompanyShowsTheNotFoundTexts)
{
    useCompany({});
    // Needed because useCompany without details leaves the saved company as it is, and its values
    // would otherwise be copied into the new record.
    db().stores().company().saveCompanyDetails(CompanyDetails());
    const qint64 id = db().stores().inspections().createInspection();
    Screen screen(new GeneralDataPage(id, menutest::services()));
    // The record must be created even when there is nothing to copy; the checks after this line
    // read it through stored().
    ASSERT_TRUE(db().stores().generalSections().getGeneralData(id).has_value());
    EXPECT_EQ(stored(id).inspectors(), "");
    EXPECT_EQ(stored(id).inspectorCompany(), "");
    EXPECT_TRUE(screen.page->noInspectorsLabel()->isVisibleTo(screen.page));
    EXPECT_EQ(screen.page->noInspectorsLabel()->text(), "Geen inspecteurs gevonden in Bedrijfsgegevens.");
    EXPECT_TRUE(screen.page->noInstrumentsLabel()->isVisibleTo(screen.page));
}

TEST(GeneralDataPageTest, InspectorsAreReadAndSavedInTheirStoredForm)
{
    struct Case
    {
        const char *name;
        QString stored;
        QStringList chips;
        QStringList others;
        QString saved;
    };
    // In the first case the text splits into Bo, An, Cees, a blank and Bo again. The blank and the
    // repeat drop out, the company's names come first in the company's order, and Cees follows:
    // "An, Bo, Cees". In the second case Cees and Dirk keep their stored order behind An.
    const std::vector<Case> cases = {
        {"semicolons, blanks and a repeat", "Bo;An;Cees, ,Bo", {"An*", "Bo*"}, {"Cees"}, "An, Bo, Cees"},
        {"line breaks", "Cees\nAn\r\nDirk", {"An*", "Bo"}, {"Cees", "Dirk"}, "An, Cees, Dirk"},
        // A name that differs only in letter case counts as the company inspector.
        {"letter case", "an, BO", {"An*", "Bo*"}, {}, "An, Bo"},
        {"nothing", "", {"An", "Bo"}, {}, ""},
    };
    for (const Case &c : cases) {
        useCompany({"An", "Bo"});
        const qint64 id = withStored(c.stored);
        Screen screen(new GeneralDataPage(id, menutest::services()));
        // Selected and unselected company inspectors are both listed here; a name the company does
        // not know appears only in the other area, which is hidden when it has nothing to show.
        EXPECT_EQ(chipTexts(screen.page->inspectorChipArea()), c.chips) << c.name;
        EXPECT_EQ(chipTexts(screen.page->otherNameChipArea()), c.others) << c.name;
        EXPECT_EQ(screen.page->otherNameChipArea()->isVisibleTo(screen.page), !c.others.isEmpty()) << c.name;
        // The next save writes the stored form.
        QTest::keyClicks(screen.page->field("clientCompany")->lineEdit(), "x");
        // Typing in the client field is enough to rewrite the inspectors too, as the page saves
        // them along with it. This also turns "an, BO" into the company's spelling "An, Bo".
        EXPECT_EQ(stored(id).inspectors(), c.saved) << c.name;
    }
}

TEST(GeneralDataPageTest, ChipsSelectAndDeleteInspectors)
{
    useCompany({"An", "Bo"});
    const qint64 id = withStored("Bo, Zeno");
    Screen screen(new GeneralDataPage(id, menutest::services()));
    GeneralDataPage &page = *screen.page;

    QTest::mouseClick(chipNamed(page.inspectorChipArea(), "An"), Qt::LeftButton);
    // An was clicked last but is written first: company inspectors are saved in list order, not in
    // the order of the clicks, and other names come after them.
    EXPECT_EQ(stored(id).inspectors(), "An, Bo, Zeno");
    QTest::mouseClick(chipNamed(page.inspectorChipArea(), "Bo"), Qt::LeftButton);
    EXPECT_EQ(stored(id).inspectors(), "An, Zeno");

    auto others = page.otherNameChipArea()->findChildren<InputChip *>();
    ASSERT_EQ(others.size(), 1);
    QTest::mouseClick(others.front()->deleteButton(), Qt::LeftButton);
    // Waits with the event loop running, since removing the chip need not be finished when the
    // click returns.
    QTRY_COMPARE(stored(id).inspectors(), QString("An"));
    EXPECT_FALSE(page.otherNameChipArea()->isVisibleTo(&page));

    // The keyboard: Space on a focused chip.
    FilterChip *bo = chipNamed(page.inspectorChipArea(), "Bo");
    bo->setFocus();
    // Focus was set on the chip just before, and the key does the same as a click: Bo is selected
    // again.
    QTest::keyClick(bo, Qt::Key_Space);
    EXPECT_EQ(stored(id).inspectors(), "An, Bo");
}

TEST(GeneralDataPageTest, InstrumentsAreSavedInTheOrderSelected)
{
    useCompany({"An"});
    // The id ties the instruments to this inspector, which is where the name "An" in their
    // tooltips comes from.
    const qint64 an = *db().stores().company().getCompanyInspectors().front().id();
    auto instrument = [&](const QString &make, const QString &model, const QString &serial,
                          const QString &status) {
        MeasurementInstrumentFields f;
        f.fabrikant = make;
        f.model = model;
        f.serienummer = serial;
        f.status = status;
        f.inspectorId = an;
        return db().stores().company().insertMeasurementInstrument(MeasurementInstrument(f));
    };
    const qint64 a = instrument("Metrel", "MI 3155", "SN1", "Actief");
    // With no make or model the chip falls back on the serial number, so its text is "SN2".
    const qint64 b = instrument("", "", "SN2", "");
    const qint64 c = instrument("Fluke", "", "", "");
    // Deliberately untidy: a space after the first comma, an "x" that is no id and an empty part.
    // The three real ids must still be found and selected.
    const QString storedIds = QStringLiteral("%1, %2,x,,%3").arg(a).arg(b).arg(c);
    const qint64 id = withStored("An, Zeno", storedIds, "An");
    Screen screen(new GeneralDataPage(id, menutest::services()));
    GeneralDataPage &page = *screen.page;

    EXPECT_EQ(chipTexts(page.instrumentChipArea()), QStringList({"Metrel MI 3155*", "SN2*", "Fluke*"}));
    // The tooltip joins serial number, inspector and status with a dot. SN2 has no status, so its
    // text ends after the name without a loose separator.
    EXPECT_EQ(chipNamed(page.instrumentChipArea(), "Metrel MI 3155")->toolTip(), "SN: SN1 · An · Actief");
    EXPECT_EQ(chipNamed(page.instrumentChipArea(), "SN2")->toolTip(), "SN: SN2 · An");

    pagetest::screenshotOfEnd(screen.root.get(), &page, "general_data_end");
    QTest::mouseClick(chipNamed(page.instrumentChipArea(), "SN2"), Qt::LeftButton);
    // Deselecting rewrites the whole list, so the "x", the empty part and the spaces vanish
    // together with the id of SN2.
    EXPECT_EQ(stored(id).measurementInstruments(), QStringLiteral("%1,%2").arg(a).arg(c));
    QTest::mouseClick(chipNamed(page.instrumentChipArea(), "SN2"), Qt::LeftButton);
    // Selected again, SN2 goes to the end and the order becomes a, c, b, although its chip still
    // stands second in the area.
    EXPECT_EQ(stored(id).measurementInstruments(), QStringLiteral("%1,%2,%3").arg(a).arg(c).arg(b));
}

TEST(GeneralDataPageTest, AuthorIsChosenClearedAndAFormerInspectorStays)
{
    useCompany({"Bo", "an", "Cees 10", "Cees 9"});
    const qint64 id = withStored("", "", "Zeno");
    Screen screen(new GeneralDataPage(id, menutest::services()));
    GeneralDataPage &page = *screen.page;
    CustomDropdown *author = page.authorDropdown();
    // The names are sorted without regard to case and with numbers by value, hence "an" before
    // "Bo" and 9 before 10. Zeno is not a company inspector and is listed only because the record
    // names him as author.
    EXPECT_EQ(author->entries(), QStringList({"an", "Bo", "Cees 9", "Cees 10", "Zeno"}));
    EXPECT_EQ(author->currentChoice(), std::optional<QString>("Zeno"));
    ASSERT_TRUE(page.authorClearButton()->isVisibleTo(&page));

    QComboBox *combo = author->comboBox();
    const int index = combo->findText("Bo");
    combo->setCurrentIndex(index);
    // Qt emits activated only for a choice by the user, not for setCurrentIndex, so the test sends
    // the signal itself after setting the index.
    emit combo->activated(index);
    EXPECT_EQ(stored(id).inspectorAuthor(), "Bo");
    // Once Bo is the author, nothing refers to Zeno any longer and the entry disappears.
    EXPECT_EQ(author->entries(), QStringList({"an", "Bo", "Cees 9", "Cees 10"}));

    QTest::mouseClick(page.authorClearButton(), Qt::LeftButton);
    EXPECT_EQ(stored(id).inspectorAuthor(), "");
    EXPECT_FALSE(author->currentChoice().has_value());
    EXPECT_FALSE(page.authorClearButton()->isVisibleTo(&page));
}

TEST(GeneralDataPageTest, TypingWritesEachKeystrokeAndOnlyTheFinalResponsibleIsRefilled)
{
    useCompany({}, company());
    const qint64 id = db().stores().inspections().createInspection();
    GeneralDataChanges c;
    // The record exists with a company name of its own but an empty final responsible. On opening,
    // only the latter is filled from the company, with "Els"; "Eigen BV" stays.
    c.inspectorCompany = "Eigen BV";
    db().stores().generalSections().insertGeneralData(GeneralData(id).copyWith(c));
    {
        Screen screen(new GeneralDataPage(id, menutest::services()));
        EXPECT_EQ(stored(id).inspectorFinalResponsible(), "Els");
        EXPECT_EQ(stored(id).inspectorCompany(), "Eigen BV");

        QTest::keyClicks(screen.page->field("clientCompany")->lineEdit(), "a");
        // Checked after one key and again after the rest, to show that each stage reaches the
        // database without leaving the field.
        EXPECT_EQ(stored(id).clientCompany(), "A");
        QTest::keyClicks(screen.page->field("clientCompany")->lineEdit(), "cme");
        EXPECT_EQ(stored(id).clientCompany(), "Acme");
        QTest::keyClicks(screen.page->field("clientPostalCode")->lineEdit(), "3511 ab");
        QTest::keyClicks(screen.page->field("clientEmail")->lineEdit(), "info@acme.nl");
        // The keys are added behind the "Els" already in the field, which gives "Els jr".
        QTest::keyClicks(screen.page->field("inspectorFinalResponsible")->lineEdit(), " jr");
        screen.close();
    }
    const GeneralData g = stored(id);
    EXPECT_EQ(g.clientPostalCode(), "3511 ab");
    EXPECT_EQ(g.clientEmail(), "info@acme.nl");
    // The city is still empty, so the combined text is just the postcode, with no space or
    // separator after it.
    EXPECT_EQ(g.clientPostalCity(), "3511 ab");
    EXPECT_EQ(g.inspectorFinalResponsible(), "Els jr");

    // A filled final responsible is never overwritten.
    Screen again(new GeneralDataPage(id, menutest::services()));
    EXPECT_EQ(stored(id).inspectorFinalResponsible(), "Els jr");
}

TEST(GeneralDataPageTest, NextSavesAndOpensTheInspectionDetails)
{
    useCompany({});
    const qint64 id = db().stores().inspections().createInspection();
    Screen screen(new GeneralDataPage(id, menutest::services()));
    QTest::keyClicks(screen.page->field("inspectionAddressStreet")->lineEdit(), "Stationsweg 1");
    // The depth is remembered and compared relatively, so the test does not rely on how many pages
    // the test screen starts with.
    const int depth = screen.navigator()->depth();
    QTest::mouseClick(screen.page->nextButton(), Qt::LeftButton);
    EXPECT_EQ(screen.navigator()->depth(), depth + 1);
    EXPECT_NE(screen.navigator()->topPage(), screen.page);
    EXPECT_EQ(stored(id).inspectionAddressStreet(), "Stationsweg 1");
}

// Another copy of the page opened on top (through the menu) writes its change; going back and
// closing the first copy keeps it.
TEST(GeneralDataPageTest, ChangesMadeOnTopSurviveGoingBack)
{
    useCompany({"An"});
    const qint64 id = withStored("An");
    Screen screen(new GeneralDataPage(id, menutest::services()));
    auto *top = new GeneralDataPage(id, menutest::services());
    screen.navigator()->push(top);
    // The upper page is pushed directly on the navigator, so the test itself has to wait for its
    // loading to end before typing into its fields.
    QTRY_VERIFY(!top->isLoading());
    QTest::keyClicks(top->field("clientCompany")->lineEdit(), "Acme");
    // An was selected, so this click deselects her and leaves the list of inspectors empty.
    QTest::mouseClick(chipNamed(top->inspectorChipArea(), "An"), Qt::LeftButton);
    screen.navigator()->pop();
    QCoreApplication::processEvents();
    // processEvents does not always carry out a deleteLater, so the deferred deletions are sent
    // explicitly. Whatever the popped page still does while being destroyed is then done before
    // the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The lower page was loaded before the change, so it must have read the record again to show
    // "Acme" and the unselected chip.
    EXPECT_EQ(screen.page->field("clientCompany")->text(), "Acme");
    EXPECT_EQ(chipTexts(screen.page->inspectorChipArea()), QStringList({"An"}));
    // Closing is the critical step: had the first copy kept its old values, a save at this point
    // would put back "An" and an empty client company.
    screen.close();
    EXPECT_EQ(stored(id).clientCompany(), "Acme");
    EXPECT_EQ(stored(id).inspectors(), "");
}
