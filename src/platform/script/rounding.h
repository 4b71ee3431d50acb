#pragma once
// The program's two roundings. Amounts: a value is rounded as its decimal
// text with 15 significant digits, halves away from zero. 2.675 is stored as
// 2.67499999..., yet its text is 2.675 and it rounds to 2.68. Whole numbers
// the script language makes of a value (day counts, minutes): halves to the
// even neighbour, on the value as it is.
#include <QString>

namespace script {

// The digits of |value| x 10^decimals rounded half away from zero ("268" for
// 2.675 and 2 decimals), without leading zeros ("0" for nothing left).
// `decimals` may be negative: -2 rounds to hundreds. `value` must be finite.
QString roundedDigits(double value, int decimals);

// `value` rounded to `decimals` places (negative: tens, hundreds, ...).
double roundHalfAway(double value, int decimals);

// `value` as a whole number, halves to the even neighbour (2.5 gives 2, 3.5
// gives 4, -2.5 gives -2), whatever rounding mode the processor is left in.
// Not finite: `value` itself.
double roundHalfEven(double value);

// `value` rounded to `decimals` places as roundHalfAway reads it, but a value
// lying exactly halfway goes to the even neighbour: 2.5 gives 2, 0.125 to two
// places 0.12, 0.135 gives 0.14.
double roundHalfEven(double value, int decimals);

// `value` rounded to `decimals` places and written with at least `whole`
// digits before the point, zero-padded (more are kept): "0002500.50" for
// 2500.5, 7 and 2; "012" for 12.3, 3 and 0. A negative value that does not
// round to zero has its "-" in front. Not finite: the value's own text.
QString fixedText(double value, int whole, int decimals);

}  // namespace script
