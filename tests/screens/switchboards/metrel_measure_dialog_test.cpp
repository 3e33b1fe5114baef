// The measure dialog driven like a user, against the fake tester on a pseudo-terminal.
#include "screens/switchboards/metrel_measure_dialog.h"

#include "peers/fake_metrel_tester.h"
#include "peers/pty_namespace.h"
#include "support/log_capture.h"
#include "support/platform_fakes.h"
#include "support/qt_print.h"
#include "support/ui_wait.h"
#include "widgets/app_theme.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

// The constructor attribute makes this run before main, so PtyNamespace::enter sees argc and argv
// before Qt or gtest have handled them. Passing the arguments to such a function is a glibc habit
// and no promise of the language. Whether it worked is asked later, through PtyNamespace::ready()
// in SetUp.
__attribute__((constructor)) static void setUpPtyNamespace(int argc, char **argv, char **)
{
    PtyNamespace::enter(argc, argv);
}

namespace {

using namespace std::chrono_literals;
using Step = FakeMetrelTester::Step;
using Steps = FakeMetrelTester::Steps;

// Shorter waits for the link, handed to the dialog by openDialog. What is not set here keeps the
// default of MetrelLinkTimeouts.
MetrelLinkTimeouts quick()
{
    MetrelLinkTimeouts t;
    t.answer = 4000ms;
    t.singleTest = 8000ms;
    // Two tests lean on this value. The 200 ms pause before DONE in the failed-test case must stay
    // below it, and the 700 ms wait in ClosingSwitchesASilentTesterOff must stay above it.
    t.disable = 500ms;
    t.afterWakeUp = 100ms;
    return t;
}

// Replaces the text by key presses, so the line edit reports it as an edit by the user, which
// setText would not do.
void typeInto(CustomTextField *field, const QString &text)
{
    QLineEdit *edit = field->lineEdit();
    edit->setFocus();
    edit->selectAll();
    // Deleting is a step of its own because an empty text types no key that would replace the
    // selection; StartChecksPortAndTestIdFirst needs the field to end up empty.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Picks an entry by its shown text. An unknown entry fails the assertion, which leaves this helper
// but not the test that called it.
void choose(CustomDropdown *dropdown, const QString &entry)
{
    QComboBox *combo = dropdown->comboBox();
    const int index = combo->findText(entry);
    ASSERT_GE(index, 0) << entry.toStdString();
    combo->setCurrentIndex(index);
    // QComboBox sends activated when the user picks an entry, not when setCurrentIndex is called,
    // so the signal is sent by hand to reach code that listens to the user's choice.
    emit combo->activated(index);
}

// A copy of the lines received so far, in order of arrival. Waiting code has to call it again at
// each poll to see new lines. Calling last() on the result needs at least one line, so the tests
// that do so have finished a run before.
QList<QByteArray> linesOf(const FakeMetrelTester &tester)
{
    QList<QByteArray> out;
    for (const auto &line : tester.lines())
        out << line.text;
    return out;
}

// A group with just an id and an omschrijving. An empty omschrijving is allowed and is listed as
// "(naamloos)".
MeasurementGroup group(qint64 id, const QString &omschrijving)
{
    MeasurementGroup::Fields f;
    f.id = id;
    f.omschrijving = omschrijving;
    return MeasurementGroup(1, f);
}

// gtest builds a new fixture for each test, so preferences, credentials, script and received lines
// start afresh. The dialogs are locals of the test bodies and are therefore destroyed before
// TearDown removes the ports and before the fakes go.
class MetrelMeasureDialogTest : public ::testing::Test
{
protected:
    // A skip in SetUp keeps the test body from running, but gtest still calls TearDown, which then
    // finds no added ports and does nothing.
    void SetUp() override
    {
        AppTheme::apply(*qApp);
        if (!PtyNamespace::ready())
            GTEST_SKIP() << "serial link over a pty cannot be set up here: "
                         << PtyNamespace::reason().toStdString();
    }
    // Ports are registered through static calls and are not tied to the fixture. One left behind
    // could turn up in the next test, and StartChecksPortAndTestIdFirst begins with an empty port
    // list.
    void TearDown() override
    {
        for (const QString &name : added)
            PtyNamespace::removePort(name);
    }
    // The tester has to start first, because the port is made from its devicePath(). The name is
    // noted for TearDown once the port exists. No test picks this port in the list, so the dialog
    // must select it by itself.
    void addTester(const QString &name = QStringLiteral("rfcomm-MI3155"))
    {
        QString error;
        ASSERT_TRUE(tester.start(&error)) << error.toStdString();
        ASSERT_TRUE(PtyNamespace::addPort(name, tester.devicePath(), &error)) << error.toStdString();
        added << name;
    }
    // Returns the dialog once its test ID has a text. That also happens with nothing remembered,
    // as the ID then becomes 118. Typing before this point could be overwritten by the values
    // still arriving. A time-out is reported with EXPECT, so the caller gets a dialog in that case
    // too. There is no parent, which leaves the unique_ptr as the sole owner.
    std::unique_ptr<MetrelMeasureDialog> openDialog(QList<MeasurementGroup> groups = {})
    {
        auto dialog = std::make_unique<MetrelMeasureDialog>(groups, nullptr, quick());
        dialog->show();
        // The remembered values arrive asynchronously.
        EXPECT_TRUE(uitest::waitUntil([&] { return !dialog->testIdField()->text().isEmpty(); }));
        return dialog;
    }

    ScopedFakePlatform platform;
    FakeMetrelTester tester;
    // Port names as given to addPort, without "/dev/".
    QStringList added;
};

// Checks both directions: a typed ID moves the choice in the list, and a choice in the list fills
// in the ID and the parameters.
TEST_F(MetrelMeasureDialogTest, TestListFollowsTheTestId)
{
    auto dialog = openDialog();
    EXPECT_EQ(dialog->testList()->entries(),
              QStringList({"Continu\u00EFteit (R laag)", "Isolatieweerstand (R iso)",
                           "Lusimpedantie (Z loop, RCD)", "Ander test-ID\u2026"}));
    typeInto(dialog->testIdField(), "80");
    EXPECT_EQ(dialog->testList()->currentChoice(), QStringLiteral("Continu\u00EFteit (R laag)"));
    // 81 belongs to none of the named tests, so the list goes to its last entry instead of staying
    // on the one that 80 selected.
    typeInto(dialog->testIdField(), "81");
    EXPECT_EQ(dialog->testList()->currentChoice(), QStringLiteral("Ander test-ID\u2026"));
    // Puts something in the field first, so the next choice can be seen to wipe it: test 16 has no
    // default parameters, while the insulation test brings "P4 = 500 V".
    typeInto(dialog->fieldsField(), "P1 = 2 A");
    choose(dialog->testList(), "Lusimpedantie (Z loop, RCD)");
    EXPECT_EQ(dialog->testIdField()->text(), "16");
    EXPECT_EQ(dialog->fieldsField()->text(), "");
    choose(dialog->testList(), "Isolatieweerstand (R iso)");
    EXPECT_EQ(dialog->fieldsField()->text(), "P4 = 500 V");
}

TEST_F(MetrelMeasureDialogTest, RememberedValuesAreRead)
{
    struct Case
    {
        // nullopt means that the key is absent from the preferences, which is not the same as a
        // stored empty text.
        std::optional<qint64> testId;
        std::optional<QString> fields;
        QString shownId, shownFields;
    };
    // With no stored parameters the default of the test applies: 118 gives "P4 = 500 V" and 16
    // gives nothing. A stored empty text wins over that default, so the fourth row stays empty.
    // With no stored ID either, 118 is used. 200 is not a named test and keeps its own "L1 = 2".
    const std::vector<Case> cases = {
        {118, std::nullopt, "118", "P4 = 500 V"},
        {std::nullopt, std::nullopt, "118", "P4 = 500 V"},
        {16, std::nullopt, "16", ""},
        {118, QString(), "118", ""},
        {200, "L1 = 2", "200", "L1 = 2"},
    };
    for (const Case &c : cases) {
        FakePreferences &prefs = platform.preferences();
        // The fake preferences last for the whole test, so both keys are removed first. Otherwise
        // the second row would still find the 118 of the first.
        prefs.remove("metrel_bb_test_id");
        prefs.remove("metrel_bb_fields");
        if (c.testId)
            prefs.setInt("metrel_bb_test_id", *c.testId);
        if (c.fields)
            prefs.setString("metrel_bb_fields", *c.fields);
        auto dialog = openDialog();
        EXPECT_EQ(dialog->testIdField()->text(), c.shownId);
        EXPECT_EQ(dialog->fieldsField()->text(), c.shownFields);
    }
    // A remembered port no longer listed is not selected; the first tester-like one is.
    ASSERT_TRUE(PtyNamespace::addPort("ttyUSB0", "/dev/null"));
    // /dev/null will do as the device behind both ports, since this test lists ports and starts no
    // run.
    ASSERT_TRUE(PtyNamespace::addPort("cu.MI3155", "/dev/null"));
    added << "ttyUSB0"
          << "cu.MI3155";
    // The preferences hold the full device path, whereas addPort takes the bare name.
    platform.preferences().setString("metrel_bb_port", "/dev/gone");
    platform.credentialStore().setSecret("metrel_bb_password", "pw");
    auto dialog = openDialog();
    EXPECT_EQ(dialog->portList()->currentChoice(), QStringLiteral("/dev/cu.MI3155"));
    EXPECT_EQ(dialog->passwordField()->text(), "pw");
    // This port is in the list, so it goes before the tester-like one. openDialog waits for the
    // test ID alone, hence the separate wait for the port below.
    platform.preferences().setString("metrel_bb_port", "/dev/ttyUSB0");
    auto again = openDialog();
    EXPECT_TRUE(uitest::waitUntil(
        [&] { return again->portList()->currentChoice() == QStringLiteral("/dev/ttyUSB0"); }));
}

// The port is checked before the test ID. The first dialog has a usable ID and no port; the second
// has a port and a bad ID. It is opened after addTester so that it lists the new port.
TEST_F(MetrelMeasureDialogTest, StartChecksPortAndTestIdFirst)
{
    {
        auto dialog = openDialog();
        EXPECT_TRUE(dialog->portList()->entries().isEmpty());
        QTest::mouseClick(dialog->startButton(), Qt::LeftButton);
        EXPECT_EQ(dialog->errorLabel()->text(), QStringLiteral("Kies eerst een poort."));
    }
    addTester();
    auto dialog = openDialog();
    for (const QString &id : {QStringLiteral("abc"), QString()}) {
        typeInto(dialog->testIdField(), id);
        QTest::mouseClick(dialog->startButton(), Qt::LeftButton);
        EXPECT_EQ(dialog->errorLabel()->text(), QStringLiteral("Vul een geldig test-ID in."));
    }
    // Gives a line sent by mistake time to arrive; without the pause the check for silence could
    // pass too early.
    QTest::qWait(100);
    EXPECT_TRUE(tester.received().isEmpty());
}

// One long session: a run with three prompts, a second run over the same link, saving, and the
// switch-off after the dialog is gone.
TEST_F(MetrelMeasureDialogTest, ARunWithPromptsIsAnsweredAndSaved)
{
    addTester();
    // The script answers line by line and so forms a chain: the start brings message 1, its answer
    // brings message 2, and so on up to the results. Other lines get no reply, among them "BB;
    // ACTION = Break", so the run goes on after the abort click.
    tester.setScript([](const QByteArray &line) -> Steps {
        if (line.startsWith("BB; ENABLE = 1"))
            return {Step::line("BB; DONE")};
        if (line.startsWith("BB; ENABLE = 0"))
            return {Step::line("BB; DONE")};
        if (line.startsWith("BB; START_SINGLETEST"))
            return {Step::line("BB; ST; START 118"), Step::line("BB; ST; TOUCH_TEST = REQUIRED"),
                    Step::line("BB; MSG 1; ASK; TEXT \"Doorgaan?\"")};
        if (line == "BB; MSG 1; BUTTON = Yes")
            return {Step::line("BB; MSG 2; KEYBOARD 2; TEXT \"Kabellengte\"")};
        if (line.startsWith("BB; MSG 2; TEXT = "))
            return {Step::line("BB; MSG 3; KEYBOARD 1; TEXT \"Naam\"")};
        if (line.startsWith("BB; MSG 3; TEXT = "))
            return {Step::line("BB; ST; RESULT 1 = > 999 MOhm \"R iso\""),
                    Step::line("BB; ST; RESULT 2 = 25 uA"), Step::line("BB; ST; STATUS = PASS"),
                    Step::wait(300ms), Step::line("BB; ST; END")};
        return {};
    });
    // Starts before the dialog and lives to the end of the test, so the last loop covers both runs
    // and the switch-off.
    LogCapture log;
    // Given out of order on purpose. The expected list counts numbers as numbers, with "Kelder 9"
    // before "Kelder 10", where plain text order would swap them.
    auto dialog = openDialog({group(7, "Zolder"), group(3, ""), group(5, "Kelder 10"), group(4, "Kelder 9")});
    EXPECT_EQ(dialog->groupList()->entries(),
              QStringList({"Nieuwe groep", "(naamloos)", "Kelder 9", "Kelder 10", "Zolder"}));
    EXPECT_TRUE(dialog->newGroupNameField()->isVisibleTo(dialog.get()));
    typeInto(dialog->passwordField(), "s3cret");
    // The spaces are there to be trimmed: the saved point is "12".
    typeInto(dialog->pointField(), " 12 ");
    QTest::mouseClick(dialog->startButton(), Qt::LeftButton);

    // The touch line is sent ahead of message 1, so once the yes button shows, the touch label can
    // be checked without another wait.
    ASSERT_TRUE(uitest::waitUntil([&] { return dialog->yesButton()->isVisibleTo(dialog.get()); }));
    EXPECT_TRUE(dialog->touchLabel()->isVisibleTo(dialog.get()));
    EXPECT_TRUE(dialog->abortButton()->isVisibleTo(dialog.get()));
    EXPECT_EQ(dialog->promptText()->text(), "Doorgaan?");
    // Aborting sends a line but leaves the prompt open, so the yes click right after it still
    // counts.
    QTest::mouseClick(dialog->abortButton(), Qt::LeftButton);
    QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return dialog->promptText()->text() == "Kabellengte"; }));
    // The semicolon separates the parts of a protocol line, so inside an answer it has to be
    // encoded: "12;5" goes out as "12%3B5".
    QTest::keyClicks(dialog->promptAnswer(), "12;5");
    QTest::keyClick(dialog->promptAnswer(), Qt::Key_Return);
    ASSERT_TRUE(uitest::waitUntil([&] { return dialog->promptText()->text() == "Naam"; }));
    // Typed without clearing the field first. The line sent is "Kast A" alone, which shows that
    // the earlier answer was emptied.
    QTest::keyClicks(dialog->promptAnswer(), "Kast A");
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return dialog->phase() == MetrelMeasureDialog::Phase::done; }));
    EXPECT_FALSE(dialog->touchLabel()->isVisibleTo(dialog.get()));
    EXPECT_FALSE(dialog->abortButton()->isVisibleTo(dialog.get()));

    const QList<QByteArray> sent = linesOf(tester);
    // The full list in order. It also shows that the default parameters go along with the start
    // and that no ENABLE = 0 follows a finished run, so the link stays open for the next one.
    EXPECT_EQ(sent, QList<QByteArray>({"BB; ENABLE = 1; PASSWORD = s3cret; DEBUG_TEXTS",
                                       "BB; START_SINGLETEST 118; P4 = 500 V", "BB; ACTION = Break",
                                       "BB; MSG 1; BUTTON = Yes", "BB; MSG 2; TEXT = 12%3B5",
                                       "BB; MSG 3; TEXT = Kast A"}));
    // The tester's plain text is tidied for display: "> 999 MOhm" becomes ">999 MΩ", "uA" becomes
    // "µA" and PASS becomes "Goed". Result 2 has no name and is shown as "R2".
    EXPECT_EQ(dialog->resultValues()->text(), "R iso: >999 M\u03A9\nR2: 25 \u00B5A\nStatus: Goed");
    // The enable line carries the password, so it is left out of the log on screen, while other
    // traffic is shown.
    EXPECT_FALSE(dialog->logView()->toPlainText().contains("ENABLE"));
    EXPECT_TRUE(dialog->logView()->toPlainText().contains("BB; ST; RESULT 2 = 25 uA"));
    // After a success port and password are locked, test and target are not.
    EXPECT_FALSE(dialog->portList()->isEnabled());
    EXPECT_FALSE(dialog->passwordField()->isEnabled());
    EXPECT_TRUE(dialog->testIdField()->isEnabled());
    EXPECT_TRUE(dialog->groupList()->isEnabled());
    EXPECT_EQ(dialog->startButton()->text(), "Opnieuw meten");

    // A second run reuses the link: no second enable.
    QTest::mouseClick(dialog->startButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return dialog->yesButton()->isVisibleTo(dialog.get()); }));
    EXPECT_EQ(linesOf(tester).count("BB; ENABLE = 1; PASSWORD = s3cret; DEBUG_TEXTS"), 1);
    QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return dialog->promptText()->text() == "Kabellengte"; }));
    // Return with nothing typed sends an empty answer. The script compares just the start of these
    // lines, so it goes on to the next prompt.
    QTest::keyClick(dialog->promptAnswer(), Qt::Key_Return);
    ASSERT_TRUE(uitest::waitUntil([&] { return dialog->promptText()->text() == "Naam"; }));
    QTest::keyClick(dialog->promptAnswer(), Qt::Key_Return);
    ASSERT_TRUE(uitest::waitUntil([&] { return dialog->phase() == MetrelMeasureDialog::Phase::done; }));

    // Picking an existing group hides the name field, but the result still carries the default
    // new-group name. It is groupId that tells the two cases apart.
    choose(dialog->groupList(), "Kelder 10");
    EXPECT_FALSE(dialog->newGroupNameField()->isVisibleTo(dialog.get()));
    ASSERT_TRUE(dialog->saveButton()->isVisibleTo(dialog.get()));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog->measureResult());
    // A reference into the dialog, not to be used after the reset further down.
    const MetrelMeasureResult &saved = *dialog->measureResult();
    EXPECT_EQ(saved.name, "Isolatieweerstand (R iso)");
    EXPECT_EQ(saved.point, "12");
    EXPECT_EQ(saved.groupId, 5);
    EXPECT_EQ(saved.newGroupName, "Metrel MI 3155");

    FakePreferences &prefs = platform.preferences();
    EXPECT_EQ(prefs.value("metrel_bb_port"), QVariant(QStringLiteral("/dev/rfcomm-MI3155")));
    // The type is checked apart from the value, because toLongLong would also turn a stored text
    // "118" into 118.
    EXPECT_EQ(prefs.value("metrel_bb_test_id").typeId(), QMetaType::LongLong);
    EXPECT_EQ(prefs.value("metrel_bb_test_id").toLongLong(), 118);
    EXPECT_EQ(prefs.value("metrel_bb_fields"), QVariant(QStringLiteral("P4 = 500 V")));
    EXPECT_EQ(platform.credentialStore().secret("metrel_bb_password"), QStringLiteral("s3cret"));
    for (const QString &key : QStringList{"metrel_bb_port", "metrel_bb_fields"})
        EXPECT_FALSE(prefs.value(key).toString().contains("s3cret"));

    // Going away switches the tester off in the background.
    dialog.reset();
    // The dialog no longer exists here, so the last line can come only from work that outlives it.
    ASSERT_TRUE(uitest::waitUntil([&] { return linesOf(tester).last() == "BB; ENABLE = 0"; }));
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains("s3cret")) << line.toStdString();
}

