// The Metrel road of the measurement data page, end to end against the fake tester on a pty.
#include <gtest/gtest.h>

#include "peers/fake_metrel_tester.h"
#include "peers/pty_namespace.h"
#include "screens/switchboards/measurement_group_list.h"
#include "screens/switchboards/meetgegevens_page.h"
#include "screens/switchboards/metrel_measure_dialog.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "support/file_list_fixture.h"
#include "support/measurement_ui.h"
#include "support/page_test_support.h"
#include "support/ui_wait.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/snack_bar.h"

#include <QPushButton>
#include <QToolButton>

// Runs before main, and so before gtest starts and before a test can create threads. glibc passes
// argc, argv and the environment to such functions, which is where the arguments for enter come
// from.
__attribute__((constructor)) static void setUpPtyNamespace(int argc, char **argv, char **)
{
    PtyNamespace::enter(argc, argv);
}

namespace {

using Step = FakeMetrelTester::Step;
using Steps = FakeMetrelTester::Steps;

// Gives each test its own fake tester, linked as a serial port under a fixed name. The order in
// SetUp matters: the tester has to be started before its device path can be added as a port, and
// the script is in place before a test opens a dialog.
class MeetgegevensMetrelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip leaves SetUp and gtest passes over the test body, but TearDown still runs, so
        // removePort is then called without a port having been added.
        if (!PtyNamespace::ready())
            GTEST_SKIP() << "serial link over a pty cannot be set up here: "
                         << PtyNamespace::reason().toStdString();
        QString error;
        ASSERT_TRUE(tester.start(&error)) << error.toStdString();
        ASSERT_TRUE(PtyNamespace::addPort("rfcomm-MI3155", tester.devicePath(), &error))
            << error.toStdString();
        // Answers by the start of the line received. Anything else gets an empty list of steps,
        // that is no reply.
        tester.setScript([](const QByteArray &line) -> Steps {
            if (line.startsWith("BB; ENABLE"))
                return {Step::line("BB; DONE")};
            // One passed insulation test: two results and a status, which the test later finds as
            // three values of one reading. RESULT 1 becomes label "R iso", value "550" and unit
            // "MΩ", with MOhm rewritten.
            if (line.startsWith("BB; START_SINGLETEST"))
                return {Step::line("BB; ST; START 118"), Step::line("BB; ST; RESULT 1 = 550 MOhm \"R iso\""),
                        Step::line("BB; ST; RESULT 2 = 498 V"), Step::line("BB; ST; STATUS = PASS"),
                        Step::line("BB; ST; END")};
            return {};
        });
    }
    void TearDown() override { PtyNamespace::removePort("rfcomm-MI3155"); }

    // Clicks the page's Metrel button and measures once in the dialog, aimed at the given group.
    void measure(MeetgegevensPage *page, const QString &target, const QString &point, const QString &newName)
    {
        // Set as the last step of the callback. The callback is registered before the click
        // because the dialog opens and is dealt with during that click.
        bool done = false;
        uitest::whenShown<MetrelMeasureDialog>(
            [&](MetrelMeasureDialog *dialog) {
                // The dialog fills in its test id and port some time after it shows, so both are
                // awaited before typing and starting.
                EXPECT_TRUE(uitest::waitUntil([&] { return !dialog->testIdField()->text().isEmpty(); }));
                EXPECT_TRUE(
                    uitest::waitUntil([&] { return dialog->portList()->currentChoice().has_value(); }));
                measurementui::typeInto(dialog->passwordField(), "geheim");
                measurementui::typeInto(dialog->pointField(), point);
                EXPECT_TRUE(measurementui::choose(dialog->groupList(), target));
                if (target == "Nieuwe groep") {
                    QLineEdit *edit = dialog->newGroupNameField()->lineEdit();
                    // Clears the name already in the field. With newName empty it stays blank,
                    // which tests the name a group gets when none is typed.
                    edit->selectAll();
                    QTest::keyClick(edit, Qt::Key_Backspace);
                    if (!newName.isEmpty())
                        QTest::keyClicks(edit, newName);
                }
                QTest::mouseClick(dialog->startButton(), Qt::LeftButton);
                // The measurement runs over the serial link while events are processed, hence the
                // long limit. Saving waits until its button is shown.
                EXPECT_TRUE(uitest::waitUntil(
                    [&] { return dialog->phase() == MetrelMeasureDialog::Phase::done; }, 15000));
                EXPECT_TRUE(uitest::waitUntil([&] { return dialog->saveButton()->isVisible(); }));
                QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
                done = true;
            },
            15000);
        QTest::mouseClick(page->metrelAction(), Qt::LeftButton);
        // Without this a dialog that did not appear would go unnoticed here. A failure leaves this
        // helper only, not the test that called it.
        ASSERT_TRUE(done);
    }

    FakeMetrelTester tester;
};

} // namespace

