/*
 * Checks the manual page through its widget tree: the texts it shows in Dutch and English, whether
 * scrolling reaches the last card, and whether the tips are drawn with colour emoji. The text
 * checks compare the labels' plain text property with the catalogue getters in page order, so a
 * missing, extra or moved text fails as well as a wrong one. The language is shared by the whole
 * process, so each test sets it before building a page. The scroll and colour tests also show the
 * page first, since sizes and pixels mean something only after layout.
 */
#include <gtest/gtest.h>

#include "l10n/manual_texts.h"
#include "screens/home/handleiding_page.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {
// Every text the page shows, top to bottom, as given.
QStringList shownTexts(const QWidget &page)
{
    QStringList texts;
    for (QLabel *label : page.findChildren<QLabel *>()) {
        // A label without the property gives an invalid variant and is skipped, while one with an
        // empty text still counts. findChildren follows the order of the widget tree, not the
        // position on screen.
        const QVariant text = label->property(HandleidingPage::plainTextProperty);
        if (text.isValid())
            texts << text.toString();
    }
    return texts;
}

// The page title is left out, because it belongs to the app bar and is compared separately.
QStringList expectedTexts(const HandleidingLocalizations &t)
{
    return {t.hdlIntroTitel(),
            t.hdlIntroTekst(),
            t.hdlStap1Titel(),
            t.hdlStap1Tekst(),
            t.hdlStap2Titel(),
            t.hdlStap2Tekst(),
            t.hdlStap3Titel(),
            t.hdlStap3Tekst(),
            t.hdlStap4Titel(),
            t.hdlStap4Tekst(),
            t.hdlStap5Titel(),
            t.hdlStap5Tekst(),
            t.hdlStap6Titel(),
            t.hdlStap6Tekst(),
            t.hdlInstellingenTitel(),
            t.hdlInstellingenTekst(),
            t.hdlDelenTitel(),
            t.hdlDelenTekst(),
            t.hdlTipsTitel(),
            t.hdlTip1(),
            t.hdlTip2(),
            t.hdlTip3(),
            t.hdlTip4(),
            t.hdlTip5()};
}
} // namespace

TEST(HandleidingPageTest, ShowsEveryManualTextInTheLanguageAndSwitchesWithIt)
{
    for (const char *language : {"nl", "en"}) {
        AppLocalizations::setCurrentLanguage(language);
        HandleidingPage page;
        const HandleidingLocalizations t(AppLocalizations::current());
        EXPECT_EQ(page.findChild<AppBar *>()->title(), t.hdlTitel()) << language;
        EXPECT_EQ(shownTexts(page), expectedTexts(t)) << language;
    }
    // An open page follows a switch.
    AppLocalizations::setCurrentLanguage("nl");
    HandleidingPage page;
    AppLocalizations::setCurrentLanguage("en");
    // Sent by hand and handled at once, so the texts can be compared on the next line without
    // running the event loop.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&page, &change);
    EXPECT_EQ(shownTexts(page), expectedTexts(HandleidingLocalizations(AppLocalizations::current())));
    AppLocalizations::setCurrentLanguage("nl");
}

TEST(HandleidingPageTest, ScrollsToItsEndOnASmallWindow)
{
    AppLocalizations::setCurrentLanguage("nl");
    HandleidingPage page;
    page.resize(360, 480);
    page.show();
    QApplication::processEvents();
    auto *scroll = page.findChild<QScrollArea *>("handleidingScroll");
    QScrollBar *bar = scroll->verticalScrollBar();
    // A maximum of 0 would mean that everything fits, and the checks below would then prove
    // nothing about scrolling.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    // At the end the tips card's bottom is in view, with the end gap below it.
    auto *tips = page.findChild<QFrame *>("handleidingTips");
    // The card's bottom edge in viewport coordinates: with a viewport 400 high it may lie at 376
    // at the lowest.
    const int bottom = tips->mapTo(scroll->viewport(), QPoint(0, tips->height())).y();
    EXPECT_LE(bottom, scroll->viewport()->height() - 24);
    EXPECT_GE(bottom, 0);
    // Body texts wrap instead of being cut off.
    for (QLabel *label : tips->findChildren<QLabel *>("tipRow"))
        EXPECT_LE(label->width(), scroll->viewport()->width());
}

TEST(HandleidingPageTest, TipsShowTheirEmojiInColour)
{
    AppTheme::apply(*qApp);
    AppLocalizations::setCurrentLanguage("nl");
    // Takes the picture when no screenshot folder is set, and is removed when the test ends.
    QTemporaryDir dir;
    HandleidingPage page;
    page.resize(900, 700);
    page.show();
    QApplication::processEvents();
    auto *tips = page.findChild<QFrame *>("handleidingTips");
    ASSERT_NE(tips, nullptr);
    const QImage picture = tips->grab().toImage();
    picture.save(
        QDir(qEnvironmentVariable("ROVELIN_SCREENSHOT_DIR", dir.path())).filePath("manual_tips.png"));
    // The red of the pin (📍) is drawn by the colour emoji font; without it there is only an
    // empty box in the text colour.
    int red = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // A pixel of (220, 50, 50) counts; a light grey one of (200, 200, 200) fails on green
            // and blue.
            if (c.red() > 180 && c.green() < 110 && c.blue() < 110)
                ++red;
        }
    }
    EXPECT_GT(red, 10) << "no colour emoji font (fonts-noto-color-emoji, scripts/install-deps.sh)";
}
