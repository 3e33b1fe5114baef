/*
 * Derives availability, allowed alarms and battery capacity from the free texts of a fire-alarm
 * installation. BmiBerekeningen::voor reads the texts through bmiGetal and fills the results in
 * order, since availability and alarms need the detector count and the batteries need the contract
 * hours. A missing or unreadable input leaves only the results that depend on it empty and throws
 * nothing itself. bmiFormat stands apart and turns a number into text for display.
 */
#include "models/bmi_berekeningen.h"

#include <QRegularExpression>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr double urenPerJaar = 8760;
constexpr double urenAlarm = 0.5;
constexpr double verouderingsFactor = 1.25;
constexpr double milliPerAmpere = 1000;
// Detector counts beyond this are not believable; they also keep N x 8760 inside 64 bits.
constexpr double maxAantalMelders = 1e15;

struct Factor
{
    const char *klasse;
    double factor;
};

constexpr std::array<Factor, 5> factorenIntern{
    {{"A", 0.35}, {"B", 0.7}, {"C", 1.05}, {"D", 1.4}, {"E", 2.1}}};
constexpr std::array<Factor, 5> factorenExtern{
    {{"A", 0.15}, {"B", 0.3}, {"C", 0.45}, {"D", 0.6}, {"E", 0.9}}};

std::optional<BmiMeldingenUitkomst> meldingen(const QString &klasse, const std::array<Factor, 5> &tabel,
                                              qint64 n)
{
    // Case and surrounding spaces are ignored for the lookup only. With 250 detectors and class "
    // b " the internal table gives 250 / 100 x 0.7 = 1.75. An empty or unknown class finds no row
    // and gives no result.
    const QString sleutel = klasse.trimmed().toUpper();
    for (const Factor &f : tabel) {
        if (sleutel == QLatin1String(f.klasse)) {
            const double aantal = static_cast<double>(n) / 100.0 * f.factor;
            return BmiMeldingenUitkomst{klasse, aantal, aantal};
        }
    }
    return std::nullopt;
}

// The class of one side: the 2010 value unless empty or "n.v.t.", else the 1996 value
// with "n.v.t." read as empty. Exact comparisons.
QString klasse(const BrandmeldInstallatie &b, const QString &sleutel2010, const QString &sleutel1996)
{
    const QString nvt = QStringLiteral("n.v.t.");
    const QString v2010 = b.veld(sleutel2010);
    if (!v2010.isEmpty() && v2010 != nvt)
        return v2010;
    const QString v1996 = b.veld(sleutel1996);
    return v1996 == nvt ? QString() : v1996;
}

} // namespace

std::optional<double> bmiGetal(const std::optional<QString> &text)
{
    static const QRegularExpression pattern(QStringLiteral("-?[0-9]+(?:[.,][0-9]+)?"));
    if (!text)
        return std::nullopt;
    // The match may start anywhere, so "ca. 12,5 Ah" gives 12.5. Grouping is not understood:
    // "1.234,5" stops after the first decimal part and gives 1.234.
    const QRegularExpressionMatch m = pattern.match(*text);
    if (!m.hasMatch())
        return std::nullopt;
    QString s = m.captured(0);
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    const std::string utf8 = s.toStdString();
    double value = 0;
    // from_chars ignores the locale and wants a point, hence the replacement above.
    const auto [end, ec] = std::from_chars(utf8.data(), utf8.data() + utf8.size(), value);
    if (ec == std::errc::result_out_of_range)
        return utf8.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    if (ec != std::errc() || end != utf8.data() + utf8.size())
        return std::nullopt;
    return value;
}

QString bmiFormat(double number, int decimalen)
{
    if (!std::isfinite(number))
        return QString::number(number);
    decimalen = std::clamp(decimalen, 0, 340);
    // The exact decimal expansion of a double has at most 1074 decimals after the point
    // and 309 digits before it; with it every tie is seen as a tie.
    std::array<char, 1500> buffer{};
    // Working on the magnitude makes rounding symmetric around zero; the sign is put back at the
    // end. The buffer suffices: 309 digits, a point and 1074 decimals are 1384 characters.
    const double magnitude = std::fabs(number);
    const auto res = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                   std::chars_format::fixed, 1074);
    std::string exact(buffer.data(), res.ptr);
    const std::size_t punt = exact.find('.');
    std::string geheel = exact.substr(0, punt);
    std::string fractie = exact.substr(punt + 1);
    // The kept digits form one row without a point, so a carry can run from the decimals into the
    // whole part. For 0.125 with 2 decimals the row is "012", the dropped 5 makes it "013", and
    // the result is "0,13".
    std::string digits = geheel + fractie.substr(0, static_cast<std::size_t>(decimalen));
    // The first dropped digit decides: 5 or more goes away from zero (a tie too).
    if (fractie[static_cast<std::size_t>(decimalen)] >= '5') {
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[static_cast<std::size_t>(i)] == '9') {
                digits[static_cast<std::size_t>(i)] = '0';
            } else {
                ++digits[static_cast<std::size_t>(i)];
                break;
            }
        }
        // A carry past the first digit lengthens the row: 9.996 with 2 decimals goes from "999" to
        // "000" to "1000". The whole part is measured from the right below, so it becomes "10".
        if (i < 0)
            digits.insert(digits.begin(), '1');
    }
    const std::size_t intLen = digits.size() - static_cast<std::size_t>(decimalen);
    std::string text = digits.substr(0, intLen);
    if (decimalen > 0) {
        std::string dec = digits.substr(intLen);
        while (!dec.empty() && dec.back() == '0')
            dec.pop_back();
        if (!dec.empty())
            text += ',' + dec;
    }
    if (std::signbit(number))
        text.insert(text.begin(), '-');
    return QString::fromStdString(text);
}

