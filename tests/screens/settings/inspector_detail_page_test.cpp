// The inspector page of the company, driven as a user drives it, with the database read back.
#include "screens/settings/inspector_detail_page.h"
#include "services/database/company_store.h"
#include "services/database/stores.h"
#include "support/page_test_support.h"
#include "widgets/app_bar.h"
#include "widgets/custom_text_field.h"
#include "widgets/signature_pad.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <gtest/gtest.h>

using menutest::db;

namespace {

// Called at the start of each test here, because they count the inspectors in the database that
// db() returns and would otherwise also find rows that were there before.
void clearInspectors()
{
    for (const CompanyInspector &i : db().stores().company().getCompanyInspectors())
        db().stores().company().deleteCompanyInspector(*i.id());
}

// Draws one line from press to release. The points are in the pad's own coordinates, and there
// must be at least one, since the first and last are used without a check.
void drawStroke(SignaturePad *pad, const std::vector<QPoint> &points)
{
    QTest::mousePress(pad, Qt::LeftButton, {}, points.front());
    for (size_t i = 1; i < points.size(); ++i) {
        // A move is not caused by a button, hence NoButton, but the left button is given as held
        // down, which is what makes it a drag. The event also carries the global position that
        // belongs to the point.
        QMouseEvent move(QEvent::MouseMove, QPointF(points[i]), pad->mapToGlobal(QPointF(points[i])),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        // sendEvent() handles the event before it returns, so the points arrive in order and the
        // local event object is still alive when it is used.
        QApplication::sendEvent(pad, &move);
    }
    QTest::mouseRelease(pad, Qt::LeftButton, {}, points.back());
}

// The root window with a page underneath that pushed the inspector page and hears its answer.
struct Opened
{
    std::unique_ptr<VidurirApp> root;
    InspectorDetailPage *page;
    // Stays without a value as long as the page has given no answer, so a test can tell "not
    // answered" from any answer.
    std::optional<QVariant> answer;

    // Without an inspector the page opens for adding, with one for editing.
    explicit Opened(std::optional<CompanyInspector> inspector)
    {
        AppTheme::apply(*qApp);
        root = menutest::makeRoot();
        root->resize(1366, 768);
        page = new InspectorDetailPage(std::move(inspector), db());
        auto *under = root->navigator()->topPage();
        // The callback holds a pointer to this object, so an Opened must stay where it was built
        // for as long as the page can still answer.
        root->navigator()->push(page, under, [this](const QVariant &result) { answer = result; });
        // Lets pending events, such as those of the layout, run before a test clicks or draws.
        QCoreApplication::processEvents();
    }
    bool stillOpen() const { return root->navigator()->topPage() == page; }
};

} // namespace

TEST(InspectorDetailPageTest, ABlankNameDoesNothing)
{
    clearInspectors();
    Opened opened(std::nullopt);
    EXPECT_EQ(opened.page->appBar()->title(), "Inspecteur toevoegen");
    // Three spaces rather than nothing, so the name must be judged after trimming. Both save
    // buttons are then tried, as each must refuse it.
    QTest::keyClicks(opened.page->nameField()->lineEdit(), "   ");
    QTest::mouseClick(opened.page->saveButton(), Qt::LeftButton);
    QTest::mouseClick(opened.page->appBarSaveButton(), Qt::LeftButton);
    EXPECT_TRUE(opened.stillOpen());
    EXPECT_FALSE(opened.answer.has_value());
    EXPECT_TRUE(db().stores().company().getCompanyInspectors().empty());
}

TEST(InspectorDetailPageTest, NamesAreTrimmedAndAnUnconfirmedDrawingIsStored)
{
    clearInspectors();
    Opened opened(std::nullopt);
    QTest::keyClicks(opened.page->nameField()->lineEdit(), "  an de vries  ");
    QTest::keyClicks(opened.page->functionField()->lineEdit(), " ");
    // The stroke is not confirmed with the pad's own save button, so saving the page has to pick
    // it up from the pad.
    drawStroke(opened.page->pad(), {{30, 30}, {90, 70}});
    pagetest::screenshot(opened.root.get(), "inspector_page");
    QTest::mouseClick(opened.page->appBarSaveButton(), Qt::LeftButton);
    ASSERT_TRUE(opened.answer.has_value());
    EXPECT_EQ(*opened.answer, QVariant(true));

    const std::vector<CompanyInspector> stored = db().stores().company().getCompanyInspectors();
    ASSERT_EQ(stored.size(), 1u);
    // The outer spaces are gone and the first letter has become a capital. The single space typed
    // as the function is stored as an empty text.
    EXPECT_EQ(stored.front().name(), "An de vries");
    EXPECT_EQ(stored.front().functie(), "");
    QImage image;
    ASSERT_TRUE(image.loadFromData(QByteArray::fromBase64(stored.front().handtekening().toLatin1()), "PNG"));
    // The stroke runs from (30, 30) to (90, 70), so it spans 60 by 40 pixels. The stored picture
    // is cropped to it with 4 extra in each direction, which gives 64 by 44 instead of the size of
    // the whole pad.
    EXPECT_EQ(image.size(), QSize(64, 44));
}

TEST(InspectorDetailPageTest, EditingClearsASignatureAndUpdatesTheRow)
{
    clearInspectors();
    QImage image(30, 10, QImage::Format_RGB32);
    image.fill(Qt::black);
    QByteArray png;
    // The buffer writes into png, so the image is encoded in memory and needs no file.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The id is kept to show afterwards that saving changed this row and did not replace it with a
    // new one.
    const qint64 id = db().stores().company().insertCompanyInspector(
        CompanyInspector(std::nullopt, "Bo", "Inspecteur", QString::fromLatin1(png.toBase64())));
    Opened opened(db().stores().company().getCompanyInspectors().front());
    EXPECT_EQ(opened.page->appBar()->title(), "Inspecteur wijzigen");
    EXPECT_EQ(opened.page->nameField()->text(), "Bo");
    EXPECT_TRUE(opened.page->showsSavedSignature());

    // "Wissen" on an empty pad changes nothing; "Handtekening wissen" empties the signature.
    QTest::mouseClick(opened.page->clearSignatureButton(), Qt::LeftButton);
    EXPECT_FALSE(opened.page->showsSavedSignature());
    QTest::mouseClick(opened.page->padClearButton(), Qt::LeftButton);
    EXPECT_TRUE(opened.page->pad()->isEmpty());
    // Saved with both the signature and the pad empty: the old signature must not come back from
    // the database.
    QTest::mouseClick(opened.page->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(opened.answer.has_value());
    const std::vector<CompanyInspector> stored = db().stores().company().getCompanyInspectors();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(*stored.front().id(), id);
    EXPECT_EQ(stored.front().handtekening(), "");
    EXPECT_EQ(stored.front().functie(), "Inspecteur");
}

TEST(InspectorDetailPageTest, AConfirmedSignatureShowsAndLeavingWritesNothing)
{
    clearInspectors();
    Opened opened(std::nullopt);
    // A valid name is filled in, so the page could have been saved. That no row exists at the end
    // is therefore due to leaving without saving.
    QTest::keyClicks(opened.page->nameField()->lineEdit(), "Cees");
    QTest::mouseClick(opened.page->padSaveButton(), Qt::LeftButton);
    EXPECT_FALSE(opened.page->showsSavedSignature()) << "an empty pad confirms nothing";
    drawStroke(opened.page->pad(), {{10, 10}, {40, 20}});
    QTest::mouseClick(opened.page->padSaveButton(), Qt::LeftButton);
    EXPECT_TRUE(opened.page->showsSavedSignature());
    // The confirmed signature is held by the page alone; the database has no inspector yet.
    EXPECT_FALSE(opened.page->storedSignature().isEmpty());
    opened.root->navigator()->pop();
    QCoreApplication::processEvents();
    EXPECT_TRUE(db().stores().company().getCompanyInspectors().empty());
}

TEST(InspectorDetailPageTest, AStoredSignatureFillsItsBoxAfterReopening)
{
    clearInspectors();
    // A written name on white, so that a picture of the page shows how large it is drawn.
    QImage image(600, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in a block of its own, so it has finished with the image before the
        // image is saved.
        QPainter pen(&image);
        pen.setRenderHint(QPainter::Antialiasing);
        pen.setPen(QPen(QColor(0x0D, 0x47, 0xA1), 4, Qt::SolidLine, Qt::RoundCap));
        QPainterPath stroke(QPointF(20, 70));
        stroke.cubicTo(QPointF(120, -10), QPointF(160, 120), QPointF(260, 40));
        stroke.cubicTo(QPointF(330, 0), QPointF(400, 110), QPointF(580, 30));
        pen.drawPath(stroke);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    db().stores().company().insertCompanyInspector(
        CompanyInspector(std::nullopt, "Bo", "Inspecteur", QString::fromLatin1(png.toBase64())));
    Opened opened(db().stores().company().getCompanyInspectors().front());
    QCoreApplication::processEvents();
    ASSERT_TRUE(opened.page->showsSavedSignature());
    QLabel *box = opened.page->savedImage();
    // The picture is six times as wide as it is high, and 8 pixels are kept free in both
    // directions. A box of 408 by 100 leaves 400 by 92, in which the picture becomes 400 by 66.
    const QSize fitted =
        QSize(600, 100).scaled(QSize(box->width() - 8, box->height() - 8), Qt::KeepAspectRatio);
    EXPECT_GT(box->width(), 400) << "the box takes the page's width";
    EXPECT_EQ(box->pixmap().size(), fitted) << "fitted to the laid-out box, not to its size before";
    pagetest::screenshot(opened.root.get(), "inspector_page_saved_signature");

    // A narrower window fits it again.
    opened.root->resize(900, 768);
    QCoreApplication::processEvents();
    // Worked out again from the box as it is now, because the earlier size belongs to the wider
    // window.
    EXPECT_EQ(box->pixmap().size(),
              QSize(600, 100).scaled(QSize(box->width() - 8, box->height() - 8), Qt::KeepAspectRatio));
    pagetest::screenshot(opened.root.get(), "inspector_page_saved_signature_900");
}
