/*
 * Checks the Dutch and English texts of the manual on wording, layout and fallback. The texts are
 * mostly reached through pointers to const getters, so one table can drive the same checks over
 * objects made for different languages. Headings and tips are compared word for word, the longer
 * bodies are checked on paragraphs, bullets and numbering, and four bodies are quoted whole. The
 * list of all keys feeds the rules that hold for every text, such as English for other languages
 * and no line breaks at either end. The tests change no shared state, so their order does not
 * matter.
 */
#include "l10n/manual_texts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Getter = QString (HandleidingLocalizations::*)() const;

// Reads the literals as UTF-8, because the expected texts hold dashes, bullets and emoji outside
// ASCII. Lengths and positions taken from the result are in UTF-16 units, not bytes.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The manual's texts in the order of the manual.
const std::vector<std::pair<const char *, Getter>> &allKeys()
{
    // Built once, on the first call, and handed out by reference, so the tests walk the same list
    // without copying it. A new text needs a row here and a higher number in the size check, or
    // the general rules will pass it by.
    static const std::vector<std::pair<const char *, Getter>> keys = {
        {"hdlTitel", &HandleidingLocalizations::hdlTitel},
        {"hdlIntroTitel", &HandleidingLocalizations::hdlIntroTitel},
        {"hdlIntroTekst", &HandleidingLocalizations::hdlIntroTekst},
        {"hdlStap1Titel", &HandleidingLocalizations::hdlStap1Titel},
        {"hdlStap1Tekst", &HandleidingLocalizations::hdlStap1Tekst},
        {"hdlStap2Titel", &HandleidingLocalizations::hdlStap2Titel},
        {"hdlStap2Tekst", &HandleidingLocalizations::hdlStap2Tekst},
        {"hdlStap3Titel", &HandleidingLocalizations::hdlStap3Titel},
        {"hdlStap3Tekst", &HandleidingLocalizations::hdlStap3Tekst},
        {"hdlStap4Titel", &HandleidingLocalizations::hdlStap4Titel},
        {"hdlStap4Tekst", &HandleidingLocalizations::hdlStap4Tekst},
        {"hdlStap5Titel", &HandleidingLocalizations::hdlStap5Titel},
        {"hdlStap5Tekst", &HandleidingLocalizations::hdlStap5Tekst},
        {"hdlStap6Titel", &HandleidingLocalizations::hdlStap6Titel},
        {"hdlStap6Tekst", &HandleidingLocalizations::hdlStap6Tekst},
        {"hdlInstellingenTitel", &HandleidingLocalizations::hdlInstellingenTitel},
        {"hdlInstellingenTekst", &HandleidingLocalizations::hdlInstellingenTekst},
        {"hdlDelenTitel", &HandleidingLocalizations::hdlDelenTitel},
        {"hdlDelenTekst", &HandleidingLocalizations::hdlDelenTekst},
        {"hdlTipsTitel", &HandleidingLocalizations::hdlTipsTitel},
        {"hdlTip1", &HandleidingLocalizations::hdlTip1},
        {"hdlTip2", &HandleidingLocalizations::hdlTip2},
        {"hdlTip3", &HandleidingLocalizations::hdlTip3},
        {"hdlTip4", &HandleidingLocalizations::hdlTip4},
        {"hdlTip5", &HandleidingLocalizations::hdlTip5},
    };
    return keys;
}

// A text without line breaks and its expected wording in each language. The key only names the row
// in a failure; the text under test is fetched through the getter.
struct OneLineRow
{
    const char *key;
    Getter getter;
    const char *nl;
    const char *en;
};

// The language code given to AppLocalizations decides which texts the getters return. Each call
// makes a new object, so no test depends on what another did with it.
HandleidingLocalizations dutch()
{
    return HandleidingLocalizations(AppLocalizations(QStringLiteral("nl")));
}

// Also the yardstick for the fallback: an object for another language must return the same texts
// as this one.
HandleidingLocalizations english()
{
    return HandleidingLocalizations(AppLocalizations(QStringLiteral("en")));
}

