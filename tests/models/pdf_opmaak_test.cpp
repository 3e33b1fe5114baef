/*
 * Checks the settings for a PDF report: how they are stored as JSON, how they are read back, and
 * how section order and block positions are derived from them. Decoding is forgiving, so bad
 * entries are replaced, clamped or dropped one at a time and the rest of the document survives.
 * Changes return new objects and leave the old one alone. A block position is looked up in the
 * stored settings first, then in the built-in layouts, and last in a fixed fallback, which is why
 * both models are tested together.
 */
#include "models/pdf_layout_def.h"
#include "models/pdf_opmaak.h"

#include <gtest/gtest.h>

namespace {
// The order volgorde() must give when nothing is stored. The expected lists of the order test are
// derived from it, so the sequence matters as much as the names.
const QStringList kDefaultOrder = {"titelpagina",
                                   "inleiding",
                                   "algemene_gegevens",
                                   "inspectie_details",
                                   "eindbeoordeling",
                                   "verdelers",
                                   "zonnestroom",
                                   "tekeningen",
                                   "digitale_schets",
                                   "constateringen",
                                   "thermografie",
                                   "herstelverklaring",
                                   "melding_gevaarlijke_situatie",
                                   "bijlagen"};
}

// Compares the exact text, so key order and number format count too: sizes are written with a
// decimal (18.0), counts without. Colours are stored as decimal integers, for example 4279858898
// for 0xFF1976D2.
TEST(PdfOpmaakTest, DefaultSettingsEncodeToTheStoredDocument)
{
    const QString expected = QStringLiteral(
        R"({"accentKleur":4279858898,"tabelkopKleur":4293128957,"meldingKleur":4292667893,)"
        R"("sectieTitelGrootte":18.0,"subTitelGrootte":14.0,"tekstGrootte":10.0,"tabelGrootte":9.0,)"
        R"("marge":40.0,"labelBreedte":180.0,"logoHoogte":32.0,"logoUitlijning":"rechts",)"
        R"("paginanummers":false,"constateringenMetFoto":2,"constateringenZonderFoto":4,)"
        R"("noodverlichtingPerPagina":3,"noodverlichtingInternPerPagina":2,"onderdelen":[],)"
        R"("verborgen":[],"vrijeLayouts":[],"blokPosities":{}})");
    EXPECT_EQ(PdfOpmaak().encode(), expected);
    EXPECT_EQ(PdfOpmaak::decode(expected), PdfOpmaak());
}

// No text, empty text, broken JSON and valid JSON that is not an object all end in the defaults
// without an exception. An empty object does the same because each key is optional.
TEST(PdfOpmaakTest, UnreadableTextGivesTheDefaults)
{
    for (const std::optional<QString> &text :
         {std::optional<QString>(), std::optional<QString>(""), std::optional<QString>("[]"),
          std::optional<QString>("{"), std::optional<QString>("{}"), std::optional<QString>("\"x\""),
          std::optional<QString>("null")})
        EXPECT_EQ(PdfOpmaak::decode(text), PdfOpmaak()) << text.value_or("<none>").toStdString();
}

