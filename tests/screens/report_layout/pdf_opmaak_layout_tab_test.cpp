// The "Opmaak" tab of the layout settings page driven as a user drives it: sliders, the colour
// dialog, counters, the section list and the list of layouts; the settings read back from the
// database after each step.
#include "models/tekening.h"
#include "screens/report_layout/pdf_layout_editor_page.h"
#include "screens/report_layout/pdf_opmaak_layout_tab.h"
#include "screens/report_layout/pdf_opmaak_page.h"
#include "screens/report_layout/titelpagina_layout_page.h"
#include "services/database/drawings_store.h"
#include "services/database/inspections_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "support/mouse_drag.h"
#include "support/page_test_support.h"
#include "support/pdf_probe.h"
#include "support/ui_wait.h"
#include "support/wheel.h"
#include "widgets/app_theme.h"
#include "widgets/custom_text_field.h"
#include "widgets/deliberate_choice_filter.h"
#include "widgets/kleur_bol.h"
#include "widgets/kleur_dialoog.h"
#include "widgets/list_row_card.h"
#include "widgets/reorderable_column.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>

using menutest::db;
using Screen = pagetest::PageScreen<PdfOpmaakPage>;

namespace {

// Counts the writes of the settings row with a trigger in the database file itself.
int settingsWrites()
{
    // The table has to exist before the trigger that writes to it. IF NOT EXISTS lets every test
    // call this again. Counting starts with the first call, and the count is not reset here, so
    // callers keep an earlier reading and compare the difference.
    db().execute(QStringLiteral("CREATE TABLE IF NOT EXISTS test_opmaak_writes (n INTEGER)"));
    // The trigger fires on inserts into pdf_opmaak only, one counted row for each inserted row.
    db().execute(
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS test_count_opmaak_writes AFTER INSERT ON pdf_opmaak "
                       "BEGIN INSERT INTO test_opmaak_writes VALUES (1); END"));
    // COUNT(*) gives one row even for an empty table, so front() has something to read and the
    // answer is then 0.
    return int(db().rawQuery(QStringLiteral("SELECT COUNT(*) AS n FROM test_opmaak_writes"))
                   .front()
                   .value(QStringLiteral("n"))
                   .asInt());
}

// Puts the report texts and the layout settings back to their defaults, then stores the given
// settings. Each test calls this before it builds the page, so that the page starts from these
// values.
void cleanSlate(const PdfOpmaak &stored = PdfOpmaak())
{
    db().stores().reportSettings().resetPdfTeksten();
    db().stores().reportSettings().resetPdfOpmaak();
    // Default settings are not saved after the reset: a test without an argument starts from what
    // the reset itself leaves behind.
    if (!(stored == PdfOpmaak()))
        db().stores().reportSettings().savePdfOpmaak(stored);
}

// The layout tab shown, scrolled so that the widget is in view.
void showTab(PdfOpmaakPage &page, QWidget *widget = nullptr)
{
    // The layout tab is the one at index 1. The events are handled before the scrolling, so that
    // the widgets have their places when the scroll position is worked out.
    page.tabs()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    if (widget) {
        auto *scroll = qobject_cast<QScrollArea *>(page.opmaakTab());
        // The tab is itself the scroll area. The margins keep 50 pixels beside and 120 pixels
        // above or below the widget in view, where the contents allow it.
        scroll->ensureWidgetVisible(widget, 50, 120);
        QCoreApplication::processEvents();
    }
}

// Returns the handle's rectangle in the slider's own coordinates, so its centre can be used
// directly for a click or a drag. The style option is filled by hand because QSlider keeps its own
// initStyleOption protected.
QRect sliderHandle(QSlider *slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    // The style places the handle from the range and the position; without these fields the
    // rectangle would not match the handle on the screen.
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
}

// One notch of the wheel as the window system and the toolkit deliver it: to the widget under the
// pointer first; what that does not take goes on to the page, which scrolls.
void notchOver(QScrollArea *scroll, QPoint pointer)
{
    QWidget *viewport = scroll->viewport();
    // childAt gives the innermost visible widget at that point, or null where there is none; the
    // viewport then takes the event itself.
    QWidget *under = viewport->childAt(pointer);
    if (!under)
        under = viewport;
    const QPointF global = viewport->mapToGlobal(QPointF(pointer));
    // The event carries the position in the receiving widget's coordinates as well as the global
    // one. An angle of 120 eighths of a degree is one notch of 15 degrees, and a positive one
    // scrolls up.
    QWheelEvent wheel(under->mapFrom(viewport, QPointF(pointer)), global, QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::sendEvent(under, &wheel);
    // A notch that the widget accepts ends here and the page stays where it is. An ignored one is
    // sent again as a new event, with the position now in viewport coordinates.
    if (!wheel.isAccepted()) {
        QWheelEvent page(QPointF(pointer), global, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &page);
    }
    // The scrolling is carried through before the caller asks again which widget lies under the
    // pointer.
    QCoreApplication::processEvents();
}

// Replaces the whole text of the field with real key events, so that whatever the field does on
// typing happens here too.
void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    // keyClicks with an empty string sends no key at all and would leave the selected text
    // standing, so emptying the field takes a Backspace.
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

} // namespace

