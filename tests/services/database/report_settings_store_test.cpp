/*
 * Checks how report layout, text overrides, title page positions and report templates are stored,
 * read back and reset to built-in values. Settings are written through the store or with raw SQL,
 * read through the store and compared with the defaults. Layout and title page defaults each keep
 * a single row with id 1, text overrides keep a row per changed key, and an empty template table
 * is filled with ten built-in templates at its first use in a run. Each test has its own temporary
 * environment, and two of them open the same database file twice to imitate a later run.
 */
#include "data/bmi_teksten.h"
#include "data/pdf_teksten.h"
#include "models/pdf_opmaak.h"
#include "models/report_template.h"
#include "models/title_page.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/sql/sql_database.h"
#include "support/test_database.h"
#include "support/test_env.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <vector>

namespace {

// The table name is pasted into the statement because SQL parameters can stand only for values,
// not for identifiers. Pass fixed names, never text from outside.
qint64 count(TestDatabase &db, const QString &table)
{
    return db.database().scalarInt(QStringLiteral("SELECT COUNT(*) FROM ") + table);
}

} // namespace

TEST(ReportSettingsStoreTest, LayoutSettingsStoreOneRowAndFallBackToDefaults)
{
    TestEnv env;
    TestDatabase db(env.databasePath());
    EXPECT_EQ(db.stores().reportSettings().getPdfOpmaak(), PdfOpmaak());

    // Saving unchanged defaults does write a row here, whereas the text overrides below drop a
    // text that equals its default.
    db.stores().reportSettings().savePdfOpmaak(PdfOpmaak());
    const auto rows = db.database().rawQuery("SELECT id, json FROM pdf_opmaak");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].integer("id"), 1);
    EXPECT_EQ(rows[0].text("json"), PdfOpmaak().encode());

    // Combines a number, a list and the position of one block on one page, so the comparison after
    // reading covers the nested part of the document too.
    const PdfOpmaak changed =
        PdfOpmaak()
            .copyWith({.marge = 30.0, .onderdelen = QStringList{"bijlagen"}})
            .metPositie("melding_p2", "klant", PdfBlokPositie(0.1, 0.2, 0.3, 0.4, false));
    db.stores().reportSettings().savePdfOpmaak(changed);
    // The second save replaces the row with id 1 instead of adding another.
    EXPECT_EQ(count(db, "pdf_opmaak"), 1);
    EXPECT_EQ(db.stores().reportSettings().getPdfOpmaak(), changed);

    // A broken document reads as the defaults.
    db.database().execute("UPDATE pdf_opmaak SET json = '{' WHERE id = 1");
    // A lone opening brace is not valid JSON. The read has to fall back completely, without
    // throwing and without keeping parts of the earlier settings.
    EXPECT_EQ(db.stores().reportSettings().getPdfOpmaak(), PdfOpmaak());

    // A reset removes the row instead of writing the defaults into it, so later reads take the
    // built-in values again.
    db.stores().reportSettings().resetPdfOpmaak();
    EXPECT_EQ(count(db, "pdf_opmaak"), 0);
    EXPECT_EQ(db.stores().reportSettings().getPdfOpmaak(), PdfOpmaak());
}

