/*
 * Reads typed values out of JSON objects, and scans simple JSON text directly. The keyed readers
 * fetch their value through member() and then check its kind: the opt readers turn a missing key
 * or null into an empty result, the readers with a default build on those, and the require readers
 * throw. PlainReader stands apart from them and reports failure by returning false, after which
 * the caller has to parse the whole text with the JSON library.
 */
#include "models/record_json.h"

#include "utils/errors.h"

namespace RecordJson {

namespace {

// Gives nullptr for a missing key and for a JSON null, so the callers need not tell them apart; a
// container that is not an object throws. The pointer refers into object and must not outlive it.
const Json *member(const Json &object, const char *key)
{
    if (!object.is_object())
        throw TypeError(QStringLiteral("JSON-object verwacht voor '%1'").arg(QString::fromUtf8(key)));
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

// Being noreturn, it lets callers dereference their pointer right after the check. The three texts
// go into one arg() call, so a percent sign in a key is not taken for a placeholder.
[[noreturn]] void typeError(const char *key, const char *expected, const Json &found)
{
    throw TypeError(
        QStringLiteral("Sleutel '%1': %2 verwacht, %3 gevonden")
            .arg(QString::fromUtf8(key), QString::fromUtf8(expected), QString::fromUtf8(found.type_name())));
}

} // namespace

std::optional<QString> optText(const Json &object, const char *key)
{
    const Json *v = member(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        typeError(key, "text", *v);
    return QString::fromStdString(v->get<std::string>());
}

// The default replaces only a missing or null member. An empty text stays empty, and a number
// still throws.
QString text(const Json &object, const char *key, const QString &defaultValue)
{
    return optText(object, key).value_or(defaultValue);
}

QString requireText(const Json &object, const char *key)
{
    const Json *v = member(object, key);
    // For a missing key a JSON null stands in as the found value, so the message names null as the
    // kind found.
    if (!v || !v->is_string())
        typeError(key, "text", v ? *v : Json());
    return QString::fromStdString(v->get<std::string>());
}

std::optional<qint64> optInt(const Json &object, const char *key)
{
    const Json *v = member(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_number_integer())
        typeError(key, "integer", *v);
    return v->get<qint64>();
}

qint64 integer(const Json &object, const char *key, qint64 defaultValue)
{
    return optInt(object, key).value_or(defaultValue);
}

qint64 requireInt(const Json &object, const char *key)
{
    const Json *v = member(object, key);
    if (!v || !v->is_number_integer())
        typeError(key, "integer", v ? *v : Json());
    return v->get<qint64>();
}

std::optional<double> optReal(const Json &object, const char *key)
{
    const Json *v = member(object, key);
    if (!v)
        return std::nullopt;
    // Whole numbers pass too, so 3 reads as 3.0.
    if (!v->is_number())
        typeError(key, "number", *v);
    return v->get<double>();
}

double real(const Json &object, const char *key, double defaultValue)
{
    return optReal(object, key).value_or(defaultValue);
}

double requireReal(const Json &object, const char *key)
{
    const Json *v = member(object, key);
    if (!v || !v->is_number())
        typeError(key, "number", v ? *v : Json());
    return v->get<double>();
}

std::optional<bool> optBool(const Json &object, const char *key)
{
    const Json *v = member(object, key);
    if (!v)
        return std::nullopt;
    // The numbers 0 and 1 are not accepted as booleans and throw.
    if (!v->is_boolean())
        typeError(key, "boolean", *v);
    return v->get<bool>();
}

const Json *optObject(const Json &object, const char *key)
{
    const Json *v = member(object, key);
    if (v && !v->is_object())
        typeError(key, "object", *v);
    return v;
}

const Json *optArray(const Json &object, const char *key)
{
    const Json *v = member(object, key);
    if (v && !v->is_array())
        typeError(key, "array", *v);
    return v;
}

QString scalarText(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    // Indent -1 keeps the output on one line and the false leaves non-ASCII characters unescaped.
    // With the replace handler, invalid UTF-8 becomes a replacement character where dump() would
    // otherwise throw.
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Returns the very reference it was given, so the check can wrap an expression; a temporary passed
// in does not outlive that expression.
const Json &requireObject(const Json &value, const QString &what)
{
    if (!value.is_object())
        throw TypeError(QStringLiteral("%1: JSON-object verwacht, %2 gevonden")
                            .arg(what, QString::fromUtf8(value.type_name())));
    return value;
}

const Json &requireArray(const Json &value, const QString &what)
{
    if (!value.is_array())
        throw TypeError(QStringLiteral("%1: JSON-lijst verwacht, %2 gevonden")
                            .arg(what, QString::fromUtf8(value.type_name())));
    return value;
}

// For "ab" at position 0 the text starts at 1, the closing quote is at 3 and the position ends at
// 4. On failure out is unchanged, but the opening quote may already be consumed.
bool PlainReader::takeString(QString &out)
{
    if (!take(u'"'))
        return false;
    const char16_t *const text = m_text.utf16();
    const qsizetype start = m_pos;
    for (qsizetype pos = start; pos < m_text.size(); ++pos) {
        const char16_t c = text[pos];
        if (c == u'"') {
            // The characters are copied, so out stays valid after the viewed text is gone.
            out = QString(reinterpret_cast<const QChar *>(text + start), pos - start);
            m_pos = pos + 1;
            return true;
        }
        // Escapes, control characters and surrogates are left to the JSON library.
        if (c == u'\\' || c < 0x20 || (c >= 0xd800 && c <= 0xdfff))
            return false;
    }
    return false;
}

// Matches without any white space: "a":"b" is read, but a space after the colon fails. A mismatch
// partway leaves the position moved, so another key cannot be tried from there.
bool PlainReader::takeMember(QStringView key, QString &out)
{
    if (!take(u'"'))
        return false;
    for (const QChar c : key)
        if (!take(c.unicode()))
            return false;
    // The && chain runs from left to right and stops at the first failure, which keeps the steps
    // in the order of the text.
    return take(u'"') && take(u':') && takeString(out);
}

} // namespace RecordJson