// The stored settings hold one value between the ends of its range and two outside theirs. The
// sliders are compared with them first; after that one slider is dragged and the writes are
// counted.
TEST(PdfOpmaakLayoutTabTest, SlidersFollowTheirGridAndStoreOnceAfterADrag)
{
    PdfOpmaakChanges stored;
    stored.sectieTitelGrootte = 12.5;
    stored.tekstGrootte = 30; // above its range
    stored.labelBreedte = 50; // below its range
    cleanSlate(PdfOpmaak().copyWith(stored));
    Screen screen(new PdfOpmaakPage(db()));
    PdfOpmaakPage &page = *screen.page;
    showTab(page);
    pagetest::screenshot(screen.root.get(), "pdf_opmaak_tab");
    pagetest::screenshotOfEnd(screen.root.get(), &page, "pdf_opmaak_tab_einde");

    // A slider counts in whole positions: position = (value - min) / step, and its maximum is (max
    // - min) / step. For "Marge" that is (40 - 20) / 2 = 10 out of (72 - 20) / 2 = 26.
    struct Case
    {
        const char *label;
        double min, max, step;
        int divisions;
        QString shown;
        int position;
    };
    // "Tekst" and "Breedte labels" show what happens outside the range: the handle stands at the
    // nearest end, 14 and 0, while the text beside it still gives the stored 30 pt and 50 pt.
    // "Paginatitel" at 12.5 is one half-point step above 12, so position 1.
    const std::vector<Case> cases{
        {"Paginatitel", 12, 28, 0.5, 32, "12.5 pt", 1}, {"Kop", 9, 20, 0.5, 22, "14 pt", 10},
        {"Tekst", 7, 14, 0.5, 14, "30 pt", 14},         {"Tabellen", 6, 12, 0.5, 12, "9 pt", 6},
        {"Marge", 20, 72, 2, 26, "40 pt", 10},          {"Breedte labels", 100, 260, 5, 32, "50 pt", 0},
        {"Hoogte logo", 16, 72, 2, 28, "32 pt", 8},
    };
    for (const Case &c : cases) {
        QSlider *slider = page.opmaakTab()->slider(QString::fromUtf8(c.label));
        ASSERT_NE(slider, nullptr) << c.label;
        EXPECT_EQ(slider->minimum(), 0) << c.label;
        EXPECT_EQ(slider->maximum(), c.divisions) << c.label;
        EXPECT_EQ(slider->value(), c.position) << c.label;
        EXPECT_EQ(page.opmaakTab()->sliderValue(QString::fromUtf8(c.label))->text(), c.shown) << c.label;
    }
    // A fraction keeps its decimal, a whole number is written without one.
    EXPECT_EQ(PdfOpmaakLayoutTab::_waardeTekst(12.5), QStringLiteral("12.5 pt"));
    EXPECT_EQ(PdfOpmaakLayoutTab::_waardeTekst(40), QStringLiteral("40 pt"));

    // Dragging the margin slider: the value follows every step, one write 400 ms after the end.
    QSlider *marge = page.opmaakTab()->slider(QStringLiteral("Marge"));
    showTab(page, marge);
    // Read before the drag, which also makes sure that the trigger is in place when the save
    // comes.
    const int before = settingsWrites();
    const QRect handle = sliderHandle(marge);
    // The handle travels over the width of the slider less its own width, shared out over 26
    // positions. The lower bound of 1 keeps the drag moving when the integer division gives 0.
    const int stepPixels = std::max(1, (marge->width() - handle.width()) / marge->maximum());
    mousedrag::drag(marge, handle.center(), QPoint(stepPixels * 5, 0), 10);
    const double dragged = page.opmaak().marge();
    // The pixel step is rounded down, so the exact end value depends on the width of the slider.
    // The test therefore asks only for a value above 40 that lies on the grid.
    EXPECT_GT(dragged, 40);
    // The grid starts at 20 with steps of 2: 50 leaves 30, remainder 0, while 49 would leave 29
    // and remainder 1.
    EXPECT_EQ(std::fmod(dragged - 20, 2), 0) << "on the step grid";
    EXPECT_EQ(page.opmaakTab()->sliderValue(QStringLiteral("Marge"))->text(),
              PdfOpmaakLayoutTab::_waardeTekst(dragged));
    // Right after the release the new value is in the page but not yet in the database: a save is
    // pending and the count is unchanged.
    EXPECT_TRUE(page.isOpmaakPending());
    EXPECT_EQ(settingsWrites(), before);
    ASSERT_TRUE(uitest::waitUntil([&] { return !page.isOpmaakPending(); }));
    // The drag passed through several moves, yet it adds one row: the steps are gathered into a
    // single save.
    EXPECT_EQ(settingsWrites(), before + 1);
    EXPECT_DOUBLE_EQ(db().stores().reportSettings().getPdfOpmaak().marge(), dragged);
    // The stored values outside their ranges were not touched by it.
    EXPECT_DOUBLE_EQ(db().stores().reportSettings().getPdfOpmaak().tekstGrootte(), 30);
    EXPECT_DOUBLE_EQ(db().stores().reportSettings().getPdfOpmaak().labelBreedte(), 50);
}