std::optional<bool> BmiAccuUitkomst::voldoet() const
{
    if (!toegepastAh)
        return std::nullopt;
    return *toegepastAh > benodigdAh;
}

std::optional<BmiAccuUitkomst> bmiAccuVoorVoeding(const BmiVelden &voeding, double uren)
{
    const auto tekst = [&](const char *key) -> std::optional<QString> {
        const QString *v = voeding.find(QLatin1String(key));
        return v ? std::optional<QString>(*v) : std::nullopt;
    };
    const std::optional<double> irm = bmiGetal(tekst("ruststroom"));
    const std::optional<double> iam = bmiGetal(tekst("alarmstroom"));
    if (!irm || !iam)
        return std::nullopt;
    BmiAccuUitkomst u;
    u.toegepastAh = bmiGetal(tekst("accu_type"));
    u.ruststroomA = *irm / milliPerAmpere;
    u.alarmstroomA = *iam / milliPerAmpere;
    u.uren = uren;
    // Rest current for all but the last half hour, alarm current for that half hour, plus a
    // quarter for ageing. With 200 mA, 1000 mA and 24 hours: (23.5 x 0.2 + 0.5 x 1) x 1.25 = 6.5
    // Ah.
    u.benodigdAh = ((uren - urenAlarm) * u.ruststroomA + urenAlarm * u.alarmstroomA) * verouderingsFactor;
    return u;
}

BmiBerekeningen BmiBerekeningen::voor(const BrandmeldInstallatie &b)
{
    BmiBerekeningen r;
    const std::optional<double> a = bmiGetal(b.veld(QStringLiteral("aantal_automatische_melders")));
    const std::optional<double> h = bmiGetal(b.veld(QStringLiteral("aantal_handbrandmelders")));
    // One count is enough, and the other then counts as 0; with neither, the number stays unknown
    // rather than 0.
    if (a || h) {
        const double som = std::round(a.value_or(0) + h.value_or(0)); // halves away from zero
        if (std::isfinite(som) && std::fabs(som) <= maxAantalMelders)
            r.aantalMelders = static_cast<qint64>(som);
    }
    r.contractUren = bmiGetal(b.veld(QStringLiteral("contract_uren")));
    r.meldurenBuitenWerking = bmiGetal(b.veld(QStringLiteral("melduren_buiten_werking")));

    // A count of 0 would divide by zero below. For 10 detectors p is 87600 detector hours, and 100
    // hours out of service give about 99.89 percent.
    if (r.aantalMelders && *r.aantalMelders != 0 && r.meldurenBuitenWerking) {
        const double p = static_cast<double>(*r.aantalMelders * static_cast<qint64>(urenPerJaar));
        r.beschikbaarheid = (p - *r.meldurenBuitenWerking) / p * 100.0;
    }
    if (r.aantalMelders) {
        r.meldingenIntern =
            meldingen(klasse(b, QStringLiteral("risico_2010_intern"), QStringLiteral("risico_1996_intern")),
                      factorenIntern, *r.aantalMelders);
        r.meldingenExtern =
            meldingen(klasse(b, QStringLiteral("risico_2010_extern"), QStringLiteral("risico_1996_extern")),
                      factorenExtern, *r.aantalMelders);
    }
    // A supply that cannot be calculated still gets an empty entry, so index i in accus belongs to
    // supply i.
    for (const BmiVelden &voeding : b.voedingen())
        r.accus.append(r.contractUren ? bmiAccuVoorVoeding(voeding, *r.contractUren) : std::nullopt);
    return r;
}

std::optional<bool> BmiBerekeningen::beschikbaarheidVoldoet() const
{
    if (!beschikbaarheid)
        return std::nullopt;
    return *beschikbaarheid > beschikbaarheidEis;
}
