#pragma once
// Boxes wide enough for the longest value their column holds, so that a
// name or an amount is never shown cut.
class QLineEdit;

namespace ui {

// The width `box` needs to show `characters` characters whole, measured on
// capitals (names and codes are often typed in capitals), with the box's
// frame and margins; for a box of digits, on digits.
int widthFor(QLineEdit* box, int characters, bool digits = false);
// Makes the box at least that wide.
void widenFor(QLineEdit* box, int characters, bool digits = false);
// Makes the box wide enough for the longest text the declared column holds.
void widenFor(QLineEdit* box, const char* table, const char* column);

}  // namespace ui