// The saved name comes from the best source there is: the tester's own text ("Rlow" for 80,
// although the list has a name for it), then the name in the list (16), then "Metrel test" with
// the ID (200).
TEST_F(MetrelMeasureDialogTest, SaveNamesAndEmptyResults)
{
    addTester();
    tester.setScript([](const QByteArray &line) -> Steps {
        if (line.startsWith("BB; ENABLE"))
            return {Step::line("BB; DONE")};
        if (line.startsWith("BB; START_SINGLETEST 200"))
            return {Step::line("BB; ST; RESULT 1 = 1 V"), Step::line("BB; ST; END")};
        if (line.startsWith("BB; START_SINGLETEST 16"))
            return {Step::line("BB; ST; RESULT 1 = 1 V"), Step::line("BB; ST; END")};
        if (line.startsWith("BB; START_SINGLETEST 80"))
            return {Step::line("BB; ST; START 80 \"Rlow\""), Step::line("BB; ST; RESULT 1 = 1 Ohm"),
                    Step::line("BB; ST; END")};
        // Reached by test 5, which ends without any result.
        return {Step::line("BB; ST; END")};
    });
    const std::vector<std::pair<QString, QString>> cases = {
        {"200", "Metrel test 200"}, {"16", "Lusimpedantie (Z loop, RCD)"}, {"80", "Rlow"}};
    for (const auto &[id, name] : cases) {
        auto dialog = openDialog();
        typeInto(dialog->testIdField(), id);
        QTest::mouseClick(dialog->startButton(), Qt::LeftButton);
        ASSERT_TRUE(uitest::waitUntil([&] { return dialog->phase() == MetrelMeasureDialog::Phase::done; }));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(dialog->measureResult());
        EXPECT_EQ(dialog->measureResult()->name, name);
        // The group list was not touched, so "Nieuwe groep" is still selected and there is no
        // group id.
        EXPECT_FALSE(dialog->measureResult()->groupId);
    }
    auto dialog = openDialog();
    typeInto(dialog->testIdField(), "5");
    QTest::mouseClick(dialog->startButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return dialog->phase() == MetrelMeasureDialog::Phase::done; }));
    // A run without results still ends in done, but there is nothing to save, so a label takes the
    // place of the save button.
    EXPECT_TRUE(dialog->noResultsLabel()->isVisibleTo(dialog.get()));
    EXPECT_FALSE(dialog->saveButton()->isVisibleTo(dialog.get()));
}

