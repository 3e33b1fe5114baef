#include "utils/json.h"

#include "utils/errors.h"

QString jsonEncode(const Json &value)
{
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

Json jsonDecode(const QString &text)
{
    try {
        return Json::parse(text.toStdString());
    } catch (const Json::exception &e) {
        throw FormatException(QStringLiteral("Ongeldige JSON: %1").arg(QString::fromUtf8(e.what())));
    }
}

Json jsonDecodeOr(const QString &text, const Json &fallback)
{
    Json result = Json::parse(text.toStdString(), nullptr, false);
    return result.is_discarded() ? fallback : result;
}

bool jsonNestedTooDeep(const QByteArray &text, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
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
            if (++depth > maxDepth)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}
