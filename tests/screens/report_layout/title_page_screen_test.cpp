// The title page, driven as a user drives it, with the database read back after each step.
#include "models/inspection_detail.h"
#include "screens/inspection/general_data_page.h"
#include "screens/inspection/inspection_menu_page.h"
#include "screens/inspection/type_rapport_card.h"
#include "screens/report_layout/title_page_screen.h"
#include "screens/shared/photo_container.h"
#include "services/database/company_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "support/fake_image_picker.h"
#include "support/page_test_support.h"
#include "support/ui_wait.h"
#include "widgets/app_bar.h"
#include "widgets/bottom_sheet.h"
#include "widgets/custom_text_field.h"
#include "widgets/date_picker_dialog.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using menutest::db;
using Screen = pagetest::PageScreen<TitlePageScreen>;

namespace {

// The same day-month-year text as the date columns hold, so it can be compared with them directly.
QString today()
{
    return QDate::currentDate().toString("dd-MM-yyyy");
}

// Reads the record anew at each call, so a check sees what was written and not what the page
// holds. The optional is dereferenced, so the title page row must exist already; the tests call
// this after opening the page.
TitlePage stored(qint64 id)
{
    return *db().stores().generalSections().getTitlePage(id);
}

// Answers the date picker that is about to open with the given date (none: cancel), and
// remembers its range.
struct PickerAnswer
{
    // The range and selection as the dialog opened with them, read before an answer changes the
    // selection.
    QDate first, last, initial;
    // Tells a picker that was cancelled from one that did not open; in both cases the stored date
    // stays the same.
    bool shown = false;
};

// Call this before the click or key that opens the picker. The result is filled in later through
// the reference, so it must outlive the dialog, while the date is copied into the callback.
void answerDatePicker(PickerAnswer &seen, std::optional<QDate> date)
{
    uitest::whenShown<DatePickerDialog>([&seen, date](DatePickerDialog *dialog) {
        seen.shown = true;
        seen.first = dialog->calendar()->minimumDate();
        seen.last = dialog->calendar()->maximumDate();
        seen.initial = dialog->calendar()->selectedDate();
        pagetest::screenshot(dialog, "date_picker");
        if (date) {
            // Selecting a date in the calendar is not enough; the OK button hands it to the page.
            dialog->calendar()->setSelectedDate(*date);
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        } else {
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        }
    });
}

} // namespace

TEST(TitlePageScreenTest, StoresTodayOnceAndShowsTheLabels)
{
    const qint64 id = db().stores().inspections().createInspection();
    {
        Screen screen(new TitlePageScreen(id, menutest::services()));
        pagetest::screenshot(screen.root.get(), "title_page");
        TitlePageScreen &page = *screen.page;
        // Opening the page is what writes the date: nothing has been typed or clicked yet.
        EXPECT_EQ(stored(id).inspectionDate(), today());
        EXPECT_EQ(page.inspectionDateField()->text(), today());
        EXPECT_EQ(page.appBar()->title(), "Titelpagina");
        EXPECT_EQ(page.titleField()->label(), "Titel");
        EXPECT_EQ(page.subtitleField()->label(), "Subtitel");
        EXPECT_EQ(page.inspectionDateField()->label(), "Inspectiedatum");
        EXPECT_EQ(page.inspectionDateEndField()->label(), "Inspectiedatum t/m");
        EXPECT_EQ(page.identificationCodeField()->label(), "Identificatiecode");
        EXPECT_EQ(page.projectNumberField()->label(), "Project-/werkbonnummer");
        EXPECT_EQ(page.photoContainer()->captionLabel()->text(), "Foto toevoegen");
        EXPECT_EQ(page.dateColorRow()->label(), "Tekstkleur Inspectiedatum");
        EXPECT_EQ(page.codeColorRow()->label(), "Tekstkleur Identificatiecode");
        EXPECT_EQ(page.projectColorRow()->label(), "Tekstkleur Projectnummer");
        EXPECT_EQ(page.codeColorRow()->blackButton()->text(), "Zwart");
        EXPECT_EQ(page.codeColorRow()->whiteButton()->text(), "Wit");
        EXPECT_EQ(page.nextButton()->text(), "Volgende");
        // No ZADUR logo in the company details: no switch.
        EXPECT_FALSE(page.zadurSwitch()->isVisibleTo(&page));
        // Text cannot be typed here, so a date enters through the picker and keeps the stored
        // format.
        EXPECT_TRUE(page.inspectionDateField()->lineEdit()->isReadOnly());

        // Clearing the date empties it in the database until the page is opened again.
        ASSERT_TRUE(page.inspectionDateField()->clearButton()->isVisible());
        QTest::mouseClick(page.inspectionDateField()->clearButton(), Qt::LeftButton);
        EXPECT_EQ(stored(id).inspectionDate(), "");
        screen.close();
    }
    // Closing must not fill the date in again; that is left to the next opening.
    EXPECT_EQ(stored(id).inspectionDate(), "");
    {
        Screen again(new TitlePageScreen(id, menutest::services()));
        EXPECT_EQ(stored(id).inspectionDate(), today());
    }

    // A stored date is never replaced.
    TitlePageChanges c;
    c.inspectionDate = "07-03-2025";
    // The change goes through a copy of the stored record, so the other columns keep their values.
    db().stores().generalSections().updateTitlePage(stored(id).copyWith(c));
    Screen later(new TitlePageScreen(id, menutest::services()));
    // Filling in today depends on the stored date being empty, so this one from 2025 stays.
    EXPECT_EQ(later.page->inspectionDateField()->text(), "07-03-2025");
    EXPECT_EQ(stored(id).inspectionDate(), "07-03-2025");
}