TEST_F(MetrelMeasureDialogTest, AWrongPasswordLeavesTheDialogUsable)
{
    addTester();
    // The answers are used in turn: the first enable is refused with error 3, the second is
    // accepted.
    tester.answer("BB; ENABLE = 1", {{Step::line("BB; ERROR 3")}, {Step::line("BB; DONE")}});
    tester.answer("BB; START_SINGLETEST",
                  {{Step::line("BB; ST; RESULT 1 = 1 V"), Step::line("BB; ST; END")}});
    auto dialog = openDialog();
    QTest::mouseClick(dialog->startButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return !dialog->errorLabel()->text().isEmpty(); }));
    EXPECT_EQ(dialog->errorLabel()->text(), QStringLiteral("Fout 3 \u2013 Verkeerd Black Box-wachtwoord"));
    // Checked without a further wait, so the dialog has to be idle by the time the error text is
    // shown.
    EXPECT_EQ(dialog->phase(), MetrelMeasureDialog::Phase::idle);
    EXPECT_TRUE(dialog->portList()->isEnabled());
    EXPECT_TRUE(dialog->startButton()->isEnabled());
    QTest::mouseClick(dialog->startButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return dialog->phase() == MetrelMeasureDialog::Phase::done; }));
    // Two enables, because a refused one leaves no link to reuse. Without a password the PASSWORD
    // part is missing from the line.
    EXPECT_EQ(linesOf(tester).count("BB; ENABLE = 1; DEBUG_TEXTS"), 2);
}

