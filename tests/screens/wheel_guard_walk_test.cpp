// A wheel turn over a value control the user did not pick changes nothing: every page of the
// module registry, the editors they open, every settings page and the dialogs with choices are
// walked at 1366×768 with the theme; each value control gets wheel turns both ways, and neither
// a control's value nor any row of the database changes. A click or the keyboard still chooses.
#include "models/defect.h"
#include "models/noodverlichting_installation.h"
#include "models/solar_installation.h"
#include "models/solar_inverter.h"
#include "models/switchboard.h"
#include "models/thermogram.h"
#include "screens/defects/defect_detail_page.h"
#include "screens/emergency_lighting/noodverlichting_detail_page.h"
#include "screens/fire_alarm/brandmeld_installatie_detail_page.h"
#include "screens/inspection/copy_sections_dialog.h"
#include "screens/inspection/eindbeoordeling_page.h"
#include "screens/inspection/inspection_details_controls.h"
#include "screens/inspection/steekproef_section.h"
#include "screens/module_pages.h"
#include "screens/screen_targets.h"
#include "screens/settings/settings_page.h"
#include "screens/shared/pin_config_dialog.h"
#include "screens/solar/solar_installation_detail_page.h"
#include "screens/solar/solar_inverter_detail_page.h"
#include "screens/switchboards/switchboard_detail_page.h"
#include "screens/thermography/flir_editor_controls.h"
#include "screens/thermography/flir_editor_dialog.h"
#include "screens/thermography/thermogram_detail_page.h"
#include "services/database/defects_store.h"
#include "services/database/drawings_store.h"
#include "services/database/inspections_store.h"
#include "services/database/maak_brandmeld_installatie.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/solar_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/sql/sql_database.h"
#include "support/menu_test_support.h"
#include "support/test_database.h"
#include "support/thermal_fixtures.h"
#include "support/ui_wait.h"
#include "support/wheel.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/group_edit_dialog.h"
#include "widgets/reading_edit_dialog.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSlider>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using menutest::db;
using uitest::waitUntil;

namespace {

// These are the classes that Qt lets a wheel turn change. A tab bar belongs here because a turn
// over it can switch its current tab. A widget left out here is not turned by walk() and its value
// is not compared.
bool isValueControl(QWidget *w)
{
    if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QTabBar *>(w))
        return true;
    // QScrollBar derives from QAbstractSlider but only moves the view. Scrolling is what a wheel
    // turn is meant to do, so counting scroll bars would report ordinary scrolling as a changed
    // value.
    return qobject_cast<QAbstractSlider *>(w) && !qobject_cast<QScrollBar *>(w);
}

// Handles the same four families as isValueControl(), so a control that passes that test gets a
// real value here and not the empty string at the end. A combo box gives index and text, for
// instance "2|Rd": two entries with equal text stay apart, and so does text edited without a
// change of index.
QString valueOf(QWidget *w)
{
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return QString::number(combo->currentIndex()) + QLatin1Char('|') + combo->currentText();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
        return spin->text();
    if (auto *tabs = qobject_cast<QTabBar *>(w))
        return QString::number(tabs->currentIndex());
    if (auto *slider = qobject_cast<QAbstractSlider *>(w))
        return QString::number(slider->value());
    return QString();
}

// Every row of every table, as text.
QString databaseSnapshot()
{
    // Two snapshots are compared as plain strings, so the order must be fixed: tables by name,
    // rows by rowid. A changed, added or removed row then shows as a difference, while reading the
    // same content twice gives the same text. The ordering needs each table to have a rowid.
    SqlDatabase &sql = db().database();
    QString out;
    for (const RowMap &table :
         sql.rawQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))) {
        const QString name = table.text(QStringLiteral("name"));
        out += name + QLatin1Char('\n');
        for (const RowMap &row :
             sql.rawQuery(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(name)))
            out += row.toDebugString() + QLatin1Char('\n');
    }
    return out;
}

