#include "paysetup/formula_engine.h"

#include "platform/script/evaluator.h"
#include "platform/script/rounding.h"
#include "platform/ui/messages.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace paysetup {

FormulaError::FormulaError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), number_(number), description_(description)
{
}

std::optional<QString> FormulaCache::formulaText(QChar code)
{
    const auto found = known_.find(code.unicode());
    if (found != known_.end())
        return found->second;
    // A failed read is not remembered: the next call asks again.
    auto text = source_.formulaText(code);
    known_.emplace(code.unicode(), text);
    return text;
}

namespace {

// The one place that knows which member holds which position.
template <typename Values>
auto* slot(Values& v, int position)
{
    using Slot = decltype(&v.basic);
    if (position >= 23 && position <= 32)
        return Slot(&v.deduct[position - 23]);
    if (position >= 33 && position <= 42)
        return Slot(&v.earn[position - 33]);
    if (position >= 46 && position <= 55)
        return Slot(&v.iErnAmt[position - 46]);
    switch (position) {
        case 1:
            return Slot(&v.basic);
        case 2:
            return Slot(&v.da);
        case 3:
            return Slot(&v.hra);
        case 4:
            return Slot(&v.pf);
        case 5:
            return Slot(&v.fpf);
        case 6:
            return Slot(&v.esi);
        case 7:
            return Slot(&v.pre);
        case 8:
            return Slot(&v.abs);
        case 9:
            return Slot(&v.hld);
        case 10:
            return Slot(&v.late);
        case 11:
            return Slot(&v.early);
        case 12:
            return Slot(&v.ot);
        case 13:
            return Slot(&v.cl);
        case 14:
            return Slot(&v.sl);
        case 15:
            return Slot(&v.plEl);
        case 16:
            return Slot(&v.otherLv);
        case 17:
            return Slot(&v.leave);
        case 18:
            return Slot(&v.tDays);
        case 19:
            return Slot(&v.tLate);
        case 20:
            return Slot(&v.tEarly);
        case 21:
            return Slot(&v.otRate);
        case 22:
            return Slot(&v.monDay);
        case 43:
            return Slot(&v.iSalary);
        case 44:
            return Slot(&v.iHraAmt);
        case 45:
            return Slot(&v.iOtAmt);
        case 56:
            return Slot(&v.tds);
        case 58:
            return Slot(&v.conv);
        case 59:
            return Slot(&v.med);
        default:
            return Slot(nullptr);
    }
}

}  // namespace

PayValues PayValues::fromPositions(const std::array<double, 59>& values)
{
    PayValues v;
    for (int position = 1; position <= 59; ++position) {
        if (double* target = slot(v, position))
            *target = values[position - 1];
    }
    return v;
}

double PayValues::atPosition(int position) const
{
    const double* source = slot(*this, position);
    return source ? *source : 0.0;
}