// Each key is judged by itself. Counts outside their range move to the nearest limit: 9 becomes 4,
// 20 becomes 8 and 0 becomes 1. Values of an unsuitable type, such as the colour 1.5, leave the
// default in place.
TEST(PdfOpmaakTest, ReadingIsTolerantAndClamps)
{
    const PdfOpmaak o = PdfOpmaak::decode(QStringLiteral(
        R"({"constateringenMetFoto":9,"constateringenZonderFoto":20,"noodverlichtingPerPagina":0,)"
        R"("noodverlichtingInternPerPagina":3.0,"marge":5,"accentKleur":"4279858898","tabelkopKleur":1.5,)"
        R"("meldingKleur":4278190080,"logoUitlijning":"Links","paginanummers":"true",)"
        R"("onderdelen":["inleiding",3,"x"],"verborgen":["bijlagen","tekeningen","bijlagen",null],)"
        R"("vrijeLayouts":"melding_p1"})"));
    EXPECT_EQ(o.constateringenMetFoto(), 4);
    EXPECT_EQ(o.constateringenZonderFoto(), 8);
    EXPECT_EQ(o.noodverlichtingPerPagina(), 1);
    EXPECT_EQ(o.noodverlichtingInternPerPagina(), 2);
    // A whole number is accepted for a fractional setting, so 5 reads as 5.0.
    EXPECT_DOUBLE_EQ(o.marge(), 5.0);
    EXPECT_EQ(o.accentKleur(), 0xFF1976D2u);
    EXPECT_EQ(o.tabelkopKleur(), 0xFFE3F2FDu);
    EXPECT_EQ(o.meldingKleur(), 0xFF000000u);
    // Names are matched with their case: "Links" is not recognised and the default remains.
    EXPECT_EQ(o.logoUitlijning(), PdfLogoUitlijning::rechts);
    EXPECT_FALSE(o.paginanummers());
    // Non-text entries are dropped from the list, but the unknown section "x" is kept here and is
    // filtered out later by volgorde().
    EXPECT_EQ(o.onderdelen(), QStringList({"inleiding", "x"}));
    // Repeated names collapse to their first occurrence, and the null is dropped.
    EXPECT_EQ(o.verborgen(), QStringList({"bijlagen", "tekeningen"}));
    EXPECT_TRUE(o.vrijeLayouts().isEmpty());
    EXPECT_FALSE(o.volgorde().contains("x"));
    EXPECT_FALSE(o.toont("bijlagen"));
    EXPECT_TRUE(o.toont("inleiding"));

    EXPECT_EQ(PdfOpmaak::decode(R"({"constateringenMetFoto":0,"paginanummers":1})").constateringenMetFoto(),
              1);
    // Just a real JSON boolean switches this on; the number 1 and the text "true" both leave it at
    // false.
    EXPECT_FALSE(PdfOpmaak::decode(R"({"paginanummers":1})").paginanummers());
    EXPECT_TRUE(PdfOpmaak::decode(R"({"paginanummers":true})").paginanummers());
    EXPECT_EQ(PdfOpmaak::decode(R"({"logoUitlijning":"midden"})").logoUitlijning(),
              PdfLogoUitlijning::midden);
    // The text form carries the type name, unlike the stored JSON value, which is the bare
    // "links".
    EXPECT_EQ(toString(PdfLogoUitlijning::links), "PdfLogoUitlijning.links");
}

// A position needs x, y, w and h. "kop" has no h and "fout" is no object, so melding_p1 ends up
// without blocks and is left out as a whole. For zichtbaar, just a literal false hides the block;
// null and 0 count as visible.
TEST(PdfOpmaakTest, BlockPositionsDropWhatCannotBeRead)
{
    const PdfOpmaak o = PdfOpmaak::decode(
        QStringLiteral(R"({"blokPosities":{"melding_p1":{"kop":{"x":0.1,"y":0.2,"w":0.3},"fout":5},)"
                       R"("melding_p2":{"klant":{"x":1,"y":0.2,"w":0.3,"h":0.4,"zichtbaar":null},)"
                       R"("datum":{"x":0.5,"y":0.5,"w":0.1,"h":0.1,"zichtbaar":0},)"
                       R"("fotos":{"x":0.5,"y":0.5,"w":0.1,"h":0.1,"zichtbaar":false}},"leeg":[]}})"));
    EXPECT_FALSE(o.blokPosities().contains("melding_p1"));
    EXPECT_FALSE(o.blokPosities().contains("leeg"));
    const PdfBlokMap *p2 = o.blokPosities().find("melding_p2");
    // Has to stop the test here, because the next line dereferences the pointer.
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(p2->size(), 3);
    EXPECT_EQ(o.positie("melding_p2", "klant"), PdfBlokPositie(1.0, 0.2, 0.3, 0.4, true));
    EXPECT_TRUE(o.positie("melding_p2", "datum").zichtbaar());
    EXPECT_FALSE(o.positie("melding_p2", "fotos").zichtbaar());
    // Not stored: the built-in position, else the fallback.
    EXPECT_EQ(o.positie("melding_p1", "kop"), pdfLayout("melding_p1")->blok("kop")->standaard());
    // There is no built-in layout for titelpagina, so the lookup ends at the fallback, whose
    // values are spelled out here.
    EXPECT_EQ(o.positie("titelpagina", "kop"), PdfBlokPositie(0.5, 0.5, 0.5, 0.2, true));
    EXPECT_EQ(o.positie("melding_p1", "onbekend"), PdfBlokPositie::fallback());
}