// The nine running texts, without headings and tips, which have tests of their own. A body left
// out here is not checked for bullets without a dash or for spaces at the ends of its lines.
const std::vector<Getter> bodies = {
    &HandleidingLocalizations::hdlIntroTekst, &HandleidingLocalizations::hdlStap1Tekst,
    &HandleidingLocalizations::hdlStap2Tekst, &HandleidingLocalizations::hdlStap3Tekst,
    &HandleidingLocalizations::hdlStap4Tekst, &HandleidingLocalizations::hdlStap5Tekst,
    &HandleidingLocalizations::hdlStap6Tekst, &HandleidingLocalizations::hdlInstellingenTekst,
    &HandleidingLocalizations::hdlDelenTekst};

} // namespace

// These sixteen rows and the nine bodies together make up the 25 keys. The whole string is
// compared, so a change of wording, a dash or the double space after a tip's emoji has to be made
// here too.
TEST(ManualTextsTest, HeadingsAndTipsInBothLanguages)
{
    const std::vector<OneLineRow> rows = {
        {"hdlTitel", &HandleidingLocalizations::hdlTitel, "Handleiding — Quickstart",
         "User Guide — Quick Start"},
        {"hdlIntroTitel", &HandleidingLocalizations::hdlIntroTitel, "Welkom bij Rovelin",
         "Welcome to Rovelin"},
        {"hdlStap1Titel", &HandleidingLocalizations::hdlStap1Titel, "Stap 1 — Nieuwe inspectie aanmaken",
         "Step 1 — Create a New Inspection"},
        {"hdlStap2Titel", &HandleidingLocalizations::hdlStap2Titel, "Stap 2 — Algemene gegevens & inleiding",
         "Step 2 — General Data & Introduction"},
        {"hdlStap3Titel", &HandleidingLocalizations::hdlStap3Titel, "Stap 3 — Inspectiedetails vastleggen",
         "Step 3 — Recording Inspection Details"},
        {"hdlStap4Titel", &HandleidingLocalizations::hdlStap4Titel,
         "Stap 4 — Installatieonderdelen inspecteren", "Step 4 — Inspecting Installation Parts"},
        {"hdlStap5Titel", &HandleidingLocalizations::hdlStap5Titel, "Stap 5 — Eindbeoordeling",
         "Step 5 — Final Assessment"},
        {"hdlStap6Titel", &HandleidingLocalizations::hdlStap6Titel, "Stap 6 — Rapport genereren",
         "Step 6 — Generating the Report"},
        {"hdlInstellingenTitel", &HandleidingLocalizations::hdlInstellingenTitel, "Extra — Instellingen",
         "Extra — Settings"},
        {"hdlDelenTitel", &HandleidingLocalizations::hdlDelenTitel, "Extra — Delen tussen apparaten",
         "Extra — Sharing Between Devices"},
        {"hdlTipsTitel", &HandleidingLocalizations::hdlTipsTitel, "Handige tips", "Useful Tips"},
        {"hdlTip1", &HandleidingLocalizations::hdlTip1,
         "🇳🇱/🇬🇧  Taal wisselen — tik op NL of EN in de menubalk van het hoofdscherm.",
         "🇳🇱/🇬🇧  Switch language — tap NL or EN in the home screen's menu bar."},
        {"hdlTip2", &HandleidingLocalizations::hdlTip2,
         "📷  Foto-annotaties — markeer gebreken op een foto met een pijl of rechthoek, inclusief label.",
         "📷  Photo annotations — mark defects on a photo with an arrow or rectangle, including a label."},
        {"hdlTip3", &HandleidingLocalizations::hdlTip3,
         "📍  BAG-koppeling — laat adres- en gebouwgegevens automatisch invullen in plaats van handmatig "
         "uitzoeken.",
         "📍  BAG lookup — have address and building data filled in automatically instead of looking it up "
         "manually."},
        {"hdlTip4", &HandleidingLocalizations::hdlTip4,
         "↩️  Heropenen — een afgeronde inspectie kan altijd terug naar Concept om nog iets aan te "
         "passen.",
         "↩️  Reopen — a completed inspection can always be set back to Draft to make further "
         "changes."},
        {"hdlTip5", &HandleidingLocalizations::hdlTip5,
         "📁  Meerdere rapportsoorten — genereer los een volledig rapport, alleen de constateringen, of een "
         "herstelrapport, afhankelijk van voor wie het bedoeld is.",
         "📁  Multiple report types — generate a full report, findings only, or a repair report separately, "
         "depending on who it is for."},
    };
    const auto nl = dutch();
    const auto en = english();
    // A language that is neither Dutch nor English, so each row must come back with its English
    // text.
    const HandleidingLocalizations other(AppLocalizations(QStringLiteral("es")));
    for (const OneLineRow &r : rows) {
        SCOPED_TRACE(r.key);
        // The parentheses around the pointer expression are required, because a call binds tighter
        // than the .* operator.
        EXPECT_EQ((nl.*r.getter)(), u(r.nl));
        EXPECT_EQ((en.*r.getter)(), u(r.en));
        EXPECT_EQ((other.*r.getter)(), u(r.en));
    }
}

