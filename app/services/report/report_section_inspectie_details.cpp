// The inspection-details section of the report: supply and building, scope and sampling,
// principles, and the method with the classification criteria.
#include "services/report/report_section_inspectie_details.h"

#include "services/report/report_engine.h"
#include "utils/multi_select_value.h"

using namespace report;

// Turns the inspection detail into one flow of up to four groups in a fixed order; without a
// detail nothing is added. A group prints its title only when one of the fields it tests is
// filled, and a filled field then adds its own row, so a detail with nothing filled in yields just
// the section title. The sampling items come from the report data instead of the detail and pass
// through the table function here. The blocks collect in one vector that moves into the document
// at the end.
pdf::BlockPtr report::_steekproefTable(const ReportContext &ctx, const std::vector<SteekproefItem> &items)
{
    // The five cells of a row follow the order of the widths and column titles below; a new column
    // has to be added in all three places.
    std::vector<QStringList> rijen;
    for (const SteekproefItem &item : items)
        rijen.push_back({item.beschrijving(), QString::number(item.omvangPartij()),
                         QString::number(item.steekproef()), QString::number(item.g()),
                         QString::number(item.f())});
    return _dataTable(ctx, {2.5, 1.0, 1.0, 0.6, 0.6},
                      {_t(ctx, QStringLiteral("id.kol_beschrijving")),
                       _t(ctx, QStringLiteral("id.kol_omvang")), _t(ctx, QStringLiteral("id.kol_steekproef")),
                       _t(ctx, QStringLiteral("id.kol_g")), _t(ctx, QStringLiteral("id.kol_f"))},
                      rijen);
}

