#pragma once
// The expression evaluator behind pay formulas. It reads exactly the arithmetic
// and comparisons a formula can hold and nothing more: there are no names, no
// functions and no statements, so a stored formula can compute but never act.
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <vector>

namespace script {

// The script language's own error numbers for the faults this evaluator can
// meet, so that a box showing one reads as operators have always seen it.
enum ErrorNumber : int {
    kOverflow = 6,
    kDivisionByZero = 11,
    kOutOfStackSpace = 28,
    kVariableUndefined = 500,
    kSyntaxError = 1002,
    kExpectedCloseParen = 1006,
    kExpectedExpression = 1023,
    kExpectedEndOfStatement = 1025,
    kInvalidCharacter = 1032,
};

// An expression that could not be read or computed: the error number and the
// description, as callers put them into their error boxes.
class ScriptError : public std::runtime_error {
public:
    ScriptError(int number, const QString& description);
    int number() const noexcept { return number_; }
    const QString& description() const noexcept { return description_; }

private:
    int number_;
    QString description_;
};

// The value of an expression: numbers (leading zeros are still decimal, as the
// formula masks write them), unary and binary + - * / and the comparisons
// = <> < > <= >= with parentheses. A comparison is true as -1 and false as 0,
// which is also what it counts for in further arithmetic.
// Raises ScriptError for anything else.
double eval(const QString& expression);

// An expression read once and computed many times. Besides what eval reads it
// may hold numbered slots, written "$12$", whose values are asked for while it
// is computed, left to right; computing it raises the faults eval raises.
class Program {
public:
    using SlotValue = std::function<double(int slot)>;
    double run(const SlotValue& slot) const;

    struct Node {
        int op;
        int left;
        int right;
        double number;
        int word;
    };

private:
    friend Program compile(const QString& expression);
    friend double eval(const QString& expression);
    static Program read(const QString& expression, bool allowSlots);
    double value(int index, const SlotValue& slot) const;

    std::vector<Node> nodes_;
    QStringList words_;
    int root_ = -1;
};

// Reads an expression with slots once; raises ScriptError for a text that
// eval could not read.
Program compile(const QString& expression);

// The expression taken as a condition: true when its value is not zero.
bool evalCondition(const QString& expression);

}  // namespace script
