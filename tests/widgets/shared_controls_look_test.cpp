// The shared form controls as users see them: the application theme applied, a form with each
// control, and the pictures of it. Set ROVELIN_SCREENSHOT_DIR to keep the pictures.
#include "support/offscreen_screen.h"
#include "support/test_env.h"
#include "widgets/app_theme.h"
#include "widgets/autocomplete_text_field.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/outlined_frame.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

OFFSCREEN_SCREEN(1366, 768);

namespace {

void keepPicture(const QPixmap &picture, const QString &name, const TestEnv &env)
{
    const QString dir = qEnvironmentVariable("ROVELIN_SCREENSHOT_DIR", env.path());
    EXPECT_TRUE(picture.save(QDir(dir).filePath(name))) << name.toStdString();
}

// The darkest pixel on the outer ring of an image (0 black .. 255 white).
int darkestEdge(const QImage &image)
{
    int darkest = 255;
    const auto look = [&](int x, int y) { darkest = std::min(darkest, qGray(image.pixel(x, y))); };
    for (int x = 0; x < image.width(); ++x) {
        look(x, 0);
        look(x, image.height() - 1);
    }
    for (int y = 0; y < image.height(); ++y) {
        look(0, y);
        look(image.width() - 1, y);
    }
    return darkest;
}

struct Form
{
    QWidget window;
    std::vector<QWidget *> fields;
    CustomDropdown *dropdown = nullptr;

    explicit Form(int width)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setSpacing(0);
        fields.push_back(new CustomTextField({.label = QStringLiteral("Verdeler")}, &window));
        fields.push_back(new CustomTextField(
            {.label = QStringLiteral("Locatie"), .onClear = [] {}, .text = QStringLiteral("Kelder")},
            &window));
        dropdown = new CustomDropdown({.label = QStringLiteral("Aardingsstelsel"),
                                       .value = QStringLiteral("TN-S"),
                                       .items = {"TT", "TN-S", "TN-C-S"}},
                                      &window);
        fields.push_back(dropdown);
        fields.push_back(new AutocompleteTextField(
            {.label = QStringLiteral("Locatie verdeler"), .suggestions = {"Kelder", "Zolder"}}, &window));
        for (QWidget *field : fields)
            layout->addWidget(field);
        layout->addStretch(1);
        window.resize(width, 360);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

class SharedControlsLookTest : public ::testing::Test
{
protected:
    void SetUp() override { AppTheme::apply(*qApp); }
    TestEnv m_env;
};

} // namespace

TEST_F(SharedControlsLookTest, EachFieldHasOneLowFrameAndItsWholeLabel)
{
    for (int width : {480, 220}) {
        Form form(width);
        keepPicture(form.window.grab(), QStringLiteral("shared_controls_%1.png").arg(width), m_env);
        for (QWidget *field : form.fields) {
            auto *frame = field->findChild<OutlinedFrame *>();
            ASSERT_NE(frame, nullptr);
            const std::string name = frame->label().toStdString();
            // The outlined box of a single-line field is at most 56 high; with the space kept
            // above and below it the whole field stays low as well.
            EXPECT_LE(frame->borderRect().height(), 56) << name;
            EXPECT_LE(field->height(), 64) << name;
            EXPECT_EQ(frame->shownLabel(), frame->label()) << name << " at " << width;

            // The input inside draws no border of its own: the frame is the only one.
            QWidget *input = field->findChild<QLineEdit *>();
            if (!input)
                input = field->findChild<QComboBox *>();
            ASSERT_NE(input, nullptr) << name;
            const QRect inputArea(input->mapTo(field, QPoint(0, 0)), input->size());
            EXPECT_GT(darkestEdge(field->grab(inputArea).toImage()), 200) << name;
            EXPECT_LT(input->height(), frame->borderRect().height()) << name;
        }
    }
}

TEST_F(SharedControlsLookTest, OpenListShowsEveryEntryAndTheHighlightedOne)
{
    Form form(480);
    QComboBox *combo = form.dropdown->comboBox();
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }));
    QTest::qWait(0);
    keepPicture(view->window()->grab(), QStringLiteral("dropdown_open.png"), m_env);

    // All three entries are in sight, no scroll arrows or bar.
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
    for (int row = 0; row < combo->count(); ++row) {
        const QRect shown = view->visualRect(view->model()->index(row, 0));
        EXPECT_TRUE(view->viewport()->rect().contains(shown)) << row;
    }
    // The highlighted entry has the container colour and its text is drawn on it.
    const QModelIndex current = view->currentIndex();
    ASSERT_TRUE(current.isValid());
    const QRect row = view->visualRect(current);
    const QImage picture = view->viewport()->grab().toImage();
    // In device pixels: the picture is larger on a high-density screen.
    const qreal ratio = picture.devicePixelRatio();
    const int middle = int(row.center().y() * ratio);
    const QColor shown(picture.pixel(int((row.left() + 2) * ratio), middle));
    const QColor wanted = AppTheme::colors().primaryContainer;
    EXPECT_LE(std::abs(shown.red() - wanted.red()) + std::abs(shown.green() - wanted.green()) +
                  std::abs(shown.blue() - wanted.blue()),
              12)
        << shown.name().toStdString();
    int dark = 0;
    for (int x = int(row.left() * ratio); x < int(row.right() * ratio); ++x) {
        if (qGray(picture.pixel(x, middle)) < 128)
            ++dark;
    }
    EXPECT_GT(dark, 0) << "the highlighted entry shows no text";
    combo->hidePopup();
}

TEST_F(SharedControlsLookTest, TheColourEmojiFontIsThereForTheManual)
{
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji")))
        << "fonts-noto-color-emoji is missing (scripts/install-deps.sh)";
}
