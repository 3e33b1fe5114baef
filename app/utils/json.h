#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>

// Stored JSON documents keep their key order and tell 3 from 3.0.
using Json = nlohmann::ordered_json;

// Deepest nesting of arrays and objects a decoded document may have. Our documents nest a few
// levels; the bound keeps the readers that walk a document recursively (and the library's own
// copy and dump) far from the end of the stack, whatever text a file or a package brings.
inline constexpr int kJsonMaxDepth = 128;

// Compact text, UTF-8 left unescaped.
QString jsonEncode(const Json &value);

// Parses a document; throws FormatException on malformed text and on nesting deeper than
// kJsonMaxDepth.
Json jsonDecode(const QString &text);

// Parses a document; returns the fallback on malformed or too deeply nested text.
Json jsonDecodeOr(const QString &text, Json fallback);

// Whether the JSON text nests arrays and objects deeper than maxDepth (strings skipped), so that
// answers of outside peers can be refused before they are parsed.
bool jsonNestedTooDeep(const QByteArray &text, int maxDepth);
