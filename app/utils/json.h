#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>

// Stored JSON documents keep their key order and tell 3 from 3.0.
using Json = nlohmann::ordered_json;

// Compact text, UTF-8 left unescaped.
QString jsonEncode(const Json &value);

// Parses a document; throws FormatException on malformed text.
Json jsonDecode(const QString &text);

// Parses a document; returns std::nullopt-like discarded value on malformed text.
Json jsonDecodeOr(const QString &text, const Json &fallback);

// Whether the JSON text nests arrays and objects deeper than maxDepth (strings skipped), so that
// answers of outside peers can be refused before they are parsed.
bool jsonNestedTooDeep(const QByteArray &text, int maxDepth);
