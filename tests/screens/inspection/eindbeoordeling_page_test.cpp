// The final assessment page, driven as a user drives it, with the database read back.
#include "models/defect.h"
#include "models/standard.h"
#include "screens/inspection/eindbeoordeling_page.h"
#include "services/database/company_store.h"
#include "services/database/defects_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/standards_store.h"
#include "services/database/stores.h"
#include "support/page_test_support.h"
#include "support/ui_wait.h"
#include "widgets/app_bar.h"
#include "widgets/custom_text_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/fitted_image_label.h"
#include "widgets/signature_pad.h"
#include "widgets/snack_bar.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

using menutest::db;
using Screen = pagetest::PageScreen<EindbeoordelingPage>;

namespace {

// Reads the row again on each call, so a check sees what the page has written and not what its
// widgets show. The optional is dereferenced unchecked: the inspection must already have a final
// assessment, made by opening the page or by an insert in the test.
FinalAssessment stored(qint64 id)
{
    return *db().stores().generalSections().getFinalAssessment(id);
}

// Sets nothing but the classification, the one value the count table is tested on; the other
// fields keep the defaults of DefectFields.
Defect defect(qint64 inspectionId, const QString &classification)
{
    DefectFields f;
    f.classification = classification;
    return Defect(inspectionId, f);
}

void useBases(const QStringList &names)
{
    // Clears the old bases first, so the dialog offers exactly the given names and an empty list
    // leaves it with none.
    db().stores().standards().deleteAllStandards("inspection_term_basis");
    for (const QString &name : names)
        db().stores().standards().insertStandard(Standard(std::nullopt, "inspection_term_basis", name, name));
}

void useInspectors(const std::vector<CompanyInspector> &inspectors)
{
    // Empties the company-wide list before filling it, so the entries in the picker depend only on
    // the calling test.
    for (const CompanyInspector &i : db().stores().company().getCompanyInspectors())
        db().stores().company().deleteCompanyInspector(*i.id());
    for (const CompanyInspector &i : inspectors)
        db().stores().company().insertCompanyInspector(i);
}

// Sends a press at the first point, a move to each later one and a release at the last. The list
// must not be empty, because front() and back() are read without a check.
void drawStroke(SignaturePad *pad, const std::vector<QPoint> &points)
{
    QTest::mousePress(pad, Qt::LeftButton, {}, points.front());
    for (size_t i = 1; i < points.size(); ++i) {
        // The move is built by hand to show a drag: no button caused the event, as is usual for
        // moves in Qt, while the left button is given as held down.
        QMouseEvent move(QEvent::MouseMove, QPointF(points[i]), pad->mapToGlobal(QPointF(points[i])),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pad, &move);
    }
    QTest::mouseRelease(pad, Qt::LeftButton, {}, points.back());
}

// A small PNG as Base64, as a stored signature.
QString signatureText(const QColor &color)
{
    // The colour fills the whole image, so two colours give two different texts and a test can
    // tell whose signature was stored.
    QImage image(30, 10, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

// Of the seven defects only four count. "Rd" twice, "Ge" and "Gr" make the total of 4; "I" and the
// empty classification add nothing to it, and "rd" shows that letter case matters, since "Rd"
// stays at 2.
TEST(EindbeoordelingPageTest, TheRecordIsCreatedOnceAndTheDefectsAreCounted)
{
    const qint64 id = db().stores().inspections().createInspection();
    for (const char *c : {"Rd", "Rd", "Ge", "I", "Gr", "rd", ""})
        db().stores().defects().insertDefect(defect(id, c));
    qint64 firstId = 0;
    {
        // The inner block destroys this first screen before the second one opens, so the later
        // check on the id concerns a real reopening and not two pages at once.
        Screen screen(new EindbeoordelingPage(id, db()));
        pagetest::screenshot(screen.root.get(), "eindbeoordeling");
        // Has to come before stored(), which dereferences the result; a missing record then ends
        // the test here with a clear failure.
        ASSERT_TRUE(db().stores().generalSections().getFinalAssessment(id).has_value());
        const FinalAssessment created = stored(id);
        firstId = *created.id();
        // Comparing whole maps covers all columns at once. The expected record borrows the id of
        // the created one, so any other difference means that a text was not empty.
        EXPECT_EQ(created.toMap(), FinalAssessment(id, created.id()).toMap()) << "ten empty texts";
        ConstateringenTabel *table = screen.page->countTable();
        const std::vector<std::pair<const char *, const char *>> expected = {
            {"Rd", "2"}, {"Or", "0"}, {"Ge", "1"}, {"Bl", "0"}, {"Pa", "0"}, {"Gr", "1"}, {"Totaal", "4"}};
        for (const auto &[code, count] : expected)
            EXPECT_EQ(table->countText(code), count) << code;
        EXPECT_EQ(screen.page->appBar()->title(), "Eindbeoordeling");
    }
    Screen again(new EindbeoordelingPage(id, db()));
    // The same id after a second opening shows that the page found its record and did not insert
    // another.
    EXPECT_EQ(*stored(id).id(), firstId);
}

TEST(EindbeoordelingPageTest, TypingWritesAndClosingKeepsTheText)
{
    const qint64 id = db().stores().inspections().createInspection();
    Screen screen(new EindbeoordelingPage(id, db()));
    QTest::keyClicks(screen.page->conclusionField()->plainTextEdit(), "de installatie voldoet.");
    QTest::keyClicks(screen.page->section(2)->nameField->lineEdit(), "piet");
    QTest::keyClicks(screen.page->section(1)->functionField->lineEdit(), "inspecteur");
    // Read while the page is still open, so the text must have been written by typing alone. The
    // fields also turn the first letter into a capital: "de" becomes "De" and "piet" becomes
    // "Piet".
    EXPECT_EQ(stored(id).eindbeoordeling(), "De installatie voldoet.");
    EXPECT_EQ(stored(id).naam2(), "Piet");
    screen.close();
    // Looked at only after closing, to show that leaving the page does not lose or overwrite typed
    // text. Section 1 belongs to the columns ending in 1, section 2 to those ending in 2.
    EXPECT_EQ(stored(id).functie1(), "Inspecteur");
}

TEST(EindbeoordelingPageTest, TermTexts)
{
    // Builds a title page in memory with just the two dates; termijnTekst is called on the class
    // itself, so this test needs no page and no database row.
    auto page = [](const QString &date, const QString &end) {
        TitlePage t(1);
        TitlePageChanges c;
        c.inspectionDate = date;
        c.inspectionDateEnd = end;
        return std::optional<TitlePage>(t.copyWith(c));
    };
    // The sentence that is left when no usable date is found; with a date, the second sentence
    // follows it after a space.
    const QString one = "De inspectietermijn volgens NEN 3140 vastgesteld op 3 jaar.";
    auto due = [&](const char *date) {
        return one + " De volgende inspectie moet voor " + date + " worden uitgevoerd.";
    };
    struct Case
    {
        const char *name;
        std::optional<TitlePage> titlePage;
        QString expected;
    };
    // Three years are added to the end date, or to the inspection date if the end is empty.
    // 29-02-2024 would land on 29-02-2027, which does not exist, and becomes 01-03-2027.
    // 31-02-2024 is first turned into 02-03-2024 and then gives 02-03-2027; adding the years first
    // would have given 03-03-2027.
    const std::vector<Case> cases = {
        {"the end date is the base", page("15-03-2024", "18-03-2024"), due("18-03-2027")},
        {"else the inspection date", page("15-03-2024", ""), due("15-03-2027")},
        {"no title page", std::nullopt, one},
        {"both dates empty", page("", ""), one},
        {"29 February carries over", page("29-02-2024", ""), due("01-03-2027")},
        {"an impossible day rolls over first", page("31-02-2024", ""), due("02-03-2027")},
        {"characters after the date are ignored", page("18-03-2024 t/m", ""), due("18-03-2027")},
        {"not a date", page("15.03.2024", ""), one},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EindbeoordelingPage::termijnTekst("NEN 3140", 3, c.titlePage), c.expected) << c.name;
}

TEST(EindbeoordelingPageTest, TheTermDialogComposesTheNextInspection)
{
    useBases({"NEN 3140", "Verzekeraar"});
    const qint64 id = db().stores().inspections().createInspection();
    TitlePageChanges t;
    t.inspectionDate = "15-03-2024";
    t.inspectionDateEnd = "18-03-2024";
    db().stores().generalSections().updateTitlePage(
        db().stores().generalSections().getOrCreateTitlePage(id).copyWith(t));
    Screen screen(new EindbeoordelingPage(id, db()));
    EXPECT_EQ(screen.page->termButton()->toolTip(), "Inspectie termijn berekenen");

    QStringList shown;
    bool applyWasDisabled = false;
    // The handler must be in place before the click that opens the dialog. It only collects
    // results in captured variables, which are checked once that click has returned and the dialog
    // is closed.
    uitest::whenShown<InspectieTermijnDialog>([&](InspectieTermijnDialog *dialog) {
        for (QAbstractButton *b : dialog->basisGroup()->buttons())
            shown << b->text();
        for (QAbstractButton *b : dialog->yearGroup()->buttons())
            shown << b->text();
        applyWasDisabled = !dialog->applyButton()->isEnabled();
        QAbstractButton *first = dialog->basisGroup()->buttons().front();
        // Clicks near the left edge and not in the middle: a radio button reacts only over its
        // indicator and text, and the centre of a wide button with a short name can lie beyond
        // both.
        QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(8, first->height() / 2));
        // Taken between the two choices, to prove that a basis without a number of years is not
        // enough to apply.
        const bool stillDisabled = !dialog->applyButton()->isEnabled();
        // button() looks up by the id in the group, not by position; the id equals the number of
        // years, so 3 leads to "3 jaar" in the text.
        QTest::mouseClick(dialog->yearGroup()->button(3), Qt::LeftButton);
        applyWasDisabled = applyWasDisabled && stillDisabled;
        // Closes the dialog on either branch. If applying is still impossible, rejecting it lets
        // the test go on and fail on the checks below.
        if (dialog->applyButton()->isEnabled())
            QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
        else
            dialog->reject();
    });
    QTest::mouseClick(screen.page->termButton(), Qt::LeftButton);
    EXPECT_EQ(shown, QStringList({"NEN 3140", "Verzekeraar", "1 j", "2 j", "3 j", "4 j", "5 j"}));
    EXPECT_TRUE(applyWasDisabled);
    // Worked out from the end date 18-03-2024 plus three years; had the inspection date been used,
    // the text would say 15-03-2027.
    const QString expected =
        "De inspectietermijn volgens NEN 3140 vastgesteld op 3 jaar. De volgende inspectie "
        "moet voor 18-03-2027 worden uitgevoerd.";
    EXPECT_EQ(screen.page->nextInspectionField()->text(), expected);
    EXPECT_EQ(stored(id).volgendInspectie(), expected);

    // Without bases: the italic message, and nothing can be applied.
    useBases({});
    // The term text from the first round is still stored, so the last check of this test can show
    // that cancelling leaves it alone.
    bool message = false, disabled = false;
    uitest::whenShown<InspectieTermijnDialog>([&](InspectieTermijnDialog *dialog) {
        auto *label = dialog->findChild<QLabel *>("noBasesLabel");
        message =
            label && label->text() == "Geen items ingesteld bij Standaarden > Inspectie termijn volgens.";
        // Picks a number of years on purpose, so that the missing basis is the only reason left
        // for the apply button to stay disabled.
        QTest::mouseClick(dialog->yearGroup()->button(2), Qt::LeftButton);
        disabled = !dialog->applyButton()->isEnabled();
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    QTest::mouseClick(screen.page->termButton(), Qt::LeftButton);
    EXPECT_TRUE(message);
    EXPECT_TRUE(disabled);
    EXPECT_EQ(stored(id).volgendInspectie(), expected);
}

TEST(EindbeoordelingPageTest, TheDatePickerReadsTheFieldStrictly)
{
    struct Case
    {
        QString stored;
        QDate opensOn;
    };
    // Unlike the term text, the picker does not roll an impossible day over: 31-02-2024 opens on
    // today, just as an empty field or a word does.
    const std::vector<Case> cases = {
        {"05-06-2023", QDate(2023, 6, 5)},
        {"31-02-2024", QDate::currentDate()},
        {"", QDate::currentDate()},
        {"morgen", QDate::currentDate()},
    };
    for (const Case &c : cases) {
        const qint64 id = db().stores().inspections().createInspection();
        // The date is stored before the page is created, because the picker is to start from what
        // the page loads. Each case uses a new inspection and so has its own record.
        db().stores().generalSections().insertFinalAssessment(
            FinalAssessment(id).copyWith(std::nullopt, std::nullopt, {.datum1 = c.stored}));
        Screen screen(new EindbeoordelingPage(id, db()));
        QDate initial, first, last;
        uitest::whenShown<DatePickerDialog>([&](DatePickerDialog *dialog) {
            initial = dialog->calendar()->selectedDate();
            first = dialog->calendar()->minimumDate();
            last = dialog->calendar()->maximumDate();
            // Lies within the picker's range and differs from each opening date, so the stored
            // "31-12-1999" can only come from this choice.
            dialog->calendar()->setSelectedDate(QDate(1999, 12, 31));
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        });
        QTest::mouseClick(screen.page->section(1)->dateField->lineEdit(), Qt::LeftButton);
        EXPECT_EQ(initial, c.opensOn) << c.stored.toStdString();
        EXPECT_EQ(first, QDate(1980, 1, 1));
        EXPECT_EQ(last, QDate(2100, 1, 1));
        EXPECT_EQ(stored(id).datum1(), "31-12-1999");
    }
}

TEST(EindbeoordelingPageTest, ChoosingAnInspectorCopiesNameFunctionAndSignature)
{
    const QString sigA = signatureText(Qt::black);
    // One inspector has both a function and a signature, the other has neither, which makes it
    // visible whether empty values overwrite what is already in the section.
    useInspectors({CompanyInspector(std::nullopt, "An", "Inspecteur", sigA),
                   CompanyInspector(std::nullopt, "Bo", "", "")});
    const qint64 id = db().stores().inspections().createInspection();
    const QString own = signatureText(Qt::darkBlue);
    db().stores().generalSections().insertFinalAssessment(
        FinalAssessment(id).copyWith(std::nullopt, std::nullopt, {.handtekening1 = own}));
    Screen screen(new EindbeoordelingPage(id, db()));
    SignatorySection *one = screen.page->section(1);
    EXPECT_TRUE(one->showsSavedSignature());
    // Typed by the user, so it is text that choosing an inspector without a function must keep.
    QTest::keyClicks(one->functionField->lineEdit(), "Eigen");

    // Returns the entries up to and including the chosen one, as the loop stops there. For "Bo",
    // the last entry, that is the whole list. Matching is on the start of the text because an
    // entry may carry a second line about its signature.
    auto choose = [&](const QString &name) {
        QStringList entries;
        uitest::whenShown<QDialog>([&](QDialog *dialog) {
            auto *list = dialog->findChild<QListWidget *>("inspectorList");
            if (!list)
                return;
            for (int i = 0; i < list->count(); ++i) {
                entries << list->item(i)->text();
                if (list->item(i)->text().startsWith(name)) {
                    list->setCurrentRow(i);
                    // The click goes to the viewport, since that is the widget in which a list
                    // receives its mouse events and to which visualItemRect relates its
                    // coordinates.
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                      list->visualItemRect(list->item(i)).center());
                    break;
                }
            }
        });
        QTest::mouseClick(one->pickInspectorButton, Qt::LeftButton);
        return entries;
    };

    // No function and no signature: both stay.
    const QStringList entries = choose("Bo");
    EXPECT_EQ(entries, QStringList({"An\nhandtekening opgeslagen", "Bo"}));
    FinalAssessment after = stored(id);
    EXPECT_EQ(after.naam1(), "Bo");
    EXPECT_EQ(after.functie1(), "Eigen");
    EXPECT_EQ(after.handtekening1(), own);

    choose("An");
    after = stored(id);
    EXPECT_EQ(after.naam1(), "An");
    EXPECT_EQ(after.functie1(), "Inspecteur");
    EXPECT_EQ(after.handtekening1(), sigA) << "copied unchanged";
    // The other signatory must stay untouched when an inspector is picked for section 1.
    EXPECT_EQ(after.handtekening2(), "");

    // Without company inspectors only a message.
    useInspectors({});
    // A new inspection on a new page, opened after the list was emptied, so nothing of the earlier
    // choices plays a part.
    Screen empty(new EindbeoordelingPage(db().stores().inspections().createInspection(), db()));
    QTest::mouseClick(empty.page->section(2)->pickInspectorButton, Qt::LeftButton);
    SnackBar *snack = SnackBar::current(empty.page);
    ASSERT_NE(snack, nullptr);
    EXPECT_EQ(snack->text(),
              "Geen inspecteurs beschikbaar. Voeg eerst een inspecteur toe in Bedrijfsgegevens.");
}

TEST(EindbeoordelingPageTest, DrawnSignaturesAreSavedAndCleared)
{
    const qint64 id = db().stores().inspections().createInspection();
    Screen screen(new EindbeoordelingPage(id, db()));
    SignatorySection *two = screen.page->section(2);
    ASSERT_FALSE(two->showsSavedSignature());

    // Saving an empty pad writes nothing.
    const RowMap before = stored(id).toMap();
    QTest::mouseClick(two->padSaveButton, Qt::LeftButton);
    EXPECT_EQ(stored(id).toMap(), before);

    drawStroke(two->pad, {{20, 20}, {80, 60}, {140, 30}});
    QTest::mouseClick(two->padSaveButton, Qt::LeftButton);
    const QString saved = stored(id).handtekening2();
    ASSERT_FALSE(saved.isEmpty());
    QImage image;
    ASSERT_TRUE(image.loadFromData(QByteArray::fromBase64(saved.toLatin1()), "PNG"));
    // The stroke spans x 20 to 140 and y 20 to 60, which is 120 by 40. The image is 4 larger each
    // way, so its size follows the drawing and not the pad.
    EXPECT_EQ(image.size(), QSize(124, 44));
    EXPECT_TRUE(two->showsSavedSignature());
    // Saving also empties the pad, so the same stroke is not left behind for a next save.
    EXPECT_TRUE(two->pad->isEmpty());
    pagetest::screenshotOfEnd(screen.root.get(), screen.page, "eindbeoordeling_end");

    QTest::mouseClick(two->clearSignatureButton, Qt::LeftButton);
    EXPECT_EQ(stored(id).handtekening2(), "");
    EXPECT_FALSE(two->showsSavedSignature());
}

TEST(EindbeoordelingPageTest, AStoredSignatureFillsItsBoxAfterReopening)
{
    // Much wider than high, so the height of the box is likely to limit the scaling and a wrong
    // box size shows up in the result.
    QImage image(600, 100, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const qint64 id = db().stores().inspections().createInspection();
    db().stores().generalSections().insertFinalAssessment(FinalAssessment(id).copyWith(
        std::nullopt, std::nullopt, {.handtekening1 = QString::fromLatin1(bytes.toBase64())}));
    Screen screen(new EindbeoordelingPage(id, db()));
    // Lets pending layout and resize events be handled, because the checks below need the box at
    // its final size.
    QCoreApplication::processEvents();
    SignatorySection *one = screen.page->section(1);
    ASSERT_TRUE(one->showsSavedSignature());
    FittedImageLabel *box = one->savedImage;
    EXPECT_GT(box->width(), 400) << "the box takes the page's width";
    // The picture keeps 8 pixels free in each direction. A box of 608 by 58, for example, leaves
    // 600 by 50, and the 6:1 image then becomes 300 by 50.
    EXPECT_EQ(box->pixmap().size(),
              QSize(600, 100).scaled(QSize(box->width() - 8, box->height() - 8), Qt::KeepAspectRatio))
        << "fitted to the laid-out box, not to its size before";
}
