#pragma once
// The pay formula language as the operator writes it: the check and the laying
// of blanks that turn an entry into its stored form, and what the formula
// editor's buttons put into a formula.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace paysetup {

// The refusals, shown as information boxes with the default title.
inline const QString kFormulaUseBracketsOrReference = QStringLiteral("Formula not correct, Please use [] or ## ");
inline const QString kFormulaUseReferenceForm = QStringLiteral("Formula not correct, use ## as #A# where A->Formula");

// Checks a formula as entered and returns its stored form: blanks dropped, the
// text enclosed in parentheses unless it starts with an operator, a parenthesis
// or an IF form, and one blank laid around each operator, parenthesis, bracket
// and comma. A refused text shows its message and returns empty text; an empty
// text or one that is only "()" returns empty text without a message.
// The caller keeps the result (the shell's state holds it as the normalised
// formula).
QString NormaliseFormula(const QString& formula);

// One operand button of the formula editor: its control name, its caption and
// the text it appends to the formula.
struct FormulaButton {
    QString name;
    QString caption;
    QString appends;
};

// The operand buttons other than the pay head buttons, in the editor's order.
const std::vector<FormulaButton>& formulaOperandButtons();

// The operator buttons; each appends its caption.
const QStringList& formulaOperatorButtons();

// What pay head button `index` (0 to 9) appends: "EARN_1" ... "EARN_10",
// "DEDUCT_1" ... "DEDUCT_10", without blanks.
QString earnButtonText(int index);
QString deductButtonText(int index);

// The caption of pay head button `index` (0 to 9): the head's name from the
// payroll setup, or the button's text when the setup names it nothing or only
// blanks. Without a setup row (`setupName` empty optional) the design caption.
QString earnButtonCaption(int index, const std::optional<QString>& setupName);
QString deductButtonCaption(int index, const std::optional<QString>& setupName);

// The codes a new formula may take: every letter A to Z that no stored formula
// uses, in order. Empty when all 26 are taken.
QStringList freeFormulaCodes(const QStringList& usedCodes);

// The formula box's handling of typed text: apostrophes dropped, letters in
// capitals.
QString typedFormulaText(const QString& typed);

}  // namespace paysetup