TEST(ManualTextsTest, EveryTextHasBothLanguagesAndOtherLanguagesGetEnglish)
{
    // Stops the test when a row is added or dropped without a change here. The sum is one title,
    // two intro texts, twelve for the six steps, four for the two extras, the heading of the tips
    // and five tips: 1 + 2 + 12 + 4 + 1 + 5 = 25.
    ASSERT_EQ(allKeys().size(), 25u);
    const auto nl = dutch();
    const auto en = english();
    const HandleidingLocalizations other(AppLocalizations(QStringLiteral("fr")));
    for (const auto &[key, getter] : allKeys()) {
        SCOPED_TRACE(key);
        EXPECT_FALSE((nl.*getter)().isEmpty());
        // Catches a text that was copied to the other language and never translated.
        EXPECT_NE((nl.*getter)(), (en.*getter)());
        EXPECT_EQ((other.*getter)(), (en.*getter)());
        // Pointers let the loop visit both objects without copying them.
        for (const auto *h : {&nl, &en}) {
            const QString text = (h->*getter)();
            EXPECT_FALSE(text.startsWith(QLatin1Char('\n')));
            EXPECT_FALSE(text.endsWith(QLatin1Char('\n')));
            // Two line breaks make the one blank line between paragraphs. With a third, a split on
            // two would leave a paragraph that starts with a line break.
            EXPECT_FALSE(text.contains(QStringLiteral("\n\n\n")));
            EXPECT_FALSE(text.contains(QLatin1Char('\r')));
            // Straight quotes stand in pairs around the names of buttons and screens, so an odd
            // count means that one of a pair is gone.
            EXPECT_EQ(text.count(QLatin1Char('"')) % 2, 0) << "unbalanced quotes";
            EXPECT_FALSE(text.contains(u("‘")) || text.contains(u("’")) || text.contains(u("“")));
        }
    }
}

TEST(ManualTextsTest, TipsBeginWithAnEmojiAndTwoSpaces)
{
    const std::vector<std::pair<Getter, const char *>> tips = {
        {&HandleidingLocalizations::hdlTip1, "🇳🇱/🇬🇧"},
        {&HandleidingLocalizations::hdlTip2, "📷"},
        {&HandleidingLocalizations::hdlTip3, "📍"},
        {&HandleidingLocalizations::hdlTip4, "↩\xEF\xB8\x8F"},
        {&HandleidingLocalizations::hdlTip5, "📁"}};
    for (const auto &h : {dutch(), english()}) {
        for (const auto &[getter, emoji] : tips) {
            const QString tip = (h.*getter)();
            // The length of the prefix is not the number of visible signs: the camera takes two
            // UTF-16 units, so with the two spaces its prefix is 4 long and the first letter is
            // expected at index 4.
            const QString prefix = u(emoji) + QStringLiteral("  ");
            EXPECT_TRUE(tip.startsWith(prefix)) << tip.toStdString();
            // Asking for a letter right after the prefix also rules out a third space, which
            // startsWith would accept.
            EXPECT_TRUE(tip.at(prefix.size()).isLetter()) << tip.toStdString();
            EXPECT_TRUE(tip.contains(u(" — "))) << tip.toStdString();
        }
    }
}

