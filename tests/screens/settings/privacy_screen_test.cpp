/*
 * Checks that the privacy page puts each localised string in the right label and that its bullet
 * lines leave room for the bullet. Expected texts come from AppLocalizations itself, so placement,
 * numbering and order are tested rather than wording, the heading apart. The language is shared by
 * the whole process, so it is set before a page is built and ends up as Dutch.
 */
#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "screens/settings/privacy_screen.h"
#include "widgets/app_bar.h"

#include <QApplication>
#include <QLabel>

namespace {
// Takes the text from a property instead of text(). A label that does not exist yields
// "<missing>", so a wrong object name fails the comparison instead of dereferencing null.
QString textOf(const QWidget &page, const QString &name)
{
    auto *label = page.findChild<QLabel *>(name);
    return label ? label->property(PrivacyScreen::plainTextProperty).toString() : QStringLiteral("<missing>");
}
} // namespace

TEST(PrivacyScreenTest, ShowsTheSectionsInTheLanguage)
{
    for (const char *language : {"nl", "en"}) {
        AppLocalizations::setCurrentLanguage(language);
        const AppLocalizations &t = AppLocalizations::current();
        PrivacyScreen page;
        EXPECT_EQ(page.findChild<AppBar *>()->title(), t.privacyTitel());
        EXPECT_EQ(textOf(page, "privacyHeading"), t.isNl() ? "Privacybeleid" : "Privacy Policy");
        EXPECT_EQ(textOf(page, "privacyBijgewerkt"), t.privacyBijgewerkt());
        EXPECT_EQ(textOf(page, "privacyIntro"), t.privacyIntro());
        const QStringList titles = {t.privacy1Titel(),  t.privacy2Titel(), t.privacy3Titel(),
                                    t.privacy4Titel(),  t.privacy5Titel(), t.privacy6Titel(),
                                    t.privacy7Titel(),  t.privacy8Titel(), t.privacy9Titel(),
                                    t.privacy10Titel(), t.privacy11Titel()};
        // Section 1 contributes its intro here; its bullets and closing slot are compared
        // separately below.
        const QStringList bodies = {t.privacy1Intro(), t.privacy2Body(),  t.privacy3Body(), t.privacy4Body(),
                                    t.privacy5Body(),  t.privacy6Body(),  t.privacy7Body(), t.privacy8Body(),
                                    t.privacy9Body(),  t.privacy10Body(), t.privacy11Body()};
        // Sections count from 1 and the lists from 0: n = 11 compares sectionTitle11 with "11. "
        // followed by titles[10].
        for (int n = 1; n <= 11; ++n) {
            EXPECT_EQ(textOf(page, QStringLiteral("sectionTitle%1").arg(n)),
                      QStringLiteral("%1. %2").arg(n).arg(titles[n - 1]));
            EXPECT_EQ(textOf(page, QStringLiteral("sectionBody%1").arg(n)), bodies[n - 1]);
        }
        QStringList bullets;
        for (QLabel *label : page.findChildren<QLabel *>("bulletText"))
            bullets << label->text();
        EXPECT_EQ(bullets, t.privacy1Bullets());
        EXPECT_EQ(textOf(page, "privacy1Slot"), t.privacy1Slot());
    }
    AppLocalizations::setCurrentLanguage("nl");
}

TEST(PrivacyScreenTest, BulletLinesWrapUnderTheirOwnText)
{
    AppLocalizations::setCurrentLanguage("nl");
    PrivacyScreen page;
    // The width is kept small for wrapping, and x() below means something only after the page is
    // shown and its layout has run.
    page.resize(280, 600);
    page.show();
    QApplication::processEvents();
    const QList<QLabel *> texts = page.findChildren<QLabel *>("bulletText");
    ASSERT_EQ(texts.size(), 5);
    for (QLabel *text : texts) {
        EXPECT_TRUE(text->wordWrap());
        // The text starts to the right of the bullet, so wrapped lines stay under the text.
        EXPECT_GT(text->x(), 0);
    }
}