TEST(TitlePageScreenTest, TypingWritesAtOnceAndClosingKeepsTheLastText)
{
    const qint64 id = db().stores().inspections().createInspection();
    Screen screen(new TitlePageScreen(id, menutest::services()));
    TitlePageScreen &page = *screen.page;
    // Typed in lower case: the field makes the first letter a capital and leaves the second word
    // alone.
    QTest::keyClicks(page.titleField()->lineEdit(), "inspectie kantoor");
    // Read while the field is still being edited, with no button pressed and no focus moved.
    EXPECT_EQ(stored(id).title(), "Inspectie kantoor");
    QTest::keyClicks(page.subtitleField()->lineEdit(), "periodiek");
    QTest::keyClicks(page.identificationCodeField()->lineEdit(), "K-1");
    QTest::keyClicks(page.projectNumberField()->lineEdit(), "p-17");
    // One read after three fields shows that a write from one field does not put back old text in
    // another.
    const TitlePage after = stored(id);
    EXPECT_EQ(after.subtitle(), "Periodiek");
    EXPECT_EQ(after.identificationCode(), "K-1");
    EXPECT_EQ(after.projectNumber(), "P-17");
    screen.close();
    // A save on closing that used older values would show up here.
    EXPECT_EQ(stored(id).title(), "Inspectie kantoor");
}

TEST(TitlePageScreenTest, ColourChoicesChangeOnlyTheirOwnColumn)
{
    struct Case
    {
        const char *name;
        // A pointer to the getter instead of to the row itself, because the page does not exist
        // yet when the table of cases is made.
        TextColorRow *(TitlePageScreen::*row)() const;
        const char *column;
    };
    const std::vector<Case> cases = {
        {"date", &TitlePageScreen::dateColorRow, "date_color_white"},
        {"code", &TitlePageScreen::codeColorRow, "code_color_white"},
        {"project", &TitlePageScreen::projectColorRow, "project_color_white"},
    };
    for (const Case &c : cases) {
        // A new inspection per case, so the colour chosen in one case cannot colour the next.
        const qint64 id = db().stores().inspections().createInspection();
        Screen screen(new TitlePageScreen(id, menutest::services()));
        // A snapshot of all columns, taken after the page has filled in today's date; otherwise
        // that date would count as a difference.
        const RowMap before = stored(id).toMap();
        TextColorRow *row = (screen.page->*(c.row))();
        EXPECT_FALSE(row->isWhite()) << c.name;
        QTest::mouseClick(row->whiteButton(), Qt::LeftButton);
        RowMap after = stored(id).toMap();
        EXPECT_EQ(after.value(c.column), SqlValue(1)) << c.name;
        EXPECT_TRUE(row->isWhite()) << c.name;
        // Puts the old value back in the one column that may differ. If the maps are then equal,
        // no other column has changed.
        after.insert(c.column, before.value(c.column));
        EXPECT_EQ(after, before) << c.name << ": nothing else changes";

        // Choosing the chosen segment again writes nothing new; the other one goes back.
        QTest::mouseClick(row->whiteButton(), Qt::LeftButton);
        EXPECT_EQ(stored(id).toMap().value(c.column), SqlValue(1)) << c.name;
        QTest::mouseClick(row->blackButton(), Qt::LeftButton);
        // Back to black means equal to the snapshot in every column, not just in the colour.
        EXPECT_EQ(stored(id).toMap(), before) << c.name;
    }
}

