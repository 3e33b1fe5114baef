// Formatted text blocks: paragraphs, list items with hanging markers, indented sub-items
// and coloured classification words, from the light markup an inspector types.
#include "services/report/report_engine.h"

#include <QRegularExpression>

using namespace report;

namespace {
// Matches "1.2", "1.2)", "3)", "a)", "-" and "•" at the start of a line. The space after the
// marker is matched but not captured. "2. Tekst" is no marker: a digit has to follow the dot.
const QRegularExpression &_listMarkerRegex()
{
    static const QRegularExpression re(
        QStringLiteral("^([0-9]+\\.[0-9]+\\)?|[0-9]+\\)|[a-zA-Z]\\)|[-•])\\s*"));
    return re;
}

// Applied to a captured marker, not to a whole line: "1.2)" is a sub-item, "1)" is not.
const QRegularExpression &_subListMarkerRegex()
{
    static const QRegularExpression re(QStringLiteral("^[0-9]+\\.[0-9]+"));
    return re;
}

const QRegularExpression &_colorTagRegex()
{
    static const QRegularExpression re(QStringLiteral("\\[(ROOD|ORANJE|GEEL|BLAUW|PAARS|GROEN|GRIJS)\\]"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

struct Kleurtag
{
    const char *tag;
    const char *woord;
    QRgb kleur;
};

// Keep these tags equal to the words in _colorTagRegex(): a tag that matches there but has no
// entry here would vanish from the text. The colours have no alpha byte, which suits the
// QColor(QRgb) constructor, as that ignores alpha.
const Kleurtag kKleurtags[] = {
    {"ROOD", "Rood", 0xF44336},   {"ORANJE", "Oranje", 0xFF9800}, {"GEEL", "Geel", 0xFBC02D},
    {"BLAUW", "Blauw", 0x2196F3}, {"PAARS", "Paars", 0x9C27B0},   {"GROEN", "Groen", 0x4CAF50},
    {"GRIJS", "Grijs", 0x9E9E9E},
};
} // namespace

// Cuts the text at its tags: "Status [rood] nu" becomes "Status ", a red "Rood" and " nu".
pdf::BlockPtr report::_richLine(const ReportContext &ctx, const QString &tekst)
{
    pdf::Style basis;
    basis.size = ctx.opmaak.tekstGrootte();
    std::vector<pdf::Span> spans;
    qsizetype vanaf = 0;
    auto it = _colorTagRegex().globalMatch(tekst);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // Avoids an empty span before a tag that opens the text or follows another directly.
        if (match.capturedStart() > vanaf)
            spans.push_back({tekst.mid(vanaf, match.capturedStart() - vanaf), basis});
        const QString tag = match.captured(1).toUpper();
        for (const Kleurtag &k : kKleurtags) {
            if (tag == QLatin1String(k.tag)) {
                spans.push_back({QString::fromLatin1(k.woord), basis.withColor(QColor(k.kleur))});
                break;
            }
        }
        vanaf = match.capturedEnd();
    }
    // Adds the text after the last tag. Empty input still gets one empty span.
    if (vanaf < tekst.size() || spans.empty())
        spans.push_back({tekst.mid(vanaf), basis});
    return pdf::rich(std::move(spans));
}

pdf::BlockPtr report::_formattedTextBlock(const ReportContext &ctx, const QString &tekst,
                                          bool preserveLineBreaks)
{
    pdf::Style stijl;
    stijl.size = ctx.opmaak.tekstGrootte();

    std::vector<pdf::BlockPtr> elementen;
    std::optional<QString> marker;
    std::optional<QString> lopend;
    bool gap = false;

    // Closes the open paragraph or list item and clears both variables, so a second call adds
    // nothing. A blank paragraph is dropped; a marker without text is kept.
    const auto flush = [&] {
        if (!marker) {
            if (lopend && !lopend->trimmed().isEmpty())
                elementen.push_back(pdf::padding(_richLine(ctx, lopend->trimmed()), 0, 0, 0, 3));
        } else {
            const bool sub = _subListMarkerRegex().match(*marker).hasMatch();
            // Text of a sub-item starts at 20 + 32 = 52 pt, that of an ordinary item at 26 pt.
            auto row = std::make_shared<pdf::Row>(std::vector<pdf::Row::Cell>{
                {pdf::text(*marker, stijl), sub ? 32.0 : 26.0, 0},
                {_richLine(ctx, lopend.value_or(QString()).trimmed()), 0, 1},
            });
            elementen.push_back(pdf::padding(row, sub ? 20 : 0, 0, 0, 3));
        }
        marker.reset();
        lopend.reset();
    };

    const QStringList regels = tekst.split(QLatin1Char('\n'));
    for (const QString &ruw : regels) {
        const QString regel = ruw.trimmed();
        // A blank line ends the item. The gap is only remembered here: blank lines at the start or
        // end add no space, and several in a row give a single 6 pt.
        if (regel.isEmpty()) {
            flush();
            if (!elementen.empty())
                gap = true;
            continue;
        }
        const QRegularExpressionMatch m = _listMarkerRegex().match(regel);
        if (m.hasMatch()) {
            flush();
            if (gap) {
                elementen.push_back(pdf::spacer(6));
                gap = false;
            }
            marker = m.captured(1);
            lopend = regel.mid(m.capturedEnd()).trimmed();
            continue;
        }
        // A line without a marker continues the open paragraph or item until a blank line or a new
        // marker.
        if (lopend) {
            *lopend += (preserveLineBreaks ? QStringLiteral("\n") : QStringLiteral(" ")) + regel;
            continue;
        }
        if (gap) {
            elementen.push_back(pdf::spacer(6));
            gap = false;
        }
        lopend = regel;
    }
    // The last item has no line after it to close it.
    flush();
    return pdf::padding(pdf::column(std::move(elementen)), 0, 0, 0, 4);
}