// Stored keys keep their relative order and unknown ones are skipped. An absent key is placed
// right after its default predecessor, and this chains: with "inleiding, titelpagina" stored,
// algemene_gegevens follows inleiding, the next follows that, and so on through bijlagen, which
// leaves titelpagina last.
TEST(PdfOpmaakTest, VolgordeKeepsStoredOrderAndPlacesMissingKeys)
{
    struct Case
    {
        QStringList onderdelen;
        QStringList expected;
    };
    QStringList bijlagenFirst = kDefaultOrder;
    bijlagenFirst.move(bijlagenFirst.indexOf("bijlagen"), 0);
    QStringList inleidingFirst = kDefaultOrder.mid(1);
    inleidingFirst.append("titelpagina");
    QStringList moved = kDefaultOrder;
    moved.removeAll("eindbeoordeling");
    moved.removeAll("verdelers");
    // Since bijlagen is last, both inserts land at the end: verdelers is expected behind
    // eindbeoordeling although it was never stored.
    moved.insert(moved.indexOf("bijlagen") + 1, "eindbeoordeling");
    moved.insert(moved.indexOf("eindbeoordeling") + 1, "verdelers");
    const std::vector<Case> cases = {
        {{}, kDefaultOrder},
        {{"bijlagen", "titelpagina"}, bijlagenFirst},
        {{"inleiding", "titelpagina"}, inleidingFirst},
        {{"onbekend", "inleiding", "titelpagina", "onbekend2"}, inleidingFirst},
        // A missing key follows the section that precedes it by default, wherever that went.
        {[&] {
             // Stores all sections except verdelers, with eindbeoordeling moved to the end.
             QStringList l = kDefaultOrder;
             l.removeAll("eindbeoordeling");
             l.removeAll("verdelers");
             l.append("eindbeoordeling");
             return l;
         }(),
         moved},
    };
    for (const Case &c : cases) {
        const PdfOpmaak o = PdfOpmaak().copyWith({.onderdelen = c.onderdelen});
        EXPECT_EQ(o.volgorde(), c.expected) << c.onderdelen.join(',').toStdString();
        // The stored list itself must come back untouched, unknown keys included; the filling and
        // filtering happen in volgorde() alone.
        EXPECT_EQ(o.onderdelen(), c.onderdelen);
    }
}

// Follows a position from setting it, through JSON and back, to removing it again.
TEST(PdfOpmaakTest, PositionChangesCopyAndRoundTrip)
{
    const PdfOpmaak base =
        PdfOpmaak().copyWith({.accentKleur = 0xFF000000u,
                              .marge = 25.5,
                              .logoUitlijning = PdfLogoUitlijning::links,
                              .paginanummers = true,
                              .constateringenMetFoto = 3,
                              .verborgen = QStringList{"inleiding", "inleiding", "bijlagen"},
                              .vrijeLayouts = QStringList{"constatering"}});
    EXPECT_EQ(base.verborgen(), QStringList({"inleiding", "bijlagen"}));
    // These fractions are exact in binary, so the equality checks and the JSON text below do not
    // depend on rounding.
    const PdfBlokPositie pos(0.25, 0.75, 0.5, 0.125, false);
    const PdfOpmaak moved = base.metPositie("constatering", "qr", pos).metPositie("melding_p1", "kop", pos);
    // metPositie returns a new object, so the chained calls above must leave base without
    // positions.
    EXPECT_TRUE(base.blokPosities().isEmpty());
    EXPECT_EQ(moved.positie("constatering", "qr"), pos);
    EXPECT_TRUE(moved.isVrij("constatering"));
    // Storing a position does not make a layout free; that depends on the vrijeLayouts list.
    EXPECT_FALSE(moved.isVrij("melding_p1"));

    const PdfOpmaak again = PdfOpmaak::fromJson(moved.toJson());
    EXPECT_EQ(again, moved);
    EXPECT_EQ(again.encode(), moved.encode());
    EXPECT_TRUE(moved.encode().contains(
        R"("blokPosities":{"constatering":{"qr":{"x":0.25,"y":0.75,"w":0.5,"h":0.125,"zichtbaar":false}})"));

    const PdfOpmaak cleared = moved.zonderPosities("constatering");
    EXPECT_FALSE(cleared.blokPosities().contains("constatering"));
    EXPECT_TRUE(cleared.blokPosities().contains("melding_p1"));
    // With the stored entry gone, the built-in position applies again.
    EXPECT_EQ(cleared.positie("constatering", "qr"), pdfLayout("constatering")->blok("qr")->standaard());
    EXPECT_EQ(pos.copyWith({.x = 0.1, .zichtbaar = true}), PdfBlokPositie(0.1, 0.75, 0.5, 0.125, true));
}