// Every choice a dialog holds, as text: value controls, check boxes, radio and toggle buttons, fields.
QString choicesOf(QWidget *root)
{
    // The text is meant for comparison with a later call on the same dialog, so repeated or empty
    // object names do no harm: the order of the child tree keeps the lines apart. A matching
    // widget created or destroyed between two calls adds or drops a line and also counts as a
    // difference.
    QString out;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (isValueControl(w))
            out += w->objectName() + QLatin1Char('=') + valueOf(w) + QLatin1Char('\n');
        else if (auto *button = qobject_cast<QAbstractButton *>(w); button && button->isCheckable())
            out +=
                button->text() + QLatin1Char('=') + QString::number(button->isChecked()) + QLatin1Char('\n');
        else if (auto *line = qobject_cast<QLineEdit *>(w))
            out += line->objectName() + QLatin1Char('=') + line->text() + QLatin1Char('\n');
    }
    return out;
}

// Turns the wheel over every visible check box and toggle button of the dialog as well (a wheel
// that passes over them must not tick them); answers whether any choice changed.
bool wheelOverButtonsChangesAChoice(QWidget *root)
{
    // A focused widget counts as picked by the user, so the focus goes first, as in walk(). The
    // choices of the whole dialog are compared, not just the button under the pointer, so a turn
    // that reaches some other control is noticed too.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    const QString before = choicesOf(root);
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || !button->isCheckable())
            continue;
        // One unit one way and two the other do not cancel out, so a value that followed both
        // turns would not come back to where it began.
        uitest::turnWheelOver(button, -1);
        uitest::turnWheelOver(button, 2);
    }
    QCoreApplication::processEvents();
    return choicesOf(root) != before;
}

// Waits until the page shows no busy spinner and its background work is done.
void settle(QWidget *page)
{
    // The thread pool is waited on in short slices of 20, so that the wait can keep polling and
    // finished work can reach the page in between. The outcome of the wait is not checked: a page
    // that does not meet the condition within the limit is walked as it stands.
    waitUntil(
        [page] {
            QThreadPool::globalInstance()->waitForDone(20);
            for (BusySpinner *spinner : page->findChildren<BusySpinner *>())
                if (spinner->isVisible())
                    return false;
            // A page with tabs shows them once its data is read.
            for (QTabWidget *tabs : page->findChildren<QTabWidget *>())
                if (!tabs->isVisible())
                    return false;
            return true;
        },
        3000);
    QTest::qWait(30);
}

// Evidence that a walk found something. A page without visible controls passes every comparison,
// so the tests check these totals at the end. The counter adds up turns, not distinct controls: a
// control that stays visible beside three tabs is counted again in each pass.
struct Walked
{
    int controls = 0;
    QSet<QString> kinds; // the class names of the controls turned
};

