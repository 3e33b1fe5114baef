#pragma once

#include <QString>

#include <optional>

// Colours as the layout screens and the layout workbook write them: "#" and the red, green and
// blue bytes as six upper-case hexadecimal digits, the alpha byte left out.
QString hexKleur(quint32 argb);

// The colour of such a text, fully opaque: the text trimmed, its first "#" removed, and then
// exactly six hexadecimal digits in either case; anything else is none.
std::optional<quint32> leesHexKleur(const std::optional<QString> &tekst);
