// One inspection from the first screen to the report, as an inspector makes it: by clicks and keys
// only, in the application's main window with its theme. Then the report is read back with
// poppler (sections in the layout's order, the defect's repair QR code) and the database rows are
// checked.
#include "models/defect.h"
#include "models/herstel.h"
#include "models/inspection_detail.h"
#include "models/measurement.h"
#include "screens/app_startup.h"
#include "screens/defects/defect_detail_page.h"
#include "screens/defects/defect_detail_view.h"
#include "screens/home/home_page.h"
#include "screens/home/inspection_list_model.h"
#include "screens/home/inspection_list_view.h"
#include "screens/home/inspection_tile_delegate.h"
#include "screens/home/welkom_banner_dialog.h"
#include "screens/inspection/general_data_page.h"
#include "screens/inspection/inspection_menu_page.h"
#include "screens/inspection/menu_card.h"
#include "screens/inspection/type_rapport_card.h"
#include "screens/main_window.h"
#include "screens/report_layout/title_page_screen.h"
#include "screens/shared/annotatable_photo.h"
#include "screens/shared/defect_annotation_screen.h"
#include "screens/shared/pdf_preview_page.h"
#include "screens/shared/photo_container.h"
#include "screens/switchboards/measurement_group_list.h"
#include "screens/switchboards/switchboard_detail_view.h"
#include "screens/switchboards/switchboard_measurements_section.h"
#include "screens/switchboards/switchboards_list_page.h"
#include "screens/vidurir_app.h"
#include "services/database/company_store.h"
#include "services/database/defects_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/herstel_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/photos/photo_service.h"
#include "support/fake_image_picker.h"
#include "support/measurement_list_ui.h"
#include "support/measurement_ui.h"
#include "support/offscreen_screen.h"
#include "support/pdf_probe.h"
#include "support/platform_fakes.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "support/ui_wait.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/bottom_sheet.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/defect_photo_annotator.h"
#include "widgets/floating_action_button.h"
#include "widgets/group_edit_dialog.h"
#include "widgets/navigator.h"
#include "widgets/reading_edit_dialog.h"
#include "widgets/zoom_pan_view.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

// Drives the real widgets through one long test, in which every stage builds on what the one
// before it left behind: the inspection's id, the switchboard, the defect and finally the path of
// the PDF. Small helpers wait for a page, type into a field, go back and answer dialogs. Pages
// load on their own time, so the steps poll for a condition before they touch a widget. A handler
// for a dialog or menu is set up before the click that opens it. The application and the checks
// share one test database, so a row can be read while the pages are still open.
OFFSCREEN_SCREEN(1366, 768);

using uitest::waitUntil;

namespace {

// Polls until the page on top is a Page and returns it. On a timeout the last cast has failed, so
// the result is null; callers assert on it before use.
template <typename Page> Page *waitForTop(Navigator *navigator, int timeoutMs = 10000)
{
    Page *page = nullptr;
    waitUntil([&] { return (page = qobject_cast<Page *>(navigator->topPage())) != nullptr; }, timeoutMs);
    return page;
}

// Replaces the text of a field by typing, as a user does; a character beyond ASCII comes as the
// keyboard layout delivers it, a key event with its text.
void type(CustomTextField *field, const QString &text)
{
    // A fatal assertion needs a function that returns void, and it leaves this helper only: the
    // failure is recorded and the calling test runs on.
    ASSERT_NE(field, nullptr);
    // The cast gives both branches the common type QWidget*, so the key events below need not know
    // which of the two editors the field has.
    QWidget *edit = field->isMultiLine() ? static_cast<QWidget *>(field->plainTextEdit()) : field->lineEdit();
    edit->setFocus();
    // Select all, then delete: text already in the field would otherwise stay in front of or
    // behind the typed text.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    for (const QChar c : text) {
        // In "MΩ" the M is below 0x80 and goes out as a plain key click, while the Ω takes the
        // other branch, as an event that carries its text.
        if (c.unicode() < 0x80)
            QTest::keyClick(edit, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Goes back one page with the app bar's back arrow of the page on top.
void back(Navigator *navigator)
{
    QWidget *top = navigator->topPage();
    // Read before the click, because the wait below compares against it: the step is done once the
    // stack has become shallower than it was.
    const int depth = navigator->depth();
    AppBar *bar = top->findChild<AppBar *>();
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar->backButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return navigator->depth() < depth; }));
}

