/*
 * Joins a postcode and city into one line and splits such a line again with one anchored pattern.
 */
#include "utils/postcode_plaats.h"

#include <QRegularExpression>

namespace {

// \s must match any whitespace, \d only the ASCII digits: hence [0-9] with Unicode classes on.
const QRegularExpression &_postcodePlaatsRegex()
{
    // The letters must be followed by whitespace or the end: "1234 Delft" backtracks from "De" to
    // postcode "1234", while "1234ab Delft" gives "1234AB" and "Delft".
    static const QRegularExpression re(QStringLiteral(R"(^([0-9]{4,5}(?:\s?[A-Za-z]{2})?)(?:\s+(.*))?$)"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

} // namespace

QString combineerPostcodePlaats(const QString &postcode, const QString &plaats)
{
    return (postcode.trimmed() + QLatin1Char(' ') + plaats.trimmed()).trimmed();
}

PostcodePlaats splitsPostcodePlaats(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QRegularExpressionMatch match = _postcodePlaatsRegex().match(trimmed);
    if (!match.hasMatch())
        return {QString(), trimmed};
    return {match.captured(1).toUpper(), match.captured(2).trimmed()};
}
