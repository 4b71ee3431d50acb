#pragma once
// The two code pages DBF files of this program use: 437 (the DOS page) and
// 1252 (the Windows Western page). ASCII is the same in both.
#include <QString>

namespace dbf {

// Writes `text` into `out` in code page `codePage`, at most `width` bytes,
// and gives how many bytes it wrote. A character the page lacks is written
// "?"; `lost` counts them (for the characters that fit in `width`).
int encodeText(QStringView text, int codePage, char* out, int width, int& lost);
// The text `size` bytes in code page `codePage` stand for.
QString decodeText(const char* in, int size, int codePage);

}  // namespace dbf
