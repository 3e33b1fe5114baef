// The solar module's list, wide (list and editor side by side) and narrow (cards and pages),
// driven as a user drives it, with the rows read back after each step.
#include "l10n/app_localizations.h"
#include "screens/solar/solar_installation_detail_page.h"
#include "screens/solar/solar_installation_detail_view.h"
#include "screens/solar/solar_installations_list_page.h"
#include "screens/solar/solar_inverter_detail_page.h"
#include "screens/solar/solar_inverter_detail_view.h"
#include "screens/solar/solar_inverter_tile.h"
#include "support/menu_test_support.h"
#include "support/page_test_support.h"
#include "support/platform_fakes.h"
#include "support/ui_wait.h"
#include "widgets/app_bar.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/floating_action_button.h"
#include "screens/shared/location_row.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using menutest::db;

namespace {

struct Fixture
{
    Fixture() : platform(documents.path())
    {
        db();
        inspectionId = db().createInspection();
        AppTheme::apply(*qApp);
        root = menutest::makeRoot();
        root->resize(1366, 768);
    }
    ~Fixture() { AppLocalizations::setCurrentLanguage(QStringLiteral("nl")); }

    qint64 addInstallation(const QString &location = {}, std::optional<qint64> panels = {},
                           bool marked = false)
    {
        RowMap row =
            SolarInstallation(inspectionId).copyWith({.location = location, .panelCount = panels}).toMap();
        row.remove("id");
        row.insert("is_gemarkeerd", marked ? 1 : 0);
        return db().insertSolarInstallation(SolarInstallation::fromMap(row));
    }
    qint64 addInverter(qint64 installation, const QString &name = {})
    {
        return db().insertSolarInverter(SolarInverter(installation).copyWith({.inverterName = name}));
    }
    SolarInstallationsListPage *open(int width)
    {
        root->resize(width, 768);
        page = new SolarInstallationsListPage(inspectionId, menutest::services());
        root->navigator()->push(page);
        EXPECT_TRUE(uitest::waitUntil([&] { return !page->isLoading(); }));
        settle();
        return page;
    }
    void resize(int width)
    {
        root->resize(width, 768);
        settle();
    }
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    int bodyWidth() const { return page->findChild<QWidget *>("solarListBody")->width(); }

    QTemporaryDir documents;
    ScopedFakePlatform platform;
    qint64 inspectionId = 0;
    std::unique_ptr<VidurirApp> root;
    SolarInstallationsListPage *page = nullptr;
};

void answerConfirm(bool yes, QString *title = nullptr, QString *message = nullptr)
{
    uitest::whenShown<ConfirmDialog>([=](ConfirmDialog *dialog) {
        if (title)
            *title = dialog->windowTitle();
        if (message)
            *message = dialog->message();
        (yes ? dialog->confirmButton() : dialog->cancelButton())->click();
    });
}

void click(QWidget *widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, widget->height() / 2));
    Fixture::settle();
}

} // namespace