TEST(TitlePageScreenTest, DatesArePickedInTheRangeAndTheColourLabelFollows)
{
    const qint64 id = db().stores().inspections().createInspection();
    Screen screen(new TitlePageScreen(id, menutest::services()));
    TitlePageScreen &page = *screen.page;

    PickerAnswer seen;
    // The answer is arranged first because the click leads straight into the dialog.
    answerDatePicker(seen, QDate(2025, 3, 18));
    QTest::mouseClick(page.inspectionDateEndField()->lineEdit(), Qt::LeftButton);
    // Fatal, since the dates below were never filled in if no dialog opened.
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.first, QDate(2020, 1, 1));
    EXPECT_EQ(seen.last, QDate(2030, 1, 1));
    // There is no end date yet, so the picker starts at today, moved to the nearest limit when
    // today lies outside the range.
    EXPECT_EQ(seen.initial, DatePickerDialog::clamp(QDate::currentDate(), seen.first, seen.last));
    EXPECT_EQ(stored(id).inspectionDateEnd(), "18-03-2025");
    EXPECT_EQ(page.inspectionDateEndField()->text(), "18-03-2025");

    // The label follows the record at the next rebuild: an edit of the title.
    QTest::keyClicks(page.titleField()->lineEdit(), "T");
    EXPECT_EQ(page.dateColorRow()->label(), "Tekstkleur Inspectieperiode");

    // The keyboard opens the picker too.
    PickerAnswer byKey;
    answerDatePicker(byKey, QDate(2025, 3, 19));
    // The field is read-only but can still take the focus, so Space reaches it and opens the
    // picker.
    page.inspectionDateEndField()->lineEdit()->setFocus();
    QTest::keyClick(page.inspectionDateEndField()->lineEdit(), Qt::Key_Space);
    EXPECT_TRUE(byKey.shown);
    EXPECT_EQ(stored(id).inspectionDateEnd(), "19-03-2025");

    // A cancelled picker changes nothing.
    PickerAnswer cancelled;
    // No date means the cancel button. The value left by the keyboard step, 19-03-2025, must
    // survive it.
    answerDatePicker(cancelled, std::nullopt);
    QTest::mouseClick(page.inspectionDateEndField()->lineEdit(), Qt::LeftButton);
    EXPECT_TRUE(cancelled.shown);
    EXPECT_EQ(stored(id).inspectionDateEnd(), "19-03-2025");

    QTest::mouseClick(page.inspectionDateEndField()->clearButton(), Qt::LeftButton);
    EXPECT_EQ(stored(id).inspectionDateEnd(), "");
    // Again an edit to cause the rebuild; with the end date empty the label goes back to the
    // single date.
    QTest::keyClicks(page.titleField()->lineEdit(), "x");
    EXPECT_EQ(page.dateColorRow()->label(), "Tekstkleur Inspectiedatum");
}

TEST(TitlePageScreenTest, ThePickerOpensInsideItsRangeWhateverToday)
{
    struct Case
    {
        QDate initial;
        QDate shown;
    };
    const QDate first(2020, 1, 1), last(2030, 1, 1);
    // A date inside the range is kept, 2031 falls back to the last day and 2019 moves up to the
    // first. An invalid QDate, as for an empty field, gives the first day too.
    const std::vector<Case> cases = {
        {QDate(2025, 6, 1), QDate(2025, 6, 1)},
        {QDate(2031, 5, 5), last},
        {QDate(2019, 12, 31), first},
        {QDate(), first},
    };
    QWidget window;
    window.show();
    for (const Case &c : cases) {
        // The dialog is built but not run: the selection is settled in the constructor, so no
        // answer needs to be arranged.
        DatePickerDialog dialog(&window, c.initial, first, last);
        EXPECT_EQ(dialog.calendar()->selectedDate(), c.shown) << c.initial.toString().toStdString();
    }
}

