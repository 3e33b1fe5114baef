/*
 * Runs the seed_inspection executable as a separate process and checks what it leaves behind in a
 * test home directory. On success the tool prints the new inspection's id on standard output, and
 * the first test uses that id to read the rows back through the database stores. The rows are read
 * only after the process has ended with exit code 0. A second test covers the refusal path, where
 * the tool must fail without printing an id.
 */
#include "models/brandmeld_installatie.h"
#include "models/checklist.h"
#include "models/company_details.h"
#include "models/defect.h"
#include "models/digitale_schets.h"
#include "models/final_assessment.h"
#include "models/general_data.h"
#include "models/herstel.h"
#include "models/inspection.h"
#include "models/inspection_detail.h"
#include "models/measurement.h"
#include "models/noodverlichting_installation.h"
#include "models/rapport_constatering.h"
#include "models/solar_installation.h"
#include "models/solar_inverter.h"
#include "models/switchboard.h"
#include "models/tekening.h"
#include "models/thermogram.h"
#include "models/title_page.h"
#include "services/database/brandmeld_store.h"
#include "services/database/company_store.h"
#include "services/database/defects_store.h"
#include "services/database/drawings_store.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/herstel_store.h"
#include "services/database/inspections_store.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/solar_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "support/ui_wait.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <QImageReader>
#include <QPdfDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>

namespace {

struct Seeded
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the tool and blocks until it ends or the wait gives up, then returns its exit code and
// both output streams. The streams are trimmed, so a trailing newline after the id does not matter
// and a lone newline counts as empty.
Seeded seed(const TestEnv &env, const QStringList &args)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child keeps the inherited environment and only the home variable is replaced, so the
    // tool works in the directory of the given env, the one whose database the test opens later.
    environment.insert(QStringLiteral("ROVELIN_HOME"), env.path());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ROVELIN_TOOLS_DIR "/seed_inspection"), args);
    // These checks are EXPECT rather than ASSERT because the function returns a value, and ASSERT
    // macros compile only in functions returning void. A failure is therefore recorded and
    // execution goes on to the return statement.
    EXPECT_TRUE(process.waitForStarted());
    EXPECT_TRUE(uitest::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 240000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(process.readAllStandardError()).trimmed()};
}

} // namespace