TEST(ReportSettingsStoreTest, TextOverridesKeepOnlyRealChanges)
{
    TestEnv env;
    TestDatabase db(env.databasePath());
    EXPECT_TRUE(db.stores().reportSettings().getPdfTeksten().aangepast().isEmpty());
    EXPECT_TRUE(db.stores().reportSettings().getBrandmeldTeksten().overrides().isEmpty());

    const QString key = "vd.titel";
    const QString standaard = pdfStandaardTekst(key);
    // One save and the row expected for its key afterwards.
    struct Step
    {
        QString sleutel;
        QString tekst;
        std::optional<QString> stored; // the row afterwards, none when absent
    };
    // The steps build on each other. For the first key each expected absence follows a stored
    // text, so it also proves that an existing row is deleted. The comparison with the default is
    // exact: the default plus one trailing space is a change and keeps that space, while a text of
    // only spaces counts as empty and brings the default back.
    const std::vector<Step> steps = {
        {key, "Kast {naam}", QString("Kast {naam}")},
        {key, standaard, std::nullopt},
        {key, "Kast", QString("Kast")},
        {key, "   ", std::nullopt},
        {key, standaard + " ", standaard + " "},
        {key, "", std::nullopt},
        // A key without a definition has itself as default.
        {"geen.tekst", "geen.tekst", std::nullopt},
        {"geen.tekst", "iets", QString("iets")},
    };
    for (const Step &s : steps) {
        db.stores().reportSettings().savePdfTekst(s.sleutel, s.tekst);
        const auto rows =
            db.database().rawQuery("SELECT tekst FROM pdf_teksten WHERE sleutel = ?", {s.sleutel});
        if (s.stored) {
            // ASSERT protects the access to rows[0] on the next line. The text is shown on failure
            // because several steps use the same key.
            ASSERT_EQ(rows.size(), 1u) << s.tekst.toStdString();
            EXPECT_EQ(rows[0].text("tekst"), *s.stored);
        } else {
            EXPECT_TRUE(rows.empty()) << s.tekst.toStdString();
        }
    }
    db.stores().reportSettings().savePdfTekst(key, "Verdeelkast {naam}");
    // The override is a pattern: t() replaces {naam} by the given value, so V1 gives "Verdeelkast
    // V1". After the reset the default pattern is filled in the same way.
    EXPECT_EQ(db.stores().reportSettings().getPdfTeksten().t(key, {{"naam", QString("V1")}}),
              "Verdeelkast V1");
    db.stores().reportSettings().resetPdfTeksten();
    // Two rows were present, this override and the one left behind for geen.tekst by the last
    // step. The reset removes both.
    EXPECT_EQ(count(db, "pdf_teksten"), 0);
    EXPECT_EQ(db.stores().reportSettings().getPdfTeksten().t(key, {{"naam", QString("V1")}}), "Verdeler: V1");

    // Fire-alarm texts: the default of an unknown key is empty, so any text is stored.
    const QString bmiKey = "tekst.gegevens_titel";
    db.stores().reportSettings().saveBrandmeldTekst(bmiKey, bmiStandaardTekst(bmiKey));
    // The text equals the default of its key, so nothing is stored.
    EXPECT_EQ(count(db, "brandmeld_teksten"), 0);
    db.stores().reportSettings().saveBrandmeldTekst(bmiKey, "Gegevens");
    db.stores().reportSettings().saveBrandmeldTekst("geen.tekst", "geen.tekst");
    db.stores().reportSettings().saveBrandmeldTekst("leeg", " ");
    // Four saves leave two rows: the changed title and the text of the unknown key. The first
    // equalled its default, and the single space for leeg counts as empty.
    EXPECT_EQ(count(db, "brandmeld_teksten"), 2);
    EXPECT_EQ(db.stores().reportSettings().getBrandmeldTeksten().t(bmiKey), "Gegevens");
    db.stores().reportSettings().resetBrandmeldTeksten();
    EXPECT_EQ(db.stores().reportSettings().getBrandmeldTeksten().t(bmiKey), bmiStandaardTekst(bmiKey));
}

TEST(ReportSettingsStoreTest, TitlePageLayoutDefaultsReadAsReals)
{
    TestEnv env;
    TestDatabase db(env.databasePath());
    // Without a row there is no value at all, which differs from a map filled with built-in
    // numbers. getTitlePageLayout, tested below, does fall back to those.
    EXPECT_FALSE(db.stores().reportSettings().getTitlePageLayoutDefaults().has_value());

    // Names only five of the layout columns and leaves the others to the defaults of the table.
    // title_x is given as the integer 1 and must still be read as the real number 1.0.
    db.database().execute("INSERT INTO title_page_defaults (id, logo_x, logo_y, logo_w, logo_h, title_x) "
                          "VALUES (1, 0.1, 0.1, 0.2, 0.1, 1)");
    const auto layout = db.stores().reportSettings().getTitlePageLayoutDefaults();
    ASSERT_TRUE(layout.has_value());
    // The columns that the insert left out are present as well, such as title_y with 0.15.
    EXPECT_EQ(layout->size(), 32);
    // The map has its own fixed order: title_x comes first although the insert named the logo
    // columns before it.
    EXPECT_EQ(layout->begin()->first, "title_x");
    EXPECT_EQ(layout->value("title_x"), 1.0);
    EXPECT_EQ(layout->value("title_y"), 0.15);
    EXPECT_EQ(layout->value("logo_x"), 0.1);
    EXPECT_EQ(layout->value("address_name_h"), 0.065);
}

