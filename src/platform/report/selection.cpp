/*
 * Compiles a selection formula into SQL by recursive descent over a token list. Control runs from
 * or through and and not down to a single comparison, so each level binds tighter than the one
 * above. Each level returns a Condition, and pieces are joined by adding SQL and parameters in the
 * same left-to-right order, which keeps every placeholder matched to its value. The position in
 * the token list is the only state that changes while reading, and a wrong token ends the work
 * with a SyntaxError at its position.
 */
#include "platform/report/selection.h"

#include "platform/report/errors.h"
#include "platform/report/lexer.h"

#include <cmath>

namespace report {

namespace {

// Deeper nesting than any selection needs; it keeps a hostile text from
// exhausting the stack.
constexpr int kMaxNesting = 100;

struct Literal {
    QVariant value;
    bool isDate = false;
};

// Keeps a reference to the resolver, not a copy, so a reader must not outlive the one it was
// given. The tokens do not change after construction, so references to them stay good while pos_
// moves on.
class SelectionReader {
public:
    SelectionReader(const QString& text, const ColumnResolver& resolve) : tokens_(tokenize(text)), resolve_(resolve) {}

    Condition read()
    {
        // The grammar stops at the first token it cannot join to what it has read, so anything but
        // the end here is left-over text.
        Condition c = orCondition(0);
        if (peek().kind != Tok::End)
            fail(peek(), QStringLiteral("and, or or the end of the formula was expected"));
        return c;
    }

private:
    // There is no bounds check: the code relies on the Tok::End token at the close of the list,
    // and pos_ moves only past tokens already found to be of another kind.
    const Token& peek() const { return tokens_[pos_]; }
    const Token& next() { return tokens_[pos_++]; }
    [[noreturn]] static void fail(const Token& at, const QString& message) { throw SyntaxError(at.position, message); }
    void expect(Tok kind, const char* what)
    {
        if (peek().kind != kind)
            fail(peek(), QString::fromLatin1(what) + QStringLiteral(" was expected"));
        ++pos_;
    }

    // The operands of or are whole and-chains, so a or b and c reads as a or (b and c). SQL ranks
    // the two words alike, so the joined text needs no extra parentheses.
    Condition orCondition(int depth) { return chain(depth, "or", &SelectionReader::andCondition); }
    Condition andCondition(int depth) { return chain(depth, "and", &SelectionReader::notCondition); }

    // Operands joined by one word (and, or), left to right.
    Condition chain(int depth, const char* word, Condition (SelectionReader::*operand)(int))
    {
        Condition left = (this->*operand)(depth);
        while (isWord(peek(), word)) {
            ++pos_;
            const Condition right = (this->*operand)(depth);
            // SQL and parameters must grow together and in the same order: the right side's
            // placeholders come after the left's, and so must its values.
            left.sql += u' ' + QString::fromLatin1(word).toUpper() + u' ' + right.sql;
            left.params += right.params;
        }
        return left;
    }

    // Recursion deepens only here, through not and an opening parenthesis, so this one check
    // bounds it. Depths 0 to 100 pass and 101 fails; a long chain of and or or is a loop and costs
    // no depth.
    Condition notCondition(int depth)
    {
        if (depth > kMaxNesting)
            fail(peek(), QStringLiteral("The formula is nested too deeply"));
        if (isWord(peek(), "not")) {
            ++pos_;
            // not takes only the next operand: not a = 1 and b = 2 becomes NOT (a = ?) AND b = ?.
            Condition inner = notCondition(depth + 1);
            inner.sql = "NOT (" + inner.sql + ")";
            return inner;
        }
        if (peek().kind == Tok::Open) {
            ++pos_;
            Condition inner = orCondition(depth + 1);
            expect(Tok::Close, ")");
            inner.sql = "(" + inner.sql + ")";
            return inner;
        }
        return comparison();
    }

    Condition comparison()
    {
        const Token& ref = peek();
        if (ref.kind != Tok::Field)
            fail(ref, QStringLiteral("A field {table.column} was expected"));
        ++pos_;
        const QString column = resolve_(ref.table, ref.name, ref.position);
        const Token& op = peek();
        if (isWord(op, "in")) {
            ++pos_;
            return inCondition(column);
        }
        // Arithmetic signs and & share the token kind of the comparisons, so they are turned away
        // by their text before op.text is put into the SQL.
        if (op.kind != Tok::Operator || op.text == "+" || op.text == "-" || op.text == "*" || op.text == "/" ||
            op.text == "&")
            fail(op, QStringLiteral("A comparison (= <> < > <= >= in) was expected"));
        ++pos_;
        const Literal lit = literal();
        if (lit.isDate)
            return dateComparison(column, op.text, lit.value.toDate());
        return {column + " " + op.text + " ?", {lit.value}};
    }

