/*
 * These tests put SnackBar messages over a plain window and over a dialog, and compare what the
 * static functions hand back with what is on the screen. show() and showError() return the bar
 * they put up, and current() finds the same bar again through its window. The bar is a child of
 * the window, not of the widget that asked for it, which lets it outlive a closed page. Real
 * windows are shown, because visibility, geometry and colour are part of what is checked.
 */
#include <gtest/gtest.h>

#include "widgets/app_theme.h"
#include "widgets/navigator.h"
#include "widgets/snack_bar.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;

TEST(SnackBarTest, ShowsTheMessageAtTheBottomOfTheWindowAndGoesAway)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    auto *page = new QWidget(&window);

    SnackBar *bar = SnackBar::show(page, "Opgeslagen", 1000ms);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(SnackBar::current(&window), bar);
    EXPECT_EQ(bar->text(), "Opgeslagen");
    EXPECT_EQ(bar->kind(), SnackBar::Kind::Normal);
    EXPECT_EQ(bar->parentWidget(), &window);
    EXPECT_TRUE(bar->isVisible());
    // QRect::bottom() is top + height - 1, so a bar that ends 16 pixels above the lower edge of a
    // window 600 pixels high has its bottom at 583.
    EXPECT_EQ(bar->geometry().bottom(), window.height() - 16 - 1);
    EXPECT_EQ(SnackBar::defaultDuration, 4000ms);

    // The page that showed it may close; the message stays until its time is up.
    delete page;
    EXPECT_EQ(SnackBar::current(&window), bar);
    // qWaitFor runs the event loop and returns as soon as the bar is gone; 5000 ms leaves ample
    // room over the 1000 ms asked for above.
    EXPECT_TRUE(QTest::qWaitFor([&] { return SnackBar::current(&window) == nullptr; }, 5000));
}

TEST(SnackBarTest, NewMessageReplacesTheShownOneAndErrorsAreRed)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    SnackBar::show(&window, "Eerste");
    SnackBar *error = SnackBar::showError(&window, "PDF genereren mislukt: schijf vol");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(SnackBar::current(&window), error);
    EXPECT_EQ(error->kind(), SnackBar::Kind::Error);
    EXPECT_EQ(error->duration(), SnackBar::defaultDuration);
    // Visible bars are counted rather than child objects, since a replaced bar may still exist for
    // a while after it is hidden.
    int visible = 0;
    for (SnackBar *bar : window.findChildren<SnackBar *>())
        visible += bar->isVisible() ? 1 : 0;
    EXPECT_EQ(visible, 1);

    const QImage image = error->grab().toImage();
    EXPECT_EQ(image.pixelColor(4, image.height() / 2), AppTheme::colors().error);
}

TEST(SnackBarTest, NothingWhenTheScreenIsGone)
{
    EXPECT_EQ(SnackBar::show(nullptr, "x"), nullptr);
    EXPECT_EQ(SnackBar::current(nullptr), nullptr);
}

TEST(SnackBarTest, InADialogTheMessageStandsAboveTheButtonsNeverOverThem)
{
    AppTheme::apply(*qApp);
    for (const int height : {260, 400}) {
        SCOPED_TRACE(height);
        QDialog dialog;
        dialog.resize(520, height);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel(QStringLiteral("/home/inspecteur/Documenten/rapport.pdf")), 1);
        auto *buttons = new QHBoxLayout;
        for (const char *text : {"Map openen", "Pad kopiëren", "Sluiten"})
            buttons->addWidget(new QPushButton(QString::fromUtf8(text)));
        layout->addLayout(buttons);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

        SnackBar *bar = SnackBar::showError(&dialog, "Map openen mislukt: /home/inspecteur/Documenten");
        ASSERT_NE(bar, nullptr);
        // Let pending layout and resize events run, so that the geometries compared below are the
        // settled ones.
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog.rect().contains(bar->geometry()));
        for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
            // mapTo() gives the button's corner in dialog coordinates, the same system as the
            // geometry of the bar.
            const QRect area(button->mapTo(&dialog, QPoint(0, 0)), button->size());
            EXPECT_FALSE(area.intersects(bar->geometry())) << button->text().toStdString();
        }
        // It stays clear when the dialog grows.
        dialog.resize(600, height + 100);
        QCoreApplication::processEvents();
        for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
            const QRect area(button->mapTo(&dialog, QPoint(0, 0)), button->size());
            EXPECT_FALSE(area.intersects(bar->geometry())) << button->text().toStdString();
        }
    }
}