// The dialog is opened twice from the same row: first to try many inputs and cancel, then to
// choose a colour, which the restore button afterwards undoes.
TEST(PdfOpmaakLayoutTabTest, TheColourDialogReadsHexCodesAndCancelStoresNothing)
{
    cleanSlate();
    Screen screen(new PdfOpmaakPage(db()));
    PdfOpmaakPage &page = *screen.page;
    ListRowCard *row = page.opmaakTab()->colourRow(QStringLiteral("Paginatitels"));
    showTab(page, row);
    EXPECT_EQ(row->subtitle(), QStringLiteral("#1976D2"));
    // isVisible is also false for a widget on a tab that is not shown, so this check says
    // something only after showTab.
    EXPECT_FALSE(page.opmaakTab()->colourRestore(QStringLiteral("Paginatitels"))->isVisible());
    EXPECT_EQ(page.opmaakTab()->colourRow(QStringLiteral("Tabelkoppen"))->subtitle(),
              QStringLiteral("#E3F2FD"));
    EXPECT_EQ(
        page.opmaakTab()->colourRow(QStringLiteral("Achtergrond melding gevaarlijke situatie"))->subtitle(),
        QStringLiteral("#DCE9F5"));

    struct Case
    {
        const char *typed;
        quint32 chosen; // what the dialog holds after it, starting from #0D47A1
    };
    // A code counts with or without its hash, in either case and with spaces around it. Five
    // digits, a double hash, a space inside, an empty field and letters outside the hex range all
    // leave the earlier colour in place. The six digits get FF in front as alpha: 2e7d32 becomes
    // 0xFF2E7D32.
    const std::vector<Case> cases{
        {"1976d2", 0xFF1976D2}, {"#1976D2", 0xFF1976D2},  {"  #1976d2  ", 0xFF1976D2},
        {"1976d", 0xFF0D47A1},  {"##1976D2", 0xFF0D47A1}, {"#19 76D2", 0xFF0D47A1},
        {"", 0xFF0D47A1},       {"zzzzzz", 0xFF0D47A1},   {"2e7d32", 0xFF2E7D32},
    };
    const int before = settingsWrites();
    // Set only at the end of the callback. An ASSERT that fails inside the lambda leaves just the
    // lambda, not the test; the flag then stays false and the wait after the click reports it.
    bool looked = false;
    // Registered before the click on the row, so that the callback is already waiting when the
    // dialog appears.
    uitest::whenShown<KleurDialoog>([&](KleurDialoog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Paginatitels"));
        ASSERT_EQ(dialog->swatchWidgets().size(), 15u);
        EXPECT_TRUE(dialog->swatchWidgets()[0]->isGekozen());
        EXPECT_EQ(dialog->hexField()->text(), QStringLiteral("#1976D2"));
        EXPECT_EQ(dialog->hexField()->label(), QStringLiteral("Hexcode"));
        for (const Case &c : cases) {
            // Each case starts again from the second swatch, #0D47A1. A refused input must then
            // show that colour, and cannot pass on what the case before it left.
            QTest::mouseClick(dialog->swatchWidgets()[1], Qt::LeftButton);
            ASSERT_EQ(dialog->hexField()->text(), QStringLiteral("#0D47A1"));
            typeInto(dialog->hexField()->lineEdit(), QString::fromUtf8(c.typed));
            EXPECT_EQ(dialog->gekozen(), c.chosen) << c.typed;
            EXPECT_EQ(dialog->hexField()->text(), QString::fromUtf8(c.typed)) << "kept as typed";
            EXPECT_EQ(dialog->sample()->kleur(), c.chosen) << c.typed;
            // One swatch is marked after every case, also after a refused input: the mark belongs
            // to the colour held by the dialog, not to the text in the field.
            int marked = 0;
            for (KleurBol *swatch : dialog->swatchWidgets())
                marked += swatch->isGekozen() ? 1 : 0;
            EXPECT_EQ(marked, 1) << c.typed;
        }
        looked = true;
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return looked; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(page.isOpmaakPending()) << "Annuleren schedules no save";
    // Longer than the 400 ms pause before a save, so that a save wrongly set off by the cancel
    // would have reached the counter by now.
    QTest::qWait(450);
    EXPECT_EQ(settingsWrites(), before);
    EXPECT_EQ(row->subtitle(), QStringLiteral("#1976D2"));

    // A colour typed in lower case shows in upper case; the restore button puts the default back.
    looked = false;
    uitest::whenShown<KleurDialoog>([&](KleurDialoog *dialog) {
        typeInto(dialog->hexField()->lineEdit(), QStringLiteral("c62828"));
        pagetest::screenshot(dialog, "pdf_opmaak_kleur_dialoog");
        looked = true;
        QTest::mouseClick(dialog->chooseButton(), Qt::LeftButton);
    });
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return looked; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(row->subtitle(), QStringLiteral("#C62828"));
    EXPECT_EQ(page.opmaakTab()->colourSample(QStringLiteral("Paginatitels"))->kleur(), 0xFFC62828);
    QToolButton *restore = page.opmaakTab()->colourRestore(QStringLiteral("Paginatitels"));
    ASSERT_TRUE(restore->isVisible());
    EXPECT_EQ(restore->toolTip(), QStringLiteral("Standaardkleur"));
    // The stored colour is read only once nothing is pending; before that the database still holds
    // the old one.
    ASSERT_TRUE(uitest::waitUntil([&] { return !page.isOpmaakPending(); }));
    EXPECT_EQ(db().stores().reportSettings().getPdfOpmaak().accentKleur(), 0xFFC62828);
    QTest::mouseClick(restore, Qt::LeftButton);
    EXPECT_EQ(row->subtitle(), QStringLiteral("#1976D2"));
    EXPECT_FALSE(restore->isVisible());
    ASSERT_TRUE(uitest::waitUntil([&] { return !page.isOpmaakPending(); }));
    // Restoring is a change like any other: it goes through the same delayed save and the default
    // colour ends up in the database.
    EXPECT_EQ(db().stores().reportSettings().getPdfOpmaak().accentKleur(), 0xFF1976D2);
}

// One loop drives each counter up until its plus button switches off and down until its minus
// button does, and compares the stored value at both ends.
TEST(PdfOpmaakLayoutTabTest, CountersStopAtOneAndAtTheirMaxima)
{
    cleanSlate();
    Screen screen(new PdfOpmaakPage(db()));
    PdfOpmaakPage &page = *screen.page;
    struct Case
    {
        const char *label;
        int start, max;
        // A pointer to the getter that belongs to the counter, so that the same loop can read four
        // different settings back.
        int (PdfOpmaak::*stored)() const;
    };
    const std::vector<Case> cases{
        {"Constateringen met foto", 2, 4, &PdfOpmaak::constateringenMetFoto},
        {"Constateringen zonder foto", 4, 8, &PdfOpmaak::constateringenZonderFoto},
        {"Noodverlichting", 3, 6, &PdfOpmaak::noodverlichtingPerPagina},
        {"Noodverlichting intern", 2, 6, &PdfOpmaak::noodverlichtingInternPerPagina},
    };
    for (const Case &c : cases) {
        const QString label = QString::fromUtf8(c.label);
        QToolButton *plus = page.opmaakTab()->counterPlus(label);
        QToolButton *minus = page.opmaakTab()->counterMinus(label);
        showTab(page, plus);
        EXPECT_EQ(page.opmaakTab()->counterValue(label)->text(), QString::number(c.start)) << c.label;
        int clicks = 0;
        // The limit of 20 clicks ends the loop if the button never switches off; the checks below
        // then fail instead of the test hanging.
        while (plus->isEnabled() && clicks < 20) {
            QTest::mouseClick(plus, Qt::LeftButton);
            ++clicks;
        }
        EXPECT_EQ(page.opmaakTab()->counterValue(label)->text(), QString::number(c.max)) << c.label;
        // Each click counts for one: "Constateringen zonder foto" goes from 4 to 8 in 4 clicks.
        EXPECT_EQ(clicks, c.max - c.start) << c.label;
        ASSERT_TRUE(uitest::waitUntil([&] { return !page.isOpmaakPending(); }));
        // The inner parentheses are needed because a call binds more tightly than the .* operator.
        EXPECT_EQ((db().stores().reportSettings().getPdfOpmaak().*c.stored)(), c.max) << c.label;
        clicks = 0;
        while (minus->isEnabled() && clicks < 20) {
            QTest::mouseClick(minus, Qt::LeftButton);
            ++clicks;
        }
        EXPECT_EQ(page.opmaakTab()->counterValue(label)->text(), QStringLiteral("1")) << c.label;
        // At 1 only the way down is closed; the plus button, switched off at the maximum, is
        // available again.
        EXPECT_FALSE(minus->isEnabled()) << c.label;
        EXPECT_TRUE(plus->isEnabled()) << c.label;
        ASSERT_TRUE(uitest::waitUntil([&] { return !page.isOpmaakPending(); }));
        EXPECT_EQ((db().stores().reportSettings().getPdfOpmaak().*c.stored)(), 1) << c.label;
    }
    // Logo place and page numbers.
    QTest::mouseClick(page.opmaakTab()->logoChoice(PdfLogoUitlijning::midden), Qt::LeftButton);
    EXPECT_TRUE(page.opmaakTab()->logoChoice(PdfLogoUitlijning::midden)->isChecked());
    // The logo places exclude each other: choosing the middle clears the right-hand one.
    EXPECT_FALSE(page.opmaakTab()->logoChoice(PdfLogoUitlijning::rechts)->isChecked());
    QTest::mouseClick(page.opmaakTab()->pageNumbersSwitch(), Qt::LeftButton);
    // The logo place and the page numbers were changed shortly after each other; one wait covers
    // both before they are read back.
    ASSERT_TRUE(uitest::waitUntil([&] { return !page.isOpmaakPending(); }));
    EXPECT_EQ(db().stores().reportSettings().getPdfOpmaak().logoUitlijning(), PdfLogoUitlijning::midden);
    EXPECT_TRUE(db().stores().reportSettings().getPdfOpmaak().paginanummers());
}

// The stored order has 7 keys and the page shows 14. The keys that are not in it are filled in,
// and the place of one of them is checked; then a section is hidden and shown again.
TEST(PdfOpmaakLayoutTabTest, SectionsSwitchOffAndAnOrderWithoutANewerKeyPlacesIt)
{
    PdfOpmaakChanges old;
    // Stored before "zonnestroom" existed: it belongs right after "verdelers".
    old.onderdelen = QStringList{QStringLiteral("inleiding"),         QStringLiteral("titelpagina"),
                                 QStringLiteral("algemene_gegevens"), QStringLiteral("inspectie_details"),
                                 QStringLiteral("eindbeoordeling"),   QStringLiteral("verdelers"),
                                 QStringLiteral("tekeningen")};
    cleanSlate(PdfOpmaak().copyWith(old));
    Screen screen(new PdfOpmaakPage(db()));
    PdfOpmaakPage &page = *screen.page;
    const QStringList shown = page.opmaakTab()->shownSections();
    ASSERT_EQ(shown.size(), 14);
    // The stored keys keep their own order, even with "inleiding" ahead of "titelpagina", and the
    // newer key comes between "verdelers" and "tekeningen" instead of at the end.
    EXPECT_EQ(shown.mid(0, 8),
              QStringList({"inleiding", "titelpagina", "algemene_gegevens", "inspectie_details",
                           "eindbeoordeling", "verdelers", "zonnestroom", "tekeningen"}));
    EXPECT_EQ(page.opmaakTab()->sectionLabel(QStringLiteral("zonnestroom"))->text(),
              QStringLiteral("Zonnestroom-installaties"));

    QCheckBox *inleiding = page.opmaakTab()->sectionSwitch(QStringLiteral("inleiding"));
    showTab(page, inleiding);
    EXPECT_TRUE(inleiding->isChecked());
    QTest::mouseClick(inleiding, Qt::LeftButton);
    // A hidden section stays in the list. Its label carries the state as a dynamic property and
    // turns grey.
    EXPECT_TRUE(page.opmaakTab()->sectionLabel(QStringLiteral("inleiding"))->property("verborgen").toBool());
    EXPECT_TRUE(page.opmaakTab()
                    ->sectionLabel(QStringLiteral("inleiding"))
                    ->styleSheet()
                    .contains(QStringLiteral("#9E9E9E")));
    ASSERT_TRUE(uitest::waitUntil([&] { return !page.isOpmaakPending(); }));
    // The settings store the hidden keys, not the visible ones, so an empty list means that every
    // section is shown.
    EXPECT_EQ(db().stores().reportSettings().getPdfOpmaak().verborgen(),
              QStringList({QStringLiteral("inleiding")}));
    EXPECT_FALSE(db().stores().reportSettings().getPdfOpmaak().toont(QStringLiteral("inleiding")));
    // The switch is looked up again by its key, so this step does not rely on the list having kept
    // the same widget after the first click.
    QTest::mouseClick(page.opmaakTab()->sectionSwitch(QStringLiteral("inleiding")), Qt::LeftButton);
    EXPECT_FALSE(page.opmaakTab()->sectionLabel(QStringLiteral("inleiding"))->property("verborgen").toBool());
    ASSERT_TRUE(uitest::waitUntil([&] { return !page.isOpmaakPending(); }));
    EXPECT_TRUE(db().stores().reportSettings().getPdfOpmaak().verborgen().isEmpty());
}

#ifdef ROVELIN_MAKE_REPORT
// Built only when ROVELIN_MAKE_REPORT is defined; it must be a string literal, as it is used as
// the program to start. The new order is followed from the drag through the database into a report
// made by that separate program.
TEST(PdfOpmaakLayoutTabTest, BijlagenDraggedToTheTopLeadsTheNextReport)
{
    cleanSlate();
    QTemporaryDir files;
    const qint64 id = db().stores().inspections().createInspection();
    const QString attachment = files.filePath(QStringLiteral("schema.pdf"));
    {
        // The block ends the painter first and the writer after it, so the PDF is complete on disk
        // before the attachment is recorded.
        QPdfWriter writer(attachment);
        // At 72 dots per inch one unit is one point, so the 500 by 700 rectangle fits on the
        // writer's default A4 page.
        writer.setResolution(72);
        QPainter p(&writer);
        p.drawText(QRectF(0, 0, 500, 700), Qt::AlignCenter, QStringLiteral("Schemablad"));
    }
    db().stores().drawings().insertBijlage(Bijlage(id, QStringLiteral("Schema"), attachment));

    {
        // The page lives in its own block: the order is stored and the screen closed before the
        // report program starts.
        Screen screen(new PdfOpmaakPage(db()));
        PdfOpmaakPage &page = *screen.page;
        const QStringList before = page.opmaakTab()->shownSections();
        // The section begins at the very end, so the move to the top passes all the others.
        ASSERT_EQ(before.back(), QStringLiteral("bijlagen"));
        // Rows move only by their handle: dragging the label does nothing.
        QLabel *label = page.opmaakTab()->sectionLabel(QStringLiteral("bijlagen"));
        showTab(page, label);
        QWidget *first = page.opmaakTab()->sectionList()->rows().front();
        // The drag takes a distance, not a target point. Both points are mapped to the window and
        // subtracted; the target lies 2 pixels below the top edge of the first row.
        mousedrag::drag(label, label->rect().center(),
                        first->mapTo(label->window(), QPoint(0, 2)) -
                            label->mapTo(label->window(), label->rect().center()));
        EXPECT_EQ(page.opmaakTab()->shownSections(), before);
        EXPECT_FALSE(page.isOpmaakPending());

        // Scrolled so that the whole list is in view, then dragged by its handle above the first row.
        showTab(page, page.opmaakTab()->sectionList());
        DragHandle *handle = page.opmaakTab()->sectionHandle(QStringLiteral("bijlagen"));
        const QPoint from = handle->rect().center();
        // Worked out again after showTab, because scrolling shifts the rows within the window and
        // the earlier distance no longer holds.
        const QPoint to = first->mapTo(handle->window(), QPoint(first->width() / 2, 2)) -
                          handle->mapTo(handle->window(), from);
        mousedrag::drag(handle, from, to, 12);
        // Only the dragged key changes place: it is taken out and put in front, and the others
        // keep their order.
        QStringList expected = before;
        expected.removeAll(QStringLiteral("bijlagen"));
        expected.prepend(QStringLiteral("bijlagen"));
        EXPECT_EQ(page.opmaakTab()->shownSections(), expected);
        // The report program reads the database and not this page, so the save has to be finished
        // before the screen closes.
        ASSERT_TRUE(uitest::waitUntil([&] { return !page.isOpmaakPending(); }));
        EXPECT_EQ(db().stores().reportSettings().getPdfOpmaak().onderdelen(), expected)
            << "all 14 keys in the shown order";
        pagetest::screenshot(screen.root.get(), "pdf_opmaak_tab_onderdelen");
        screen.close();
    }

    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the other process at the data folder of this test, so that it finds the same
    // inspection and the same layout settings. The rest of the environment is passed on unchanged.
    environment.insert(QStringLiteral("ROVELIN_HOME"), AppPaths::root());
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(ROVELIN_MAKE_REPORT), {QString::number(id), QStringLiteral("--no-mark")});
    // Waits at most two minutes; a program that fails to start or runs longer fails the test here,
    // before its output is used.
    ASSERT_TRUE(tool.waitForFinished(120000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    // The program prints the path of the PDF on its standard output; trimmed takes off the line
    // end, which would otherwise become part of the file name.
    const QString pdf = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    // With "bijlagen" in front, its heading and the title of the attachment must already stand on
    // page 1.
    const QString first = pdfprobe::text(pdf, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("Bijlagen"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Schema"))) << first.toStdString();
}
#endif

// The rows describe the stored settings, so they must follow both what was there at the start and
// what the editor changes while it lies on top of this page.
TEST(PdfOpmaakLayoutTabTest, TheLayoutsListShowsWhatIsStoredAlsoAfterTheEditor)
{
    PdfOpmaakChanges free;
    free.vrijeLayouts = QStringList{QStringLiteral("constatering")};
    cleanSlate(PdfOpmaak().copyWith(free));
    Screen screen(new PdfOpmaakPage(db()));
    PdfOpmaakPage &page = *screen.page;
    showTab(page);
    EXPECT_EQ(page.opmaakTab()->layoutRow(QStringLiteral("titelpagina"))->title(),
              QStringLiteral("Titelpagina"));
    EXPECT_EQ(page.opmaakTab()->layoutRow(QStringLiteral("titelpagina"))->subtitle(),
              QStringLiteral("Positie en afmetingen van de blokken"));
    EXPECT_EQ(page.opmaakTab()->layoutRow(QStringLiteral("melding_p1"))->title(),
              QStringLiteral(u"Melding gevaarlijke situatie – pagina 1"));
    EXPECT_EQ(page.opmaakTab()->layoutRow(QStringLiteral("melding_p1"))->subtitle(),
              QStringLiteral("Standaardopmaak"));
    EXPECT_EQ(page.opmaakTab()->layoutRow(QStringLiteral("melding_p2"))->subtitle(),
              QStringLiteral("Standaardopmaak"));
    EXPECT_EQ(page.opmaakTab()->layoutRow(QStringLiteral("constatering"))->title(),
              QStringLiteral("Constateringsblok"));
    EXPECT_EQ(page.opmaakTab()->layoutRow(QStringLiteral("constatering"))->subtitle(),
              QStringLiteral("Vrije layout"));

    // A pending change is stored before the editor opens.
    QTest::mouseClick(page.opmaakTab()->counterPlus(QStringLiteral("Noodverlichting")), Qt::LeftButton);
    // Makes sure that the counter change is still waiting, so that the stored 4 found below comes
    // from opening the editor.
    ASSERT_TRUE(page.isOpmaakPending());
    QTest::mouseClick(page.opmaakTab()->layoutRow(QStringLiteral("melding_p1")), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil(
        [&] { return qobject_cast<PdfLayoutEditorPage *>(screen.navigator()->topPage()); }));
    EXPECT_FALSE(page.isOpmaakPending());
    // The default of 3 plus one click.
    EXPECT_EQ(db().stores().reportSettings().getPdfOpmaak().noodverlichtingPerPagina(), 4);
    auto *editor = qobject_cast<PdfLayoutEditorPage *>(screen.navigator()->topPage());
    // The editor loads its settings after it opens; its layout key and values are read only once
    // that is done.
    ASSERT_TRUE(uitest::waitUntil([&] { return !editor->isLoading(); }));
    EXPECT_EQ(editor->layoutSleutel(), QStringLiteral("melding_p1"));
    // The editor starts from the settings with the fresh change in them. Had the save come later,
    // it would have been working with the old 3.
    EXPECT_EQ(editor->opmaak().noodverlichtingPerPagina(), 4);
    QTest::mouseClick(editor->freeSwitch(), Qt::LeftButton);
    // The editor has a delayed save of its own, and the page is left while that is still waiting.
    ASSERT_TRUE(editor->isSavePending());
    // Back within the editor's pause: the subtitle follows at once.
    screen.navigator()->pop();
    EXPECT_EQ(page.opmaakTab()->layoutRow(QStringLiteral("melding_p1"))->subtitle(),
              QStringLiteral("Vrije layout"));
    // Leaving the editor stored its change at once: the database has it without any wait here.
    EXPECT_TRUE(db().stores().reportSettings().getPdfOpmaak().isVrij(QStringLiteral("melding_p1")));
    // The editor's save left the other settings alone, and the page shows the same 4 after taking
    // them over.
    EXPECT_EQ(page.opmaakTab()->counterValue(QStringLiteral("Noodverlichting"))->text(), QStringLiteral("4"));
    EXPECT_FALSE(page.isOpmaakPending()) << "what the editor stored is not saved again";

    // The title page opens its designer directly.
    QTest::mouseClick(page.opmaakTab()->layoutRow(QStringLiteral("titelpagina")), Qt::LeftButton);
    EXPECT_TRUE(qobject_cast<TitelpaginaLayoutPage *>(screen.navigator()->topPage()));
    screen.navigator()->pop();
    QCoreApplication::processEvents();
}

// Scrolling the page with the pointer resting over one slider: the focused "Marge" that the
// scrolling brings under the pointer does not take the wheel, and nothing is stored. A turn
// that begins over the focused slider still moves it, and the focused slider shows its focus.
TEST(PdfOpmaakLayoutTabTest, ScrollingThePageNeverMovesTheFocusedSliderItBringsUnderThePointer)
{
    // 46 lies on the grid, 13 steps above 20, and is neither the default of 40 nor an end of the
    // range, so a move in either direction would show.
    PdfOpmaakChanges stored;
    stored.marge = 46;
    cleanSlate(PdfOpmaak().copyWith(stored));
    Screen screen(new PdfOpmaakPage(db()));
    PdfOpmaakPage &page = *screen.page;
    QSlider *marge = page.opmaakTab()->slider(QStringLiteral("Marge"));
    QSlider *logo = page.opmaakTab()->slider(QStringLiteral("Hoogte logo"));
    auto *scroll = qobject_cast<QScrollArea *>(page.opmaakTab());
    ASSERT_NE(scroll, nullptr);
    showTab(page, marge);
    // Taken before the click, to compare with the same slider once it has the focus.
    const QImage unfocused = marge->grab().toImage();

    // One click on the handle gives the focus and changes nothing.
    QTest::mouseClick(marge, Qt::LeftButton, Qt::NoModifier, sliderHandle(marge).center());
    // The click has to land on the handle: one on the groove could move the value, and the test
    // would no longer start from 46.
    ASSERT_TRUE(marge->hasFocus());
    ASSERT_DOUBLE_EQ(page.opmaak().marge(), 46);
    const QImage focused = marge->grab().toImage();
    const auto accentPixels = [](const QImage &image) {
        int count = 0;
        const QColor accent = AppTheme::color(u"accent");
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // A pixel counts when its three channel differences together stay below 60, which
                // lets in softened edges: 19 on each channel gives 57 and counts, 20 on each gives
                // 60 and does not. The comparison yields 0 or 1, which is added to the count.
                count += std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green()) +
                             std::abs(c.blue() - accent.blue()) <
                         60;
            }
        return count;
    };
    EXPECT_GT(accentPixels(focused), accentPixels(unfocused) + 20) << "the focus shows";

    // The pointer rests over "Hoogte logo", below "Marge"; notches scroll the page up.
    // "Hoogte logo" stands at the foot of the view, so that the page can scroll up under it.
    QScrollBar *bar = scroll->verticalScrollBar();
    const int logoTop = logo->mapTo(scroll->widget(), QPoint(0, 0)).y();
    // Puts the lower edge of the slider 20 pixels above the foot of the view. With a top of 900, a
    // height of 30 and a view of 600 the bar goes to 350.
    bar->setValue(std::max(0, logoTop + logo->height() + 20 - scroll->viewport()->height()));
    QCoreApplication::processEvents();
    // At 0 there would be nothing left to scroll up and the loop below would not run.
    ASSERT_GT(bar->value(), 0);
    // Fixed in viewport coordinates: the pointer stays still while the contents move under it.
    const QPoint pointer = logo->mapTo(scroll->viewport(), logo->rect().center());
    ASSERT_TRUE(scroll->viewport()->rect().contains(pointer));
    // Small steps, so that the slider cannot be jumped over between two notches.
    bar->setSingleStep(4);
    const int before = settingsWrites();
    bool margeCameUnder = false;
    for (int notch = 0; notch < 40 && bar->value() > 0; ++notch) {
        // Looked up before the notch is sent, so this is the widget that the notch goes to.
        QWidget *under = scroll->viewport()->childAt(pointer);
        margeCameUnder = margeCameUnder || under == marge;
        notchOver(scroll, pointer);
    }
    EXPECT_TRUE(margeCameUnder) << "the scrolling brought the slider under the pointer";
    // The slider kept the focus all along, so it stayed at 46 as the focused slider and not
    // because it had lost the focus.
    EXPECT_TRUE(marge->hasFocus());
    EXPECT_DOUBLE_EQ(page.opmaak().marge(), 46);
    EXPECT_FALSE(page.isOpmaakPending());
    EXPECT_EQ(settingsWrites(), before);
    EXPECT_DOUBLE_EQ(db().stores().reportSettings().getPdfOpmaak().marge(), 46);

    // After a pause a turn that begins over the focused slider is the user's.
    showTab(page, marge);
    // The gap has to pass in full before the next notch counts as a new turn; the extra 100 ms
    // keeps the wait clear of the limit.
    QTest::qWait(int(DeliberateChoiceFilter::kWheelTurnGapMs) + 100);
    uitest::turnWheelOver(marge, 1);
    // Only a change is asked for, not its direction or size; the last check then compares the
    // database with whatever value the page holds.
    EXPECT_NE(page.opmaak().marge(), 46);
    ASSERT_TRUE(uitest::waitUntil([&] { return !page.isOpmaakPending(); }));
    EXPECT_DOUBLE_EQ(db().stores().reportSettings().getPdfOpmaak().marge(), page.opmaak().marge());
}
