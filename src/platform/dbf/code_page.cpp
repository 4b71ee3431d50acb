/*
 * Converts text between UTF-16 and single-byte code pages 437 and 1252, where bytes below 0x80 are
 * the same character in both. Decoding looks each higher byte up in the constant tables; encoding
 * uses reverse maps built from those same tables, so the two directions cannot drift apart. Any
 * page number other than 437 is handled as 1252.
 */
#include "platform/dbf/code_page.h"

#include <array>
#include <unordered_map>

namespace dbf {

namespace {

// The characters of bytes 0x80 to 0xFF.
constexpr std::array<char16_t, 128> kPage437 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// 1252 is Latin-1 but for 0x80 to 0x9F; its five unassigned bytes read as
// the control characters of the same number.
constexpr std::array<char16_t, 32> kPage1252Low = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                   0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Needs a byte of 0x80 or more, since the tables start there: 0x82 on page 437 reads index 2,
// U+00E9. On 1252, bytes from 0xA0 up are their own code point.
char16_t upper(int codePage, unsigned char byte)
{
    if (codePage == 437)
        return kPage437[byte - 0x80];
    return byte < 0xA0 ? kPage1252Low[byte - 0x80] : char16_t(byte);
}

// Both maps are built on the first call, whichever page is asked for, and live until the program
// ends, so callers may keep the reference.
const std::unordered_map<char16_t, char>& reverse(int codePage)
{
    auto build = [](int page) {
        std::unordered_map<char16_t, char> map;
        for (int b = 0x80; b <= 0xFF; ++b)
            map.emplace(upper(page, static_cast<unsigned char>(b)), static_cast<char>(b));
        return map;
    };
    static const std::unordered_map<char16_t, char> p437 = build(437);
    static const std::unordered_map<char16_t, char> p1252 = build(1252);
    return codePage == 437 ? p437 : p1252;
}

}  // namespace

// Returns the bytes written, at most `width`, with no padding or terminator. `lost` is added to,
// not reset, and text cut off by `width` is not counted in it.
int encodeText(QStringView text, int codePage, char* out, int width, int& lost)
{
    int n = 0;
    const auto* map = static_cast<const std::unordered_map<char16_t, char>*>(nullptr);
    for (qsizetype i = 0; i < text.size() && n < width; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            out[n++] = static_cast<char>(c);
            continue;
        }
        // Fetched at the first character above 0x7F, so plain ASCII text never needs the maps.
        if (!map)
            map = &reverse(codePage);
        // A character outside the basic plane is one character, one "?".
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i;
        // After a surrogate pair `c` is still the high half, which neither page holds, so the pair
        // ends as a single "?".
        const auto found = map->find(c);
        if (found != map->end()) {
            out[n++] = found->second;
        } else {
            out[n++] = '?';
            ++lost;
        }
    }
    return n;
}

// Gives exactly one character per byte, zero bytes and trailing spaces included.
QString decodeText(const char* in, int size, int codePage)
{
    QString text(size, Qt::Uninitialized);
    QChar* d = text.data();
    for (int i = 0; i < size; ++i) {
        // Where char is signed, a high byte would be negative and pass the ASCII test below.
        const auto b = static_cast<unsigned char>(in[i]);
        d[i] = QChar(b < 0x80 ? char16_t(b) : upper(codePage, b));
    }
    return text;
}

}  // namespace dbf