void report::InspectieDetailsSection::voegToe(pdf::Document &doc, const ReportContext &ctx) const
{
    const PdfRapportData &data = ctx.data();
    if (!data.inspectionDetail)
        return;
    const InspectionDetail &d = *data.inspectionDetail;
    // Takes the translation key instead of the label, so a row cannot be printed with an
    // untranslated literal by accident.
    const auto rij = [&ctx](const char *sleutel, const QString &waarde) {
        return _labelValue(ctx, _t(ctx, QString::fromLatin1(sleutel)), waarde);
    };

    std::vector<pdf::BlockPtr> b{_sectionTitle(ctx, _t(ctx, QStringLiteral("id.titel"))), pdf::spacer(10)};

    // Supply and building.
    if (!d.aardingsstelsel().isEmpty() || !d.netaansluiting().isEmpty() || !d.hoofdaansluiting().isEmpty() ||
        !d.gebouwfunctie().isEmpty() || !d.bijzondereInstallatie().isEmpty()) {
        b.push_back(_subTitle(ctx, _t(ctx, QStringLiteral("id.netaansluiting_titel"))));
        if (!d.aardingsstelsel().isEmpty())
            b.push_back(rij("id.aardingsstelsel", d.aardingsstelsel()));
        if (!d.netaansluiting().isEmpty())
            b.push_back(rij("id.netaansluiting", d.netaansluiting()));
        // The unit is added here, and only to a filled value: a stored 63 prints as "63 A".
        if (!d.hoofdaansluiting().isEmpty())
            b.push_back(rij("id.hoofdaansluiting", d.hoofdaansluiting() + QStringLiteral(" A")));
        if (!d.gebouwfunctie().isEmpty()) {
            b.push_back(pdf::spacer(6));
            b.push_back(_subTitle(ctx, _t(ctx, QStringLiteral("id.gebouw"))));
            if (!d.bouwjaar().isEmpty())
                b.push_back(rij("id.bouwjaar", d.bouwjaar()));
            // The stored list is separated by bare commas, so a space is put in for reading: "a,b"
            // prints as "a, b".
            b.push_back(rij("id.gebouwfunctie",
                            d.gebouwfunctie().split(QLatin1Char(',')).join(QStringLiteral(", "))));
        }
        // A few special installations hold ", " in their names; the stored list is
        // split as the details page reads it back.
        if (!d.bijzondereInstallatie().isEmpty())
            b.push_back(_labelMultiValue(ctx, _t(ctx, QStringLiteral("id.bijzondere_installatie")),
                                         splitMultiSelectValue(d.bijzondereInstallatie())));
        b.push_back(pdf::spacer(10));
    }

    // Scope and sampling.
    if (!d.scopeDescription().isEmpty() || !d.notInspectedParts().isEmpty() ||
        !d.notInspectedReason().isEmpty() || !data.steekproefItems.empty()) {
        // The condition above has to name each field that is printed in this group: a field
        // missing from it would vanish from the report when it is the only one filled.
        b.push_back(_subTitle(ctx, _t(ctx, QStringLiteral("id.omvang"))));
        if (!d.scopeDescription().isEmpty())
            b.push_back(rij("id.omschrijving", d.scopeDescription()));
        if (!d.notInspectedParts().isEmpty())
            b.push_back(rij("id.niet_geinspecteerd", d.notInspectedParts()));
        if (!d.notInspectedReason().isEmpty())
            b.push_back(rij("id.reden_niet", d.notInspectedReason()));
        // Sampling items alone are enough to open this group. Without them the sampling title is
        // left out as well, so no empty table is printed.
        if (!data.steekproefItems.empty()) {
            b.push_back(pdf::spacer(10));
            b.push_back(_subTitle(ctx, _t(ctx, QStringLiteral("id.steekproef"))));
            b.push_back(pdf::spacer(4));
            b.push_back(_steekproefTable(ctx, data.steekproefItems));
        }
        b.push_back(pdf::spacer(10));
    }

    // Principles.
    if (!d.inspectionReason().isEmpty() || !d.performedAccordingTo().isEmpty() ||
        !d.testedAgainst().isEmpty() || !d.inleidingToelichting().isEmpty()) {
        // The same rule holds for this group: its four rows and the four tests above belong
        // together and change together.
        b.push_back(_subTitle(ctx, _t(ctx, QStringLiteral("id.uitgangspunten"))));
        if (!d.inspectionReason().isEmpty())
            b.push_back(rij("id.reden", d.inspectionReason()));
        if (!d.performedAccordingTo().isEmpty())
            b.push_back(rij("id.uitgevoerd", d.performedAccordingTo()));
        if (!d.testedAgainst().isEmpty())
            b.push_back(rij("id.getoetst", d.testedAgainst()));
        if (!d.inleidingToelichting().isEmpty()) {
            b.push_back(pdf::spacer(4));
            b.push_back(rij("id.toelichting", d.inleidingToelichting()));
        }
        b.push_back(pdf::spacer(10));
    }

    // Method, always on a new page; the criteria on yet another.
    if (!d.methodeVisueleInspectie().isEmpty() || !d.methodeMetingen().isEmpty() ||
        !d.methodeAanvullendOnderzoek().isEmpty() || !d.methodeCriteria().isEmpty()) {
        // The break stands inside the condition, so a detail without method texts does not force a
        // new page.
        b.push_back(pdf::pageBreak());
        b.push_back(_subTitle(ctx, _t(ctx, QStringLiteral("id.methode"))));
        // The order of this array is the order in print. Each text sits next to its label key so
        // that one loop can handle the three alike; a further method text needs an entry here and
        // a test in the condition above.
        const std::pair<const char *, QString> methoden[] = {
            {"id.visueel", d.methodeVisueleInspectie()},
            {"id.metingen", d.methodeMetingen()},
            {"id.aanvullend", d.methodeAanvullendOnderzoek()},
        };
        for (const auto &[sleutel, tekst] : methoden) {
            if (tekst.isEmpty())
                continue;
            // The label row with an empty value serves as a heading. The text follows as a block
            // of its own, so its formatting is kept and it is not squeezed in beside the label.
            b.push_back(rij(sleutel, QString()));
            b.push_back(_formattedTextBlock(ctx, tekst));
            b.push_back(pdf::spacer(6));
        }
        // The criteria stay outside the loop because they start with their own page break and
        // carry a subtitle instead of a label row.
        if (!d.methodeCriteria().isEmpty()) {
            b.push_back(pdf::pageBreak());
            b.push_back(_subTitle(ctx, _t(ctx, QStringLiteral("id.classificatie"))));
            b.push_back(_formattedTextBlock(ctx, d.methodeCriteria(), true));
        }
    }
    doc.addFlow(_paginaFrame(ctx, data.logo), std::move(b));
}
