/*
 * Converts between JSON text and Json values, with a limit on nesting. Both decoders use the same
 * bounded parser and differ in what they do on failure: one throws a FormatException with a Dutch
 * reason, the other hands back the fallback. The separate nesting check scans raw bytes without
 * building a document.
 */
#include "utils/json.h"

#include "utils/errors.h"
#include "utils/library_errors.h"

namespace {

struct TooDeep
{
};

// Parses with a callback that stops at the first array or object beyond the bound. The
// callback's depth counts the containers already open around the one that starts.
Json parseBounded(const std::string &utf8)
{
    const Json::parser_callback_t bound = [](int depth, Json::parse_event_t event, Json &) {
        // The outermost container starts at depth 0, so level 128 starts at 127 and passes, and
        // level 129 starts at 128 and is refused.
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
            depth >= kJsonMaxDepth)
            throw TooDeep();
        return true;
    };
    return Json::parse(utf8, bound);
}

} // namespace

QString jsonEncode(const Json &value)
{
    // The replace handler puts a substitute character for invalid UTF-8, where the default one
    // would throw.
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

Json jsonDecode(const QString &text)
{
    try {
        return parseBounded(text.toStdString());
    } catch (const TooDeep &) {
        throw FormatException(
            QStringLiteral("Ongeldige JSON: meer dan %1 niveaus genest").arg(kJsonMaxDepth));
    } catch (const Json::exception &e) {
        throw FormatException(QStringLiteral("Ongeldige JSON: %1").arg(jsonErrorText(e)));
    }
}

Json jsonDecodeOr(const QString &text, Json fallback)
{
    try {
        return parseBounded(text.toStdString());
    } catch (const TooDeep &) {
        return fallback;
    } catch (const Json::exception &) {
        return fallback;
    }
}

bool jsonNestedTooDeep(const QByteArray &text, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        // Brackets inside a string are text. A backslash shields the next character, so an escaped
        // quote does not end the string.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With maxDepth 2, "[[" passes and a third bracket answers true.
            if (++depth > maxDepth)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}
