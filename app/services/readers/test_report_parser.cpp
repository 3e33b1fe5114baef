/*
 * Turns a test-report PDF into a report record by interpreting each page into a list of text, fill
 * and image events and then searching those lists. Components come from all pages, the title data
 * and photo from the first, and the sections from the second and third. The events carry no roles,
 * so the helpers judge a text by its form, its neighbours and its place in the order. Components
 * are parsed first, and a document without any is refused before the rest is read.
 */
#include "services/readers/test_report_parser.h"

#include "services/readers/test_report_content_interpreter.h"
#include "utils/errors.h"
#include "utils/library_errors.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Every run of white space as one space, trimmed.
QString collapse(const QString &text)
{
    return text.simplified();
}

bool isDigits(const QString &text, qsizetype min, qsizetype max)
{
    // A negative max means no upper limit. min should be at least 1, since all_of is true for an
    // empty text.
    if (text.size() < min || (max >= 0 && text.size() > max))
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// d-m-yyyy with one or two digits for day and month.
bool isDate(const QString &text)
{
    // This checks the form only, so 31-2-2024 passes too. Being static, the pattern is compiled
    // once.
    static const QRegularExpression pattern(QStringLiteral("^\\d{1,2}-\\d{1,2}-\\d{4}$"));
    return pattern.match(text).hasMatch();
}

// The texts of a page's events, in order.
QStringList textsOf(const std::vector<PdfEvent> &events)
{
    QStringList texts;
    for (const PdfEvent &event : events)
        if (const auto *text = std::get_if<PdfTextEvent>(&event))
            texts << text->text;
    return texts;
}

void parseTitle(const QStringList &texts, NoodverlichtingPdfReport &report)
{
    // The first text that is a date as a whole wins; a date inside a longer text is not found.
    for (const QString &text : texts)
        if (isDate(text.trimmed())) {
            report.reportDate = text.trimmed();
            break;
        }
    // Any text of three or more digits and nothing else counts, wherever it stands. A date cannot
    // be mistaken for it because of its hyphens.
    for (const QString &text : texts)
        if (isDigits(text.trimmed(), 3, -1)) {
            report.reportNumber = text.trimmed();
            break;
        }
    qsizetype heading = -1;
    for (qsizetype i = 0; i < texts.size(); ++i)
        if (texts[i].toLower().startsWith(QLatin1String("inspectie"))) {
            heading = i;
            break;
        }
    const QString headingText = heading >= 0 ? texts[heading].trimmed() : QString();
    if (heading >= 0)
        for (qsizetype i = heading + 1; i < texts.size(); ++i) {
            const QString t = texts[i].trimmed();
            // The heading's text compared as shown (not trimmed), as the heading was found.
            if (!t.isEmpty() && t != texts[heading]) {
                report.projectLine = t;
                break;
            }
        }
    static const QStringList labels{QStringLiteral("Rapportnummer"), QStringLiteral("Rapportagedatum"),
                                    QStringLiteral("Status"), QStringLiteral("Datum")};
    // The address is the last text that nothing else accounts for, so this search runs backwards
    // and must come after the number, date and project line are set. If the page ends with a
    // street line, "Datum" and "1-2-2024", the last two are passed over.
    for (qsizetype i = texts.size() - 1; i >= 0; --i) {
        const QString t = texts[i].trimmed();
        if (t.isEmpty() || labels.contains(t) || t == headingText || t == report.projectLine ||
            t == report.reportNumber || t == report.reportDate)
            continue;
        report.addressLine = t;
        break;
    }
}

std::optional<QByteArray> titlePhoto(const std::vector<PdfEvent> &events)
{
    std::optional<QByteArray> photo;
    double largest = 0;
    for (const PdfEvent &event : events) {
        const auto *image = std::get_if<PdfImageEvent>(&event);
        if (!image || image->width > 500 || image->height > 700)
            continue;
        const double area = image->width * image->height;
        // largest rises only when the conversion succeeds, so an image that cannot become a JPEG
        // does not shut out a smaller one. With areas 100, 400 (failing) and 200, the third is
        // chosen. At equal areas the first stays.
        if (area > largest)
            if (std::optional<QByteArray> bytes = image->image->toJpeg()) {
                photo = std::move(bytes);
                largest = area;
            }
    }
    return photo;
}

void parseSections(const QStringList &texts, NoodverlichtingPdfReport &report)
{
    // The section in force while walking the texts. Pairs that come before any heading are stored
    // under the empty name.
    QString section;
    auto fieldsOf = [&report](const QString &name) -> NoodverlichtingPdfFields & {
        for (auto &entry : report.sections)
            if (entry.first == name)
                return entry.second;
        // The reference returned points into the list and may go stale at the next append, so the
        // caller uses it at once and does not keep it.
        report.sections.append({name, {}});
        return report.sections.back().second;
    };
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString &text = texts[i];
        if (text.isEmpty() || text.startsWith(u':'))
            continue;
        // A text followed by one that begins with a colon is a key with its value: "Status" and ":
        // Goed" store "Goed" under "Status". A text without such a follower is a heading.
        if (i + 1 < texts.size() && texts[i + 1].startsWith(u':')) {
            if (!text.startsWith(QLatin1String("Pagina"))) {
                // This text is a heading and a key at once: it opens its own section and its value
                // is stored there.
                if (text == QLatin1String("Inspectieadres"))
                    section = text;
                NoodverlichtingPdfFields &fields = fieldsOf(section);
                // The first value of a repeated key is kept here, whereas close() lets a later one
                // replace it.
                if (!fields.contains(text))
                    fields.set(text, collapse(texts[i + 1].mid(1)));
            }
            ++i;
            continue;
        }
        // A heading loses its closing colon. Page footers leave the section unchanged, so it can
        // continue on the next page.
        if (!text.startsWith(QLatin1String("Pagina")))
            section = text.endsWith(u':') ? text.chopped(1) : text;
    }
}