TEST(ReportSettingsStoreTest, TitlePageLayoutIsBuiltInUntilSavedAndKeepsOneRow)
{
    TestEnv env;
    TestDatabase db(env.databasePath());
    // With nothing saved the result is a page that belongs to no inspection: no id, inspection id
    // 0, and no title or photo.
    const TitlePage builtIn = db.stores().reportSettings().getTitlePageLayout();
    EXPECT_FALSE(builtIn.id().has_value());
    EXPECT_EQ(builtIn.inspectionId(), 0);
    EXPECT_EQ(builtIn.title(), "");
    EXPECT_FALSE(builtIn.photoPath().has_value());
    EXPECT_TRUE(builtIn.showZadurLogo());
    EXPECT_FALSE(builtIn.dateColorWhite());
    EXPECT_TRUE(builtIn.layoutLocked());
    // Vectors compare the four numbers of a block in one go. The comparison is exact, without a
    // tolerance.
    EXPECT_EQ(std::vector<double>({builtIn.titleX(), builtIn.titleY(), builtIn.titleW(), builtIn.titleH()}),
              std::vector<double>({0.5, 0.15, 0.8, 0.1}));
    EXPECT_EQ(std::vector<double>({builtIn.logoX(), builtIn.logoY(), builtIn.logoW(), builtIn.logoH()}),
              std::vector<double>({0.82, 0.07, 0.3, 0.12}));

    const TitlePage moved = builtIn.copyWith({.logoX = 0.1, .logoY = 0.1, .logoW = 0.2, .logoH = 0.1});
    db.stores().reportSettings().saveTitlePageLayoutDefaults(moved);
    // The second save starts from moved and so carries the new logo position along. Saving from
    // builtIn would have put the logo back.
    db.stores().reportSettings().saveTitlePageLayoutDefaults(moved.copyWith({.addressNameY = 0.6}));
    const auto rows = db.database().rawQuery("SELECT id FROM title_page_defaults");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].integer("id"), 1);

    const TitlePage saved = db.stores().reportSettings().getTitlePageLayout();
    // Exact comparison also holds after storage, because SQLite keeps reals as the same 64-bit
    // floating point numbers.
    EXPECT_EQ(std::vector<double>({saved.logoX(), saved.logoY(), saved.logoW(), saved.logoH()}),
              std::vector<double>({0.1, 0.1, 0.2, 0.1}));
    EXPECT_EQ(saved.addressNameY(), 0.6);
    // Fields that were not moved are saved with their built-in values and come back unchanged.
    EXPECT_EQ(saved.titleY(), 0.15);
    EXPECT_EQ(saved.photoH(), 0.35);
    EXPECT_EQ(db.stores().reportSettings().getTitlePageLayoutDefaults()->size(), 32);
}

TEST(ReportSettingsStoreTest, TemplatesAreSeededOncePerEmptyTableAtTheFirstUseOfARun)
{
    TestEnv env;
    // Sorted by title as text, not by number: "SCOPE 10" and "SCOPE 12" come before "SCOPE 8"
    // because the character 1 sorts before 8. A title that is the beginning of another comes
    // first.
    const QStringList expectedOrder = {
        "Inspectie NEN 1010 [2015]",   "Inspectie NEN 1010 [2020]",
        "Inspectie NEN 3140",          "Inspectie NTA 8220",
        "Inspectie ZADUR SCOPE 10",    "Inspectie ZADUR SCOPE 12 EBI",
        "Inspectie ZADUR SCOPE 12 PI", "Inspectie ZADUR SCOPE 8 EBI",
        "Inspectie ZADUR SCOPE 8 PI",  "Inspectie ZADUR SCOPE 8 PI en SCOPE 10"};
    {
        // The braces end the first run: db is destroyed before nextRun opens the same file.
        TestDatabase db(env.databasePath());
        const auto templates = db.stores().reportSettings().getReportTemplates();
        QStringList titles;
        for (const ReportTemplate &t : templates)
            titles.append(t.rapporttitel());
        EXPECT_EQ(titles, expectedOrder);
        EXPECT_EQ(db.database().tableColumns("report_templates").size(), 27u);

        // Ids follow the built-in order.
        const auto byId = db.database().rawQuery("SELECT type_rapport, hidden_modules FROM report_templates "
                                                 "ORDER BY id");
        // Sorting by id shows the order of insertion, which differs from the title order above.
        // The NTA 8220 template is seventh here but fourth in the list of titles.
        ASSERT_EQ(byId.size(), 10u);
        EXPECT_EQ(byId[0].text("type_rapport"), "~Dravik_SCOPE_8_PI");
        EXPECT_EQ(byId[6].text("type_rapport"), "~Dravik_NTA_8220");
        EXPECT_EQ(byId[9].text("type_rapport"), "~Dravik_SCOPE_8_PI_10");
        for (const RowMap &row : byId)
            EXPECT_EQ(row.text("hidden_modules"), "");

        // Once emptied, the table stays empty for the rest of the run. The second read shows that
        // the first did not quietly fill it for the next caller.
        db.stores().reportSettings().deleteAllReportTemplates();
        EXPECT_TRUE(db.stores().reportSettings().getReportTemplates().empty());
        EXPECT_TRUE(db.stores().reportSettings().getReportTemplates().empty());
    }
    TestDatabase nextRun(env.databasePath());
    // A new run finds an empty table and fills it again, so deleting all templates lasts only
    // until the database is next opened and the templates are used.
    EXPECT_EQ(nextRun.stores().reportSettings().getReportTemplates().size(), 10u);
}

