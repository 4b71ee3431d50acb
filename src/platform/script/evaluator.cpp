#include "platform/script/evaluator.h"

#include <cmath>
#include <vector>

namespace script {

ScriptError::ScriptError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), number_(number), description_(description)
{
}

namespace {

// Deeper nesting than any formula needs; it keeps a hostile text from
// exhausting the stack of the thread that prices the pay run.
constexpr int kMaxNesting = 200;

enum class Kind { Number, Word, Plus, Minus, Star, Slash, Open, Close, Eq, Ne, Lt, Gt, Le, Ge, End };

struct Token {
    Kind kind;
    double number = 0;
    QString text;
};

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'.';
}

std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> tokens;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c == u' ' || c == u'\t') {
            ++i;
            continue;
        }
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
        if (c.isLetter()) {
            const qsizetype start = i;
            while (i < n && isWordChar(s[i]))
                ++i;
            tokens.push_back({Kind::Word, 0, s.mid(start, i - start)});
            continue;
        }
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
    tokens.push_back({Kind::End, 0, QString()});
    return tokens;
}

bool isComparison(Kind k)
{
    return k == Kind::Eq || k == Kind::Ne || k == Kind::Lt || k == Kind::Gt || k == Kind::Le || k == Kind::Ge;
}

// Recursive descent over the script language's precedence: sign, then * and /,
// then + and -, then the comparisons, each level left to right.
// It runs twice over a text: first only to read it, so that a text that cannot
// be read is refused as a whole before anything in it is computed, as the
// script language compiles before it runs; then to compute.
class Parser {
public:
    Parser(const std::vector<Token>& tokens, bool compute) : tokens_(tokens), compute_(compute) {}

    double parse()
    {
        const double value = comparison();
        if (peek() != Kind::End)
            throw ScriptError(kExpectedEndOfStatement, QStringLiteral("Expected end of statement"));
        return value;
    }

private:
    Kind peek() const { return tokens_[pos_].kind; }
    const Token& take() { return tokens_[pos_++]; }

    double comparison()
    {
        double left = additive();
        while (isComparison(peek())) {
            const Kind op = take().kind;
            const double right = additive();
            bool truth = false;
            switch (op) {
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
            left = truth ? -1.0 : 0.0;
        }
        return left;
    }

    double additive()
    {
        double left = multiplicative();
        while (peek() == Kind::Plus || peek() == Kind::Minus) {
            const bool plus = take().kind == Kind::Plus;
            const double right = multiplicative();
            left = checked(plus ? left + right : left - right);
        }
        return left;
    }

    double multiplicative()
    {
        double left = unary();
        while (peek() == Kind::Star || peek() == Kind::Slash) {
            const bool times = take().kind == Kind::Star;
            const double right = unary();
            if (times) {
                left = checked(left * right);
            } else if (compute_ && right == 0) {
                // The script language tells 0/0 (no value at all) from x/0.
                if (left == 0)
                    throw ScriptError(kOverflow, QStringLiteral("Overflow"));
                throw ScriptError(kDivisionByZero, QStringLiteral("Division by zero"));
            } else {
                left = compute_ ? checked(left / right) : 0;
            }
        }
        return left;
    }

    double unary()
    {
        if (peek() == Kind::Minus || peek() == Kind::Plus) {
            const bool minus = take().kind == Kind::Minus;
            Nesting guard(depth_);
            const double value = unary();
            return minus ? -value : value;
        }
        return primary();
    }

    double primary()
    {
        const Token& token = take();
        switch (token.kind) {
            case Kind::Number:
                return token.number;
            case Kind::Word:
                // Names are refused rather than read as an empty value: a misspelt
                // or unreplaced pay token must not quietly count as nothing.
                if (compute_)
                    throw ScriptError(kVariableUndefined,
                                      QStringLiteral("Variable is undefined: '%1'").arg(token.text));
                return 0;
            case Kind::Open: {
                Nesting guard(depth_);
                const double value = comparison();
                if (take().kind != Kind::Close)
                    throw ScriptError(kExpectedCloseParen, QStringLiteral("Expected ')'"));
                return value;
            }
            default:
                throw ScriptError(kExpectedExpression, QStringLiteral("Expected expression"));
        }
    }

    double checked(double value) const
    {
        if (compute_ && !std::isfinite(value))
            throw ScriptError(kOverflow, QStringLiteral("Overflow"));
        return value;
    }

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
    const bool compute_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

}  // namespace

double eval(const QString& expression)
{
    const std::vector<Token> tokens = tokenize(expression);
    Parser(tokens, false).parse();
    return Parser(tokens, true).parse();
}

bool evalCondition(const QString& expression)
{
    return eval(expression) != 0;
}

}  // namespace script
