#include "paysetup/formula_language.h"

#include "platform/ui/messages.h"

#include <algorithm>

namespace paysetup {

namespace {

QChar at(const QString& s, qsizetype i)
{
    return i >= 0 && i < s.size() ? s[i] : QChar();
}

// A text that starts with an operator or a parenthesis already reads as one
// expression, and the IF form must stay bare for the evaluator to find it;
// anything else is enclosed so that every token in it gets a blank on both
// sides. Only "IF(" counts as the IF form: a pay token that merely starts
// with "I" (ISALARY, IOTAMT, ...) is enclosed like any other, or it would
// reach the evaluator without its leading blank and never be replaced.
bool keepsItsOwnParentheses(const QString& stripped)
{
    static const QString kLeading = QStringLiteral("()+-/*><=");
    if (stripped.isEmpty())
        return false;
    return kLeading.contains(stripped[0]) || stripped.startsWith(QStringLiteral("IF("), Qt::CaseInsensitive);
}

// The branches of the IF form are bracket groups or references, and a
// reference is "#" + one character + "#"; anything else there cannot be
// resolved later, so it is refused now. Returns the message to show.
std::optional<QString> refusal(const QString& text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u',') {
            const QChar next = at(text, i + 1);
            if (next == u'[')
                continue;
            if (next != u'#')
                return kFormulaUseBracketsOrReference;
            if (at(text, i + 3) != u'#')
                return kFormulaUseReferenceForm;
        } else if (c == u'#') {
            if (at(text, i + 2) != u'#')
                return kFormulaUseReferenceForm;
            i += 2;  // resume after the closing "#"
        }
    }
    return std::nullopt;
}