// Gathers the raw texts and images of one component while events come in. close() needs them all
// together, because the meaning of a text can depend on later ones.
struct OpenComponent
{
    QString number;
    QString status;
    QStringList texts;
    std::vector<PdfImageEvent> images;
};

// Builds the component: the first text that is not blank is the location, and the rest become
// fields or remarks. It sorts open.images in place, so open should be discarded afterwards.
NoodverlichtingPdfComponent close(OpenComponent &open)
{
    NoodverlichtingPdfComponent component;
    component.componentNumber = open.number;
    component.status = open.status;
    static const QRegularExpression locationLabel(QStringLiteral("^Locatie\\s*:\\s*"));
    qsizetype next = 0;
    for (; next < open.texts.size(); ++next)
        if (!open.texts[next].trimmed().isEmpty()) {
            // "Locatie : Hal 2" becomes "Hal 2"; a text without that label is kept whole.
            QString location = open.texts[next].trimmed();
            location.remove(locationLabel);
            component.locationText = collapse(location);
            ++next;
            break;
        }
    QStringList rest;
    for (qsizetype i = next; i < open.texts.size(); ++i)
        if (const QString t = open.texts[i].trimmed(); !t.isEmpty())
            rest << t;
    // Where the next text beginning with ":" lies after each position (for continuations).
    std::vector<bool> colonAfter(size_t(rest.size()) + 1, false);
    // Filled from the back, so each element tells whether a colon text stands at i or later. The
    // extra last element stays false and makes reading i + 1 valid at the last text.
    for (qsizetype i = rest.size() - 1; i >= 0; --i)
        colonAfter[size_t(i)] = colonAfter[size_t(i) + 1] || rest[i].startsWith(u':');
    QString lastKey;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QString &s = rest[i];
        const QString t = i + 1 < rest.size() ? rest[i + 1] : QString();
        if (!s.startsWith(u':') && t.startsWith(u':')) {
            component.fields.set(s, collapse(t.mid(1)));
            lastKey = s;
            ++i;
        } else if (s.startsWith(u':')) {
            // A value with no key right before it is kept as a remark, without its colon.
            component.remarks << collapse(s.mid(1));
        } else if (!lastKey.isEmpty() && colonAfter[size_t(i) + 1]) {
            // Continues the previous value as long as another value is still to come. In "Type",
            // ": LED", "wand", "Merk", ": X" the word "wand" makes Type "LED wand"; after the last
            // value it would be a remark.
            component.fields.set(lastKey, collapse(component.fields.value(lastKey) + u' ' + s));
        } else {
            component.remarks << collapse(s);
        }
    }
    // Stable, so images with the same x keep the order in which they were drawn. Images that
    // cannot be converted are left out of the photos.
    std::stable_sort(open.images.begin(), open.images.end(),
                     [](const PdfImageEvent &a, const PdfImageEvent &b) { return a.x < b.x; });
    for (const PdfImageEvent &image : open.images)
        if (std::optional<QByteArray> bytes = image.image->toJpeg())
            component.photos << *bytes;
    return component;
}

// The text of the next text event after position i whose trimmed text is not empty.
bool nextTextIsLocation(const std::vector<PdfEvent> &events, size_t i)
{
    // Only the first text that is not blank decides. At the end of the page the answer is false,
    // so a number with nothing after it starts no component.
    for (size_t j = i + 1; j < events.size(); ++j)
        if (const auto *text = std::get_if<PdfTextEvent>(&events[j]); text && !text->text.trimmed().isEmpty())
            return text->text.trimmed().startsWith(QLatin1String("Locatie"));
    return false;
}

