#pragma once

#include "utils/json.h"

#include <QString>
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

} // namespace RecordJson
