/*
 * Checks the catalogue of PDF texts and the class that resolves them. The first two tests cover
 * the catalogue itself: its groups, keys and default wording. The third follows a lookup from key
 * to override or default and then through the filling of named values. The last covers the
 * extraction of placeholders from a default text.
 */
#include "data/pdf_teksten.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(PdfTekstenTest, GroupsHoldEveryDefinitionOnceUnderItsPrefix)
{
    // Group names with their number of definitions, in catalogue order. The counts add up to the
    // 229 checked at the end.
    const std::vector<std::pair<QString, int>> expected = {
        {"Algemeen", 3},
        {"Titelpagina", 4},
        {"Inleiding", 1},
        {"Algemene gegevens", 24},
        {"Inspectie details", 29},
        {"Eindbeoordeling", 9},
        {"Verdelers", 14},
        {"Zonnestroom-installaties", 45},
        {"Tekeningen", 6},
        {"Digitale schets", 2},
        {"Constateringen", 9},
        {"Thermografie", 13},
        {"Herstel-PDF", 8},
        {"Herstelverklaring", 1},
        {"Melding gevaarlijke situatie", 27},
        {"Bijlagen", 1},
        {"Noodverlichting", 33},
    };
    const auto &groepen = pdfTekstGroepen();
    // The loop indexes both lists with the same counter, so a difference in length has to stop the
    // test here.
    ASSERT_EQ(groepen.size(), expected.size());
    QSet<QString> keys;
    int total = 0;
    for (size_t i = 0; i < groepen.size(); ++i) {
        EXPECT_EQ(groepen[i].groepNaam(), expected[i].first);
        EXPECT_EQ(int(groepen[i].definities().size()), expected[i].second) << expected[i].first.toStdString();
        // The first key sets the prefix for its group: "algemeen.paginanummer" gives "algemeen.".
        // Keeping the dot prevents a longer first part that merely begins with the same letters
        // from matching.
        const QString prefix = groepen[i].definities().front().sleutel().section('.', 0, 0) + '.';
        for (const PdfTekstDef &def : groepen[i].definities()) {
            EXPECT_TRUE(def.sleutel().startsWith(prefix)) << def.sleutel().toStdString();
            // The set spans all groups, so a key may not recur in another group either. The check
            // has to come before the insert.
            EXPECT_FALSE(keys.contains(def.sleutel())) << def.sleutel().toStdString();
            keys.insert(def.sleutel());
            // Every default is found back by its key.
            EXPECT_EQ(pdfStandaardTekst(def.sleutel()), def.standaard());
            EXPECT_TRUE(isPdfTekstSleutel(def.sleutel()));
            EXPECT_FALSE(def.standaard().isEmpty());
            ++total;
        }
    }
    EXPECT_EQ(total, 229);
}

TEST(PdfTekstenTest, DefaultsKeepTheirExactWording)
{
    EXPECT_EQ(pdfStandaardTekst("algemeen.paginanummer"), "Pagina {pagina} van {totaal}");
    EXPECT_EQ(pdfStandaardTekst("zs.kol_instraling"), QString::fromUtf8("Instraling\nW/m²"));
    EXPECT_EQ(pdfStandaardTekst("th.kol_delta"), QString::fromUtf8("ΔT"));
    EXPECT_TRUE(pdfStandaardTekst("mg.standaardtekst").contains("geconstateerd.\n\nDe contactpersoon"));
    EXPECT_EQ(pdfStandaardTekst("nv.foto_detail"), "Afbeelding detail");
    // An unknown key comes back as its own text, so only isPdfTekstSleutel can tell a missing key
    // from a real default.
    EXPECT_EQ(pdfStandaardTekst("bestaat.niet"), "bestaat.niet");
    EXPECT_FALSE(isPdfTekstSleutel("bestaat.niet"));
    EXPECT_FALSE(isPdfTekstSleutel(""));
}

TEST(PdfTekstenTest, TFollowsOverridesAndFillsNamedValues)
{
    struct Case
    {
        QMap<QString, QString> aangepast;
        QString sleutel;
        PdfTekstWaarden waarden;
        QString expected;
    };
    // An override of only spaces counts as absent, while " Kast {naam} " keeps its outer spaces. A
    // placeholder without a matching name stays visible, as {nr} does, but a name given as nullopt
    // becomes empty. An override also works for a key outside the catalogue.
    const std::vector<Case> cases = {
        {{}, "vd.titel", {{"naam", QString("V1 hoofdverdeler")}}, "Verdeler: V1 hoofdverdeler"},
        {{{"vd.titel", "   "}}, "vd.titel", {{"naam", QString("V2")}}, "Verdeler: V2"},
        {{{"vd.titel", " Kast {naam} "}}, "vd.titel", {{"naam", QString("V3")}}, " Kast V3 "},
        {{}, "nv.component", {{"onbekend", QString("x")}}, "Noodverlichting component {nr}"},
        {{}, "algemeen.paginanummer", {{"pagina", QString("2")}, {"totaal", std::nullopt}}, "Pagina 2 van "},
        {{}, "los.sleutel", {}, "los.sleutel"},
        {{{"los.sleutel", "Eigen"}}, "los.sleutel", {}, "Eigen"},
        {{},
         "titel.datum_periode",
         {{"datum", QString("1-1-2025")}, {"einddatum", QString("3-1-2025")}},
         "Datum: 1-1-2025 t/m 3-1-2025"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PdfTeksten(c.aangepast).t(c.sleutel, c.waarden), c.expected) << c.sleutel.toStdString();
    EXPECT_EQ(PdfTeksten().t("hv.titel"), "Herstelverklaring");
}

TEST(PdfTekstenTest, PlaceholdersAreDistinctInOrderOfAppearance)
{
    // Returns a copy of the definition. For a missing key it throws, which GoogleTest reports as a
    // failure of this test.
    const auto find = [](const QString &sleutel) {
        for (const auto &groep : pdfTekstGroepen())
            for (const auto &def : groep.definities())
                if (def.sleutel() == sleutel)
                    return def;
        throw std::runtime_error("missing");
    };
    EXPECT_EQ(find("mg.standaardtekst").plaatshouders(),
              QStringList({"[HUIDIGE DATUM]", "[INSPECTIE ADRES]"}));
    EXPECT_EQ(find("titel.datum_periode").plaatshouders(), QStringList({"{datum}", "{einddatum}"}));
    EXPECT_EQ(find("mg.standaardtekst_mail").plaatshouders(), QStringList({"[INSPECTIE BEDRIJF]"}));
    EXPECT_TRUE(find("ag.titel").plaatshouders().isEmpty());
    // The second {a} is dropped as a repeat. {Z} and [b] do not count, because braces take lower
    // case and square brackets take capitals.
    EXPECT_EQ(PdfTekstDef("x.y", "d", "{a} [B C] {a} {Z} [b]").plaatshouders(),
              QStringList({"{a}", "[B C]"}));
}