// U+FE0F after a sign asks for its emoji form; without it a system may draw the arrows and the
// gear as plain text symbols. The selector is invisible in most editors, so the expected strings
// spell it out as an escape.
TEST(ManualTextsTest, IconsCarryTheEmojiVariationSelector)
{
    const QChar selector(0xFE0F);
    for (const auto &h : {dutch(), english()}) {
        EXPECT_TRUE(h.hdlStap1Tekst().contains(QStringLiteral("(\u2B06\uFE0F)")));
        EXPECT_TRUE(h.hdlDelenTekst().contains(QStringLiteral("(\u2B06\uFE0F)")));
        EXPECT_TRUE(h.hdlInstellingenTekst().contains(QStringLiteral("(\u2699\uFE0F)")));
        EXPECT_TRUE(h.hdlTip4().startsWith(QStringLiteral("\u21A9\uFE0F  ")));
        // The four checks above make sure that each of the three icons occurs somewhere, so this
        // search through all keys cannot pass merely because it finds nothing.
        for (const auto &[key, getter] : allKeys()) {
            const QString text = (h.*getter)();
            for (const QChar icon : {QChar(0x2B06), QChar(0x2699), QChar(0x21A9)}) {
                // Each search starts one past the last hit, so repeated icons in one text are all
                // visited; indexOf returns -1 when none is left and that ends the loop.
                for (qsizetype i = text.indexOf(icon); i >= 0; i = text.indexOf(icon, i + 1))
                    EXPECT_EQ(text.at(i + 1), selector) << key;
            }
        }
    }
}

TEST(ManualTextsTest, BodiesAreParagraphsAndBullets)
{
    for (const auto &h : {dutch(), english()}) {
        for (const Getter getter : bodies) {
            const QString body = (h.*getter)();
            // The blank lines between paragraphs come out of this split as empty strings, which
            // pass the checks on leading and trailing spaces.
            for (const QString &line : body.split(QLatin1Char('\n'))) {
                // A bullet line needs a space after the bullet and a dash between term and
                // explanation, as in "• PDF — full inspection report". Other lines are free of
                // this rule.
                if (line.startsWith(u("•"))) {
                    EXPECT_TRUE(line.startsWith(u("• ")) && line.contains(u(" — "))) << line.toStdString();
                }
                EXPECT_FALSE(line.startsWith(QLatin1Char(' '))) << line.toStdString();
                EXPECT_FALSE(line.endsWith(QLatin1Char(' '))) << line.toStdString();
            }
        }
        // Paragraph counts: intro 2, step 1 three, steps 2 and 5 two, steps 3 and 4 three.
        EXPECT_EQ(h.hdlIntroTekst().split(u("\n\n")).size(), 2);
        // A split gives one part more than there are blank lines, so 3 parts mean two blank lines.
        EXPECT_EQ(h.hdlStap1Tekst().split(u("\n\n")).size(), 3);
        EXPECT_EQ(h.hdlStap2Tekst().split(u("\n\n")).size(), 2);
        EXPECT_EQ(h.hdlStap3Tekst().split(u("\n\n")).size(), 3);
        EXPECT_EQ(h.hdlStap4Tekst().split(u("\n\n")).size(), 3);
        EXPECT_EQ(h.hdlStap5Tekst().split(u("\n\n")).size(), 2);
        // The bullets of this step follow their opening line directly and share its part, so the
        // three parts are the attachments, the download with its bullets, and the completion.
        EXPECT_EQ(h.hdlStap6Tekst().split(u("\n\n")).size(), 3);
        // The single blank line is the one before the bullets, so the opening line is one part and
        // the four bullets together are the other.
        EXPECT_EQ(h.hdlInstellingenTekst().split(u("\n\n")).size(), 2);
        EXPECT_EQ(h.hdlDelenTekst().split(u("\n\n")).size(), 2);

        // Bullet counts.
        EXPECT_EQ(h.hdlStap3Tekst().count(u("\n• ")), 4);
        // The first bullet is counted as well, because the second of the two line breaks before it
        // matches the pattern.
        EXPECT_EQ(h.hdlStap4Tekst().count(u("\n• ")), 5);
        EXPECT_EQ(h.hdlStap6Tekst().count(u("\n• ")), 3);
        EXPECT_EQ(h.hdlInstellingenTekst().count(u("\n• ")), 4);
        // Everywhere but in step 6 an empty line stands between the opening line and its bullets.
        EXPECT_EQ(h.hdlStap3Tekst().count(u(":\n\n• ")), 1);
        EXPECT_EQ(h.hdlStap4Tekst().count(u(":\n\n• ")), 1);
        EXPECT_EQ(h.hdlInstellingenTekst().count(u(":\n\n• ")), 1);
        EXPECT_EQ(h.hdlStap6Tekst().count(u(":\n• ")), 1);
        // Together with the check above, this pins the bullets right under the line that ends in a
        // colon.
        EXPECT_EQ(h.hdlStap6Tekst().count(u("\n\n• ")), 0);

        // The sharing steps are numbered with circled digits.
        const QStringList delen = h.hdlDelenTekst().split(u("\n\n"))[1].split(QLatin1Char('\n'));
        // An assertion, because the lines below index the list up to 2 and must not run on a
        // shorter one.
        ASSERT_EQ(delen.size(), 3);
        EXPECT_TRUE(delen[0].startsWith(u("① ")));
        EXPECT_TRUE(delen[1].startsWith(u("② ")));
        EXPECT_TRUE(delen[2].startsWith(u("③ ")));
    }
}

