/*
 * Computes formula texts in separate steps: tokenize splits the text, Parser turns the tokens into
 * a flat array of nodes that refer to each other by index, and Program::value walks that array
 * from the root. Reading finishes before computing starts, so a malformed text fails before a slot
 * is asked for. eval does all of it in one call and refuses slots, while compile hands back the
 * Program to be run repeatedly with different slot values. Faults found at either stage are raised
 * as ScriptError.
 */
#include "platform/script/evaluator.h"

#include <cmath>
#include <vector>

namespace script {

// The base class gets a UTF-8 copy for what(), while description_ keeps the QString for callers
// that display it.
ScriptError::ScriptError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), number_(number), description_(description)
{
}

namespace {

// Deeper nesting than any formula needs; it keeps a hostile text from
// exhausting the stack of the thread that prices the pay run.
constexpr int kMaxNesting = 200;

// Shared by tokens and by nodes, which store it as an int in Node::op. Negate occurs only in
// nodes; Open, Close and End occur only in tokens.
enum class Kind { Number, Word, Slot, Negate, Plus, Minus, Star, Slash, Open, Close, Eq, Ne, Lt, Gt, Le, Ge, End };

// For a slot, number holds the slot's number, not its value.
struct Token {
    Kind kind;
    double number = 0;
    QString text;
};

// Applies from the second character on. A word must start with a letter, so "a_1.b" is one word
// but "_a" is an invalid character.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'.';
}

// Slots ("$12$") are read only in a compiled program.
std::vector<Token> tokenize(const QString& s, bool allowSlots)
{
    std::vector<Token> tokens;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        // Line breaks are not skipped; they end up as invalid characters.
        if (c == u' ' || c == u'\t') {
            ++i;
            continue;
        }
        // Accepts "5", "5." and ".5", but not a lone ".". There is no exponent form: "1e5" becomes
        // the number 1 and the word "e5", which the parser then refuses.
        if (c.isDigit() || c == u'.') {
            const qsizetype start = i;
            bool digits = false;
            while (i < n && s[i].isDigit()) {
                ++i;
                digits = true;
            }
            if (i < n && s[i] == u'.') {
                ++i;
                while (i < n && s[i].isDigit()) {
                    ++i;
                    digits = true;
                }
            }
            if (!digits)
                throw ScriptError(kSyntaxError, QStringLiteral("Syntax error"));
            // Plain decimal reading: "012000" is twelve thousand, never octal.
            const double value = s.mid(start, i - start).toDouble();
            if (!std::isfinite(value))
                throw ScriptError(kOverflow, QStringLiteral("Overflow"));
            tokens.push_back({Kind::Number, value, s.mid(start, i - start)});
            continue;
        }
        if (allowSlots && c == u'$') {
            const qsizetype close = s.indexOf(u'$', i + 1);
            bool ok = false;
            // A missing closing "$" gives close = -1 and "$$" gives i + 1; both leave ok false and
            // are refused below.
            const int number = close > i + 1 ? s.mid(i + 1, close - i - 1).toInt(&ok) : 0;
            if (!ok || number < 0)
                throw ScriptError(kInvalidCharacter, QStringLiteral("Invalid character"));
            tokens.push_back({Kind::Slot, double(number), QString()});
            i = close + 1;
            continue;
        }
        if (c.isLetter()) {
            const qsizetype start = i;
            while (i < n && isWordChar(s[i]))
                ++i;
            tokens.push_back({Kind::Word, 0, s.mid(start, i - start)});
            continue;
        }
        // At the end of the text this is a null character, so a final "<" or ">" is read as a
        // single sign.
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        Kind kind;
        qsizetype length = 1;
        switch (c.unicode()) {
            case u'+':
                kind = Kind::Plus;
                break;
            case u'-':
                kind = Kind::Minus;
                break;
            case u'*':
                kind = Kind::Star;
                break;
            case u'/':
                kind = Kind::Slash;
                break;
            case u'(':
                kind = Kind::Open;
                break;
            case u')':
                kind = Kind::Close;
                break;
            case u'=':
                kind = Kind::Eq;
                break;
            case u'<':
                if (next == u'=') {
                    kind = Kind::Le;
                    length = 2;
                } else if (next == u'>') {
                    kind = Kind::Ne;
                    length = 2;
                } else {
                    kind = Kind::Lt;
                }
                break;
            case u'>':
                if (next == u'=') {
                    kind = Kind::Ge;
                    length = 2;
                } else {
                    kind = Kind::Gt;
                }
                break;
            default:
                throw ScriptError(kInvalidCharacter, QStringLiteral("Invalid character"));
        }
        tokens.push_back({kind, 0, s.mid(i, length)});
        i += length;
    }
    // The End mark lets the parser peek without a bounds check. Wherever the parser takes it, it
    // throws straight away, so the position never runs past the list.
    tokens.push_back({Kind::End, 0, QString()});
    return tokens;
}