TEST_F(MetrelMeasureDialogTest, AFailedTestSwitchesTheTesterOffBeforeTheDialogIsIdle)
{
    addTester();
    tester.answer("BB; ENABLE = 1", {{Step::line("BB; DONE")}});
    tester.answer("BB; START_SINGLETEST", {{Step::line("BB; ERROR 9")}});
    // The pause keeps the link closing for 200 ms, which is the time the two checks on the busy
    // dialog have.
    tester.answer("BB; ENABLE = 0", {{Step::wait(200ms), Step::line("BB; DONE")}});
    auto dialog = openDialog();
    QTest::mouseClick(dialog->startButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return linesOf(tester).contains("BB; ENABLE = 0"); }));
    // Still busy while the link closes: no new start can meet it half closed.
    EXPECT_NE(dialog->phase(), MetrelMeasureDialog::Phase::idle);
    EXPECT_FALSE(dialog->startButton()->isEnabled());
    ASSERT_TRUE(uitest::waitUntil([&] { return dialog->phase() == MetrelMeasureDialog::Phase::idle; }));
    // The text of error 9 has to survive the switch-off that follows it.
    EXPECT_EQ(dialog->errorLabel()->text(),
              QStringLiteral("Fout 9 \u2013 Parameters of limieten niet ondersteund"));
    EXPECT_TRUE(dialog->portList()->isEnabled());
    EXPECT_TRUE(dialog->passwordField()->isEnabled());
}