const std::vector<PayToken>& payTokens()
{
    static const std::vector<PayToken> tokens = [] {
        std::vector<PayToken> t;
        auto add = [&](const QString& word, int position, const char* mask) {
            t.push_back({u' ' + word + u' ', position, QString::fromLatin1(mask)});
        };
        add(QStringLiteral("BASIC"), 1, "000000");
        add(QStringLiteral("HRA"), 3, "000000");
        add(QStringLiteral("DA"), 2, "000000");
        add(QStringLiteral("PF"), 4, "00.00");
        add(QStringLiteral("FPF"), 5, "00.00");
        add(QStringLiteral("ESI"), 6, "00.00");
        add(QStringLiteral("PRE"), 7, "00.00");
        add(QStringLiteral("ABS"), 8, "00.00");
        add(QStringLiteral("HLD"), 9, "00.00");
        add(QStringLiteral("LATE"), 10, "0000");
        add(QStringLiteral("EARLY"), 11, "0000");
        add(QStringLiteral("O.T."), 12, "000.00");
        add(QStringLiteral("C.L."), 13, "00.00");
        add(QStringLiteral("S.L."), 14, "00.00");
        add(QStringLiteral("PL_EL"), 15, "00.00");
        add(QStringLiteral("OTHER_LV"), 16, "00.00");
        add(QStringLiteral("LEAVE"), 17, "00.00");
        add(QStringLiteral("TDAYS"), 18, "00.00");
        add(QStringLiteral("T_LATE"), 19, "000.00");
        add(QStringLiteral("T_EARLY"), 20, "000.00");
        for (int n = 1; n <= 10; ++n)
            add(QStringLiteral("EARN_%1").arg(n), 32 + n, "00000.00");
        for (int n = 1; n <= 10; ++n)
            add(QStringLiteral("DEDUCT_%1").arg(n), 22 + n, "00000.00");
        add(QStringLiteral("OT_RATE"), 21, "0000.00");
        add(QStringLiteral("MON_DAY"), 22, "0000");
        add(QStringLiteral("CONV"), 58, "000000");
        add(QStringLiteral("MED"), 59, "000000");
        add(QStringLiteral("TDS"), 56, "000000");
        add(QStringLiteral("ISALARY"), 43, "000000.00");
        add(QStringLiteral("IOTAMT"), 45, "00000.00");
        add(QStringLiteral("IHRAAMT"), 44, "000000.00");
        for (int n = 1; n <= 10; ++n)
            add(QStringLiteral("IERNAMT%1").arg(n), 45 + n, "0000000.00");
        // The PF ceiling has a token but no value anyone supplies.
        add(QStringLiteral("PFMAX"), 0, "0000000");
        return t;
    }();
    return tokens;
}

QString formatMasked(double value, const QString& mask)
{
    const qsizetype dot = mask.indexOf(u'.');
    const qsizetype wholeDigits = dot < 0 ? mask.size() : dot;
    const qsizetype decimals = dot < 0 ? 0 : mask.size() - dot - 1;
    return script::fixedText(value, static_cast<int>(wholeDigits), static_cast<int>(decimals));
}

QString replacePayToken(const QString& text, const QString& token, double value, const QString& mask)
{
    if (!text.contains(token))
        return text;
    QString result = text;
    return result.replace(token, formatMasked(value, mask));
}

namespace {

// Far beyond any real formula (26 formulas of a few hundred characters), low
// enough that formulas that refer to each other many times over stop quickly.
constexpr qsizetype kMaxExpandedLength = 65536;

void showFault(const char* tag, int number, const QString& description)
{
    ui::msgBox(QString::number(number) + QString::fromLatin1(tag) + description, ui::Buttons::Ok, ui::Icon::Critical);
}

void showValueSetFault(int number, const QString& description)
{
    showFault(" -> RXFormulaValueSet ", number, description);
}

QString reference(QChar code)
{
    return u'#' + QString(code) + u'#';
}

// Replaces each reference "#X#" by "[ " + X's expanded text + " ]". Expansion
// goes depth first with the codes being expanded in `chain`, so a reference
// that leads back into the chain is caught at once, and a reference inside an
// expanded text is expanded whatever its letter.
QString expandReferences(const QString& text, FormulaSource& source, QString& chain)
{
    QString out;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] == u'#' && i + 2 < n && text[i + 2] == u'#') {
            const QChar code = text[i + 1].toUpper();
            if (chain.contains(code)) {
                QStringList path;
                for (const QChar c : chain.mid(chain.indexOf(code)))
                    path << reference(c);
                path << reference(code);
                const QString description = QStringLiteral("Formula %1 refers to itself: %2")
                                                .arg(reference(code), path.join(QStringLiteral(" -> ")));
                throw FormulaError(kFormulaRefersToItself, description);
            }
            std::optional<QString> stored;
            if (code >= u'A' && code <= u'Z')
                stored = source.formulaText(code);
            if (!stored)
                throw FormulaError(kFormulaMissing, QStringLiteral("Formula %1 does not exist").arg(reference(code)));
            chain += code;
            const QString inner = expandReferences(stored->trimmed(), source, chain);
            chain.chop(1);
            out += QStringLiteral("[ ") + inner + QStringLiteral(" ]");
            i += 2;
        } else {
            out += text[i];
        }
        if (out.size() > kMaxExpandedLength)
            throw FormulaError(
                kFormulaTooLong,
                QStringLiteral("Formula references expand beyond %1 characters").arg(kMaxExpandedLength));
    }
    return out;
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'.';
}