bool isComparison(Kind k)
{
    return k == Kind::Eq || k == Kind::Ne || k == Kind::Lt || k == Kind::Gt || k == Kind::Le || k == Kind::Ge;
}

// Recursive descent over the script language's precedence: sign, then * and /,
// then + and -, then the comparisons, each level left to right. It only reads:
// a text that cannot be read is refused as a whole before anything in it is
// computed, as the script language compiles before it runs.
class Parser {
public:
    // Both vectors are borrowed and must outlive the parser. Operands are appended before their
    // operator: "1+2*3" gives 1, 2, 3, then * over nodes 1 and 2, then + over nodes 0 and 3, and
    // the root is node 4.
    Parser(const std::vector<Token>& tokens, std::vector<Program::Node>& nodes) : tokens_(tokens), nodes_(nodes) {}

    int parse()
    {
        const int root = comparison();
        // Catches leftovers after a complete expression, such as "1 2" or "2)".
        if (peek() != Kind::End)
            throw ScriptError(kExpectedEndOfStatement, QStringLiteral("Expected end of statement"));
        return root;
    }

private:
    Kind peek() const { return tokens_[pos_].kind; }
    const Token& take() { return tokens_[pos_++]; }

    // Returns an index rather than a pointer, because growing the vector may move the nodes.
    int node(Kind op, int left = -1, int right = -1, double number = 0, int word = -1)
    {
        nodes_.push_back({static_cast<int>(op), left, right, number, word});
        return static_cast<int>(nodes_.size()) - 1;
    }

    // Comparisons chain from the left: "3 > 2 > 1" compares -1 with 1 and gives 0.
    int comparison()
    {
        int left = additive();
        while (isComparison(peek())) {
            const Kind op = take().kind;
            left = node(op, left, additive());
        }
        return left;
    }

    // Looping instead of recursing on the right makes "10-4-3" equal 3, not 9.
    int additive()
    {
        int left = multiplicative();
        while (peek() == Kind::Plus || peek() == Kind::Minus) {
            const Kind op = take().kind;
            left = node(op, left, multiplicative());
        }
        return left;
    }

    int multiplicative()
    {
        int left = unary();
        while (peek() == Kind::Star || peek() == Kind::Slash) {
            const Kind op = take().kind;
            left = node(op, left, unary());
        }
        return left;
    }

    // Both operands of * and / come through here, so "2*-3" needs no parentheses. A plus sign
    // leaves no node behind.
    int unary()
    {
        if (peek() == Kind::Minus || peek() == Kind::Plus) {
            const bool minus = take().kind == Kind::Minus;
            Nesting guard(depth_);
            const int value = unary();
            return minus ? node(Kind::Negate, value) : value;
        }
        return primary();
    }

    int primary()
    {
        const Token& token = take();
        switch (token.kind) {
            case Kind::Number:
                return node(Kind::Number, -1, -1, token.number);
            case Kind::Slot:
                return node(Kind::Slot, -1, -1, token.number);
            case Kind::Word:
                // take() has already moved on, hence the - 1. The index counts tokens, and
                // Program::read fills words_ to match.
                return node(Kind::Word, -1, -1, 0, static_cast<int>(pos_ - 1));
            case Kind::Open: {
                Nesting guard(depth_);
                const int value = comparison();
                if (take().kind != Kind::Close)
                    throw ScriptError(kExpectedCloseParen, QStringLiteral("Expected ')'"));
                return value;
            }
            default:
                throw ScriptError(kExpectedExpression, QStringLiteral("Expected expression"));
        }
    }