TEST(SolarInstallationsListPageTest, TitlesCountsAndMarkersWideAndNarrow)
{
    Fixture f;
    const qint64 plain = f.addInstallation();
    const qint64 counted = f.addInstallation("Hal 2", 24);
    const qint64 marked = f.addInstallation("Schuur", std::nullopt, true);
    f.addInverter(counted, "WR-1");

    struct Case
    {
        qint64 id;
        QString title;
        QString subtitle;
        bool marker;
    };
    const std::vector<Case> cases = {
        {plain, QString("Installatie #%1").arg(plain), "", false},
        {counted, "Hal 2", "24 panelen", false},
        {marked, "Schuur", "", true},
    };
    for (int width : {1366, 700}) {
        SCOPED_TRACE(width);
        SolarInstallationsListPage *page = f.open(width);
        EXPECT_EQ(page->isSplit(), width == 1366);
        EXPECT_EQ(page->appBar()->title(), "Zonnestroom-installaties");
        EXPECT_TRUE(page->newButton()->isVisible());
        EXPECT_EQ(page->newButton()->text(), "Nieuwe Installatie");
        for (const Case &c : cases) {
            SCOPED_TRACE(c.title.toStdString());
            EXPECT_EQ(page->installationTitleLabel(c.id)->text(), c.title);
            EXPECT_EQ(page->installationSubtitleLabel(c.id)->text(), c.subtitle);
            EXPECT_EQ(page->installationSubtitleLabel(c.id)->isVisible(), !c.subtitle.isEmpty());
            ASSERT_EQ(page->duplicateMarker(c.id) != nullptr, c.marker);
            if (c.marker) {
                EXPECT_EQ(page->duplicateMarker(c.id)->toolTip(), "Overgenomen als duplicaat");
            }
        }
        if (!page->isSplit()) {
            // A narrow card opens to show its buttons and inverters, and stays open over a reload.
            EXPECT_EQ(page->editButton(counted), nullptr);
            click(page->installationCard(counted));
            ASSERT_NE(page->editButton(counted), nullptr);
            page->_loadData();
            EXPECT_TRUE(page->isExpanded(counted));
            ASSERT_EQ(page->inverters(counted).size(), 1u);
            EXPECT_EQ(page->inverterTile(*page->inverters(counted)[0].id())->title(), "WR-1");
            // The keyboard closes it again.
            page->installationCard(counted)->setFocus();
            QTest::keyClick(page->installationCard(counted), Qt::Key_Space);
            EXPECT_FALSE(page->isExpanded(counted));
        }
        f.root->navigator()->pop();
        Fixture::settle();
    }
}

TEST(SolarInstallationsListPageTest, EmptyTextAndTheSplitAt800PointsOfContent)
{
    Fixture f;
    SolarInstallationsListPage *page = f.open(1000);
    ASSERT_NE(page->emptyLabel(), nullptr);
    EXPECT_EQ(page->emptyLabel()->text(), "Geen installaties.\nVoeg een nieuwe installatie toe.");
    EXPECT_EQ(page->hintLabel()->text(),
              "Selecteer een zonnestroominstallatie of omvormer om de details te bekijken.");

    struct Case
    {
        int width;
        bool split;
    };
    for (const Case &c : std::vector<Case>{{800, true}, {799, false}, {1366, true}, {600, false}}) {
        f.resize(c.width);
        ASSERT_EQ(f.bodyWidth(), c.width);
        EXPECT_EQ(page->isSplit(), c.split) << c.width;
        EXPECT_EQ(page->hintLabel() != nullptr, c.split) << c.width;
        ASSERT_NE(page->emptyLabel(), nullptr);
        EXPECT_TRUE(page->emptyLabel()->isVisible());
    }
}

TEST(SolarInstallationsListPageTest, NewInstallationIsSelectedWideAndOpenedNarrow)
{
    Fixture f;
    SolarInstallationsListPage *page = f.open(1366);
    QTest::mouseClick(page->newButton(), Qt::LeftButton);
    Fixture::settle();
    auto installations = db().getSolarInstallations(f.inspectionId);
    ASSERT_EQ(installations.size(), 1u);
    const SolarInstallation made = installations[0];
    EXPECT_EQ(made.location(), "");
    EXPECT_EQ(made.panelCount(), std::nullopt);
    EXPECT_EQ(made.buildingType(), std::nullopt);
    EXPECT_FALSE(made.isGemarkeerd());
    EXPECT_EQ(page->selectedInstallation(), made.id());
    ASSERT_NE(page->installationEditor(), nullptr);
    EXPECT_EQ(page->installationEditor()->installationId(), *made.id());
    EXPECT_TRUE(page->installationCard(*made.id())->property("highlighted").toBool());

    f.resize(700);
    const int depth = f.root->navigator()->depth();
    QTest::mouseClick(page->newButton(), Qt::LeftButton);
    ASSERT_EQ(f.root->navigator()->depth(), depth + 1);
    auto *opened = qobject_cast<SolarInstallationDetailPage *>(f.root->navigator()->topPage());
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(uitest::waitUntil([&] { return !opened->isLoading(); }));
    QTest::keyClicks(opened->view()->locationRow(0)->textField()->lineEdit(), "Kas");
    f.root->navigator()->pop();
    Fixture::settle();
    installations = db().getSolarInstallations(f.inspectionId);
    ASSERT_EQ(installations.size(), 2u);
    EXPECT_EQ(page->installations().size(), 2u); // read again on return
    EXPECT_EQ(page->installationTitleLabel(*installations[1].id())->text(), "Kas");
}