void parseComponents(const std::vector<PdfEvent> &events, std::vector<NoodverlichtingPdfComponent> &out)
{
    // Both are local to one call, and parse() calls once per page: a component does not run on to
    // the next page, nor does a fill colour.
    std::optional<OpenComponent> open;
    std::optional<PdfRgb> lastFill;
    auto finish = [&] {
        if (open)
            out.push_back(close(*open));
        // After the reset a second finish() adds nothing, which matters when a footer has already
        // closed the last component.
        open.reset();
    };
    for (size_t i = 0; i < events.size(); ++i) {
        const PdfEvent &event = events[i];
        if (const auto *fill = std::get_if<PdfFillEvent>(&event)) {
            lastFill = fill->color;
        } else if (const auto *text = std::get_if<PdfTextEvent>(&event)) {
            const QString s = text->text.trimmed();
            // The digits alone are not enough: a property value such as "12" would otherwise end
            // the component it belongs to.
            if (isDigits(s, 1, 4) && nextTextIsLocation(events, i)) {
                finish();
                // The last fill painted before the number gives the status; without any fill on
                // the page so far it is "G".
                open = OpenComponent{s,
                                     lastFill ? NoodverlichtingPdfParser::_statusFromColor(
                                                    (*lastFill)[0], (*lastFill)[1], (*lastFill)[2])
                                              : QStringLiteral("G"),
                                     {},
                                     {}};
            } else if (open) {
                // A footer closes the component, so texts and images between it and the next
                // number belong to none.
                if (s.startsWith(QLatin1String("Pagina")))
                    finish();
                else
                    open->texts << text->text;
            }
        } else if (const auto *image = std::get_if<PdfImageEvent>(&event)) {
            if (open)
                open->images.push_back(*image);
        }
    }
    finish();
}

} // namespace

QString NoodverlichtingPdfFields::value(const QString &key) const
{
    for (const auto &entry : m_entries)
        if (entry.first == key)
            return entry.second;
    return {};
}

bool NoodverlichtingPdfFields::contains(const QString &key) const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const auto &entry) { return entry.first == key; });
}

void NoodverlichtingPdfFields::set(const QString &key, const QString &value)
{
    for (auto &entry : m_entries)
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    m_entries.append({key, value});
}

// Headings are stored without their closing colon, so the section has to be given without it too.
QString NoodverlichtingPdfReport::field(const QString &section, const QString &key) const
{
    for (const auto &entry : sections)
        if (entry.first == section)
            return entry.second.value(key);
    return {};
}

QString NoodverlichtingPdfParser::_statusFromColor(double r, double g, double b)
{
    const double high = std::max({r, g, b}), low = std::min({r, g, b});
    // Channels this close have no clear hue, so black, white and greys give "X". This must come
    // first, or an even grey could pass as another colour.
    if (high - low < 0.12)
        return QStringLiteral("X");
    // Green wins a tie with red, so (1, 1, 0) is "G". Next, (1, 0.6, 0) is "O" because 0.6 exceeds
    // 0.35, while (0.9, 0.1, 0.1) falls short of 0.315 and is "R". Whatever remains, blue
    // included, is "R" as well.
    if (g >= r && g > b)
        return QStringLiteral("G");
    if (r > b && g > 0.35 * r)
        return QStringLiteral("O");
    return QStringLiteral("R");
}

NoodverlichtingPdfReport NoodverlichtingPdfParser::parse(const QByteArray &bytes)
{
    PdfDocument document(bytes);
    const std::vector<std::shared_ptr<PdfDict>> pages = document.pages();
    if (pages.empty())
        throw FormatException(QStringLiteral("Geen pagina's gevonden in de PDF."));
    std::vector<std::vector<PdfEvent>> events;
    events.reserve(pages.size());
    // Each page gets a fresh interpreter. The events are kept, since the first three pages are
    // read again below.
    for (const auto &page : pages)
        events.push_back(PdfContentInterpreter(document).runPage(*page));

    NoodverlichtingPdfReport report;
    for (const auto &page : events)
        parseComponents(page, report.components);
    if (report.components.empty())
        throw FormatException(QStringLiteral("Geen noodverlichtingscomponenten herkend in deze PDF."));
    parseTitle(textsOf(events[0]), report);
    report.titlePhoto = titlePhoto(events[0]);
    QStringList sectionTexts;
    // The texts of both pages form one list, so a section begun on the second page carries on into
    // the third. A shorter report simply adds fewer texts.
    for (size_t i = 1; i < 3 && i < events.size(); ++i)
        sectionTexts << textsOf(events[i]);
    parseSections(sectionTexts, report);
    return report;
}

NoodverlichtingPdfReport NoodverlichtingPdfParser::parseFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened raises the same exception type as unusable content, with the
    // cause in the message.
    if (!file.open(QIODevice::ReadOnly))
        throw FormatException(
            QStringLiteral("Het bestand kan niet worden gelezen: %1").arg(fileErrorText(file)));
    if (file.size() > maxFileBytes)
        throw FormatException(QStringLiteral("Het bestand is te groot voor een testrapport."));
    return parse(file.readAll());
}