TEST(TitlePageScreenTest, ZadurSwitchOnlyWithAnExistingLogo)
{
    db();
    // Has to live until the end of the test, because the stored logo path points to a file it
    // holds.
    TestEnv files;
    const QString path = files.filePath("zadur.png");
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path));

    const qint64 id = db().stores().inspections().createInspection();
    CompanyDetailsChanges c;
    // No file is made under this name. A path in the company details is not enough; the picture
    // itself must exist before the switch is offered.
    c.logoZadurPath = files.filePath("weg.png");
    db().stores().company().saveCompanyDetails(CompanyDetails().copyWith(c));
    {
        // Closed again before the details change, so the next screen is built with the new logo
        // path.
        Screen screen(new TitlePageScreen(id, menutest::services()));
        EXPECT_FALSE(screen.page->zadurSwitch()->isVisibleTo(screen.page));
    }
    c.logoZadurPath = path;
    // Starts from the stored details instead of empty ones, so that just the logo path is
    // replaced.
    db().stores().company().saveCompanyDetails(db().stores().company().getCompanyDetails()->copyWith(c));
    Screen screen(new TitlePageScreen(id, menutest::services()));
    QCheckBox *zadur = screen.page->zadurSwitch();
    ASSERT_TRUE(zadur->isVisibleTo(screen.page));
    EXPECT_EQ(zadur->text(), "Logo ZADUR tonen in PDF");
    EXPECT_TRUE(zadur->isChecked());
    pagetest::screenshotOfEnd(screen.root.get(), screen.page, "title_page_end");
    const RowMap before = stored(id).toMap();
    // A check box reacts to clicks on its box and text, not on the empty space beside them. In a
    // wide one the default click in the middle could miss, so this one aims 10 pixels from the
    // left.
    QTest::mouseClick(zadur, Qt::LeftButton, {}, QPoint(10, zadur->height() / 2));
    RowMap after = stored(id).toMap();
    EXPECT_EQ(after.value("show_zadur_logo"), SqlValue(0));
    // The same comparison as for the colours: with this column put back, the two records must be
    // equal.
    after.insert("show_zadur_logo", before.value("show_zadur_logo"));
    EXPECT_EQ(after, before);
}