QString layBlanks(const QString& text)
{
    static const QString kSpaced = QStringLiteral("()+-/*=[,]");
    static const QString kArithmetic = QStringLiteral("*/+-");
    QString out;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        const QChar next = at(text, i + 1);
        if (c == u'<' || c == u'>') {
            out += u' ';
            out += c;
            if (next == u'=') {
                out += next;
                ++i;
            }
            out += u' ';
        } else if (c == u'(' && next == u'(') {
            out += QStringLiteral(" (");
        } else if (c == u')' && !next.isNull() && kArithmetic.contains(next)) {
            out += u' ';
            out += c;
            out += next;
            ++i;
            if (at(text, i + 1) == u'(') {
                out += u'(';
                ++i;
            }
            out += u' ';
        } else if (kSpaced.contains(c)) {
            out += u' ';
            out += c;
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

QString NormaliseFormula(const QString& formula)
{
    QString stripped;
    for (const QChar c : formula) {
        if (!c.isSpace())
            stripped += c;
    }
    const QString text = keepsItsOwnParentheses(stripped) ? stripped : u'(' + stripped + u')';

    if (const auto message = refusal(text)) {
        ui::msgBox(*message, ui::Buttons::Ok, ui::Icon::Information);
        return QString();
    }

    const QString result = layBlanks(text);
    QString bare = result;
    bare.remove(u' ');
    if (bare == QStringLiteral("()"))
        return QString();
    return result;
}

const std::vector<FormulaButton>& formulaOperandButtons()
{
    // A caption may differ from its control's name (cmdPF appends "CONV",
    // cmdPfMax "TDS"): the caption says what the button does, the name stays
    // the control's name.
    static const std::vector<FormulaButton> buttons = {
        {QStringLiteral("cmdBasic"), QStringLiteral(" BASIC "), QStringLiteral(" BASIC ")},
        {QStringLiteral("cmdDA"), QStringLiteral(" DA "), QStringLiteral(" DA ")},
        {QStringLiteral("cmdHRA"), QStringLiteral("   HRA  "), QStringLiteral("   HRA  ")},
        {QStringLiteral("cmdPF"), QStringLiteral("CONV"), QStringLiteral("CONV")},
        {QStringLiteral("cmdFPF"), QStringLiteral("MED"), QStringLiteral("MED")},
        {QStringLiteral("cmdESI"), QStringLiteral(" ESI "), QStringLiteral(" ESI ")},
        {QStringLiteral("cmdPRE"), QStringLiteral(" PRE "), QStringLiteral(" PRE ")},
        {QStringLiteral("cmdABS"), QStringLiteral(" ABS "), QStringLiteral(" ABS ")},
        {QStringLiteral("cmdHld"), QStringLiteral(" Hld "), QStringLiteral(" Hld ")},
        {QStringLiteral("cmdLATE"), QStringLiteral(" LATE "), QStringLiteral(" LATE ")},
        {QStringLiteral("cmdEARLY"), QStringLiteral(" EARLY "), QStringLiteral(" EARLY ")},
        {QStringLiteral("cmdOT"), QStringLiteral(" O.T. "), QStringLiteral(" O.T. ")},
        {QStringLiteral("cmdCL"), QStringLiteral(" C.L. "), QStringLiteral(" C.L. ")},
        {QStringLiteral("cmdSL"), QStringLiteral(" S.L. "), QStringLiteral(" S.L. ")},
        {QStringLiteral("cmdPL_EL"), QStringLiteral(" PL_EL "), QStringLiteral(" PL_EL ")},
        {QStringLiteral("cmdOTHER_LV"), QStringLiteral("OTHER_LV"), QStringLiteral("OTHER_LV")},
        {QStringLiteral("cmdLEAVE"), QStringLiteral(" LEAVE "), QStringLiteral(" LEAVE ")},
        {QStringLiteral("cmdTDAYS"), QStringLiteral(" TDAYS "), QStringLiteral(" TDAYS ")},
        {QStringLiteral("cmdT_LATE"), QStringLiteral(" T_LATE "), QStringLiteral(" T_LATE ")},
        {QStringLiteral("cmdT_EARLY"), QStringLiteral(" T_EARLY "), QStringLiteral(" T_EARLY ")},
        {QStringLiteral("cmdMON_DAY"), QStringLiteral(" MON_DAY "), QStringLiteral(" MON_DAY ")},
        {QStringLiteral("cmdOT_RATE"), QStringLiteral(" OT_RATE "), QStringLiteral(" OT_RATE ")},
        {QStringLiteral("cmdPfMax"), QStringLiteral("TDS"), QStringLiteral("TDS")},
    };
    return buttons;
}

const QStringList& formulaOperatorButtons()
{
    static const QStringList buttons = {QStringLiteral("("), QStringLiteral(")"), QStringLiteral("/"),
                                        QStringLiteral("*"), QStringLiteral("-"), QStringLiteral("+")};
    return buttons;
}

QString earnButtonText(int index)
{
    return QStringLiteral("EARN_") + QString::number(index + 1);
}

QString deductButtonText(int index)
{
    return QStringLiteral("DEDUCT_") + QString::number(index + 1);
}

namespace {

QString headCaption(const std::optional<QString>& setupName, const QString& text, const QString& designCaption)
{
    if (!setupName)
        return designCaption;
    return setupName->trimmed().isEmpty() ? text : *setupName;
}

}  // namespace

QString earnButtonCaption(int index, const std::optional<QString>& setupName)
{
    const QString text = earnButtonText(index);
    // The window was laid out with the first two captions padded on both sides
    // and the rest only after; kept as drawn.
    const QString design = index < 2 ? u' ' + text + u' ' : text + u' ';
    return headCaption(setupName, text, design);
}

QString deductButtonCaption(int index, const std::optional<QString>& setupName)
{
    const QString text = deductButtonText(index);
    return headCaption(setupName, text, u' ' + text);
}

QStringList freeFormulaCodes(const QStringList& usedCodes)
{
    QStringList codes;
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
        const QString code(QChar{letter});
        const bool used = std::any_of(usedCodes.begin(), usedCodes.end(), [&](const QString& u) {
            return u.trimmed().compare(code, Qt::CaseInsensitive) == 0;
        });
        if (!used)
            codes << code;
    }
    return codes;
}

QString typedFormulaText(const QString& typed)
{
    QString text = typed;
    // An apostrophe has no meaning in a formula; it is dropped as typed.
    text.remove(u'\'');
    return text.toUpper();
}

}  // namespace paysetup