TEST_F(MeetgegevensMetrelTest, StoresTheMeasuredReading)
{
    filelisttest::Fixture f;
    // One group made by hand is there beforehand, so the measured group must come second, with
    // order 1.
    MeasurementGroup::Fields kelder;
    kelder.omschrijving = "Kelder";
    kelder.label = "Handmatig ingevoerd";
    const qint64 kelderId =
        f.db.stores().switchboards().insertMeasurementGroup(MeasurementGroup(f.inspectionId, kelder));
    auto *page = f.open<MeetgegevensPage>();
    ASSERT_TRUE(uitest::waitUntil([&] { return !page->isLoading(); }));

    // An empty name falls back to the device name, which is expected in both label and
    // omschrijving below.
    measure(page, "Nieuwe groep", "12", "");
    auto groups = f.db.stores().switchboards().getMeasurementGroups(f.inspectionId);
    ASSERT_EQ(groups.size(), 2u);
    const MeasurementGroup metrel = groups[1]; // a copy: groups is read again below
    EXPECT_EQ(metrel.bronBestand(), "Metrel Bluetooth");
    EXPECT_EQ(metrel.label(), "Metrel MI 3155");
    EXPECT_EQ(metrel.omschrijving(), "Metrel MI 3155");
    EXPECT_EQ(metrel.groepNummer(), "");
    EXPECT_EQ(metrel.puntNummer(), "");
    EXPECT_EQ(metrel.volgorde(), 1);
    EXPECT_FALSE(metrel.switchboardId().has_value());
    auto readings = f.db.stores().switchboards().getMeasurementReadings(*metrel.id());
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings[0].puntNummer(), "12");
    EXPECT_EQ(readings[0].metingType(), "Isolatieweerstand (R iso)");
    EXPECT_EQ(readings[0].volgorde(), 0);
    ASSERT_EQ(readings[0].waarden().size(), 3);
    EXPECT_EQ(readings[0].waarden()[0].l(), "R iso");
    EXPECT_EQ(readings[0].waarden()[0].v(), "550");
    EXPECT_EQ(readings[0].waarden()[0].u(), "MΩ");
    EXPECT_EQ(readings[0].waarden()[1].v(), "498");
    EXPECT_EQ(readings[0].waarden()[2].l(), "Status");
    ASSERT_NE(SnackBar::current(page), nullptr);
    EXPECT_EQ(SnackBar::current(page)->text(), "Meting \"Isolatieweerstand (R iso)\" opgeslagen");
    // The new group is opened, so that the reading just stored can be seen.
    EXPECT_TRUE(page->groupList()->expandedGroups().contains(*metrel.id()));

    // Choosing "Nieuwe groep" again makes another group with the same name instead of reusing the
    // first: three groups, with different ids.
    measure(page, "Nieuwe groep", "13", "");
    groups = f.db.stores().switchboards().getMeasurementGroups(f.inspectionId);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[2].omschrijving(), "Metrel MI 3155");
    EXPECT_NE(groups[2].id(), metrel.id());

    // Aimed at an existing group, the number of groups stays 3 and the reading lands in Kelder. It
    // is the first reading there, so its order is 0.
    measure(page, "Kelder", "14", "");
    EXPECT_EQ(f.db.stores().switchboards().getMeasurementGroups(f.inspectionId).size(), 3u);
    readings = f.db.stores().switchboards().getMeasurementReadings(kelderId);
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings[0].puntNummer(), "14");
    EXPECT_EQ(readings[0].volgorde(), 0);
    pagetest::screenshot(page->window(), "meetgegevens_metrel");
}
