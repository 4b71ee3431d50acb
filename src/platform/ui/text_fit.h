#pragma once
// Boxes and labels wide enough for the longest value their column holds, so
// that a name or an amount is never shown cut.
class QLabel;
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

// The width `label` needs to show any `characters` characters whole, with
// its frame, margins and indent: measured on a run of the widest of the
// letters, digits and marks that names, places and codes are written with.
// A box's text can be scrolled through; a label's cannot.
int widthFor(QLabel* label, int characters);
// Gives the label that width, whatever its text, so the window laid out
// around it keeps its size as the text changes.
void reserveFor(QLabel* label, int characters);
// The same, for the longest text the declared column holds.
void reserveFor(QLabel* label, const char* table, const char* column);

}  // namespace ui