    // A date stands for its whole day, so a date-time on that day compares
    // as the day itself.
    static Condition dateComparison(const QString& column, const QString& op, const QDate& day)
    {
        if (op == "=")
            return grouped(db::Fragment::onDay(column, day));
        if (op == "<>")
            return !db::Fragment::onDay(column, day);
        if (op == "<")
            return {column + " < ?", {day}};
        if (op == "<=")
            return db::Fragment::untilDay(column, day);
        if (op == ">")
            return db::Fragment::afterDay(column, day);
        // What remains here is taken as >=, so a new comparison sign needs a branch of its own
        // above.
        return {column + " >= ?", {day}};
    }

    static Condition grouped(const Condition& c) { return {"(" + c.sql + ")", c.params}; }

    Condition inCondition(const QString& column)
    {
        if (peek().kind == Tok::OpenBracket) {
            ++pos_;
            QStringList marks;
            db::Params values;
            if (peek().kind != Tok::CloseBracket) {
                for (;;) {
                    values << literal().value;
                    marks << QStringLiteral("?");
                    if (peek().kind != Tok::Comma)
                        break;
                    ++pos_;
                }
            }
            expect(Tok::CloseBracket, "]");
            // An empty list selects no rows. It gets a condition that is false for each row, since
            // standard SQL has no empty IN ().
            if (values.isEmpty())
                return {QStringLiteral("1=0"), {}};
            return {column + " IN (" + marks.join(",") + ")", values};
        }
        // The parentheses round a range are optional, but one that is opened has to be closed
        // after the second end.
        const bool parenthesised = peek().kind == Tok::Open;
        if (parenthesised)
            ++pos_;
        const Literal from = literal();
        if (!isWord(peek(), "to"))
            fail(peek(), QStringLiteral("to was expected"));
        ++pos_;
        const Literal to = literal();
        if (parenthesised)
            expect(Tok::Close, ")");
        if (from.isDate != to.isDate)
            fail(peek(), QStringLiteral("Both ends of a range must be dates"));
        if (from.isDate)
            return grouped(db::Fragment::inDays(column, from.value.toDate(), to.value.toDate()));
        // Both ends count: 1 to 5 binds 1 and 5 and takes in both. Ends given the wrong way round,
        // 5 to 1, match nothing.
        return {"(" + column + " >= ? AND " + column + " <= ?)", {from.value, to.value}};
    }

    Literal literal()
    {
        const Token& t = peek();
        if (t.kind == Tok::Text) {
            ++pos_;
            return {t.text, false};
        }
        // A minus belongs to the literal only when a number follows it. Looking one token ahead
        // stays inside the list, because an operator is not the closing End token.
        if (t.kind == Tok::Number ||
            (t.kind == Tok::Operator && t.text == "-" && tokens_[pos_ + 1].kind == Tok::Number)) {
            const bool negative = t.kind == Tok::Operator;
            if (negative)
                ++pos_;
            const Token& number = next();
            const double value = negative ? -number.number : number.number;
            // Whole numbers are bound as integers and the rest as doubles: -12 goes in as the
            // integer -12, while 12.0 stays a double for its point. Below 1e15 a double holds each
            // whole number exactly, so the conversion loses nothing.
            if (!number.text.contains(u'.') && std::abs(value) < 1e15)
                return {QVariant(qlonglong(value)), false};
            return {value, false};
        }
        if (isWord(t, "date")) {
            ++pos_;
            expect(Tok::Open, "(");
            int parts[3] = {0, 0, 0};
            for (int k = 0; k < 3; ++k) {
                if (k > 0)
                    expect(Tok::Comma, ",");
                if (peek().kind != Tok::Number || peek().text.contains(u'.'))
                    fail(peek(), QStringLiteral("Date takes a year, a month and a day"));
                parts[k] = int(next().number);
            }
            expect(Tok::Close, ")");
            const QDate d(parts[0], parts[1], parts[2]);
            // Date(2024,2,30) has three good numbers but is no day. The error points at the word
            // Date, which t still refers to.
            if (!d.isValid())
                fail(t, QStringLiteral("The date is not a valid date"));
            return {d, true};
        }
        fail(t, QStringLiteral("A quoted text, a number or Date(y,m,d) was expected"));
    }

    std::vector<Token> tokens_;
    const ColumnResolver& resolve_;
    size_t pos_ = 0;
};

}  // namespace

Condition compileSelection(const QString& formula, const ColumnResolver& resolve)
{
    // Blank text has to be caught before the reader, which would fail at once for want of a field.
    if (formula.trimmed().isEmpty())
        return db::Fragment::all();
    return SelectionReader(formula, resolve).read();
}

}  // namespace report
