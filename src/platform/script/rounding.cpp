#include "platform/script/rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace script {

namespace {

// The digits of |value| x 10^decimals rounded half away from zero (or, with
// `halfEven`, a half to the even neighbour), in `out` without leading zeros
// ("0" for nothing left). Plain characters: amounts are rounded by the
// hundred thousand in a run or a report.
void roundDigits(double value, int decimals, std::string& out, bool halfEven = false)
{
    out.clear();
    if (value == 0.0) {
        out = "0";
        return;
    }
    // The 15 significant digits of the value's text, as "d.dddddddddddddde+XX".
    char scientific[40];
    const auto written = std::to_chars(scientific, scientific + sizeof scientific - 1, std::fabs(value),
                                       std::chars_format::scientific, 14);
    *written.ptr = '\0';
    const char* e = std::strchr(scientific, 'e');
    std::string digits;
    digits.reserve(16);
    for (const char* c = scientific; c < e; ++c) {
        if (*c != '.')
            digits += *c;
    }
    const int exponent = std::atoi(e + 1);
    // |value| = digits x 10^(exponent - 14); wanted: round(|value| x 10^decimals).
    const long shift = long(exponent) - long(digits.size() - 1) + decimals;
    if (shift >= 0) {
        out = digits;
        out.append(size_t(shift), '0');
    } else if (size_t(-shift) > digits.size()) {
        out = "0";
    } else {
        const size_t kept = size_t(long(digits.size()) + shift);
        out = kept > 0 ? digits.substr(0, kept) : std::string("0");
        bool up = digits[kept] >= '5';
        if (halfEven && digits[kept] == '5' && digits.find_first_not_of('0', kept + 1) == std::string::npos)
            up = (out.back() - '0') % 2 == 1;
        if (up) {
            // Adds one to the kept digits.
            long i = long(out.size()) - 1;
            for (; i >= 0 && out[size_t(i)] == '9'; --i)
                out[size_t(i)] = '0';
            if (i < 0)
                out.insert(out.begin(), '1');
            else
                ++out[size_t(i)];
        }
    }
    const size_t first = std::min(out.find_first_not_of('0'), out.size() - 1);
    out.erase(0, first);
}

}  // namespace

QString roundedDigits(double value, int decimals)
{
    std::string digits;
    roundDigits(value, decimals, digits);
    return QString::fromLatin1(digits.data(), qsizetype(digits.size()));
}

double roundHalfAway(double value, int decimals)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    // Most amounts are far from a half of the last place: the 15-digit text
    // lies within |value| x 10^-14 of the value, so when the value scaled to
    // whole units of the last place is farther than that from a half, the
    // text rounds where the value itself does and need not be written out.
    // The quotient of two exact doubles is the double nearest to it, as the
    // text read back is.
    if (decimals >= 0 && decimals <= 6) {
        static constexpr double kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
        const double scaled = std::fabs(value) * kPowers[decimals];
        if (scaled < 1e15) {
            const double below = std::floor(scaled);
            const double fraction = scaled - below;
            if (std::fabs(fraction - 0.5) > scaled * 4e-14 + 1e-9) {
                const double rounded = (fraction < 0.5 ? below : below + 1.0) / kPowers[decimals];
                return value < 0 ? -rounded : rounded;
            }
        }
    }
    std::string text;
    roundDigits(value, decimals, text);
    text += 'e';
    text += std::to_string(-decimals);
    // Digits and an exponent only: no decimal point for a locale to read.
    const double rounded = std::strtod(text.c_str(), nullptr);
    return value < 0 ? -rounded : rounded;
}

double roundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    std::string text;
    roundDigits(value, decimals, text, true);
    text += 'e';
    text += std::to_string(-decimals);
    const double rounded = std::strtod(text.c_str(), nullptr);
    return value < 0 ? -rounded : rounded;
}

double roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return value;
    // floor and the difference are exact for every double, so the halves are
    // found without the processor's rounding mode taking part.
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction < 0.5)
        return below;
    if (fraction > 0.5)
        return below + 1.0;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

QString fixedText(double value, int whole, int decimals)
{
    if (!std::isfinite(value))
        return QString::number(value);
    decimals = std::max(decimals, 0);
    QString scaled = roundedDigits(value, decimals);
    const bool zero = scaled == QStringLiteral("0");
    const qsizetype width = std::max(whole, 0) + decimals;
    if (scaled.size() < width)
        scaled.prepend(QString(width - scaled.size(), u'0'));
    QString text = scaled.left(scaled.size() - decimals);
    if (decimals > 0)
        text += u'.' + scaled.right(decimals);
    return value < 0 && !zero ? u'-' + text : text;
}

}  // namespace script