// Turns the wheel over every visible value control of `root`, tab by tab; nothing may change.
void walk(QWidget *root, const QString &where, Walked &walked)
{
    // Gathered anew for each pass, because opening a tab shows controls that were hidden before. A
    // control on a closed tab is not visible and is skipped until its tab is open. The root itself
    // is not among its own children and is not turned.
    const auto visibleControls = [root] {
        QList<QWidget *> found;
        for (QWidget *w : root->findChildren<QWidget *>())
            if (isValueControl(w) && w->isVisible() && w->isEnabled())
                found << w;
        return found;
    };
    const auto turnAll = [&](const QString &part) {
        // The wheel passes over controls the user did not pick.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        // The list is made before the first turn, so the controls in it have to stay alive until
        // the pass ends. Value and rows are recorded per control, which lets a failure name the
        // one control that caused it.
        for (QWidget *control : visibleControls()) {
            const QString before = valueOf(control);
            const QString rows = databaseSnapshot();
            // The turns add up to -2, so a control away from its ends that followed them would not
            // finish where it started. One at 5 that moved a step per unit would pass 4, 6 and 3,
            // or 6, 4 and 7 in the other direction.
            uitest::turnWheelOver(control, -1);
            uitest::turnWheelOver(control, 2);
            uitest::turnWheelOver(control, -3);
            // Queued slots and very short timers get a chance to run, so that a value or row
            // written just after the turn is still seen by the comparisons below.
            QCoreApplication::processEvents();
            QTest::qWait(5);
            // A plain expectation, not an assertion, so the walk goes on after a failure and one
            // run reports every control that reacted.
            EXPECT_EQ(valueOf(control), before)
                << qPrintable(where + part) << " " << control->metaObject()->className() << " "
                << qPrintable(control->objectName());
            EXPECT_EQ(databaseSnapshot(), rows)
                << qPrintable(where + part) << " " << control->metaObject()->className() << " "
                << qPrintable(control->objectName());
            ++walked.controls;
            // The base classes are recorded along with the class itself. A QSlider or a subclass
            // of it therefore also enters as "QAbstractSlider", and the tests can ask for a family
            // without knowing the exact class.
            for (const QMetaObject *m = control->metaObject(); m; m = m->superClass())
                walked.kinds.insert(QString::fromLatin1(m->className()));
        }
    };
    // The first pass takes the root as it opened. For a root without tabs it is the only one.
    turnAll(QString());
    // Each tab as the user opens it.
    for (QTabWidget *tabs : root->findChildren<QTabWidget *>()) {
        if (!tabs->isVisible())
            continue;
        for (int i = 0; i < tabs->count(); ++i) {
            // The click opens the tab the way a user does. The explicit index after it makes sure
            // that tab i is current even if the click did not land on it, and does nothing when it
            // did. The tab may start loading once it opens, so settle() comes before the turns.
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
            tabs->setCurrentIndex(i);
            settle(root);
            turnAll(QStringLiteral(" tab ") + tabs->tabText(i));
        }
    }
    for (QTabBar *tabs : root->findChildren<QTabBar *>()) {
        // The bar inside a QTabWidget is its direct child and was handled by the loop above. Only
        // free-standing tab bars are left for this one, and they have no widget on which to set an
        // index, so the click alone opens the tab.
        if (!tabs->isVisible() || qobject_cast<QTabWidget *>(tabs->parentWidget()))
            continue;
        for (int i = 0; i < tabs->count(); ++i) {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
            settle(root);
            turnAll(QStringLiteral(" tab ") + tabs->tabText(i));
        }
    }
}

// Holds the application window, one seeded record for each kind of editor, and the totals of the
// walk. Googletest builds a new fixture for each test, so the totals start at zero every time and
// add up over all pages that one test visits.
class WheelGuardWalkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = menutest::makeRoot();
        AppTheme::apply(*qApp);
        root->resize(1366, 768);
        // walk() passes over whatever is not visible, so the window has to be on screen before a
        // page is pushed. A failed assertion in SetUp() also keeps the test body from running, and
        // no records are seeded.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
        seed();
    }
    void TearDown() override
    {
        // The window goes first, so that its pages can start no more work. Then the pool is
        // drained, which keeps a job of this test from running on into the next one.
        root.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    // The order follows the ids: the inspection comes first because the other records refer to it,
    // and the solar installation comes before the inverter that belongs to it. The editors are
    // opened with these ids.
    void seed()
    {
        TestDatabase &d = db();
        inspection = d.stores().inspections().createInspection();
        switchboard = d.stores().switchboards().insertSwitchboard(Switchboard(inspection));
        DefectFields f;
        f.description = QStringLiteral("Afdekking ontbreekt");
        defect = d.stores().defects().insertDefect(Defect(inspection, f));
        solar = d.stores().solar().insertSolarInstallation(SolarInstallation(inspection));
        inverter = d.stores().solar().insertSolarInverter(SolarInverter(solar));
        unit = d.stores().noodverlichting().insertNoodverlichtingInstallation(
            NoodverlichtingInstallation(inspection));
        brandmeld = maakBrandmeldInstallatie(d, inspection, QStringLiteral("Hal 1"), 0);
        thermogram = d.stores().drawings().insertThermogram(Thermogram(inspection));
    }

    // Pushes the page, walks it, and takes it off again.
    void visit(QWidget *page, const QString &where)
    {
        // The page must be on top and settled before the walk, or its controls would not be
        // visible yet. Deferred deletes are sent by hand after the pop, because a test that runs
        // outside a main event loop cannot count on them being handled. Draining the pool then
        // keeps leftover work away from the next page.
        Navigator *navigator = root->navigator();
        navigator->push(page);
        settle(page);
        walk(page, where, walked);
        navigator->pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThreadPool::globalInstance()->waitForDone();
    }

    std::unique_ptr<VidurirApp> root;
    Walked walked;
    qint64 inspection = 0, switchboard = 0, defect = 0, solar = 0, inverter = 0, unit = 0, brandmeld = 0,
           thermogram = 0;
};

} // namespace

