/*
 * Cleans the typed text first and checks it afterwards, so the checks on port, length and labels
 * see no blanks or outer slashes. A slash left inside the text is refused.
 */
#include "utils/web_domain.h"

#include <QRegularExpression>
#include <QUrl>

std::optional<QString> normaliseWebDomain(const QString &value)
{
    QString text;
    text.reserve(value.size());
    for (const QChar c : value)
        if (!c.isSpace())
            text.append(c);

    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    text.remove(scheme);
    while (text.startsWith(u'/'))
        text.remove(0, 1);
    while (text.endsWith(u'/'))
        text.chop(1);
    if (text.isEmpty())
        return QString();

    QString host = text;
    QString port;
    if (const qsizetype colon = text.lastIndexOf(u':'); colon >= 0) {
        host = text.left(colon);
        port = text.mid(colon + 1);
        bool ok = false;
        const int number = port.toInt(&ok);
        static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,5}")));
        if (!digits.match(port).hasMatch() || !ok || number < 1 || number > 65535)
            return std::nullopt;
        // Rewritten from the number, which drops leading zeros: "00080" becomes "80".
        port = QString::number(number);
    }
    if (host.endsWith(u'.'))
        host.chop(1);
    // Refuses input such as ":80", which has a port but no host.
    if (host.isEmpty() || host.size() > 253)
        return std::nullopt;

    QString ascii = host.toLower();
    for (const QChar c : ascii) {
        if (c.unicode() > 0x7F) {
            ascii = QString::fromLatin1(QUrl::toAce(host));
            // The loop must end here, as the string it walks has just been replaced.
            break;
        }
    }
    static const QRegularExpression label(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?")));
    // QUrl::toAce answers an empty result for a name it cannot convert.
    if (ascii.isEmpty() || ascii.size() > 253)
        return std::nullopt;
    // Empty parts, as in "a..b", fail too, because a label needs at least one character.
    for (const QString &part : ascii.split(u'.')) {
        if (!label.match(part).hasMatch())
            return std::nullopt;
    }
    return port.isEmpty() ? ascii : ascii + u':' + port;
}