TEST(SolarInstallationsListPageTest, DeletingAnInstallationAsksAndTakesItsTreeAndSelection)
{
    Fixture f;
    const qint64 keep = f.addInstallation("Blijft");
    const qint64 gone = f.addInstallation("Gaat");
    const qint64 inverter = f.addInverter(gone, "WR");
    db().insertSolarStringMeasurement(SolarStringMeasurement(inverter));
    db().insertSolarVereffening(SolarVereffening(gone, 1));
    const qint64 kept = f.addInverter(keep, "WR-blijft");
    db().insertSolarStringMeasurement(SolarStringMeasurement(kept));
    SolarInstallationsListPage *page = f.open(1366);
    click(page->installationCard(gone));
    ASSERT_EQ(page->selectedInstallation(), gone);

    QString title, message;
    answerConfirm(false, &title, &message);
    click(page->installationDeleteButton(gone));
    EXPECT_EQ(title, "Installatie verwijderen");
    EXPECT_EQ(message, "Weet u zeker dat u deze installatie wilt verwijderen?");
    EXPECT_TRUE(db().getSolarInstallation(gone).has_value());
    EXPECT_EQ(page->selectedInstallation(), gone);

    answerConfirm(true);
    click(page->installationDeleteButton(gone));
    EXPECT_FALSE(db().getSolarInstallation(gone).has_value());
    EXPECT_TRUE(db().getSolarInverters(gone).empty());
    EXPECT_TRUE(db().getSolarStringMeasurements(inverter).empty());
    EXPECT_TRUE(db().getSolarVereffeningsrijen(gone).empty());
    EXPECT_EQ(db().getSolarStringMeasurements(kept).size(), 1u);
    EXPECT_EQ(page->selectedInstallation(), std::nullopt);
    EXPECT_EQ(page->installationEditor(), nullptr);
    ASSERT_NE(page->hintLabel(), nullptr);
    EXPECT_EQ(page->installations().size(), 1u);
}

TEST(SolarInstallationsListPageTest, InvertersAreCopiedWithoutStringsAndDeletingTheSelectedOneClearsThePane)
{
    Fixture f;
    const qint64 installation = f.addInstallation("Dak");
    const qint64 inverter = f.addInverter(installation, "WR-1");
    db().insertSolarStringMeasurement(SolarStringMeasurement(inverter));
    SolarInstallationsListPage *page = f.open(1366);
    click(page->inverterTile(inverter));
    EXPECT_EQ(page->selectedInverter(), inverter);
    EXPECT_EQ(page->selectedInstallation(), std::nullopt);
    ASSERT_NE(page->inverterEditor(), nullptr);
    EXPECT_TRUE(page->inverterTile(inverter)->isHighlighted());

    QTest::mouseClick(page->inverterTile(inverter)->copyButton(), Qt::LeftButton);
    Fixture::settle();
    const auto both = db().getSolarInverters(installation);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[1].inverterName(), "WR-1");
    EXPECT_TRUE(db().getSolarStringMeasurements(*both[1].id()).empty());
    EXPECT_EQ(page->inverterTile(*both[1].id())->title(), "WR-1");
    EXPECT_EQ(page->selectedInverter(), inverter); // the selection stays

    QString title;
    answerConfirm(true, &title);
    QTest::mouseClick(page->inverterTile(inverter)->deleteButton(), Qt::LeftButton);
    Fixture::settle();
    EXPECT_EQ(title, "Omvormer verwijderen");
    EXPECT_FALSE(db().getSolarInverter(inverter).has_value());
    EXPECT_TRUE(db().getSolarStringMeasurements(inverter).empty());
    EXPECT_EQ(page->selectedInverter(), std::nullopt);
    EXPECT_EQ(page->inverterEditor(), nullptr);
    ASSERT_NE(page->hintLabel(), nullptr);
    EXPECT_TRUE(page->hintLabel()->isVisible());
}

