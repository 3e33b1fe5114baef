/*
 * Turns a colour number into "#RRGGBB" text and back, dropping the alpha byte one way and setting
 * it to FF the other.
 */
#include "utils/hex_kleur.h"

#include <QRegularExpression>

QString hexKleur(quint32 argb)
{
    // Padding restores leading zeros: 0xFF00000A gives "A" and then "#00000A".
    return u'#' + QString::number(argb & 0xFFFFFFu, 16).toUpper().rightJustified(6, u'0');
}

std::optional<quint32> leesHexKleur(const std::optional<QString> &tekst)
{
    if (!tekst)
        return std::nullopt;
    QString rest = tekst->trimmed();
    if (const qsizetype hekje = rest.indexOf(u'#'); hekje >= 0)
        rest.remove(hekje, 1);
    static const QRegularExpression zesCijfers(QStringLiteral("^[0-9a-fA-F]{6}$"));
    if (!zesCijfers.match(rest).hasMatch())
        return std::nullopt;
    return 0xFF000000u | rest.toUInt(nullptr, 16);
}