// Two Dutch and two English bodies in full, to catch changes of wording that the layout checks let
// through. Where a literal is broken off in the source makes no difference, since adjacent
// literals are joined into one string.
TEST(ManualTextsTest, BodiesQuotedWhole)
{
    EXPECT_EQ(
        dutch().hdlStap1Tekst(),
        u("Tik op het hoofdscherm op \"Nieuwe Inspectie\". De inspectie wordt direct lokaal opgeslagen en "
          "verschijnt in de lijst met status \"Concept\".\n\nOpen vervolgens de Titelpagina en vul klant-, "
          "adres- en systeemgegevens in. Gebruik de knop \"Ophalen uit BAG\" bij de gebouwgegevens om "
          "adresgegevens automatisch aan te vullen vanuit de Basisregistratie Adressen en Gebouwen.\n\n"
          "Bestaande inspecties kunt u ook importeren via het upload-icoon (⬆️) op het hoofdscherm — "
          "bijvoorbeeld een ZIP die vanaf een ander apparaat is geëxporteerd."));
    EXPECT_EQ(
        english().hdlStap6Tekst(),
        u("Optionally add supporting documents via \"Attachments\" (PDFs that are added to the report).\n\n"
          "Open \"Download\" to generate the report:\n"
          "• PDF — full inspection report, findings only, or including switchboards\n"
          "• Repair PDF — overview of repair work carried out\n"
          "• Export XML — for processing in other systems\n\n"
          "Complete the inspection with the \"Complete Inspection\" button at the bottom of the inspection "
          "menu. A completed inspection can be set back to Draft with \"Reopen\"."));
    // The numbered lines are parted by single line breaks, so they stay together as the second
    // paragraph, the one the layout test takes apart into three lines.
    EXPECT_EQ(
        dutch().hdlDelenTekst(),
        u("Een inspectie is lokaal opgeslagen op het apparaat. Om verder te werken op een ander apparaat, of "
          "als backup:\n\n"
          "① Genereer op het bronapparaat een export (Download → geschikte export) of gebruik de ZIP-export "
          "van de inspectie\n"
          "② Zet het bestand over naar het andere apparaat\n"
          "③ Tik op het hoofdscherm op het upload-icoon (⬆️) en selecteer de ZIP — de inspectie "
          "wordt "
          "met "
          "alle gegevens en foto's toegevoegd aan de lijst"));
    EXPECT_EQ(
        english().hdlStap5Tekst(),
        u("In \"Final Assessment\", formulate the overall conclusion of the inspection, based on the logged "
          "defects and measurement results.\n\nThen, if applicable, use \"Repair\" to track the repair "
          "status "
          "per defect and \"Repair Declaration\" to document the repair work carried out."));
}