TEST_F(WheelGuardWalkTest, EveryModulePageAndEditorIgnoresTheWheelOverItsControls)
{
    // The list is written out by hand, so a new module page is walked only once it has an entry
    // here. The text beside it serves the failure messages alone.
    const std::vector<std::pair<ModulePage, const char *>> pages = {
        {ModulePage::inspectionMenu, "inspectionMenu"},
        {ModulePage::titlePage, "titlePage"},
        {ModulePage::inleiding, "inleiding"},
        {ModulePage::generalData, "generalData"},
        {ModulePage::inspectionDetails, "inspectionDetails"},
        {ModulePage::finalAssessment, "finalAssessment"},
        {ModulePage::switchboardsList, "switchboardsList"},
        {ModulePage::solarInstallationsList, "solarInstallationsList"},
        {ModulePage::noodverlichtingList, "noodverlichtingList"},
        {ModulePage::brandmeldInstallatiesList, "brandmeldInstallatiesList"},
        {ModulePage::defectsList, "defectsList"},
        {ModulePage::herstelOverview, "herstelOverview"},
        {ModulePage::thermografieList, "thermografieList"},
        {ModulePage::tekeningenList, "tekeningenList"},
        {ModulePage::digitaleSchets, "digitaleSchets"},
        {ModulePage::meetgegevens, "meetgegevens"},
        {ModulePage::bijlagenList, "bijlagenList"},
        {ModulePage::checklistsList, "checklistsList"},
        {ModulePage::herstelverklaring, "herstelverklaring"},
        {ModulePage::download, "download"},
    };
    for (const auto &[page, name] : pages)
        visit(createModulePage(page, inspection, menutest::services()), QString::fromLatin1(name));

    visit(new DefectDetailPage(defect, inspection, menutest::services()), "defect editor");
    visit(new SwitchboardDetailPage(switchboard, inspection, menutest::services()), "switchboard editor");
    visit(new SolarInstallationDetailPage(solar, inspection, menutest::services()), "solar editor");
    visit(new SolarInverterDetailPage(inverter, inspection, menutest::services()), "inverter editor");
    visit(new NoodverlichtingDetailPage(unit, inspection, menutest::services()), "unit editor");
    visit(new ThermogramDetailPage(thermogram, inspection, menutest::services()), "thermogram editor");
    visit(createBrandmeldInstallatieDetailPage(inspection, brandmeld, QString(), menutest::services()),
          "fire alarm editor");
    // The total over all pages and editors above. Without a lower bound the test would also pass
    // if pages failed to load and showed no control at all.
    EXPECT_GT(walked.controls, 40);
}