TEST(ReportSettingsStoreTest, UpsertByTypeKeepsTheIdAndOverwritesEveryText)
{
    TestEnv env;
    TestDatabase db(env.databasePath());
    const auto before = db.stores().reportSettings().getReportTemplates();
    // The result of find_if is dereferenced at once, which requires this type to be among the
    // built-in templates. The copy keeps the old id and texts for the comparison below.
    const ReportTemplate nen3140 = *std::find_if(before.begin(), before.end(), [](const ReportTemplate &t) {
        return t.typeRapport() == "~Dravik_NEN_3140";
    });
    // Makes sure there is an introduction to lose. Otherwise the empty text expected after the
    // upsert would prove nothing.
    ASSERT_FALSE(nen3140.inleiding().isEmpty());

    // The result is false when an existing row was overwritten and true when one was added. Fields
    // not given here are written as empty text, not kept, so a caller that wants to change one
    // text must pass the others along.
    EXPECT_FALSE(db.stores().reportSettings().upsertReportTemplateByType(ReportTemplate(
        {.typeRapport = "~Dravik_NEN_3140", .rapporttitel = "Eigen titel", .hiddenModules = "a,b"})));
    const auto rows = db.database().rawQuery("SELECT * FROM report_templates WHERE type_rapport = ?",
                                             {QString("~Dravik_NEN_3140")});
    ASSERT_EQ(rows.size(), 1u);
    const ReportTemplate stored = ReportTemplate::fromMap(rows[0]);
    EXPECT_EQ(stored.id(), nen3140.id());
    EXPECT_EQ(stored.rapporttitel(), "Eigen titel");
    EXPECT_EQ(stored.inleiding(), "");
    EXPECT_EQ(stored.hiddenModules(), "a,b");

    EXPECT_TRUE(db.stores().reportSettings().upsertReportTemplateByType(
        ReportTemplate({.typeRapport = "eigen", .rapporttitel = "A"})));
    // Ten built-in templates plus the new type. The upsert of the existing type added none.
    EXPECT_EQ(db.stores().reportSettings().getReportTemplates().size(), 11u);

    // Insert, update and delete by id; an update without id changes nothing.
    const qint64 id = db.stores().reportSettings().insertReportTemplate(
        ReportTemplate({.typeRapport = "x", .rapporttitel = "B"}));
    db.stores().reportSettings().updateReportTemplate(
        ReportTemplate({.id = id, .typeRapport = "x", .rapporttitel = "C"}));
    // The type matches the row just inserted, but this update goes by id alone, so the title stays
    // C.
    db.stores().reportSettings().updateReportTemplate(
        ReportTemplate({.typeRapport = "x", .rapporttitel = "D"}));
    EXPECT_EQ(db.database().rawQuery("SELECT rapporttitel FROM report_templates WHERE id = ?", {id})[0].text(
                  "rapporttitel"),
              "C");
    db.stores().reportSettings().deleteReportTemplate(id);
    // Inserting and deleting the extra template cancel out, which brings the count back to 11.
    EXPECT_EQ(db.stores().reportSettings().getReportTemplates().size(), 11u);
}

TEST(ReportSettingsStoreTest, OlderTemplateTableGainsColumnsWithoutReseeding)
{
    TestEnv env;
    {
        TestDatabase db(env.databasePath());
        // Goes in before any template call on the store, so the table already holds a row when the
        // templates are first asked for.
        db.database().insert("report_templates", {{"type_rapport", "oud"}, {"rapporttitel", "Oud"}});
    }
    TestDatabase db(env.databasePath());
    const auto templates = db.stores().reportSettings().getReportTemplates();
    // One row and not eleven: the built-in templates are added only to an empty table. The row has
    // no value for the hidden modules, and that reads as empty text.
    ASSERT_EQ(templates.size(), 1u);
    EXPECT_EQ(templates[0].typeRapport(), "oud");
    EXPECT_EQ(templates[0].hiddenModules(), "");
    EXPECT_EQ(db.database().tableColumns("report_templates").size(), 27u);
}

