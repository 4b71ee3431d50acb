#pragma once
// Where the texts of printed pages stand, measured from the page model as
// the renderer lays them out: what a reader of the paper would find cut,
// off the sheet or run together.
#include "platform/report/page_model.h"

#include <QStringList>

namespace test {

// Each fault of the model's texts, one a line, naming the page, the text
// and how far it is out in mm:
// - past the paper's edge: a text whose letters fall outside the sheet;
// - cut at its box: a text wider than its box, or whose lines (a wrapped
//   text's among them) do not all fit its height;
// - touching: two texts of one line less than 1 mm apart.
QStringList misplacedTexts(const report::PageModel& model);

}  // namespace test