TEST_F(WheelGuardWalkTest, EverySettingsPageIgnoresTheWheelOverItsControls)
{
    Navigator *navigator = root->navigator();
    auto *settings = new SettingsPage(menutest::services());
    navigator->push(settings);
    settle(settings);
    // The entry buttons are found by number in their object name. A ninth entry would need a
    // higher bound here to be walked.
    for (int entry = 1; entry <= 8; ++entry) {
        auto *button = settings->findChild<QPushButton *>(QStringLiteral("settingsEntry%1").arg(entry));
        ASSERT_NE(button, nullptr) << entry;
        button->click();
        QWidget *page = navigator->topPage();
        // The top page is read straight after the click, so an entry has to push its page at once.
        // If none were pushed, the walk would run on the settings page itself and the pop below
        // would take that page away.
        ASSERT_NE(page, settings) << entry;
        settle(page);
        walk(page, QStringLiteral("settings entry %1").arg(entry), walked);
        navigator->pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThreadPool::globalInstance()->waitForDone();
    }
    // The layout settings hold the sliders of "Opmaak".
    EXPECT_GE(walked.controls, 10);
    // Scroll bars cannot satisfy this, although they share the base class, because
    // isValueControl() leaves them out before a kind is recorded.
    EXPECT_TRUE(walked.kinds.contains("QAbstractSlider")) << "the sliders of the layout settings";
}