TEST(SolarInstallationsListPageTest, SelectionSurvivesNarrowingAndTheTitleFollowsTheEmbeddedEditor)
{
    Fixture f;
    const qint64 installation = f.addInstallation("Oud");
    const qint64 inverter = f.addInverter(installation, "WR-1");
    SolarInstallationsListPage *page = f.open(1366);
    click(page->installationCard(installation));
    SolarInstallationDetailView *editor = page->installationEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(uitest::waitUntil([&] { return !editor->isLoading(); }));

    // The title follows the typing; an emptied location gives the number.
    QLineEdit *location = editor->locationRow(0)->textField()->lineEdit();
    location->setFocus();
    QTest::keyClicks(location, " dak");
    EXPECT_EQ(page->installationTitleLabel(installation)->text(), "Oud dak");
    location->selectAll();
    QTest::keyClick(location, Qt::Key_Backspace);
    EXPECT_EQ(page->installationTitleLabel(installation)->text(),
              QString("Installatie #%1").arg(installation));
    QTest::keyClicks(location, "Nieuw");
    QTest::keyClicks(editor->panelCountField()->lineEdit(), "8");
    EXPECT_EQ(page->installationSubtitleLabel(installation)->text(), "8 panelen");

    f.resize(700);
    EXPECT_FALSE(page->isSplit());
    EXPECT_EQ(page->installationEditor(), nullptr);
    EXPECT_EQ(db().getSolarInstallation(installation)->location(), "Nieuw");
    EXPECT_EQ(page->selectedInstallation(), installation);
    f.resize(1200);
    ASSERT_NE(page->installationEditor(), nullptr);
    EXPECT_EQ(page->installationEditor()->installationId(), installation);

    // The inverter's editor follows the same way; its "Opslaan" closes the pane.
    click(page->inverterTile(inverter));
    SolarInverterDetailView *inverterEditor = page->inverterEditor();
    ASSERT_NE(inverterEditor, nullptr);
    ASSERT_TRUE(uitest::waitUntil([&] { return !inverterEditor->isLoading(); }));
    EXPECT_EQ(page->installationEditor(), nullptr);
    QTest::keyClicks(inverterEditor->nameField()->lineEdit(), "b");
    EXPECT_EQ(page->inverterTile(inverter)->title(), "WR-1b");
    inverterEditor->saveButton()->click();
    ASSERT_TRUE(uitest::waitUntil([&] { return page->selectedInverter() == std::nullopt; }));
    Fixture::settle();
    EXPECT_EQ(page->inverterEditor(), nullptr);
    ASSERT_NE(page->hintLabel(), nullptr);

    // An editor whose record went reports it missing and the pane shows the hint.
    db().deleteSolarInstallation(installation);
    page->selectInstallation(installation);
    ASSERT_TRUE(uitest::waitUntil([&] { return page->selectedInstallation() == std::nullopt; }));
}

TEST(SolarInstallationsListPageTest, Screenshots)
{
    for (const QString language : {"nl", "en"}) {
        Fixture f;
        AppLocalizations::setCurrentLanguage(language);
        const qint64 first = f.addInstallation("Hoofdgebouw", 24);
        f.addInverter(first, "WR-1");
        f.addInverter(first, "WR-2");
        f.addInstallation("", std::nullopt, true);
        SolarInstallationsListPage *page = f.open(1366);
        EXPECT_EQ(page->appBar()->title(),
                  language == "nl" ? "Zonnestroom-installaties" : "Solar Installations");
        pagetest::screenshot(f.root.get(), "solar_list_wide_empty_pane_" + language);
        click(page->installationCard(first));
        ASSERT_TRUE(uitest::waitUntil([&] { return !page->installationEditor()->isLoading(); }));
        pagetest::screenshot(f.root.get(), "solar_list_wide_" + language);
        f.resize(700);
        click(page->installationCard(first));
        pagetest::screenshot(f.root.get(), "solar_list_narrow_" + language);
    }
}