TEST(SeedInspectionTool, SmallInspectionHasRowsInEverySection)
{
    TestEnv env;
    const Seeded run = seed(env, {QStringLiteral("--size"), QStringLiteral("small")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    bool ok = false;
    const qint64 id = run.out.toLongLong(&ok);
    // The conversion fails on anything but a plain number, so this also proves that the tool
    // prints nothing else on standard output. Output such as "id 7" would leave ok false.
    ASSERT_TRUE(ok) << run.out.toStdString();

    TestDatabase db(env.databasePath());
    ASSERT_TRUE(db.stores().inspections().getInspection(id));
    EXPECT_EQ(db.stores().generalSections().getTitlePage(id)->title(),
              QStringLiteral("Inspectierapport elektrische installatie"));
    EXPECT_TRUE(db.stores().generalSections().getGeneralData(id));
    EXPECT_TRUE(db.stores().generalSections().getInspectionDetail(id));
    EXPECT_EQ(db.stores().generalSections().getSteekproefItems(id).size(), 2u);
    const auto assessment = db.stores().generalSections().getFinalAssessment(id);
    ASSERT_TRUE(assessment);
    EXPECT_FALSE(assessment->handtekening1().isEmpty());
    EXPECT_FALSE(assessment->handtekening2().isEmpty());
    EXPECT_EQ(db.stores().company().getCompanyDetails()->companyName(),
              QStringLiteral("Voltis Inspecties B.V."));
    EXPECT_FALSE(db.stores().findingsChecklists().getRapportConstateringen().empty());

    const auto switchboards = db.stores().switchboards().getSwitchboards(id);
    // The size checks that guard later indexing are ASSERTs, since reading element 0 of an empty
    // result would be undefined behaviour. Plain counts use EXPECT so that one mismatch does not
    // hide the others.
    ASSERT_EQ(switchboards.size(), 2u);
    EXPECT_EQ(switchboards[0].hoofdschakelaars().size(), 2);
    const auto groups = db.stores().switchboards().getMeasurementGroupsForSwitchboard(*switchboards[0].id());
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(db.stores().switchboards().getMeasurementReadings(*groups[0].id()).size(), 3u);
    EXPECT_EQ(db.stores().findingsChecklists().getChecklists(id).size(), 1u);

    // Every classification once, each with two annotated photos and a repair row; one confirmed.
    const auto defects = db.stores().defects().getDefects(id);
    QSet<QString> classifications;
    int confirmed = 0;
    for (const Defect &d : defects) {
        classifications.insert(d.classification());
        EXPECT_TRUE(d.hasAnnotations());
        EXPECT_EQ(db.stores().defects().getAllAnnotationsForDefect(*d.id()).size(), 2u);
        const auto herstel = db.stores().herstel().getHerstel(*d.id());
        ASSERT_TRUE(herstel);
        // Counts the repair rows marked as done across the defects; the total is compared after
        // the loop.
        confirmed += herstel->isHersteld() ? 1 : 0;
    }
    EXPECT_EQ(classifications,
              QSet<QString>(Defect::classifications().begin(), Defect::classifications().end()));
    EXPECT_EQ(confirmed, 1);

    // The photos are 12 MP; a portrait one lies on its side with an orientation tag.
    bool sawTurned = false;
    for (const Defect &d : defects) {
        QImageReader reader(*d.photo1Path());
        // The size is the stored one, before any orientation is applied, but the product is the
        // same either way: 4000 by 3000 and 3000 by 4000 both give 12000000.
        EXPECT_EQ(reader.size().width() * reader.size().height(), 12000000);
        // One rotated photo among the defects is enough, so the flag stays true once set.
        sawTurned = sawTurned || reader.transformation() == QImageIOHandler::TransformationRotate90;
    }
    EXPECT_TRUE(sawTurned);

    const auto tekeningen = db.stores().drawings().getTekeningen(id);
    ASSERT_EQ(tekeningen.size(), 1u);
    EXPECT_EQ(db.stores().drawings().getTekeningPins(*tekeningen[0].id()).size(), 4u);
    EXPECT_EQ(db.stores().drawings().getDigitaleSchets(id).blokken().size(), 3);

    // Thermograms of the three camera families (FLIR only where the tool was built).
    const auto thermograms = db.stores().drawings().getThermogrammen(id);
    // A lower bound rather than an exact count, so the test passes with or without the FLIR image.
    EXPECT_GE(thermograms.size(), 2u);
    for (const Thermogram &t : thermograms)
        EXPECT_TRUE(t.renderPath()) << t.radiometricPath().value_or(QString()).toStdString();

    const auto solar = db.stores().solar().getSolarInstallations(id);
    ASSERT_EQ(solar.size(), 1u);
    const auto inverters = db.stores().solar().getSolarInverters(*solar[0].id());
    ASSERT_EQ(inverters.size(), 2u);
    EXPECT_EQ(db.stores().solar().getSolarStringMeasurements(*inverters[0].id()).size(), 3u);

    const auto units = db.stores().noodverlichting().getNoodverlichtingInstallations(id);
    ASSERT_FALSE(units.empty());
    // The second argument looks the repair row up by the id of a noodverlichting unit, unlike the
    // one-argument call used for defects above.
    EXPECT_TRUE(db.stores().herstel().getHerstel(*units[0].id(), HerstelBron::noodverlichting));
    EXPECT_EQ(db.stores().brandmeld().getBrandmeldInstallaties(id).size(), 1u);

    const auto bijlagen = db.stores().drawings().getBijlagen(id);
    ASSERT_EQ(bijlagen.size(), 1u);
    QPdfDocument pdf;
    // Loading must succeed before the page count means anything, so a missing or unreadable
    // attachment stops the test here.
    ASSERT_EQ(pdf.load(bijlagen[0].bestandPad()), QPdfDocument::Error::None);
    EXPECT_EQ(pdf.pageCount(), 3);
}

TEST(SeedInspectionTool, RefusesAnUnknownSize)
{
    TestEnv env;
    const Seeded run = seed(env, {QStringLiteral("--size"), QStringLiteral("huge")});
    // An exact code rather than merely nonzero, paired with empty standard output so that a caller
    // parsing an id finds none.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
}