TEST_F(WheelGuardWalkTest, TheDialogsWithChoicesIgnoreTheWheelAndStillTakeAClickOrAKey)
{
    {
        // Each dialog lives in its own block, so it is destroyed before the next one opens and
        // cannot keep the focus or cover it.
        ReadingEditDialog dialog(std::nullopt, root.get());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        walk(&dialog, QStringLiteral("reading dialog"), walked);

        // A deliberate choice still counts: the keyboard opens the list and Enter takes the entry.
        QComboBox *combo = dialog.typeChoice()->comboBox();
        // With a single entry there would be nothing else to choose, and the check at the end of
        // this block could not hold.
        ASSERT_GT(combo->count(), 1);
        dialog.activateWindow();
        combo->setFocus();
        const int before = combo->currentIndex();
        QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_TRUE(combo->view()->isVisible());
        // Moves towards an entry that exists. With three entries, index 0 goes down to 1, while
        // index 2 is the last and goes up to 1.
        QTest::keyClick(combo->view(), before + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(combo->view(), Qt::Key_Return);
        EXPECT_NE(combo->currentIndex(), before);
    }
    {
        const QDate start(2024, 5, 10);
        DatePickerDialog dialog(root.get(), start, QDate(2000, 1, 1), QDate(2100, 12, 31));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        walk(&dialog, QStringLiteral("date picker"), walked);
        // The calendar is no value control by isValueControl(), so walk() does not compare its
        // date. The start lies well inside the allowed range, which leaves room for a turn in
        // either direction to show.
        EXPECT_EQ(dialog.calendar()->selectedDate(), start);
    }
    {
        PinConfigDialog dialog(inspection, 0, std::nullopt, 0.5, 0.5, QStringLiteral("Rd"), 1,
                               menutest::services(), root.get());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        walk(&dialog, QStringLiteral("pin dialog"), walked);
    }
    EXPECT_GE(walked.controls, 1);
}

// The thermal image editor: a wheel over its span, level, scale-end and parameter sliders leaves the
// scale automatic and the image untouched; a tick of "Handmatige schaal" and the arrow keys on a
// focused slider still set the scale.
TEST_F(WheelGuardWalkTest, TheThermalImageEditorIgnoresTheWheelOverItsSliders)
{
    QTemporaryDir folder;
    fixtures::Is2Description d;
    d.width = 160;
    d.height = 120;
    // A flat image of 1200 with a single higher count at index 50 * 160 + 50 = 8050, so the image
    // is not uniform.
    d.counts.assign(160 * 120, 1200);
    d.counts[size_t(50 * 160 + 50)] = 1450;
    const QString source = folder.filePath(QStringLiteral("IR_0001.IS2"));
    ASSERT_TRUE(fixtures::writeFile(source, fixtures::is2Bytes(d)));
    // A file that cannot be opened gives a marker text, not an empty array, so a removed file does
    // not pass for an empty one in the comparisons.
    const auto bytesOf = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    const QByteArray original = bytesOf(source);

    auto *dialog = new FlirEditorDialog(root.get(), source, FlirEditorOptions{});
    // The state may only be read while the editor is not busy, so each group of checks on the
    // scale waits for this first.
    const auto idle = [dialog] { return waitUntil([dialog] { return !dialog->state()->_busy(); }, 20000); };
    dialog->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    ASSERT_TRUE(idle());
    // The sections are opened because walk() skips hidden controls: the sliders of a closed
    // section would go untested without any failure.
    for (const char *title : {"Kleurpalet", "Kleurverdeling", "Temperatuurschaal", "Thermische parameters",
                              "Meetgereedschap", "Isothermen", "Meetpunten"})
        dialog->controls()->setSectionOpen(QString::fromLatin1(title), true);
    QCoreApplication::processEvents();
    // The automatic values, read after the first wait. They are the reference for the turns and,
    // further down, for the deliberate changes.
    const double low = dialog->state()->_scaleMin(), high = dialog->state()->_scaleMax();
    const double emissivity = dialog->state()->_emissivity();
    ASSERT_FALSE(dialog->state()->_manualScale());

    // A separate total, so that the lower bound below speaks of this dialog alone.
    Walked editor;
    walk(dialog, QStringLiteral("thermal image editor"), editor);
    ASSERT_TRUE(idle());
    // walk() compared the positions of the sliders. These checks look at the state behind them,
    // which could change while a slider stays where it is.
    EXPECT_FALSE(dialog->state()->_manualScale()) << "a wheel turn switched on the manual scale";
    EXPECT_DOUBLE_EQ(dialog->state()->_scaleMin(), low);
    EXPECT_DOUBLE_EQ(dialog->state()->_scaleMax(), high);
    EXPECT_DOUBLE_EQ(dialog->state()->_emissivity(), emissivity);
    EXPECT_EQ(bytesOf(source), original);
    // Span and level at least, and the four thermal parameters.
    EXPECT_GE(editor.controls, 6);
    EXPECT_TRUE(editor.kinds.contains("QAbstractSlider"));
    EXPECT_FALSE(wheelOverButtonsChangesAChoice(dialog));

    // Deliberate: the box switches the manual scale on and off; a click on the span slider, and then
    // its keys, set a scale.
    auto *manual = dialog->findChild<QCheckBox *>(QStringLiteral("manualScale"));
    ASSERT_NE(manual, nullptr);
    // A check box wider than its label does not react over its whole width, so the click goes to
    // the left edge at half height, where the box is drawn, and not to the centre.
    QTest::mouseClick(manual, Qt::LeftButton, {}, QPoint(8, manual->height() / 2));
    EXPECT_TRUE(dialog->state()->_manualScale());
    QTest::mouseClick(manual, Qt::LeftButton, {}, QPoint(8, manual->height() / 2));
    EXPECT_FALSE(dialog->state()->_manualScale());
    auto *span = dialog->findChild<QSlider *>(QStringLiteral("slider_Span:"));
    ASSERT_NE(span, nullptr);
    // A click on the groove, away from the handle.
    const QRect groove = span->rect();
    // The click goes to the end farther from the handle, so the value has to change. On a range of
    // 0 to 100, a value of 70 is above the middle and gives x = 4; a value of 30 gives the width
    // minus 4.
    QTest::mouseClick(span, Qt::LeftButton, {},
                      QPoint(span->value() > (span->minimum() + span->maximum()) / 2 ? 4 : groove.width() - 4,
                             groove.height() / 2));
    EXPECT_TRUE(dialog->state()->_manualScale());
    EXPECT_NE(dialog->state()->_scaleMax() - dialog->state()->_scaleMin(), high - low);
    ASSERT_TRUE(idle());
    // Then the keys of the slider that now has the focus.
    const double clicked = dialog->state()->_scaleMax() - dialog->state()->_scaleMin();
    QTest::keyClick(span, Qt::Key_PageDown);
    EXPECT_TRUE(dialog->state()->_manualScale());
    EXPECT_NE(dialog->state()->_scaleMax() - dialog->state()->_scaleMin(), clicked);
    ASSERT_TRUE(idle());
    // Arranged before the discard, since the question appears during that call and has to be
    // answered from there.
    uitest::whenShown<ConfirmDialog>([](ConfirmDialog *question) { question->confirmButton()->click(); });
    dialog->_discard();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThreadPool::globalInstance()->waitForDone();
    // The scale was changed by hand this time, so this also shows that discarding those changes
    // leaves the source file as it was.
    EXPECT_EQ(bytesOf(source), original);
}

// The smaller dialogs: a wheel over their fields, lists and buttons changes no choice and no row;
// a click or a key still chooses.
TEST_F(WheelGuardWalkTest, TheSmallDialogsIgnoreTheWheelAndStillTakeAClickOrAKey)
{
    const auto shown = [](QDialog &dialog) {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    };
    // walk() compares each control with itself only. Comparing all choices around it also catches
    // a turn over one control that alters another. The helper suits dialogs without tabs: walk()
    // leaves the last tab open, and choicesOf() counts the current tab as a choice.
    const auto unchangedUnderTheWheel = [&](QDialog &dialog, const QString &name) {
        const QString rows = databaseSnapshot();
        const QString choices = choicesOf(&dialog);
        walk(&dialog, name, walked);
        EXPECT_FALSE(wheelOverButtonsChangesAChoice(&dialog)) << qPrintable(name);
        EXPECT_EQ(choicesOf(&dialog), choices) << qPrintable(name);
        EXPECT_EQ(databaseSnapshot(), rows) << qPrintable(name);
    };
    {
        // The sampling row: a batch size typed gives the plan, Enter adds the row.
        int added = 0;
        SteekproefDialog dialog(
            lookupSteekproef,
            [&](const QString &, qint64, const SteekproefPlan &) {
                ++added;
                return true;
            },
            root.get());
        shown(dialog);
        unchangedUnderTheWheel(dialog, QStringLiteral("sampling dialog"));
        dialog.activateWindow();
        QLineEdit *omvang = dialog.omvangField()->lineEdit();
        omvang->setFocus();
        QTest::keyClicks(omvang, QStringLiteral("100"));
        ASSERT_TRUE(dialog.plan().has_value());
        QTest::keyClick(omvang, Qt::Key_Return);
        // Exactly one: an Enter handled both by the field and by a default button would add the
        // row twice.
        EXPECT_EQ(added, 1);
    }
    {
        GroupEditDialog dialog(std::nullopt, root.get());
        shown(dialog);
        unchangedUnderTheWheel(dialog, QStringLiteral("group dialog"));
        QTest::keyClicks(dialog.omschrijvingField()->lineEdit(), QStringLiteral("Keuken"));
        QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
        ASSERT_TRUE(dialog.answer().has_value());
        EXPECT_EQ(dialog.answer()->omschrijving, QStringLiteral("Keuken"));
    }
    {
        // Copy sections: the source list ignores the wheel and takes the keyboard.
        const qint64 first = db().stores().inspections().createInspection();
        // Two sources, so the list has a second entry to move to, and each has a defect that can
        // be copied.
        const qint64 second = db().stores().inspections().createInspection();
        for (const qint64 source : {first, second})
            db().stores().defects().insertDefect(
                Defect(source, DefectFields{.location = QStringLiteral("Meterkast")}));
        CopySectionsDialog dialog(*db().stores().inspections().getInspection(inspection),
                                  {*db().stores().inspections().getInspection(first),
                                   *db().stores().inspections().getInspection(second)},
                                  db(), root.get());
        shown(dialog);
        // Loading can change the choices by itself. If the first record were taken before it
        // ended, that change would look like the work of the wheel.
        ASSERT_TRUE(waitUntil([&] { return !dialog.isLoading() && !dialog.countsLoading(); }));
        const std::optional<qint64> before = dialog.sourceInspectionId();
        unchangedUnderTheWheel(dialog, QStringLiteral("copy sections"));
        EXPECT_EQ(dialog.sourceInspectionId(), before);
        QComboBox *combo = dialog.sourceCombo();
        ASSERT_EQ(combo->count(), 2);
        dialog.activateWindow();
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_TRUE(combo->view()->isVisible());
        // With two entries the other one lies below index 0 and above index 1.
        QTest::keyClick(combo->view(), combo->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(combo->view(), Qt::Key_Return);
        // The counts of the newly chosen source have to be in before the tick is read, so that the
        // click is the only thing that can change it afterwards.
        ASSERT_TRUE(waitUntil([&] { return !dialog.countsLoading(); }));
        EXPECT_NE(dialog.sourceInspectionId(), before);
        const bool ticked = dialog.sectionBox(CopySectionsDialog::Defects)->isChecked();
        QTest::mouseClick(dialog.sectionBox(CopySectionsDialog::Defects), Qt::LeftButton, {},
                          QPoint(8, dialog.sectionBox(CopySectionsDialog::Defects)->height() / 2));
        EXPECT_NE(dialog.sectionBox(CopySectionsDialog::Defects)->isChecked(), ticked);
        dialog.reject();
    }
    {
        MultiSelectDialog dialog(
            QStringLiteral("Gebruiksfuncties"),
            {OptionGroup{QStringLiteral("Wonen"), {QStringLiteral("Woonfunctie")}},
             OptionGroup{QStringLiteral("Overig"),
                         {QStringLiteral("Kantoorfunctie"), QStringLiteral("Industriefunctie")}}},
            {QStringLiteral("Kantoorfunctie")}, root.get());
        shown(dialog);
        unchangedUnderTheWheel(dialog, QStringLiteral("multiple choice"));
        // One option is ticked from the start, so both a lost tick and an extra one would show
        // here.
        EXPECT_EQ(dialog.selected(), QStringList{QStringLiteral("Kantoorfunctie")});
        QCheckBox *box = dialog.checkBox(QStringLiteral("Woonfunctie"));
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        EXPECT_TRUE(dialog.selected().contains(QStringLiteral("Woonfunctie")));
    }
    {
        // The year picker is a wheel of its own: turning it is how a year is chosen, and nothing is
        // stored before "OK"; the arrow keys choose as well.
        BouwjaarPickerDialog dialog(1900, 2026, 1990, root.get());
        shown(dialog);
        unchangedUnderTheWheel(dialog, QStringLiteral("year picker"));
        const QString rows = databaseSnapshot();
        uitest::turnWheelOver(dialog.wheel(), -2);
        // The picker still stands at 1990 after the walk. Two units down lead to later years, 1990
        // + 2 = 1992, and the Down key goes the same way to 1993. Both lie inside the range, so no
        // limit plays a part.
        EXPECT_EQ(dialog.wheel()->value(), 1992);
        EXPECT_EQ(databaseSnapshot(), rows);
        dialog.activateWindow();
        dialog.wheel()->setFocus();
        QTest::keyClick(dialog.wheel(), Qt::Key_Down);
        EXPECT_EQ(dialog.wheel()->value(), 1993);
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    {
        InspectieTermijnDialog dialog({QStringLiteral("NEN 1010"), QStringLiteral("NTA 8220")}, root.get());
        shown(dialog);
        unchangedUnderTheWheel(dialog, QStringLiteral("inspection term"));
        // No term is chosen at the start, and the wheel must not have picked one. The button ids
        // of this group are the years themselves, so button 3 stands for three years.
        EXPECT_EQ(dialog.years(), std::nullopt);
        QAbstractButton *three = dialog.yearGroup()->button(3);
        ASSERT_NE(three, nullptr);
        QTest::mouseClick(three, Qt::LeftButton);
        EXPECT_EQ(dialog.years(), std::optional<int>(3));
        // value(1) gives the second button, or null if the list is shorter, so a missing entry
        // fails the assertion below and does not read past the end.
        QAbstractButton *basis = dialog.basisGroup()->buttons().value(1);
        ASSERT_NE(basis, nullptr);
        QTest::mouseClick(basis, Qt::LeftButton, {}, QPoint(8, basis->height() / 2));
        EXPECT_EQ(dialog.basis(), std::optional<QString>(QStringLiteral("NTA 8220")));
    }
    EXPECT_GE(walked.controls, 1);
}