TEST(PdfLayoutDefTest, BuiltInLayoutsAndTheirBoxes)
{
    const auto &layouts = pdfLayouts();
    // The indexed reads below are undefined on a shorter list, so a wrong count has to end the
    // test.
    ASSERT_EQ(layouts.size(), 3u);
    EXPECT_EQ(layouts[0].sleutel(), "melding_p1");
    EXPECT_EQ(layouts[1].sleutel(), "melding_p2");
    EXPECT_EQ(layouts[2].sleutel(), "constatering");
    EXPECT_EQ(layouts[0].titel(), QString::fromUtf8("Melding gevaarlijke situatie – pagina 1"));
    EXPECT_EQ(layouts[0].blokken().size(), 6u);
    EXPECT_EQ(layouts[1].blokken().size(), 8u);
    EXPECT_EQ(layouts[2].blokken().size(), 6u);
    EXPECT_EQ(pdfLayout("titelpagina"), nullptr);
    EXPECT_EQ(pdfLayout("constatering")->blok("kop")->label(), "Nummer, klasse en locatie");
    EXPECT_EQ(pdfLayout("melding_p1")->blok("kop")->label(), "Kop met logo");
    EXPECT_EQ(pdfLayout("melding_p1")->blok("nee"), nullptr);

    struct Case
    {
        QString layout, blok;
        double x, y, w, h;
    };
    // x and y are the centre of a block, and all four numbers are fractions of the layout's area.
    // For klant, the left edge 307 plus half the width of 260 gives 437, and 437 / 595.28 is about
    // 0.734. For toelichting, the centre 324 plus half of 32 is 340, so the block ends exactly at
    // the bottom.
    const std::vector<Case> cases = {
        {"melding_p1", "kop", 0.4998, 0.0867, 0.9055, 0.1069},
        {"constatering", "qr", 0.9515, 0.0735, 0.0971, 0.1471},
        {"melding_p2", "klant", (307 + 130) / 595.28, (573 + 70) / 841.89, 260 / 595.28, 140 / 841.89},
        {"melding_p2", "datum", 128 / 595.28, 549 / 841.89, 200 / 595.28, 24 / 841.89},
        {"constatering", "toelichting", 0.5, 324 / 340.0, 1.0, 32 / 340.0},
    };
    for (const Case &c : cases) {
        // Both lookups return null for unknown names, so a new case must use a layout and block
        // that exist.
        const PdfBlokPositie p = pdfLayout(c.layout)->blok(c.blok)->standaard();
        // The tolerance is half a unit in the fourth decimal, which fits expected values rounded
        // to four decimals.
        EXPECT_NEAR(p.x(), c.x, 5e-5) << c.layout.toStdString() << "/" << c.blok.toStdString();
        EXPECT_NEAR(p.y(), c.y, 5e-5);
        EXPECT_NEAR(p.w(), c.w, 5e-5);
        EXPECT_NEAR(p.h(), c.h, 5e-5);
        EXPECT_TRUE(p.zichtbaar());
    }
}