// ENABLE = 0 has no scripted answer here, so the switch-off has to end by its own time-out.
TEST_F(MetrelMeasureDialogTest, ClosingSwitchesASilentTesterOff)
{
    addTester();
    tester.answer("BB; ENABLE = 1", {{Step::line("BB; DONE")}});
    tester.answer("BB; START_SINGLETEST",
                  {{Step::line("BB; ST; RESULT 1 = 1 V"), Step::line("BB; ST; END")}});
    auto dialog = openDialog();
    QTest::mouseClick(dialog->startButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return dialog->phase() == MetrelMeasureDialog::Phase::done; }));
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    // Closing drops the measured values, even though the run was finished.
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->measureResult());
    dialog.reset();
    ASSERT_TRUE(uitest::waitUntil([&] { return linesOf(tester).last() == "BB; ENABLE = 0"; }));
    // The app goes on meanwhile; the disable wait ends at its time-out.
    QTest::qWait(700);
    EXPECT_EQ(linesOf(tester).count("BB; ENABLE = 0"), 1);
}

TEST_F(MetrelMeasureDialogTest, WithoutACredentialStoreTheMeasurementStillRuns)
{
    addTester();
    // Set before the dialog opens, so the store is out of reach for reading the password as well
    // as for keeping it.
    platform.credentialStore().unavailable = true;
    tester.answer("BB; ENABLE = 1", {{Step::line("BB; DONE")}});
    tester.answer("BB; START_SINGLETEST",
                  {{Step::line("BB; ST; RESULT 1 = 1 V"), Step::line("BB; ST; END")}});
    LogCapture log;
    auto dialog = openDialog();
    typeInto(dialog->passwordField(), "geheim");
    QTest::mouseClick(dialog->startButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return dialog->phase() == MetrelMeasureDialog::Phase::done; }));
    // The failure ends up as a log line and does not stop the run; that line must not contain the
    // password either.
    EXPECT_FALSE(log.linesStartingWith("Metrel-wachtwoord niet onthouden").isEmpty());
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains("geheim"));
}

} // namespace