// Answers the next modal dialog of type D with act.
template <typename D> void answerNext(std::function<void(D *)> act)
{
    // Call this before the click that opens the dialog. A dialog that runs its own event loop
    // keeps that click from returning until it is closed, so a handler set up afterwards would
    // come too late.
    uitest::whenShown<D>(std::move(act), 15000);
}

// A 4000 × 3000 photo with a frame and a few shapes, written as JPEG.
QString writePhoto(const QString &path)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    image.fill(QColor(0x9a, 0xb0, 0xc4));
    QPainter p(&image);
    p.setPen(QPen(Qt::darkGray, 40));
    p.setBrush(QColor(0xe0, 0xd0, 0xa0));
    // The rectangle covers 20% to 80% of both axes (800 to 3200 of 4000, 600 to 2400 of 3000), so
    // the annotation drawn later, from 0.3, 0.25 to 0.7, 0.75, falls inside it.
    p.drawRect(800, 600, 2400, 1800);
    p.setBrush(Qt::darkRed);
    p.drawEllipse(QPoint(2000, 1500), 400, 400);
    // The painter has to let go of the image before the image is saved.
    p.end();
    image.save(path, "JPEG", 85);
    return path;
}

} // namespace

TEST(EndToEndTest, AnInspectionFromTheFirstScreenToItsReport)
{
    // The order of these locals matters. The later ones take their paths from env, and destruction
    // runs in reverse, so the window declared further down goes before the database and the
    // database before the environment.
    TestEnv env;
    ScopedFakePlatform platform(env.path());
    ScopedFakeImagePicker picker;
    picker.fake().camera = false;
    QTemporaryDir camera;
    // Queued in the order the test picks them: the cover photo on the title page first, the
    // defect's photo second.
    picker.fake().images.push_back(writePhoto(camera.filePath("voorblad.jpg")));
    picker.fake().images.push_back(writePhoto(camera.filePath("gebrek.jpg")));
    TestDatabase db(env.databasePath());
    // Saved before the application starts. The domain given here is the host expected in the
    // address read from the QR code at the end.
    db.stores().company().saveCompanyDetails(
        CompanyDetails::fromMap({{"company_name", "Voltis Inspecties B.V."},
                                 {"city", "Amsterdam"},
                                 {"herstel_web_domain", "herstel.voltis.example"}}));

    // ---- Start: the main window with the home screen, and the welcome banner over it ----
    MainWindow window;
    const AppStartup::Started started =
        AppStartup::run(window, StartupServices{db, PhotoService::instance()});
    ASSERT_NE(started.root, nullptr);
    Navigator *navigator = started.root->navigator();
    WelkomBannerDialog *banner = nullptr;
    // The banner is a top-level window of its own and not a page of the navigator, so it is looked
    // up among the visible windows. The assignment inside the condition keeps the pointer for the
    // click.
    ASSERT_TRUE(waitUntil([&] { return (banner = uitest::visibleTopLevel<WelkomBannerDialog>()); }, 10000));
    QTest::mouseClick(banner->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return uitest::visibleTopLevel<WelkomBannerDialog>() == nullptr; }));
    HomePage *home = waitForTop<HomePage>(navigator);
    ASSERT_NE(home, nullptr);
    // Being on top does not mean being loaded. The widgets of a page are used after isLoading()
    // has turned false, and the same pair of waits returns for the pages that follow.
    ASSERT_TRUE(waitUntil([&] { return !home->isLoading(); }));

    // ---- "Nieuwe Inspectie" ----
    auto *newButton = home->findChild<QPushButton *>(QStringLiteral("newInspectionButton"));
    ASSERT_NE(newButton, nullptr);
    EXPECT_EQ(newButton->text(), QStringLiteral("Nieuwe Inspectie"));
    QTest::mouseClick(newButton, Qt::LeftButton);
    InspectionMenuPage *menu = waitForTop<InspectionMenuPage>(navigator);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !menu->isLoading(); }));
    // The key for the database lookups in the rest of the test.
    const qint64 id = menu->inspectionId();

    // ---- Report type: opened with the arrow key, the entry clicked in the list ----
    QComboBox *combo = menu->typeRapportCard()->comboBox();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    QAbstractItemView *list = combo->view();
    ASSERT_TRUE(waitUntil([&] { return list->isVisible(); }));
    const int row = combo->findText(QStringLiteral("Inspectie NEN 3140"));
    // findText gives -1 for an entry that is not there; stopping here keeps an invalid index out
    // of the scroll and the click.
    ASSERT_GE(row, 0);
    // Brings the row into the viewport first; the rectangle of a row scrolled out of sight would
    // put the click outside the visible list.
    list->scrollTo(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(row, 0)).center());
    // Waits for the stored row, not for the text of the combo box. The first call guards the
    // second, which dereferences the result, for the time when there is no row yet.
    ASSERT_TRUE(waitUntil([&] {
        return db.stores().generalSections().getInspectionDetail(id) &&
               !db.stores().generalSections().getInspectionDetail(id)->typeRapport().isEmpty();
    }));

    // ---- Title page, then general data by "Volgende" ----
    ASSERT_TRUE(waitUntil([&] { return menu->card(QStringLiteral("titlepage")) != nullptr; }));
    QTest::mouseClick(menu->card(QStringLiteral("titlepage")), Qt::LeftButton);
    TitlePageScreen *titlePage = waitForTop<TitlePageScreen>(navigator);
    ASSERT_NE(titlePage, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !titlePage->isLoading(); }));
    type(titlePage->titleField(), QStringLiteral("Inspectie Sporthal De Vang"));
    type(titlePage->subtitleField(), QStringLiteral("Periodieke inspectie"));
    type(titlePage->identificationCodeField(), QStringLiteral("VOL-2024-17"));
    type(titlePage->projectNumberField(), QStringLiteral("P-4711"));
    // Set up now, used by the click on the photo slot below. The button is found by its text among
    // the children of the sheet.
    answerNext<BottomSheet>([](BottomSheet *sheet) {
        for (QPushButton *button : sheet->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("Galerij"))
                QTest::mouseClick(button, Qt::LeftButton);
    });
    QTest::mouseClick(titlePage->photoContainer()->slotArea(), Qt::LeftButton);
    // The photo must have arrived in its slot before "Volgende" leaves the page.
    ASSERT_TRUE(waitUntil([&] { return titlePage->photoContainer()->isFilled(); }));
    QTest::mouseClick(titlePage->nextButton(), Qt::LeftButton);

    // "Volgende" leads here directly, without a return to the menu.
    GeneralDataPage *generalData = waitForTop<GeneralDataPage>(navigator);
    ASSERT_NE(generalData, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !generalData->isLoading(); }));
    type(generalData->field(QStringLiteral("clientCompany")), QStringLiteral("Gemeente Zaandam"));
    type(generalData->field(QStringLiteral("clientContact")), QStringLiteral("mw. A. Smit"));
    type(generalData->field(QStringLiteral("inspectionAddressName")), QStringLiteral("Sporthal De Vang"));
    type(generalData->field(QStringLiteral("inspectionAddressStreet")), QStringLiteral("Vangpad 3"));
    // Goes back until this very menu object is on top, so the number of pages stacked above it
    // does not matter. The comparison is by pointer because the steps below go on using the same
    // menu.
    while (navigator->topPage() != menu)
        back(navigator);

    // ---- A switchboard with a reading, and a defect made from it ----
    ASSERT_TRUE(waitUntil([&] { return !menu->isLoading() && menu->card(QStringLiteral("switchboards")); }));
    QTest::mouseClick(menu->card(QStringLiteral("switchboards")), Qt::LeftButton);
    SwitchboardsListPage *boards = waitForTop<SwitchboardsListPage>(navigator);
    ASSERT_NE(boards, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !boards->cards()->isLoading(); }));
    QTest::mouseClick(boards->addButton(), Qt::LeftButton);
    // The detail view belongs to the list page and is reached through it, so the wait asks that
    // page and not the navigator. The null check comes first because the view may not exist yet.
    ASSERT_TRUE(waitUntil([&] {
        return boards->detailView() && !boards->detailView()->isLoading() &&
               boards->detailView()->isVisible();
    }));
    SwitchboardDetailView *board = boards->detailView();
    // "Meetgegevens" folds open by its heading.
    board->measurementsHeading()->setFocus();
    QTest::keyClick(board->measurementsHeading(), Qt::Key_Space);
    // The section may still be null just after the key press, so the pointer is tested before its
    // loading state.
    ASSERT_TRUE(waitUntil(
        [&] { return board->measurementsSection() && !board->measurementsSection()->isLoading(); }));
    // This name comes back in several checks: as a heading and as "Naam/code" in the report, in
    // the switchboard's row and in the defect's naamCode.
    type(board->nameField(), QStringLiteral("HV-1"));

    answerNext<GroupEditDialog>([](GroupEditDialog *d) {
        measurementui::typeInto(d->omschrijvingField(), QStringLiteral("Verlichting zaal"));
        measurementui::typeInto(d->groepField(), QStringLiteral("1"));
        QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    });
    QTest::mouseClick(board->measurementsSection()->addGroupButton(), Qt::LeftButton);
    MeasurementGroupView *groupView = grouplist::viewIn(board->measurementsSection());
    ASSERT_NE(groupView, nullptr);
    ASSERT_TRUE(waitUntil([&] { return groupView->model()->rowCount() == 1; }));
    // The helpers below address a group by its database id, not by its row in the view.
    const qint64 groupId = groupView->model()->index(0, 0).data(CardRole::RecordId).toLongLong();
    // The header is clicked only if the group is closed, so the step works whether a new group
    // starts open or folded.
    if (!grouplist::isOpen(groupView, groupId)) {
        ASSERT_TRUE(grouplist::clickHeader(groupView, groupId));
    }
    answerNext<ReadingEditDialog>([](ReadingEditDialog *d) {
        // Chooses free input only if the dialog does not already stand on it; the fields filled
        // below belong to that type.
        if (d->chosenType() != ReadingEditDialog::freeInput)
            measurementui::choose(d->typeChoice(), ReadingEditDialog::freeInput);
        // Makes sure there is a first row, since freeRows()[0] is read below.
        if (d->freeRows().isEmpty())
            QTest::mouseClick(d->addRowButton(), Qt::LeftButton);
        measurementui::typeInto(d->puntField(), QStringLiteral("1"));
        measurementui::typeInto(d->freeTypeField(), QStringLiteral("Riso 500 V"));
        measurementui::typeInto(d->freeRows()[0].label, QStringLiteral("L1-N"));
        measurementui::typeInto(d->freeRows()[0].value, QStringLiteral("250"));
        // The unit holds a character beyond ASCII, so it goes through type(), which sends such a
        // character with its text.
        type(d->freeRows()[0].unit, QStringLiteral("MΩ"));
        QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    });
    // The add row has to be present in the view before it can be clicked. The handler for the
    // dialog is already waiting at this point.
    ASSERT_TRUE(waitUntil([&] { return grouplist::addRow(groupView, groupId).isValid(); }));
    ASSERT_TRUE(grouplist::click(groupView, grouplist::addRow(groupView, groupId), grouplist::Part::Add));
    // On failure the message gives the number of readings in the database. A 1 there means the
    // reading was saved but is not shown; a 0 means it was never saved.
    ASSERT_TRUE(waitUntil([&] { return grouplist::shownReadings(groupView, groupId).size() == 1; }))
        << db.stores()
               .switchboards()
               .getMeasurementReadings(*db.stores()
                                            .switchboards()
                                            .getMeasurementGroupsForSwitchboard(board->switchboardId())[0]
                                            .id())
               .size();

    const int depthBeforeDefect = navigator->depth();
    QTest::mouseClick(board->createDefectButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return navigator->depth() == depthBeforeDefect + 1; }));
    // The row exists as soon as the editor opens, before anything is typed or saved in it, so its
    // id can be taken here.
    ASSERT_EQ(db.stores().defects().getDefects(id).size(), 1u);
    const qint64 defectId = *db.stores().defects().getDefects(id)[0].id();
    // The new defect opens in its editor: classification, finding, a photo from the gallery and
    // one annotation drawn on it with its label.
    DefectDetailPage *editor = waitForTop<DefectDetailPage>(navigator);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !editor->isLoading(); }));
    DefectDetailView *defectView = editor->view();
    // The annotation drawn below is expected to carry this same code as its color.
    ASSERT_TRUE(measurementui::choose(defectView->classificationDropdown(), QStringLiteral("Or")));
    type(defectView->descriptionField(), QStringLiteral("Afdekplaat ontbreekt in verdeler HV-1."));
    answerNext<BottomSheet>([](BottomSheet *sheet) {
        for (QPushButton *button : sheet->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("Galerij"))
                QTest::mouseClick(button, Qt::LeftButton);
    });
    QTest::mouseClick(defectView->photo(1)->photoSlot()->slotArea(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return defectView->photo(1)->photoExists(); }));
    // The photo being there and the button being visible are two conditions; the click needs the
    // second.
    ASSERT_TRUE(waitUntil([&] { return defectView->photo(1)->annotateButton()->isVisible(); }));
    QTest::mouseClick(defectView->photo(1)->annotateButton(), Qt::LeftButton);
    DefectAnnotationScreen *annotations = waitForTop<DefectAnnotationScreen>(navigator);
    ASSERT_NE(annotations, nullptr);
    // The photo has to be ready as well, because the drag positions below are worked out from
    // places on it.
    ASSERT_TRUE(
        waitUntil([&] { return !annotations->isLoading() && annotations->annotator()->isPhotoReady(); }));
    QTest::qWait(30);
    {
        QWidget *viewport = annotations->annotator()->view()->viewport();
        // Positions are fractions of the photo. From 0.3 to 0.7 gives the x of 0.3 and the width
        // of 0.4 that the annotation's row is checked for at the end.
        const QPoint from = annotations->annotator()->viewportPos({0.3, 0.25});
        const QPoint to = annotations->annotator()->viewportPos({0.7, 0.75});
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        // Moves in six equal steps, as a hand would drag. Multiplying before dividing makes the
        // last step, i = 6, land exactly on the end point.
        for (int i = 1; i <= 6; ++i)
            QTest::mouseMove(viewport, from + (to - from) * i / 6);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    }
    ASSERT_TRUE(
        waitUntil([&] { return annotations->labelDialog() && annotations->labelDialog()->isVisible(); }));
    AnnotationLabelDialog *label = annotations->labelDialog();
    type(label->field(), QStringLiteral("Afdekking"));
    for (QPushButton *button : label->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Opslaan")) {
            QTest::mouseClick(button, Qt::LeftButton);
            // One click is enough; the walk over the buttons stops once the dialog has been
            // answered.
            break;
        }
    ASSERT_TRUE(waitUntil([&] { return !label->isVisible(); }));
    // Nothing is saved by hand on the annotation screen: going back is enough, and the editor must
    // then switch to the annotated picture.
    back(navigator);
    ASSERT_EQ(navigator->topPage(), editor);
    ASSERT_TRUE(waitUntil([&] { return defectView->photo(1)->showsAnnotatedPhoto(); }));
    QTest::mouseClick(defectView->saveButton(), Qt::LeftButton);
    while (navigator->topPage() != menu)
        back(navigator);

    // ---- Complete the inspection: the menu asks, and closes to the home screen ----
    ASSERT_TRUE(waitUntil([&] { return !menu->isLoading() && menu->statusButton(); }));
    answerNext<ConfirmDialog>(
        [](ConfirmDialog *d) { QTest::mouseClick(d->confirmButton(), Qt::LeftButton); });
    QTest::mouseClick(menu->statusButton(), Qt::LeftButton);
    // No back() here: confirming must close the menu by itself and return to the same home page
    // object as at the start.
    ASSERT_TRUE(waitUntil([&] { return navigator->topPage() == home; }, 10000));
    EXPECT_EQ(db.stores().inspections().getInspection(id)->status(), QStringLiteral("completed"));

    // ---- The full report from the home screen's card menu, shown in the preview ----
    ASSERT_TRUE(waitUntil([&] { return !home->isLoading() && home->listModel()->rowCount() == 1; }));
    InspectionListView *cards = home->listView();
    const QRect rowRect = cards->visualRect(home->listModel()->index(0));
    uitest::whenShown<QMenu>([](QMenu *cardMenu) {
        for (QAction *action : cardMenu->actions()) {
            // The entry is recognised by its data and not by its text, so a change of wording does
            // not break the step.
            if (action->data().toString() == QLatin1String("pdf")) {
                cardMenu->setActiveAction(action);
                QTest::keyClick(cardMenu, Qt::Key_Return);
                // Leaves the loop at once, as Return has triggered the entry and the menu is done
                // with.
                return;
            }
        }
    });
    // The menu button is not a widget that could be clicked itself. Its rectangle is derived from
    // that of the row, and the click goes to the list's viewport.
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {},
                      InspectionTileDelegate::menuButtonRect(rowRect).center());
    // Two minutes, far more than for other pages, because the whole report has to be made before
    // the preview appears.
    PdfPreviewPage *preview = waitForTop<PdfPreviewPage>(navigator, 120000);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->pageTitle(), QStringLiteral("Inspectie PDF"));
    const QString pdf = preview->filePath();
    ASSERT_TRUE(QFileInfo(pdf).isFile());
    // Making the report moves the status on from "completed", which was checked above.
    EXPECT_EQ(db.stores().inspections().getInspection(id)->status(), QStringLiteral("exported"));
    // The variable names a folder in which a copy is left for viewing after the run. An earlier
    // copy is removed first because QFile::copy does not overwrite.
    if (!qEnvironmentVariableIsEmpty("ROVELIN_KEEP_PDF")) {
        const QString kept = qEnvironmentVariable("ROVELIN_KEEP_PDF") + QStringLiteral("/end_to_end.pdf");
        QFile::remove(kept);
        QFile::copy(pdf, kept);
    }

    // ---- The report: every section with data, in the layout's order ----
    // The first line of each page, and the sections with data in the default layout's order.
    QStringList firstLines;
    // The count is the rest of the line after "Pages:". If pdfinfo gives no such line, the text is
    // empty, toInt() yields 0 and the assertion below stops the test.
    const QString pages = pdfprobe::run(QStringLiteral("pdfinfo"), {pdf});
    const int pageCount =
        pages.section(QStringLiteral("Pages:"), 1).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
    // Seven headings are looked for below, each as the first line of a page of its own.
    ASSERT_GE(pageCount, 7);
    // Pages count from 1 and the list from 0, so the first line of page n stands at n - 1. Blank
    // lines at the top are skipped and runs of spaces become one.
    for (int page = 1; page <= pageCount; ++page)
        firstLines << pdfprobe::text(pdf, page)
                          .section(QLatin1Char('\n'), 0, 0, QString::SectionSkipEmpty)
                          .simplified();
    const QStringList sections{QStringLiteral("Inspectie Sporthal De Vang"),
                               QStringLiteral("Inleiding"),
                               QStringLiteral("Algemene Gegevens"),
                               QStringLiteral("Inspectie Details"),
                               QStringLiteral("Eindbeoordeling"),
                               QStringLiteral("Verdeler: HV-1"),
                               QStringLiteral("Constatering(en)")};
    // Starts at -1 so that the first section may stand at index 0.
    int previous = -1;
    for (const QString &section : sections) {
        const int at = firstLines.indexOf(section);
        EXPECT_GT(at, previous) << section.toStdString() << " in " << firstLines.join(" | ").toStdString();
        // A missing section gives -1 and fails its own check; max keeps the last good position, so
        // the order of the remaining ones is still tested. With 0, 1, -1 the value stays 1.
        previous = std::max(previous, at);
    }
    // Page 0 stands for the whole document here. Simplifying turns line breaks into single spaces,
    // so a text that the layout wraps is still found.
    const QString text = pdfprobe::text(pdf, 0).simplified();
    for (const QString &typed :
         {QStringLiteral("Periodieke inspectie"), QStringLiteral("VOL-2024-17"), QStringLiteral("P-4711"),
          QStringLiteral("Gemeente Zaandam"), QStringLiteral("Vangpad 3"), QStringLiteral("Naam/code: HV-1")})
        EXPECT_TRUE(text.contains(typed)) << typed.toStdString();
    // The cover photo is on the title page.
    EXPECT_GE(pdfprobe::run(QStringLiteral("pdfimages"),
                            {QStringLiteral("-list"), QStringLiteral("-f"), QStringLiteral("1"),
                             QStringLiteral("-l"), QStringLiteral("1"), pdf})
                  .count(QStringLiteral(" image ")),
              1);

    // ---- The defect's QR code leads to its repair page ----
    const QString token = db.stores().herstel().getHerstel(defectId)->token().value_or(QString());
    ASSERT_FALSE(token.isEmpty());
    // From list index to page number: index 6 is page 7. A heading that was not found gives -1 + 1
    // = 0, which the assertion below catches.
    const int defectPage = int(firstLines.indexOf(QStringLiteral("Constatering(en)"))) + 1;
    ASSERT_GT(defectPage, 0);
    // The annotated photo is drawn on the defect's page.
    EXPECT_GE(pdfprobe::run(QStringLiteral("pdfimages"),
                            {QStringLiteral("-list"), QStringLiteral("-f"), QString::number(defectPage),
                             QStringLiteral("-l"), QString::number(defectPage), pdf})
                  .count(QStringLiteral(" image ")),
              1);
    QTemporaryDir rendered;
    // Renders that one page at 200 dpi, since zbarimg reads images and not PDF files.
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                       QStringLiteral("-f"), QString::number(defectPage), QStringLiteral("-l"),
                       QString::number(defectPage), pdf, rendered.filePath(QStringLiteral("p"))});
    // pdftoppm adds the page number to the prefix, with a padding that depends on the document, so
    // the file is found by listing the folder. A failed run leaves no image and stops at the next
    // line.
    const QStringList images = QDir(rendered.path()).entryList({QStringLiteral("*.png")});
    ASSERT_EQ(images.size(), 1);
    // With --raw the tool prints the content alone, without the kind of code in front; trimming
    // removes the line end.
    const QString decoded =
        pdfprobe::run(QStringLiteral("zbarimg"),
                      {QStringLiteral("--quiet"), QStringLiteral("--raw"), rendered.filePath(images[0])})
            .trimmed();
    // The token is percent-encoded as a query value, and the result is plain ASCII, hence
    // fromLatin1. Comparing the full output also means that no second code may be read from the
    // page.
    EXPECT_EQ(decoded, QStringLiteral("https://herstel.voltis.example/herstel?token=") +
                           QString::fromLatin1(QUrl::toPercentEncoding(token)));

    // ---- The rows ----
    const TitlePage title = *db.stores().generalSections().getTitlePage(id);
    EXPECT_EQ(title.title(), QStringLiteral("Inspectie Sporthal De Vang"));
    EXPECT_EQ(title.projectNumber(), QStringLiteral("P-4711"));
    // The path is optional and must be present before it is dereferenced for the file check.
    ASSERT_TRUE(title.photoPath());
    EXPECT_TRUE(QFileInfo::exists(*title.photoPath()));
    EXPECT_EQ(db.stores().generalSections().getGeneralData(id)->clientCompany(),
              QStringLiteral("Gemeente Zaandam"));
    // What is stored is a key for the report type, not the text of the entry that was clicked.
    EXPECT_EQ(db.stores().generalSections().getInspectionDetail(id)->typeRapport(),
              QStringLiteral("~Dravik_NEN_3140"));
    const auto switchboards = db.stores().switchboards().getSwitchboards(id);
    ASSERT_EQ(switchboards.size(), 1u);
    EXPECT_EQ(switchboards[0].name(), QStringLiteral("HV-1"));
    // Follows the ids from the switchboard to its group and on to the reading, so this also proves
    // that the rows are linked to each other.
    const auto groups = db.stores().switchboards().getMeasurementGroupsForSwitchboard(*switchboards[0].id());
    ASSERT_EQ(groups.size(), 1u);
    const auto readings = db.stores().switchboards().getMeasurementReadings(*groups[0].id());
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings[0].metingType(), QStringLiteral("Riso 500 V"));
    const Defect defect = *db.stores().defects().getDefect(defectId);
    EXPECT_EQ(defect.naamCode(), QStringLiteral("HV-1"));
    EXPECT_EQ(defect.classification(), QStringLiteral("Or"));
    EXPECT_EQ(defect.description(), QStringLiteral("Afdekplaat ontbreekt in verdeler HV-1."));
    ASSERT_TRUE(defect.photo1Path());
    EXPECT_TRUE(QFileInfo::exists(*defect.photo1Path()));
    EXPECT_TRUE(defect.hasAnnotations());
    const auto drawn = db.stores().defects().getAllAnnotationsForDefect(defectId);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].label(), QStringLiteral("Afdekking"));
    EXPECT_EQ(drawn[0].color(), QStringLiteral("Or"));
    // The drag runs over whole viewport pixels, so the stored fractions can differ slightly from
    // 0.3 and 0.4; 0.02 of the photo's size is allowed.
    EXPECT_NEAR(drawn[0].x(), 0.3, 0.02);
    EXPECT_NEAR(drawn[0].width(), 0.4, 0.02);
    EXPECT_EQ(defect.defectNumber(), 1);

    // Closes the pages first and then waits for tasks still running in the global thread pool, so
    // that none of them is at work while the database and the temporary folders are being torn
    // down.
    navigator->popToFirst();
    QThreadPool::globalInstance()->waitForDone();
}
