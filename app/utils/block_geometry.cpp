/*
 * Parses decimal text, formats fractions as percentages and turns block positions given as page
 * fractions into clamped centres and pixel rectangles. parseDecimal checks the grammar by hand
 * before std::from_chars converts, and asks magnitude only when the number falls outside the range
 * of double. centreOnPage rests on clampSafe, which also copes with a block larger than the page.
 * The functions keep no state and do not depend on the locale.
 */
#include "utils/block_geometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace blockgeometry {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal exponent of the first significant digit of a number that matched the grammar,
// saturated: positive for large magnitudes, negative for small ones. Only used to tell an
// overflow from an underflow.
long long magnitude(const std::string &s)
{
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    long long integerDigits = 0;
    long long leadingFractionZeros = 0;
    bool significant = false;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        // Leading zeros do not count: "00120" has 3 integer digits.
        if (s[i] != '0')
            significant = true;
        if (significant)
            integerDigits = std::min<long long>(integerDigits + 1, 1'000'000);
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        for (; i < s.size() && isDigit(s[i]); ++i) {
            // Counts only zeros ahead of the first significant digit: "0.00012" gives 3, while
            // "5.001" gives 0.
            if (!significant && s[i] == '0')
                leadingFractionZeros = std::min<long long>(leadingFractionZeros + 1, 1'000'000);
            else
                significant = true;
        }
    }
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            negative = s[i++] == '-';
        for (; i < s.size() && isDigit(s[i]); ++i)
            exponent = std::min<long long>(exponent * 10 + (s[i] - '0'), 1'000'000'000);
        if (negative)
            exponent = -exponent;
    }
    // "1e400" gives 1 + 400 = 401, an overflow; "0.001e-400" gives -400 - 2 = -402, an underflow.
    return integerDigits > 0 ? integerDigits + exponent : exponent - leadingFractionZeros;
}

} // namespace

std::optional<double> parseDecimal(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The grammar, checked by hand: [sign] (digits [. digits*] | . digits) [(e|E) [sign] digits].
    std::string s;
    s.reserve(size_t(trimmed.size()));
    for (QChar c : trimmed) {
        // Must precede the narrowing to char, which could turn a foreign character into a digit:
        // U+0131 cut to its low byte would read as '1'.
        if (c.unicode() > 127)
            return std::nullopt;
        s.push_back(char(c.unicode()));
    }
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t digits = 0;
    for (; i < s.size() && isDigit(s[i]); ++i)
        ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        for (; i < s.size() && isDigit(s[i]); ++i)
            ++digits;
    }
    // Refuses "", "-", "." and words such as "nan". It also guarantees that s is not empty where
    // s[0] is read below.
    if (digits == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        size_t exponentDigits = 0;
        for (; i < s.size() && isDigit(s[i]); ++i)
            ++exponentDigits;
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;

    // from_chars takes no leading '+' and ignores the locale.
    const bool negative = s[0] == '-';
    // Both signs are stepped over; a minus is applied to the result at the end.
    const char *begin = s.data() + ((s[0] == '+' || s[0] == '-') ? 1 : 0);
    double value = 0;
    const auto [end, error] = std::from_chars(begin, s.data() + s.size(), value);
    // from_chars leaves value untouched here, so the outcome is chosen by size: "1e400" becomes
    // infinity and "1e-400" becomes 0. A caller that needs a finite number must check for it.
    if (error == std::errc::result_out_of_range)
        value = magnitude(s) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    else if (error != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return negative ? -value : value;
}

QString percentText(double fraction)
{
    // 0.256 gives "25.6", and -0.0004 gives "-0.0" before the correction below.
    const QString text = QString::number(fraction * 100, 'f', 1);
    // A value that rounds to zero from below reads as zero.
    return text == QLatin1String("-0.0") ? QStringLiteral("0.0") : text;
}

double clampSafe(double value, double lo, double hi)
{
    // With crossed limits the middle is the fairest answer. Halving before adding keeps two very
    // large limits from overflowing.
    if (lo > hi)
        return lo / 2 + hi / 2;
    if (value < lo)
        return lo;
    if (value > hi)
        return hi;
    // A NaN value fails both comparisons and comes back as NaN.
    return value;
}

double centreOnPage(double centre, double size)
{
    // A size of 0.4 allows centres from 0.2 to 0.8, so 0.9 becomes 0.8. A size of 1.2 crosses the
    // limits (0.6 and 0.4) and gives 0.5, sticking out equally on both sides.
    return clampSafe(centre, size / 2, 1 - size / 2);
}

QRect pixelBox(double x, double y, double w, double h, double canvasWidth, double canvasHeight)
{
    // Far beyond any canvas, yet well inside int.
    static constexpr double kLimit = 1e6;
    // NaN would pass through std::clamp and has no meaningful rounding to int, so it becomes 0
    // first; so do infinities.
    const auto bounded = [](double v) { return std::isfinite(v) ? std::clamp(v, -kLimit, kLimit) : 0.0; };
    const double W = bounded(canvasWidth);
    const double H = bounded(canvasHeight);
    // Bounded again after the product, since 1e6 times 1e6 is far beyond int. A negative width or
    // height becomes 0.
    const double pw = std::max(0.0, bounded(bounded(w) * W));
    const double ph = std::max(0.0, bounded(bounded(h) * H));
    // x is the centre, so half the width comes off: on a canvas 1000 wide, x 0.5 and w 0.2 give a
    // width of 200 and a left edge of 400.
    const double left = bounded(bounded(x) * W - pw / 2);
    const double top = bounded(bounded(y) * H - ph / 2);
    return QRect(int(std::lround(left)), int(std::lround(top)), int(std::lround(pw)), int(std::lround(ph)));
}

} // namespace blockgeometry