    // Signs and parentheses share one depth count, released on leaving the scope. 200 open levels
    // are accepted and the next one throws.
    struct Nesting {
        explicit Nesting(int& depth) : depth_(depth)
        {
            if (++depth_ > kMaxNesting)
                throw ScriptError(kOutOfStackSpace, QStringLiteral("Out of stack space"));
        }
        ~Nesting() { --depth_; }
        int& depth_;
    };

    const std::vector<Token>& tokens_;
    std::vector<Program::Node>& nodes_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

// Stops an infinity or NaN at the operation that produced it, before later steps can use it.
double checked(double value)
{
    if (!std::isfinite(value))
        throw ScriptError(kOverflow, QStringLiteral("Overflow"));
    return value;
}

}  // namespace

Program Program::read(const QString& expression, bool allowSlots)
{
    Program program;
    const std::vector<Token> tokens = tokenize(expression, allowSlots);
    program.root_ = Parser(tokens, program.nodes_).parse();
    // Adds an entry for every token, even those with empty text; skipping some would shift the
    // indexes held by Word nodes.
    for (const Token& t : tokens)
        program.words_ << t.text;
    return program;
}

Program compile(const QString& expression)
{
    return Program::read(expression, true);
}

// Changes nothing in the Program, so the same one can be run again with other slot values.
double Program::run(const SlotValue& slot) const
{
    return value(root_, slot);
}

// Leaves and negation return from the first switch; what remains has two operands.
double Program::value(int index, const SlotValue& slot) const
{
    const Node& n = nodes_[static_cast<std::size_t>(index)];
    switch (static_cast<Kind>(n.op)) {
        case Kind::Number:
            return n.number;
        case Kind::Slot: {
            const double v = slot(static_cast<int>(n.number));
            return checked(v);
        }
        // Raised on computing, not on reading: compile accepts a text with a name in it, and run
        // then fails.
        case Kind::Word:
            // Names are refused rather than read as an empty value: a misspelt
            // or unreplaced pay token must not quietly count as nothing.
            throw ScriptError(kVariableUndefined, QStringLiteral("Variable is undefined: '%1'").arg(words_[n.word]));
        case Kind::Negate:
            return -value(n.left, slot);
        default:
            break;
    }
    // Separate statements fix the order, so slots are asked for left to right. Both sides are
    // computed even when one would settle the result.
    const double left = value(n.left, slot);
    const double right = value(n.right, slot);
    switch (static_cast<Kind>(n.op)) {
        case Kind::Plus:
            return checked(left + right);
        case Kind::Minus:
            return checked(left - right);
        case Kind::Star:
            return checked(left * right);
        case Kind::Slash:
            // Tested before dividing, since the quotient would be infinite or NaN and checked
            // would report both cases as overflow.
            if (right == 0) {
                // The script language tells 0/0 (no value at all) from x/0.
                if (left == 0)
                    throw ScriptError(kOverflow, QStringLiteral("Overflow"));
                throw ScriptError(kDivisionByZero, QStringLiteral("Division by zero"));
            }
            return checked(left / right);
        default:
            break;
    }
    bool truth = false;
    // Doubles are compared exactly, without tolerance, so "0.1+0.2=0.3" is false.
    switch (static_cast<Kind>(n.op)) {
        case Kind::Eq:
            truth = left == right;
            break;
        case Kind::Ne:
            truth = left != right;
            break;
        case Kind::Lt:
            truth = left < right;
            break;
        case Kind::Gt:
            truth = left > right;
            break;
        case Kind::Le:
            truth = left <= right;
            break;
        case Kind::Ge:
            truth = left >= right;
            break;
        default:
            break;
    }
    // The script language's True is -1, and it stays -1 in arithmetic.
    return truth ? -1.0 : 0.0;
}

namespace {

// Fills the parameter run requires. eval reads with slots disallowed, so a "$" is already refused
// by tokenize.
double noSlots(int)
{
    throw ScriptError(kInvalidCharacter, QStringLiteral("Invalid character"));
}

}  // namespace

double eval(const QString& expression)
{
    return Program::read(expression, false).run(noSlots);
}

// Arithmetic works as a condition too: "2-2" is false and "0.5" true. Faults pass through as
// ScriptError rather than counting as false.
bool evalCondition(const QString& expression)
{
    return eval(expression) != 0;
}

}  // namespace script
