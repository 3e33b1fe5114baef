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
#include "screens/brandmeld_installatie_detail_page.h"
#include "screens/defect_detail_page.h"
#include "screens/module_pages.h"
#include "screens/noodverlichting_detail_page.h"
#include "screens/pin_config_dialog.h"
#include "screens/screen_targets.h"
#include "screens/settings_page.h"
#include "screens/solar_installation_detail_page.h"
#include "screens/solar_inverter_detail_page.h"
#include "screens/switchboard_detail_page.h"
#include "screens/thermogram_detail_page.h"
#include "services/database_service.h"
#include "services/maak_brandmeld_installatie.h"
#include "services/sql/sql_database.h"
#include "support/menu_test_support.h"
#include "support/ui_wait.h"
#include "support/wheel.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/custom_dropdown.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/reading_edit_dialog.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

using menutest::db;
using uitest::waitUntil;

namespace {

bool isValueControl(QWidget *w)
{
    if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QTabBar *>(w))
        return true;
    return qobject_cast<QAbstractSlider *>(w) && !qobject_cast<QScrollBar *>(w);
}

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

// Waits until the page shows no busy spinner and its background work is done.
void settle(QWidget *page)
{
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

struct Walked
{
    int controls = 0;
    QSet<QString> kinds; // the class names of the controls turned
};

// Turns the wheel over every visible value control of `root`, tab by tab; nothing may change.
void walk(QWidget *root, const QString &where, Walked &walked)
{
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
        for (QWidget *control : visibleControls()) {
            const QString before = valueOf(control);
            const QString rows = databaseSnapshot();
            uitest::turnWheelOver(control, -1);
            uitest::turnWheelOver(control, 2);
            uitest::turnWheelOver(control, -3);
            QCoreApplication::processEvents();
            QTest::qWait(5);
            EXPECT_EQ(valueOf(control), before)
                << qPrintable(where + part) << " " << control->metaObject()->className() << " "
                << qPrintable(control->objectName());
            EXPECT_EQ(databaseSnapshot(), rows)
                << qPrintable(where + part) << " " << control->metaObject()->className() << " "
                << qPrintable(control->objectName());
            ++walked.controls;
            for (const QMetaObject *m = control->metaObject(); m; m = m->superClass())
                walked.kinds.insert(QString::fromLatin1(m->className()));
        }
    };
    turnAll(QString());
    // Each tab as the user opens it.
    for (QTabWidget *tabs : root->findChildren<QTabWidget *>()) {
        if (!tabs->isVisible())
            continue;
        for (int i = 0; i < tabs->count(); ++i) {
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
            tabs->setCurrentIndex(i);
            settle(root);
            turnAll(QStringLiteral(" tab ") + tabs->tabText(i));
        }
    }
    for (QTabBar *tabs : root->findChildren<QTabBar *>()) {
        if (!tabs->isVisible() || qobject_cast<QTabWidget *>(tabs->parentWidget()))
            continue;
        for (int i = 0; i < tabs->count(); ++i) {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
            settle(root);
            turnAll(QStringLiteral(" tab ") + tabs->tabText(i));
        }
    }
}

class WheelGuardWalkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = menutest::makeRoot();
        AppTheme::apply(*qApp);
        root->resize(1366, 768);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
        seed();
    }
    void TearDown() override
    {
        root.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    void seed()
    {
        DatabaseService &d = db();
        inspection = d.createInspection();
        switchboard = d.insertSwitchboard(Switchboard(inspection));
        DefectFields f;
        f.description = QStringLiteral("Afdekking ontbreekt");
        defect = d.insertDefect(Defect(inspection, f));
        solar = d.insertSolarInstallation(SolarInstallation(inspection));
        inverter = d.insertSolarInverter(SolarInverter(solar));
        unit = d.insertNoodverlichtingInstallation(NoodverlichtingInstallation(inspection));
        brandmeld = maakBrandmeldInstallatie(d, inspection, QStringLiteral("Hal 1"), 0);
        thermogram = d.insertThermogram(Thermogram(inspection));
    }

    // Pushes the page, walks it, and takes it off again.
    void visit(QWidget *page, const QString &where)
    {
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
        visit(createModulePage(page, inspection), QString::fromLatin1(name));

    visit(new DefectDetailPage(defect, inspection), "defect editor");
    visit(new SwitchboardDetailPage(switchboard, inspection), "switchboard editor");
    visit(new SolarInstallationDetailPage(solar, inspection), "solar editor");
    visit(new SolarInverterDetailPage(inverter, inspection), "inverter editor");
    visit(new NoodverlichtingDetailPage(unit, inspection), "unit editor");
    visit(new ThermogramDetailPage(thermogram, inspection), "thermogram editor");
    visit(createBrandmeldInstallatieDetailPage(inspection, brandmeld, QString()), "fire alarm editor");
    EXPECT_GT(walked.controls, 40);
}

TEST_F(WheelGuardWalkTest, EverySettingsPageIgnoresTheWheelOverItsControls)
{
    Navigator *navigator = root->navigator();
    auto *settings = new SettingsPage;
    navigator->push(settings);
    settle(settings);
    for (int entry = 1; entry <= 8; ++entry) {
        auto *button = settings->findChild<QPushButton *>(QStringLiteral("settingsEntry%1").arg(entry));
        ASSERT_NE(button, nullptr) << entry;
        button->click();
        QWidget *page = navigator->topPage();
        ASSERT_NE(page, settings) << entry;
        settle(page);
        walk(page, QStringLiteral("settings entry %1").arg(entry), walked);
        navigator->pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThreadPool::globalInstance()->waitForDone();
    }
    // The layout settings hold the sliders of "Opmaak".
    EXPECT_GE(walked.controls, 10);
    EXPECT_TRUE(walked.kinds.contains("QAbstractSlider")) << "the sliders of the layout settings";
}

TEST_F(WheelGuardWalkTest, TheDialogsWithChoicesIgnoreTheWheelAndStillTakeAClickOrAKey)
{
    {
        ReadingEditDialog dialog(std::nullopt, root.get());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        walk(&dialog, QStringLiteral("reading dialog"), walked);

        // A deliberate choice still counts: the keyboard opens the list and Enter takes the entry.
        QComboBox *combo = dialog.typeChoice()->comboBox();
        ASSERT_GT(combo->count(), 1);
        dialog.activateWindow();
        combo->setFocus();
        const int before = combo->currentIndex();
        QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_TRUE(combo->view()->isVisible());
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
        EXPECT_EQ(dialog.calendar()->selectedDate(), start);
    }
    {
        PinConfigDialog dialog(inspection, 0, std::nullopt, 0.5, 0.5, QStringLiteral("Rd"), 1, db(),
                               root.get());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        walk(&dialog, QStringLiteral("pin dialog"), walked);
    }
    EXPECT_GE(walked.controls, 1);
}
