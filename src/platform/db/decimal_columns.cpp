#include "platform/db/decimal_columns.h"

#include "platform/db/connection.h"

#include "platform/script/rounding.h"

#include <QHash>
#include <QMutex>
#include <cmath>

namespace db {

namespace {

// A word, a placeholder or one character of punctuation; literals and
// comments are skipped (a "?" inside them is no placeholder).
struct Token {
    enum Kind { Word, Placeholder, Punct, Other } kind = Other;
    QString text;  // the word (unquoted) or the punctuation character
};

std::vector<Token> tokenize(const QString& sql)
{
    std::vector<Token> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            while (i < n && sql.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u'\'') {
            // A literal; '' inside it is a quote.
            ++i;
            while (i < n) {
                if (sql.at(i) == u'\'') {
                    if (i + 1 < n && sql.at(i + 1) == u'\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out.push_back({Token::Other, QString()});
        } else if (c == u'"') {
            const qsizetype end = sql.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? n : end;
            out.push_back({Token::Word, sql.mid(i + 1, stop - i - 1)});
            i = stop + 1;
        } else if (c.isLetter() || c == u'_') {
            const qsizetype start = i;
            while (i < n && (sql.at(i).isLetterOrNumber() || sql.at(i) == u'_' || sql.at(i) == u'$'))
                ++i;
            out.push_back({Token::Word, sql.mid(start, i - start)});
        } else if (c.isDigit()) {
            while (i < n && (sql.at(i).isLetterOrNumber() || sql.at(i) == u'.'))
                ++i;
            out.push_back({Token::Other, QString()});
        } else if (c == u'?') {
            out.push_back({Token::Placeholder, QString()});
            ++i;
        } else {
            out.push_back({Token::Punct, QString(c)});
            ++i;
        }
    }
    return out;
}

bool isWord(const Token& t, const char* word)
{
    return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}
bool isPunct(const Token& t, char c)
{
    return t.kind == Token::Punct && t.text.at(0) == QLatin1Char(c);
}

// Reads the statement's shape and notes, per placeholder, the column it
// fills alone.
class Reader {
public:
    explicit Reader(const std::vector<Token>& tokens) : t_(tokens) {}

    // Placeholder number -> column name (empty: fills no column).
    QStringList columns;
    QString table;

    void read()
    {
        if (at(0, "INSERT") || at(0, "REPLACE"))
            readInsert();
        else if (at(0, "UPDATE"))
            readUpdate();
        // The placeholders after the part read (conditions, ON CONFLICT ...).
        while (p_ < t_.size())
            skip();
    }

private:
    bool at(size_t k, const char* word) const { return k < t_.size() && isWord(t_[k], word); }
    bool punct(char c) const { return p_ < t_.size() && isPunct(t_[p_], c); }

    // Passes one token, counting a placeholder that fills nothing.
    void skip()
    {
        if (t_[p_].kind == Token::Placeholder)
            columns << QString();
        ++p_;
    }

    // SQLite's "OR REPLACE" and the like after the verb.
    void skipConflictClause()
    {
        if (at(p_, "OR"))
            p_ += 2;
    }

    // A table name, perhaps qualified: the last part counts.
    bool readTable()
    {
        if (p_ >= t_.size() || t_[p_].kind != Token::Word)
            return false;
        table = t_[p_++].text;
        while (punct('.') && p_ + 1 < t_.size() && t_[p_ + 1].kind == Token::Word) {
            table = t_[p_ + 1].text;
            p_ += 2;
        }
        return true;
    }

    // One item up to a comma or a closing bracket at this depth, or one of
    // the stop words: a lone placeholder fills `column`.
    void readItem(const QString& column, const QStringList& stopWords = {})
    {
        const size_t start = p_;
        int depth = 0;
        while (p_ < t_.size()) {
            const Token& k = t_[p_];
            if (depth == 0 && (isPunct(k, ',') || isPunct(k, ')') || isPunct(k, ';')))
                break;
            if (depth == 0 && k.kind == Token::Word && stopWords.contains(k.text, Qt::CaseInsensitive))
                break;
            if (isPunct(k, '('))
                ++depth;
            else if (isPunct(k, ')'))
                --depth;
            if (p_ == start && k.kind == Token::Placeholder && p_ + 1 <= t_.size()) {
                const bool alone =
                    p_ + 1 == t_.size() || isPunct(t_[p_ + 1], ',') || isPunct(t_[p_ + 1], ')') ||
                    isPunct(t_[p_ + 1], ';') ||
                    (t_[p_ + 1].kind == Token::Word && stopWords.contains(t_[p_ + 1].text, Qt::CaseInsensitive));
                if (alone) {
                    columns << column;
                    ++p_;
                    continue;
                }
            }
            skip();
        }
    }

    void readInsert()
    {
        p_ = 1;
        skipConflictClause();
        if (!at(p_, "INTO"))
            return;
        ++p_;
        if (!readTable() || !punct('('))
            return;
        ++p_;
        QStringList names;
        while (p_ < t_.size() && !punct(')')) {
            if (t_[p_].kind == Token::Word)
                names << t_[p_].text;
            else if (!punct(','))
                return;  // not a plain list of names
            ++p_;
        }
        if (!punct(')'))
            return;
        ++p_;
        if (at(p_, "VALUES")) {
            ++p_;
            while (punct('(')) {
                ++p_;
                for (int k = 0; p_ < t_.size() && !punct(')'); ++k) {
                    readItem(k < names.size() ? names.at(k) : QString());
                    if (!punct(','))
                        break;
                    ++p_;
                }
                if (!punct(')'))
                    return;
                ++p_;
                if (!punct(','))
                    return;
                ++p_;
            }
        } else if (at(p_, "SELECT")) {
            ++p_;
            if (at(p_, "DISTINCT"))
                ++p_;
            static const QStringList stops = {"FROM", "WHERE", "UNION", "GROUP", "ORDER", "LIMIT"};
            for (int k = 0; p_ < t_.size(); ++k) {
                readItem(k < names.size() ? names.at(k) : QString(), stops);
                if (!punct(','))
                    return;
                ++p_;
            }
        }
    }

    void readUpdate()
    {
        p_ = 1;
        skipConflictClause();
        if (!readTable() || !at(p_, "SET"))
            return;
        ++p_;
        static const QStringList stops = {"WHERE", "FROM", "RETURNING"};
        while (p_ + 1 < t_.size() && t_[p_].kind == Token::Word && isPunct(t_[p_ + 1], '=')) {
            const QString column = t_[p_].text;
            p_ += 2;
            readItem(column, stops);
            if (!punct(','))
                return;
            ++p_;
        }
    }

    const std::vector<Token>& t_;
    size_t p_ = 0;
};

bool mayWrite(const QString& sql)
{
    qsizetype i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    const QStringView head = QStringView(sql).mid(i, 7);
    return head.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive) ||
           head.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive) ||
           head.startsWith(QLatin1String("REPLACE"), Qt::CaseInsensitive);
}

// The largest value of NUMERIC(precision, scale), as text: 999.99 for (5, 2).
QString largest(int precision, int scale)
{
    const int whole = std::max(precision - scale, 0);
    QString text = whole > 0 ? QString(whole, u'9') : QStringLiteral("0");
    if (scale > 0)
        text += u'.' + QString(scale, u'9');
    return text;
}

}  // namespace

std::shared_ptr<const DecimalTargets> DecimalTargets::parse(const QString& sql, const Schema& schema)
{
    if (!mayWrite(sql))
        return nullptr;
    const std::vector<Token> tokens = tokenize(sql);
    Reader reader(tokens);
    reader.read();
    const Table* table = schema.find(reader.table);
    if (!table)
        return nullptr;
    auto targets = std::make_shared<DecimalTargets>();
    targets->byPlaceholder_.assign(size_t(reader.columns.size()), -1);
    bool any = false;
    // A bulk insert names each column once per row of its batch.
    QHash<QString, const Column*> byName;
    for (int i = 0; i < reader.columns.size(); ++i) {
        if (reader.columns.at(i).isEmpty())
            continue;
        auto known = byName.constFind(reader.columns.at(i));
        if (known == byName.constEnd())
            known = byName.insert(reader.columns.at(i), table->column(reader.columns.at(i)));
        const Column* c = known.value();
        if (!c || c->type != Type::Decimal)
            continue;
        targets->byPlaceholder_[size_t(i)] = int(targets->targets_.size());
        // The same default precision as the column's DDL.
        targets->targets_.push_back({table->name, c->name, c->size > 0 ? c->size : 18, c->scale});
        any = true;
    }
    return any ? targets : nullptr;
}

std::shared_ptr<const DecimalTargets> DecimalTargets::of(const QString& sql)
{
    if (!mayWrite(sql))
        return nullptr;
    // Statements come from a fixed set of texts in the code: each is read once.
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const DecimalTargets>> known;
    {
        const QMutexLocker lock(&mutex);
        const auto it = known.constFind(sql);
        if (it != known.constEnd())
            return it.value();
    }
    auto targets = parse(sql, Schema::instance());
    const QMutexLocker lock(&mutex);
    if (known.size() > 4096)
        known.clear();  // texts built with varying parts: keep memory bounded
    known.insert(sql, targets);
    return targets;
}

std::optional<double> DecimalTargets::nearPlaces(double number, int precision, int scale)
{
    // Most amounts carry no more places than the column. Below 10^9 the
    // 15-digit text lies within 5 x 10^-7 of the value, so when the value
    // scaled to whole units of the last place lies within a thousandth of a
    // whole number, the text rounds to that number too and need not be
    // written out.
    if (scale < 0 || scale > 4 || !(std::fabs(number) < 1e9) || precision > 22)
        return std::nullopt;
    // A whole number (most amounts: rounded rupees, nothing) has no places
    // to round, only digits to count.
    if (double(qint64(number)) == number) {
        static constexpr double kWholeLimits[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
        const int wholeDigits = precision - scale;
        if (wholeDigits > 9 || (wholeDigits >= 0 && std::fabs(number) < kWholeLimits[wholeDigits]))
            return number == 0.0 ? 0.0 : number;  // no "-0"
        return std::nullopt;
    }
    static constexpr double kPowers[] = {1, 10, 100, 1000, 10000};
    const double scaled = number * kPowers[scale];
    // Below 10^13 the whole part is exact in 64 bits; a half, where the
    // two ways of rounding part, is never within the thousandth anyway.
    const double nearest = double(qint64(scaled + (scaled < 0 ? -0.5 : 0.5)));
    // Powers of ten up to 10^22 are exact doubles.
    static constexpr double kLimits[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (std::fabs(scaled - nearest) < 1e-3 && std::fabs(nearest) < kLimits[std::max(precision, 0)])
        return nearest == 0.0 ? 0.0 : nearest / kPowers[scale];  // no "-0"
    return std::nullopt;
}

QVariant DecimalTargets::fitDecimal(const QString& table, const QString& column, int precision, int scale,
                                    const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return value;
    double number = 0;
    bool whole = false;
    if (holdsWholeNumber(value)) {
        number = value.toDouble();
        whole = true;
    } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        number = value.toDouble();
    } else if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        bool ok = false;
        number = text.toDouble(&ok);
        if (text.isEmpty() || !ok)
            return value;
    } else {
        return value;
    }
    if (!std::isfinite(number))
        throw Error(QStringLiteral("%1.%2 cannot hold %3.").arg(table, column, value.toString()));
    if (const auto near = nearPlaces(number, precision, scale))
        return whole ? value : QVariant(*near);
    const QString digits = script::roundedDigits(number, scale);
    if (digits.size() > precision && digits != QLatin1String("0"))
        throw Error(QStringLiteral("The value %1 is too large for %2.%3, which holds at most %4.")
                        .arg(QString::number(number, 'g', 15), table, column, largest(precision, scale)));
    if (whole && scale >= 0)
        return value;
    const double rounded = script::roundHalfAway(number, scale);
    return rounded == 0.0 ? QVariant(0.0) : QVariant(rounded);  // no "-0"
}

}  // namespace db
