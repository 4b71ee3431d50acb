#pragma once
// Expressions of the report language: formula fields, computed fields, slot
// values, conditions and element values. Read once per run into a tree, then
// computed for each record; they compute and never act.
//
//   numbers, 'texts', Date(y,m,d), {table.column}, {@formula}
//   + - * / (on texts + joins them), & (joins any two values as text)
//   = <> < > <= >=, and, or, not, if ... then ... else ...
//   Sum, Count, Minimum, Maximum (x [, scope]) and RunningSum, RunningCount
//   (x [, scope]), the scope being report (the default), page, group (the
//   innermost group) or a group's name
//   round(x [, n]), ToText(x [, decimals or pattern]), PageNumber,
//   TotalPages, PrintDate, GroupNumber (the innermost group's number from 1
//   at the report's first), and the functions the program registers.
#include "platform/report/value.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace report {

// Scopes of an aggregate beside the group levels (0 the outermost group).
constexpr int kScopeReport = -1;
constexpr int kScopePage = -2;
constexpr int kScopeInnermostGroup = -3;

struct Node {
    enum class Kind {
        Literal,
        Field,
        Formula,
        Negate,
        Not,
        Binary,
        And,
        Or,
        If,
        Call,
        Aggregate,
        PageNumber,
        TotalPages,
        PrintDate,
        GroupNumber
    };
    Kind kind = Kind::Literal;
    Value literal;
    QString op;      // Binary: the operator; Call and Aggregate: the name in lower case
    int index = -1;  // Field: the column slot; Formula: the field; Call: the function; Aggregate: the scope
    bool running = false;
    std::vector<std::unique_ptr<Node>> args;
};

// What reading an expression asks of the template it belongs to. Each throws
// SyntaxError(position, ...) for a name it does not know.
class Binder {
public:
    virtual ~Binder() = default;
    virtual int fieldSlot(const QString& table, const QString& column, int position) = 0;
    virtual int formulaIndex(const QString& name, int position) = 0;
    virtual int groupLevel(const QString& name, int position) = 0;
};

struct Expression {
    std::shared_ptr<Node> root;  // null for an empty text
    bool usesTotalPages = false;
    bool usesPage = false;  // page numbers or page totals
    bool empty() const { return !root; }
};

// Throws SyntaxError with the position of what could not be read.
Expression parseExpression(const QString& text, Binder& binder);

// What computing an expression asks of the run.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    virtual Value field(int slot) = 0;
    virtual Value formula(int index) = 0;
    virtual Value aggregate(const Node& node) = 0;
    virtual int pageNumber() = 0;
    virtual int totalPages() = 0;
    virtual QDate printDate() = 0;
    virtual int groupNumber() { return 0; }
};

Value evaluate(const Node& node, EvalContext& context);
inline Value evaluate(const Expression& e, EvalContext& context)
{
    return e.root ? evaluate(*e.root, context) : Value{};
}

// The one step of an aggregate over one more record.
struct Accumulator {
    double sum = 0;
    long long count = 0;
    Value extreme;
    bool any = false;
    void add(const QString& name, const Value& v);
    Value result(const QString& name) const;
};

// Functions the program adds to the language (the shell adds AmountInWords).
using Function = std::function<Value(const std::vector<Value>&)>;
void registerFunction(const QString& name, Function function);

}  // namespace report