// The position of the last IF form, or -1: "IF(" not inside a longer word.
qsizetype lastIfForm(const QString& text)
{
    static const QString kIf = QStringLiteral("IF(");
    qsizetype p = text.lastIndexOf(kIf);
    while (p > 0 && isWordChar(text[p - 1]))
        p = text.lastIndexOf(kIf, p - 1);
    return p;
}

// The end of the bracket group opening at `start` (the index of its "]"),
// nested groups included; -1 when there is none.
qsizetype groupEnd(const QString& text, qsizetype start)
{
    if (start >= text.size() || text[start] != u'[')
        return -1;
    int depth = 0;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] == u'[')
            ++depth;
        else if (text[i] == u']' && --depth == 0)
            return i;
    }
    return -1;
}

struct IfForm {
    QString condition;
    QString thenPart;
    QString elsePart;
    qsizetype end;  // just after the IF's closing parenthesis
};

// IF(condition,[then],[else]) at `p`. The branches are found by matching
// brackets, so a branch that holds bracket groups of its own (an expanded
// reference) is taken whole.
std::optional<IfForm> readIfForm(const QString& text, qsizetype p)
{
    const qsizetype start = p + 3;
    const qsizetype comma = text.indexOf(u',', start);
    if (comma <= start)
        return std::nullopt;
    const qsizetype thenEnd = groupEnd(text, comma + 1);
    if (thenEnd < 0 || thenEnd + 1 >= text.size() || text[thenEnd + 1] != u',')
        return std::nullopt;
    const qsizetype elseEnd = groupEnd(text, thenEnd + 2);
    if (elseEnd < 0 || elseEnd + 1 >= text.size() || text[elseEnd + 1] != u')')
        return std::nullopt;
    return IfForm{text.mid(start, comma - start), text.mid(comma + 2, thenEnd - comma - 2),
                  text.mid(thenEnd + 3, elseEnd - thenEnd - 3), elseEnd + 2};
}

// Square brackets are the formula language's grouping: outside an IF form
// they group like parentheses.
QString bracketsAsParentheses(QString text)
{
    return text.replace(u'[', u'(').replace(u']', u')');
}

// Resolves IF forms from the last (innermost) to the first, each replaced by
// the branch its condition chooses.
QString resolveIfForms(QString text)
{
    for (qsizetype p = lastIfForm(text); p >= 0; p = lastIfForm(text)) {
        const auto form = readIfForm(text, p);
        if (!form) {
            showValueSetFault(kIfFormIncomplete,
                              QStringLiteral("IF form is not complete: use IF((condition),[then],[else])"));
            return text;
        }
        bool truth = false;
        try {
            truth = script::evalCondition(bracketsAsParentheses(form->condition));
        } catch (const script::ScriptError& e) {
            showValueSetFault(e.number(), e.description());
        }
        const QString head = text.left(p);
        const QString tail = text.mid(form->end);
        const QString& branch = truth ? form->thenPart : form->elsePart;
        // An IF form that stands in a branch of another is already grouped by
        // that branch's brackets; one that stands in arithmetic is grouped here
        // so that its branch cannot bind differently to its neighbours.
        const bool grouped = (head.isEmpty() && tail.isEmpty()) || (head.endsWith(u'[') && tail.startsWith(u']'));
        text = head + (grouped ? branch : u'(' + branch + u')') + tail;
    }
    return text;
}

}  // namespace

