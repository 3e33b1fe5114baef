#pragma once

#include "utils/json.h"

#include <QString>
#include <QStringView>
#include <optional>

// Typed readers for the members of JSON objects kept inside rows.
// A missing key or a JSON null gives the default; a value of another kind is a TypeError.
namespace RecordJson {

QString text(const Json &object, const char *key, const QString &defaultValue = QString());
std::optional<QString> optText(const Json &object, const char *key);
QString requireText(const Json &object, const char *key);

// Whole numbers only: 3 passes, 3.0 and 3.5 do not.
qint64 integer(const Json &object, const char *key, qint64 defaultValue = 0);
std::optional<qint64> optInt(const Json &object, const char *key);
qint64 requireInt(const Json &object, const char *key);

// Any number, taken as a real.
double real(const Json &object, const char *key, double defaultValue = 0.0);
std::optional<double> optReal(const Json &object, const char *key);
double requireReal(const Json &object, const char *key);

std::optional<bool> optBool(const Json &object, const char *key);

// The member as an object or array; missing or null gives nullptr.
const Json *optObject(const Json &object, const char *key);
const Json *optArray(const Json &object, const char *key);

// The printed form of a value: a text unchanged, a number or boolean as written,
// null as "null".
QString scalarText(const Json &value);

// Checks the kind of a decoded document or element.
const Json &requireObject(const Json &value, const QString &what);
const Json &requireArray(const Json &value, const QString &what);

// Reads JSON text in the one form our writers give it (jsonEncode: compact, keys and texts as
// they are) without the JSON library, step by step: each step reads what it names at the
// position and steps past it, or answers false and leaves the text to the library. Only plain
// strings are taken: a backslash, a control character or a surrogate ends the reading.
class PlainReader
{
public:
    explicit PlainReader(QStringView text) : m_text(text) {}

    // The character c.
    bool take(char16_t c)
    {
        if (m_pos >= m_text.size() || m_text[m_pos] != c)
            return false;
        ++m_pos;
        return true;
    }
    // A plain string, its text into out.
    bool takeString(QString &out);
    // "key": followed by a plain string, the string's text into out.
    bool takeMember(QStringView key, QString &out);
    bool atEnd() const { return m_pos == m_text.size(); }
    // How often c occurs in the text (to size a list before reading it).
    qsizetype count(char16_t c) const { return m_text.count(QChar(c)); }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

} // namespace RecordJson