TEST(TitlePageScreenTest, ANewPhotoReplacesThePathAndTheOldFileStays)
{
    db();
    TestEnv files;
    // Stands in for the real picker while in scope, so no system dialog opens and the picture
    // queued below is what the gallery returns.
    ScopedFakeImagePicker picker;
    picker.fake().camera = false;
    const QString source = files.filePath("cover.png");
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(source));
    picker.fake().images.push_back(source);
    const QString old = files.filePath("oud.png");
    // The old photo must be a real file, both for a filled slot and for the check that it is still
    // there afterwards.
    ASSERT_TRUE(image.save(old));

    const qint64 id = db().stores().inspections().createInspection();
    TitlePageChanges c;
    c.photoPath = old;
    // No page has been opened for this inspection yet, so the row is created here if needed.
    db().stores().generalSections().updateTitlePage(
        db().stores().generalSections().getOrCreateTitlePage(id).copyWith(c));
    Screen screen(new TitlePageScreen(id, menutest::services()));
    PhotoContainer *slot = screen.page->photoContainer();
    EXPECT_TRUE(slot->isFilled());
    EXPECT_FALSE(slot->removeButton()->isVisible()) << "a cover photo is replaced, not removed";

    uitest::whenShown<BottomSheet>([](BottomSheet *sheet) {
        // The button is found by its text, so the order of the choices on the sheet does not
        // matter.
        for (QPushButton *button : sheet->findChildren<QPushButton *>()) {
            if (button->text() == "Galerij")
                QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    // The sheet is answered during this click, so the new path can be read straight after it.
    QTest::mouseClick(slot->slotArea(), Qt::LeftButton);
    const std::optional<QString> path = stored(id).photoPath();
    ASSERT_TRUE(path.has_value());
    EXPECT_NE(*path, old);
    // The record points into the photos folder and not at the picked file, which the user may move
    // or delete.
    EXPECT_TRUE(path->contains("/photos/0/"));
    EXPECT_TRUE(QFileInfo::exists(*path));
    // Replacing the photo changes the path in the record; the earlier file is left on disk.
    EXPECT_TRUE(QFileInfo::exists(old));
    EXPECT_EQ(slot->photoPath(), path);
    // 4:3, filling its half of the row.
    EXPECT_NEAR(double(slot->slotArea()->width()) / slot->slotArea()->height(), 4.0 / 3.0, 0.02);
    pagetest::screenshot(screen.root.get(), "title_page_photo");
}

TEST(TitlePageScreenTest, NextSavesAndOpensTheGeneralData)
{
    const qint64 id = db().stores().inspections().createInspection();
    Screen screen(new TitlePageScreen(id, menutest::services()));
    QTest::keyClicks(screen.page->titleField()->lineEdit(), "Rapport");
    QTest::mouseClick(screen.page->nextButton(), Qt::LeftButton);
    // The cast gives null when another kind of page is on top, so the check below tests the type
    // as well.
    auto *next = qobject_cast<GeneralDataPage *>(screen.navigator()->topPage());
    ASSERT_NE(next, nullptr);
    // The next page must work on the same inspection, not on a new one.
    EXPECT_EQ(next->inspectionId(), id);
    EXPECT_EQ(stored(id).title(), "Rapport");
}

// A report template applied in a menu opened on top of the title page is not undone when the
// title page is shown again and closed.
TEST(TitlePageScreenTest, ATemplateAppliedOnTopSurvivesGoingBack)
{
    // Removes templates left by other tests, so the title looked up in the list below can come
    // only from this one.
    db().stores().reportSettings().deleteAllReportTemplates();
    ReportTemplateFields f;
    f.typeRapport = "NEN3140";
    f.rapporttitel = "Inspectierapport NEN 3140";
    f.subtitel = "Periodieke inspectie";
    // The placeholder is replaced by the project number when the template is applied, which is why
    // P-9 is typed before that.
    f.inleiding = "Inleiding voor [PROJECTNR].";
    db().stores().reportSettings().insertReportTemplate(ReportTemplate(f));

    const qint64 id = db().stores().inspections().createInspection();
    Screen screen(new TitlePageScreen(id, menutest::services()));
    QTest::keyClicks(screen.page->titleField()->lineEdit(), "oude titel");
    QTest::keyClicks(screen.page->projectNumberField()->lineEdit(), "P-9");

    auto *menu = new InspectionMenuPage(id, menutest::services());
    screen.navigator()->push(menu);
    // The menu loads after it is shown; until that is done the list need not hold the template.
    QTRY_VERIFY(!menu->isLoading());
    QComboBox *combo = menu->typeRapportCard()->comboBox();
    const int index = combo->findText("Inspectierapport NEN 3140");
    ASSERT_GE(index, 0);
    combo->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand.
    emit combo->activated(index);
    QCoreApplication::processEvents();
    EXPECT_EQ(stored(id).title(), "Inspectierapport NEN 3140");

    screen.navigator()->pop();
    QCoreApplication::processEvents();
    // processEvents can leave objects marked with deleteLater alive. Sending the deferred deletes
    // makes sure the closed menu is really gone before the title page is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The page must have read the record again; had it kept "oude titel", the next edit could
    // write that back over the template.
    EXPECT_EQ(screen.page->titleField()->text(), "Inspectierapport NEN 3140");
    EXPECT_EQ(screen.page->subtitleField()->text(), "Periodieke inspectie");

    // Further edits start from the template's texts; closing writes them together.
    QTest::keyClicks(screen.page->identificationCodeField()->lineEdit(), "K");
    screen.close();
    const TitlePage after = stored(id);
    EXPECT_EQ(after.title(), "Inspectierapport NEN 3140");
    EXPECT_EQ(after.subtitle(), "Periodieke inspectie");
    // The template has no project number, so the one typed before must remain.
    EXPECT_EQ(after.projectNumber(), "P-9");
    EXPECT_EQ(after.identificationCode(), "K");
    // P-9 in the text shows that the placeholder was filled from the record at the time of
    // applying.
    EXPECT_EQ(db().stores().generalSections().getInspectionDetail(id)->inleiding(), "Inleiding voor P-9.");
}
