#pragma once
// A value of the report language: nothing, a number, a text, a date (with its
// time when the column holds one), a truth value or the bytes of a picture.
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace report {

struct Value {
    enum class Kind { Null, Number, Text, Date, Bool, Bytes };
    Kind kind = Kind::Null;
    double number = 0;
    QString text;
    QDateTime date;
    bool truth = false;
    QByteArray bytes;  // a picture held in the database

    static Value of(double n)
    {
        Value v;
        v.kind = Kind::Number;
        v.number = n;
        return v;
    }
    static Value of(const QString& s)
    {
        Value v;
        v.kind = Kind::Text;
        v.text = s;
        return v;
    }
    static Value of(const QDateTime& d)
    {
        Value v;
        v.kind = Kind::Date;
        v.date = d;
        return v;
    }
    static Value ofBool(bool b)
    {
        Value v;
        v.kind = Kind::Bool;
        v.truth = b;
        return v;
    }
    // A database value: numbers stay numbers, dates dates, the rest text.
    static Value fromVariant(const QVariant& v);

    bool isNull() const { return kind == Kind::Null; }
    // A null number counts as 0; a truth value as 1 or 0; a text as its
    // number when it reads as one.
    double toNumber() const;
    // Plain text: whole numbers without decimals, others with up to 15
    // significant digits; dates as dd/MM/yyyy; null as empty text.
    QString toText() const;
    bool isTrue() const;
};

// Whether a database value is a number, and whether a text read from the
// database may be a date or date-time written as text.
bool isNumberVariant(const QVariant& v);
bool mayBeDateText(const QString& s);

// Orders two values: texts without regard to case or trailing blanks,
// numbers by value, dates by date; a null sorts first.
int compareValues(const Value& a, const Value& b);

}  // namespace report
