#include "utils/natural_order.h"

#include <QRegularExpression>

namespace {

// Runs of a text: each maximal run of ASCII digits and each maximal run of other characters.
const QRegularExpression &_stukken()
{
    static const QRegularExpression regex(QStringLiteral("[0-9]+|[^0-9]+"));
    return regex;
}

QStringList runsOf(const QString &text)
{
    QStringList runs;
    auto it = _stukken().globalMatch(text);
    while (it.hasNext())
        runs.append(it.next().captured(0));
    return runs;
}

// The value of a run of ASCII digits when it fits in a signed 64-bit integer.
bool readNumber(const QString &run, qint64 &value)
{
    if (run.isEmpty() || run.front().unicode() < u'0' || run.front().unicode() > u'9')
        return false;
    bool ok = false;
    value = run.toLongLong(&ok, 10);
    return ok;
}

// Code unit by code unit (UTF-16); a prefix comes first.
int compareCodeUnits(const QString &a, const QString &b)
{
    const auto ua = QStringView(a);
    const auto ub = QStringView(b);
    const qsizetype n = std::min(ua.size(), ub.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = ua[i].unicode();
        const char16_t cb = ub[i].unicode();
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (ua.size() == ub.size())
        return 0;
    return ua.size() < ub.size() ? -1 : 1;
}

} // namespace

int vergelijkAlfabetisch(const QString &a, const QString &b)
{
    const QStringList runsA = runsOf(a.toLower());
    const QStringList runsB = runsOf(b.toLower());
    const qsizetype common = std::min(runsA.size(), runsB.size());
    for (qsizetype i = 0; i < common; ++i) {
        qint64 x = 0;
        qint64 y = 0;
        int c = 0;
        if (readNumber(runsA[i], x) && readNumber(runsB[i], y))
            c = x < y ? -1 : (x > y ? 1 : 0);
        else
            c = compareCodeUnits(runsA[i], runsB[i]);
        if (c != 0)
            return c;
    }
    if (runsA.size() != runsB.size())
        return runsA.size() < runsB.size() ? -1 : 1;
    return compareCodeUnits(a, b);
}

QStringList alfabetisch(const QStringList &texts)
{
    return alfabetisch(texts, [](const QString &s) -> const QString & { return s; });
}

std::vector<QString> alfabetisch(const std::vector<QString> &texts)
{
    return alfabetisch(texts, [](const QString &s) -> const QString & { return s; });
}