QString RXProcFormula(const QString& code, FormulaSource& source)
{
    const QString trimmed = code.trimmed();
    const QChar letter = trimmed.size() == 1 ? trimmed[0].toUpper() : QChar();
    if (letter < u'A' || letter > u'Z')
        return QString();
    try {
        const auto text = source.formulaText(letter);
        return text ? text->trimmed() : QString();
    } catch (const FormulaError& e) {
        showFault(" -> RXProcFormula \n", e.number(), e.description());
    } catch (const std::exception& e) {
        showFault(" -> RXProcFormula \n", kFormulaTableUnreadable, QString::fromStdString(e.what()));
    }
    return QString();
}

QString RXFormulaValueSet(const QString& formula, const PayValues& values, FormulaSource& source)
{
    QString text = formula;
    try {
        QString chain;
        text = expandReferences(text, source, chain);
    } catch (const FormulaError& e) {
        // The references stay as written; the evaluator refuses them if the
        // expression reaches them.
        showValueSetFault(e.number(), e.description());
    } catch (const std::exception& e) {
        showValueSetFault(kFormulaTableUnreadable, QString::fromStdString(e.what()));
    }

    // Tokens are recognised by their blanks; the padding lets a token at
    // either end of the text be replaced whether or not its caller padded it.
    text = u' ' + text + u' ';
    for (const PayToken& t : payTokens())
        text = replacePayToken(text, t.token, values.atPosition(t.position), t.mask);

    text.remove(u' ');
    text = bracketsAsParentheses(resolveIfForms(text));
    if (text.startsWith(u'='))
        text.remove(0, 1);
    return text;
}

double RXFormulaCal(const QString& formula, const PayValues& values, FormulaSource& source)
{
    const QString expression = RXFormulaValueSet(formula, values, source).trimmed();
    // An empty formula has no amount, as the script evaluator gave nothing
    // (which counts as 0) for an empty text.
    if (expression.isEmpty())
        return 0;
    return script::eval(expression);
}

namespace {

// Slots of conditionals are numbered above the pay token positions.
constexpr int kConditionalSlot = 1000;

QString slotText(int slot)
{
    return u'$' + QString::number(slot) + u'$';
}

bool bindsToNeighbour(QChar c)
{
    return c.isLetterOrNumber() || c == u'.' || c == u'_' || c == u'$';
}

// True when every slot stands apart from its neighbours, so that the value the
// text substitution would write there reads as one number.
bool slotsStandApart(const QString& text)
{
    for (qsizetype i = text.indexOf(u'$'); i >= 0;) {
        const qsizetype close = text.indexOf(u'$', i + 1);
        if (close < 0)
            return false;
        if ((i > 0 && bindsToNeighbour(text[i - 1])) || (close + 1 < text.size() && bindsToNeighbour(text[close + 1])))
            return false;
        i = text.indexOf(u'$', close + 1);
    }
    return true;
}

int maskDecimals(const QString& mask)
{
    const qsizetype dot = mask.indexOf(u'.');
    return dot < 0 ? 0 : int(mask.size() - dot - 1);
}

// The value a token reads as once written under its mask: rounded on its
// 15-digit decimal text. Whole and already short values skip the text.
double maskedValue(double value, int decimals)
{
    static constexpr double kScale[] = {1, 10, 100, 1000, 10000};
    if (decimals >= 0 && decimals <= 4 && std::isfinite(value)) {
        const double scaled = value * kScale[decimals];
        if (scaled == std::trunc(scaled) && std::fabs(scaled) < 1e15)
            return scaled / kScale[decimals];
    }
    return formatMasked(value, QString(QStringLiteral("0.")) + QString(decimals, u'0')).toDouble();
}

const std::array<int, 60>& decimalsByPosition()
{
    static const std::array<int, 60> decimals = [] {
        std::array<int, 60> d{};
        for (const PayToken& t : payTokens())
            d[t.position] = maskDecimals(t.mask);
        return d;
    }();
    return decimals;
}

}  // namespace