TEST(ReportSettingsStoreTest, BuiltInTemplateTextsFollowTheirShape)
{
    TestEnv env;
    TestDatabase db(env.databasePath());
    // Looked up with at() below, which throws for a missing type and so fails the test instead of
    // going on with an empty template.
    std::map<QString, ReportTemplate> byType;
    for (const ReportTemplate &t : db.stores().reportSettings().getReportTemplates())
        byType.emplace(t.typeRapport(), t);
    const ReportTemplate &pi = byType.at("~Dravik_SCOPE_8_PI");
    EXPECT_TRUE(pi.vinklijstAfkeuringscriteria().startsWith(
        "Bij een gebrek of afwijking van een standaard met onmiddellijk gevaar is het volgende uitgevoerd:"));
    for (const char *heading : {"Ernstig - Rood", "Serieus - Oranje", "Gering - Geel", "Opmerking - Blauw",
                                "NO - Nader onderzoek is noodzakelijk"})
        EXPECT_TRUE(pi.vinklijstAfkeuringscriteria().contains(heading)) << heading;
    // Accepts 1400 to 2200 characters. That leaves room for small edits in the wording but catches
    // a text that was cut off or pasted twice.
    EXPECT_NEAR(pi.vinklijstAfkeuringscriteria().size(), 1800, 400);
    // Blank lines separate the paragraphs, so the text has seven of them between eight paragraphs.
    EXPECT_EQ(pi.tekstRapportVerklaring().split("\n\n").size(), 8);
    EXPECT_TRUE(pi.tekstRapportVerklaring().startsWith(
        "Er is een inspectie uitgevoerd volgens ZADUR SCOPE 8 PI. Tijdens de inspectie zijn:"));
    EXPECT_TRUE(pi.visueleInspectie().startsWith("1)\tDe elektrische installatie volgens:"));
    EXPECT_TRUE(pi.metingen().startsWith("1)\tOnonderbroken zijn van de beschermingsleiding: B3.6 of B3.7"));
    // The numbered markers between hash signs are part of the stored template and are still
    // unfilled here. The double spaces around them count in the comparison too.
    EXPECT_TRUE(pi.inleiding().contains("In opdracht van  ##10## te ##11## is op  ##20## door Dravik B.V."));
    EXPECT_TRUE(pi.inleiding().endsWith("verklaring zonder constateringen."));

    const ReportTemplate &ebi = byType.at("~Dravik_SCOPE_8_EBI");
    // The same kind of rough size check, here from 4100 to 7100 characters.
    EXPECT_NEAR(ebi.visueleInspectie().size(), 5600, 1500);
    EXPECT_TRUE(ebi.visueleInspectieTitel().isEmpty());

    // The two templates share one introduction. A change to one has to be made to the other as
    // well.
    EXPECT_EQ(byType.at("~Dravik_SCOPE_10").inleiding(), byType.at("~Dravik_NTA_8220").inleiding());
    EXPECT_TRUE(byType.at("~Dravik_NTA_8220").vinklijstAfkeuringscriteria().isEmpty());
    // The same text sits in different fields: the additional examination of one template equals
    // the measurements of the other.
    EXPECT_EQ(byType.at("~Dravik_SCOPE_12_PI").aanvullendOnderzoek(),
              byType.at("~Dravik_SCOPE_12_EBI").metingen());
    EXPECT_TRUE(byType.at("~Dravik_SCOPE_12_PI")
                    .lijst4()
                    .startsWith("-\tOnonderbroken van zijn de beschermingsen vereffeningsleidingen"));
    EXPECT_TRUE(
        byType.at("~Dravik_NEN_3140").inleiding().contains(QString::fromUtf8("NEN\u00A03140+A3:2019")));
    EXPECT_TRUE(byType.at("~Dravik_NEN_3140")
                    .aanvullendOnderzoekToelichting()
                    .endsWith("optioneel ten opzichte van de norm NEN 3140."));
    const ReportTemplate &nen2020 = byType.at("~Dravik_NEN_1010_2020");
    EXPECT_TRUE(nen2020.tekstRapportVerklaring().isEmpty());
    // The closing empty line belongs to the text, so trimming the template would break it.
    EXPECT_TRUE(nen2020.inleiding().endsWith("##22##.\n\n"));
    EXPECT_TRUE(nen2020.visueleInspectie().startsWith("6.4.2 Visuele inspectie"));
    // Both lists of the combined template open with a heading line before the numbering, while
    // those of SCOPE 8 PI start directly with "1)".
    EXPECT_TRUE(byType.at("~Dravik_SCOPE_8_PI_10").visueleInspectie().startsWith("VISUEEL\n1)\t"));
    EXPECT_TRUE(byType.at("~Dravik_SCOPE_8_PI_10").metingen().startsWith("BEDRIJFSOMSTANDIGHEDEN\n1)\t"));
}
