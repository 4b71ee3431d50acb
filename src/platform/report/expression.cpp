/*
 * Turns expression text into a tree of nodes and computes that tree against a run's context. The
 * reader goes through the tokens by recursive descent, one method for each rank of operator, and
 * has the Binder resolve fields, formulas and group names to numbers while it reads. evaluate()
 * then walks the tree and asks the EvalContext for whatever depends on the record or page. Both
 * halves share one table of registered functions: a call node stores its index there, so a
 * function has to be registered before a text that uses it is parsed.
 */
#include "platform/report/expression.h"

#include "platform/report/errors.h"
#include "platform/report/format.h"
#include "platform/report/lexer.h"
#include "platform/script/rounding.h"

#include <QHash>
#include <cmath>

namespace report {

namespace {

// Parentheses, if parts, arguments, signs and not each add one level. Depth 100 is still read; at
// 101 expression() and unary() raise a SyntaxError.
constexpr int kMaxNesting = 100;

struct Registered {
    QString name;
    Function function;
};

// The list is built on the first call, so a registration made during static start-up of another
// source file already finds it ready.
std::vector<Registered>& functions()
{
    static std::vector<Registered> list;
    return list;
}

// Gives -1 for an unknown name. Entries are appended or replaced in place, so an index held by a
// parsed tree keeps its meaning.
int functionIndex(const QString& name)
{
    const auto& list = functions();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// Both lists are in lower case because word() lowers the name before it looks. They are tested
// before the registered functions, so a function registered under one of these names is not
// reached.
const QStringList kAggregates = {"sum", "count", "minimum", "maximum"};
const QStringList kBuiltins = {"round", "totext", "date"};

using NodePtr = std::unique_ptr<Node>;

NodePtr make(Node::Kind kind)
{
    auto n = std::make_unique<Node>();
    n->kind = kind;
    return n;
}

class ExpressionReader {
public:
    ExpressionReader(const QString& text, Binder& binder) : tokens_(tokenize(text)), binder_(binder) {}

    Expression read()
    {
        Expression e;
        // A text without tokens leaves the root null, and evaluate() turns that into an empty
        // Value.
        if (peek().kind == Tok::End)
            return e;
        e.root = expression(0);
        // Without this test "1 2" would pass as 1; instead the error points at the 2, position 3.
        if (peek().kind != Tok::End)
            fail(peek(), QStringLiteral("An operator or the end of the expression was expected"));
        e.usesTotalPages = usesTotalPages_;
        e.usesPage = usesPage_;
        return e;
    }

private:
    // There is no bounds check: this relies on the token list closing with an End token, which the
    // methods test for but do not step over.
    const Token& peek() const { return tokens_[pos_]; }
    [[noreturn]] static void fail(const Token& at, const QString& message) { throw SyntaxError(at.position, message); }
    void expect(Tok kind, const char* what)
    {
        if (peek().kind != kind)
            fail(peek(), QString::fromLatin1(what) + QStringLiteral(" was expected"));
        ++pos_;
    }
    bool isOperator(const char* op) const { return peek().kind == Tok::Operator && peek().text == QLatin1String(op); }

    // An if is recognised at the start of an expression, so as an operand it needs parentheses: 1
    // + (if ...). Its last part is a whole expression, so "else 2 + 3" yields 5 for that branch.
    NodePtr expression(int depth)
    {
        if (depth > kMaxNesting)
            fail(peek(), QStringLiteral("The expression is nested too deeply"));
        if (isWord(peek(), "if")) {
            ++pos_;
            auto n = make(Node::Kind::If);
            n->args.push_back(expression(depth + 1));
            if (!isWord(peek(), "then"))
                fail(peek(), QStringLiteral("then was expected"));
            ++pos_;
            n->args.push_back(expression(depth + 1));
            // An else goes to the nearest open if. When it is missing the node has two arguments,
            // which evaluate() reads from their count.
            if (isWord(peek(), "else")) {
                ++pos_;
                n->args.push_back(expression(depth + 1));
            }
            return n;
        }
        return orExpr(depth);
    }

    NodePtr orExpr(int depth) { return chain(depth, "or", Node::Kind::Or, &ExpressionReader::andExpr); }
    NodePtr andExpr(int depth) { return chain(depth, "and", Node::Kind::And, &ExpressionReader::notExpr); }

    // Operands joined by one word (and, or), left to right.
    NodePtr chain(int depth, const char* word, Node::Kind kind, NodePtr (ExpressionReader::*operand)(int))
    {
        // "a or b or c" becomes Or(Or(a, b), c). The loop keeps the depth unchanged, so a long row
        // of operands does not count as nesting.
        NodePtr left = (this->*operand)(depth);
        while (isWord(peek(), word)) {
            ++pos_;
            auto n = make(kind);
            n->args.push_back(std::move(left));
            n->args.push_back((this->*operand)(depth));
            left = std::move(n);
        }
        return left;
    }

    // Ranks below the comparisons, so "not a = b" means not (a = b).
    NodePtr notExpr(int depth)
    {
        if (isWord(peek(), "not")) {
            ++pos_;
            auto n = make(Node::Kind::Not);
            n->args.push_back(notExpr(depth + 1));
            return n;
        }
        return comparison(depth);
    }

    // args[0] is the left side and args[1] the right; evaluate() depends on this order for minus,
    // division and the comparisons.
    NodePtr binary(const QString& op, NodePtr left, NodePtr right)
    {
        auto n = make(Node::Kind::Binary);
        n->op = op;
        n->args.push_back(std::move(left));
        n->args.push_back(std::move(right));
        return n;
    }

    // Repeated comparisons group from the left: a < b < c compares the truth value of a < b with c
    // and is no range test.
    NodePtr comparison(int depth)
    {
        NodePtr left = additive(depth);
        static const QStringList ops = {"=", "<>", "<", ">", "<=", ">="};
        while (peek().kind == Tok::Operator && ops.contains(peek().text)) {
            const QString op = tokens_[pos_++].text;
            left = binary(op, std::move(left), additive(depth));
        }
        return left;
    }

    // The & shares the rank of + and -, so 'a' & 1 + 2 is read as ('a' & 1) + 2. The left side is
    // then a text, and the 2 is joined rather than added.
    NodePtr additive(int depth)
    {
        NodePtr left = multiplicative(depth);
        while (isOperator("+") || isOperator("-") || isOperator("&")) {
            const QString op = tokens_[pos_++].text;
            left = binary(op, std::move(left), multiplicative(depth));
        }
        return left;
    }

    // Groups from the left: 12 / 3 * 2 is (12 / 3) * 2, which gives 8.
    NodePtr multiplicative(int depth)
    {
        NodePtr left = unary(depth);
        while (isOperator("*") || isOperator("/")) {
            const QString op = tokens_[pos_++].text;
            left = binary(op, std::move(left), unary(depth));
        }
        return left;
    }

    NodePtr unary(int depth)
    {
        // A row of signs recurses here without passing through expression(), so the depth has to
        // be tested again.
        if (depth > kMaxNesting)
            fail(peek(), QStringLiteral("The expression is nested too deeply"));
        if (isOperator("-")) {
            ++pos_;
            auto n = make(Node::Kind::Negate);
            n->args.push_back(unary(depth + 1));
            return n;
        }
        // A leading plus leaves no node, so its operand keeps its kind; a minus makes a Negate
        // node, which computes a number.
        if (isOperator("+")) {
            ++pos_;
            return unary(depth + 1);
        }
        return primary(depth);
    }

    NodePtr primary(int depth)
    {
        // The reference outlives the move of pos_ because tokens_ is not changed after
        // construction.
        const Token& t = peek();
        switch (t.kind) {
            case Tok::Number: {
                ++pos_;
                auto n = make(Node::Kind::Literal);
                n->literal = Value::of(t.number);
                return n;
            }
            case Tok::Text: {
                ++pos_;
                auto n = make(Node::Kind::Literal);
                n->literal = Value::of(t.text);
                return n;
            }
            case Tok::Field: {
                ++pos_;
                auto n = make(Node::Kind::Field);
                // The binder throws at the token's position for an unknown name, so a finished
                // tree holds resolved slots and needs no name lookup per record.
                n->index = binder_.fieldSlot(t.table, t.name, t.position);
                return n;
            }
            case Tok::Formula: {
                ++pos_;
                auto n = make(Node::Kind::Formula);
                n->index = binder_.formulaIndex(t.name, t.position);
                return n;
            }
            // Parentheses get no node of their own; the shape of the tree already carries the
            // grouping.
            case Tok::Open: {
                ++pos_;
                NodePtr inner = expression(depth + 1);
                expect(Tok::Close, ")");
                return inner;
            }
            case Tok::Word:
                return word(depth);
            default:
                fail(t, QStringLiteral("A value was expected"));
        }
    }

    // The token after the name decides: without an opening parenthesis it must be one of the four
    // run values, with one it is an aggregate or a function.
    NodePtr word(int depth)
    {
        const Token& t = tokens_[pos_++];
        const QString name = t.text.toLower();
        if (tokens_[pos_].kind != Tok::Open) {
            if (name == "pagenumber") {
                usesPage_ = true;
                return make(Node::Kind::PageNumber);
            }
            if (name == "totalpages") {
                // The total is page-dependent as well, so both flags are set.
                usesTotalPages_ = usesPage_ = true;
                return make(Node::Kind::TotalPages);
            }
            if (name == "printdate")
                return make(Node::Kind::PrintDate);
            if (name == "groupnumber")
                return make(Node::Kind::GroupNumber);
            fail(t, QStringLiteral("%1 is not a name this language knows").arg(t.text));
        }
        ++pos_;  // (
        const bool running = name.startsWith("running");
        // Cuts the seven letters of "running", so RunningSum becomes sum with the running flag
        // set.
        const QString aggregate = running ? name.mid(7) : name;
        // Only sum and count have a running form. RunningMaximum falls through to the function
        // lookup and fails there unless such a function is registered.
        if (kAggregates.contains(aggregate) && (running ? aggregate == "sum" || aggregate == "count" : true)) {
            auto n = make(Node::Kind::Aggregate);
            n->op = aggregate;
            n->running = running;
            n->index = kScopeReport;
            n->args.push_back(expression(depth + 1));
            if (peek().kind == Tok::Comma) {
                ++pos_;
                const Token& scope = peek();
                if (scope.kind != Tok::Word)
                    fail(scope, QStringLiteral("report, page, group or a group's name was expected"));
                ++pos_;
                // The three fixed words are tested before the binder is asked, so a group named
                // page cannot be addressed by its name here.
                if (isWord(scope, "report"))
                    n->index = kScopeReport;
                else if (isWord(scope, "page"))
                    n->index = kScopePage;
                else if (isWord(scope, "group"))
                    n->index = kScopeInnermostGroup;
                else
                    n->index = binder_.groupLevel(scope.text, scope.position);
            }
            // A page total depends on where pages break, just as PageNumber does, so it raises the
            // same flag.
            if (n->index == kScopePage)
                usesPage_ = true;
            expect(Tok::Close, ")");
            return n;
        }
        auto n = make(Node::Kind::Call);
        n->op = name;
        if (!kBuiltins.contains(name)) {
            n->index = functionIndex(name);
            if (n->index < 0)
                fail(t, QStringLiteral("The function %1 is not known").arg(t.text));
        }
        // An empty pair of parentheses is accepted here and gives no arguments; a comma must be
        // followed by another expression.
        if (peek().kind != Tok::Close) {
            for (;;) {
                n->args.push_back(expression(depth + 1));
                if (peek().kind != Tok::Comma)
                    break;
                ++pos_;
            }
        }
        expect(Tok::Close, ")");
        // evaluate() and toText() index the arguments of the built-ins without testing, so their
        // counts must be settled here. A registered function receives however many were written.
        const size_t count = n->args.size();
        if ((name == "round" && (count < 1 || count > 2)) || (name == "totext" && (count < 1 || count > 2)) ||
            (name == "date" && count != 3))
            fail(t, QStringLiteral("%1 takes other arguments").arg(t.text));
        return n;
    }

    std::vector<Token> tokens_;
    Binder& binder_;
    size_t pos_ = 0;
    bool usesTotalPages_ = false;
    bool usesPage_ = false;
};

// The order of the tests sets the meaning: a text on either side turns + into joining, even beside
// a date, and only then come date steps and plain numbers.
Value arithmetic(const QString& op, const Value& a, const Value& b)
{
    if (op == "&")
        return Value::of(a.toText() + b.toText());
    if (op == "+" && (a.kind == Value::Kind::Text || b.kind == Value::Kind::Text))
        return Value::of(a.toText() + b.toText());
    if (a.kind == Value::Kind::Date && b.kind != Value::Kind::Date && (op == "+" || op == "-")) {
        // The fraction is cut off, so adding 1.9 to a date moves it by one day.
        const qint64 days = qint64(b.toNumber());
        return Value::of(a.date.addDays(op == "+" ? days : -days));
    }
    // Counts calendar days from b to a: 10 May minus 7 May gives 3, whatever the times of day.
    if (a.kind == Value::Kind::Date && b.kind == Value::Kind::Date && op == "-")
        return Value::of(double(b.date.daysTo(a.date)));
    const double x = a.toNumber(), y = b.toNumber();
    if (op == "+")
        return Value::of(x + y);
    if (op == "-")
        return Value::of(x - y);
    if (op == "*")
        return Value::of(x * y);
    // A share of nothing prints as 0 rather than stopping the whole report.
    return Value::of(y == 0 ? 0 : x / y);
}

// Relies on compareValues() returning a negative, zero or positive number; the last return serves
// >=.
Value compare(const QString& op, const Value& a, const Value& b)
{
    const int c = compareValues(a, b);
    if (op == "=")
        return Value::ofBool(c == 0);
    if (op == "<>")
        return Value::ofBool(c != 0);
    if (op == "<")
        return Value::ofBool(c < 0);
    if (op == ">")
        return Value::ofBool(c > 0);
    if (op == "<=")
        return Value::ofBool(c <= 0);
    return Value::ofBool(c >= 0);
}

// Case matters: M marks a date pattern and m does not, so "HH:mm" alone is not one.
bool isDatePattern(const QString& pattern)
{
    for (const QChar c : pattern) {
        if (c == u'd' || c == u'M' || c == u'y')
            return true;
    }
    return false;
}

Value toText(const std::vector<Value>& args)
{
    const Value& v = args[0];
    // With one argument a number gets thousands separators and two decimals, and other kinds use
    // their own text.
    if (args.size() == 1)
        return Value::of(v.kind == Value::Kind::Number ? formatNumber(v.number, QStringLiteral("#,##0.00"))
                                                       : v.toText());
    const Value& how = args[1];
    // An empty date has no number behind it: a date pattern read as a number
    // pattern would print it as 0.
    if (v.isNull() && how.kind == Value::Kind::Text && isDatePattern(how.text))
        return Value::of(QString());
    if (v.kind == Value::Kind::Date)
        return Value::of(formatDate(v.date.date(), how.toText()));
    if (how.kind == Value::Kind::Number) {
        // Kept within 0 to 10: 2 builds "#,##0.00", 0 and -1 build "#,##0", and 12 is cut to ten
        // decimals.
        const int decimals = std::clamp(int(how.number), 0, 10);
        return Value::of(formatNumber(v.toNumber(), "#,##0" + (decimals ? "." + QString(decimals, u'0') : "")));
    }
    return Value::of(formatNumber(v.toNumber(), how.toText()));
}

}  // namespace

Expression parseExpression(const QString& text, Binder& binder)
{
    return ExpressionReader(text, binder).read();
}

// Computes a node by first computing the arguments it needs. Nothing is stored in the tree, so one
// tree serves every record.
Value evaluate(const Node& node, EvalContext& context)
{
    switch (node.kind) {
        case Node::Kind::Literal:
            return node.literal;
        case Node::Kind::Field:
            return context.field(node.index);
        case Node::Kind::Formula:
            return context.formula(node.index);
        case Node::Kind::Negate:
            return Value::of(-evaluate(*node.args[0], context).toNumber());
        case Node::Kind::Not:
            return Value::ofBool(!evaluate(*node.args[0], context).isTrue());
        // The right side is computed only when the left one is true, and for Or only when it is
        // false, so a left test can keep a function from seeing a value it would refuse.
        case Node::Kind::And:
            return Value::ofBool(evaluate(*node.args[0], context).isTrue() &&
                                 evaluate(*node.args[1], context).isTrue());
        case Node::Kind::Or:
            return Value::ofBool(evaluate(*node.args[0], context).isTrue() ||
                                 evaluate(*node.args[1], context).isTrue());
        // Only the chosen branch is computed; a false condition without an else gives an empty
        // Value.
        case Node::Kind::If:
            if (evaluate(*node.args[0], context).isTrue())
                return evaluate(*node.args[1], context);
            return node.args.size() > 2 ? evaluate(*node.args[2], context) : Value{};
        case Node::Kind::Binary: {
            const Value a = evaluate(*node.args[0], context);
            const Value b = evaluate(*node.args[1], context);
            // Operators outside this list, such as "=" or "<>", are comparisons.
            if (node.op.size() == 1 && QStringLiteral("+-*/&").contains(node.op))
                return arithmetic(node.op, a, b);
            return compare(node.op, a, b);
        }
        // The whole node is handed over, since the context needs its name, scope, running flag and
        // argument.
        case Node::Kind::Aggregate:
            return context.aggregate(node);
        case Node::Kind::PageNumber:
            return Value::of(double(context.pageNumber()));
        case Node::Kind::TotalPages:
            return Value::of(double(context.totalPages()));
        case Node::Kind::PrintDate:
            return Value::of(context.printDate().startOfDay());
        case Node::Kind::GroupNumber:
            return Value::of(double(context.groupNumber()));
        case Node::Kind::Call: {
            std::vector<Value> args;
            args.reserve(node.args.size());
            for (const auto& a : node.args)
                args.push_back(evaluate(*a, context));
            if (node.op == "round")
                return Value::of(
                    script::roundHalfAway(args[0].toNumber(), args.size() > 1 ? int(args[1].toNumber()) : 0));
            if (node.op == "totext")
                return toText(args);
            if (node.op == "date") {
                const QDate d(int(args[0].toNumber()), int(args[1].toNumber()), int(args[2].toNumber()));
                // An impossible date such as Date(2023, 2, 30) gives an empty Value instead of an
                // error.
                return d.isValid() ? Value::of(d.startOfDay()) : Value{};
            }
            const Registered& f = functions()[size_t(node.index)];
            try {
                return f.function(args);
            } catch (const ReportError&) {
                throw;
            } catch (const std::exception& e) {
                throw ValueError(kExpressionFailed, f.name + ": " + QString::fromLocal8Bit(e.what()));
            }
        }
    }
    return {};
}

// The caller passes the same name here and to result(), as one accumulator serves one aggregate.
// Every value raises the count, empty ones included.
void Accumulator::add(const QString& name, const Value& v)
{
    ++count;
    if (name == "sum") {
        sum += v.toNumber();
        return;
    }
    if (name == "minimum" || name == "maximum") {
        // Empty values are passed over so that they cannot become the smallest or largest.
        if (v.isNull())
            return;
        const int c = any ? compareValues(v, extreme) : 0;
        // The first value is taken as it is, later ones only when they beat it: minimum over 5, 3,
        // 8 holds 5, then 3, then 3. Ties keep the earlier value.
        if (!any || (name == "minimum" ? c < 0 : c > 0))
            extreme = v;
        any = true;
    }
}

// With nothing added, sum and count give 0, while minimum and maximum give an empty Value.
Value Accumulator::result(const QString& name) const
{
    if (name == "sum")
        return Value::of(sum);
    if (name == "count")
        return Value::of(double(count));
    return extreme;
}

// Registering a known name again, in whatever case, swaps the function but keeps its index and
// first spelling, so trees already parsed call the new one.
void registerFunction(const QString& name, Function function)
{
    const int at = functionIndex(name);
    if (at >= 0)
        functions()[size_t(at)].function = std::move(function);
    else
        functions().push_back({name, std::move(function)});
}

}  // namespace report