PreparedFormula PreparedFormula::prepare(const QString& formula, FormulaSource& source)
{
    PreparedFormula prepared;
    QString chain;
    const QString expanded = expandReferences(formula.trimmed(), source, chain);

    QString text = u' ' + expanded + u' ';
    for (const PayToken& t : payTokens())
        text.replace(t.token, slotText(t.position));
    text.remove(u' ');
    if (text.isEmpty())
        return prepared;
    if (!slotsStandApart(text)) {
        prepared.fallback_ = expanded;
        return prepared;
    }

    // IF forms from the last (innermost) to the first, each replaced by a
    // slot that computes its condition and the branch it chooses.
    auto conditionals = std::make_shared<std::vector<Conditional>>();
    for (qsizetype p = lastIfForm(text); p >= 0; p = lastIfForm(text)) {
        const auto form = readIfForm(text, p);
        if (!form)
            throw FormulaError(kIfFormIncomplete,
                               QStringLiteral("IF form is not complete: use IF((condition),[then],[else])"));
        conditionals->push_back({script::compile(bracketsAsParentheses(form->condition)),
                                 script::compile(bracketsAsParentheses(form->thenPart)),
                                 script::compile(bracketsAsParentheses(form->elsePart))});
        text = text.left(p) + slotText(kConditionalSlot + int(conditionals->size()) - 1) + text.mid(form->end);
    }
    if (text.startsWith(u'='))
        text.remove(0, 1);
    if (text.isEmpty())
        return prepared;
    prepared.program_ = std::make_shared<script::Program>(script::compile(bracketsAsParentheses(text)));
    prepared.conditionals_ = std::move(conditionals);
    return prepared;
}

double PreparedFormula::slotValue(int slot, const PayValues& values) const
{
    if (slot >= kConditionalSlot) {
        const Conditional& c = (*conditionals_)[std::size_t(slot - kConditionalSlot)];
        auto inner = [&](int s) { return slotValue(s, values); };
        return c.condition.run(inner) != 0 ? c.thenPart.run(inner) : c.elsePart.run(inner);
    }
    if (slot < 0 || slot >= 60)
        return 0;
    return maskedValue(values.atPosition(slot), decimalsByPosition()[std::size_t(slot)]);
}

double PreparedFormula::evaluate(const PayValues& values) const
{
    if (program_)
        return program_->run([&](int slot) { return slotValue(slot, values); });
    if (fallback_.isEmpty())
        return 0;
    // Nothing is left to expand, so no source is asked.
    struct NoFormulas : FormulaSource {
        std::optional<QString> formulaText(QChar) override { return std::nullopt; }
    } none;
    const QString expression = RXFormulaValueSet(fallback_, values, none).trimmed();
    return expression.isEmpty() ? 0 : script::eval(expression);
}

std::optional<FormulaError> formulaFault(const QString& formula, QChar code, FormulaSource& source)
{
    // The formula as it is to be stored stands in for its own code, so that a
    // reference back to it, direct or through others, is found as a loop.
    struct ToBeStored : FormulaSource {
        ToBeStored(QChar code, const QString& text, FormulaSource& stored) : code(code), text(text), stored(stored) {}
        std::optional<QString> formulaText(QChar c) override
        {
            return c.toUpper() == code ? std::optional(text) : stored.formulaText(c);
        }
        QChar code;
        QString text;
        FormulaSource& stored;
    } source_(code.toUpper(), formula, source);
    // Faults only some values give (a division by zero, 0/0) leave the
    // formula sound; every pay value is 0 here.
    const auto dependsOnValues = [](int number) {
        return number == script::kDivisionByZero || number == script::kOverflow;
    };
    try {
        PreparedFormula::prepare(formula, source_).evaluate(PayValues{});
    } catch (const FormulaError& e) {
        return e;
    } catch (const script::ScriptError& e) {
        if (!dependsOnValues(e.number()))
            return FormulaError(e.number(), e.description());
    }
    return std::nullopt;
}

}  // namespace paysetup
