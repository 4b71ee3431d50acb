/*
 * Reads a text from left to right in one pass, choosing each token's kind from its first character
 * and looking at most one character further to settle a number, a doubled quote or a two-character
 * operator. Blanks separate tokens and are dropped. The list ends with an End token, so even an
 * empty text yields one token. `isWord` then tells the words of the language apart, and
 * `formulaText` goes the other way, writing a literal that `tokenize` reads back as the same text.
 */
#include "platform/report/lexer.h"

#include "platform/report/errors.h"

namespace report {

namespace {

// A digit may continue a name but not begin one: `tokenize` tests for a number first, so "2nd"
// gives the number 2 and the word nd.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

}  // namespace

// Only a Word token can match, so a quoted 'and' stays a text and is not taken for the word and.
bool isWord(const Token& token, const char* word)
{
    return token.kind == Tok::Word && token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> tokens;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        // Taken before `i` moves on, so an error points at the token's first character, such as
        // the opening quote, and not at where reading stopped.
        t.position = int(i) + 1;
        // A point begins a number only with a digit after it: ".5" is a number, a lone "." is
        // refused below. A sign is not part of a number; "-5" gives an operator and 5.
        if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            const qsizetype start = i;
            while (i < n && s[i].isDigit())
                ++i;
            if (i < n && s[i] == u'.') {
                ++i;
                while (i < n && s[i].isDigit())
                    ++i;
            }
            t.kind = Tok::Number;
            t.text = s.mid(start, i - start);
            t.number = t.text.toDouble();
        } else if (c == u'\'' || c == u'"') {
            ++i;
            QString value;
            bool closed = false;
            while (i < n) {
                // Only the kind of quote that opened the text closes it, so "it's" needs no
                // doubling. The pair is tested before the end: stopping at its first quote would
                // cut 'It''s' to It.
                if (s[i] == c) {
                    if (i + 1 < n && s[i + 1] == c) {
                        value += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += s[i++];
            }
            if (!closed)
                throw SyntaxError(t.position, QStringLiteral("The quoted text is not closed"));
            t.kind = Tok::Text;
            t.text = value;
        } else if (c == u'{') {
            const qsizetype close = s.indexOf(u'}', i);
            if (close < 0)
                throw SyntaxError(t.position, QStringLiteral("The field name is not closed with }"));
            const QString inside = s.mid(i + 1, close - i - 1).trimmed();
            // The token's text keeps the braces and blanks as written, while the names are
            // trimmed: "{ @Total }" gives the name "Total".
            t.text = s.mid(i, close - i + 1);
            if (inside.startsWith(u'@')) {
                t.kind = Tok::Formula;
                t.name = inside.mid(1).trimmed();
                if (t.name.isEmpty())
                    throw SyntaxError(t.position, QStringLiteral("A formula name is missing"));
            } else {
                // Split at the first point: {a.b.c} is table a, column b.c. Without a point `dot`
                // is -1, and `left` and `mid` both return the whole text, so the test on `dot`
                // below is what refuses {abc}.
                const qsizetype dot = inside.indexOf(u'.');
                t.kind = Tok::Field;
                t.table = inside.left(dot).trimmed();
                t.name = inside.mid(dot + 1).trimmed();
                if (dot < 0 || t.table.isEmpty() || t.name.isEmpty())
                    throw SyntaxError(t.position, QStringLiteral("A field is written {table.column}"));
            }
            i = close + 1;
        } else if (c.isLetter() || c == u'_') {
            const qsizetype start = i;
            while (i < n && isNameChar(s[i]))
                ++i;
            t.kind = Tok::Word;
            t.text = s.mid(start, i - start);
        } else {
            // At the end of the text this is a null character, which matches no second half of an
            // operator.
            const QChar next = i + 1 < n ? s[i + 1] : QChar();
            ++i;
            switch (c.unicode()) {
                case u'(':
                    t.kind = Tok::Open;
                    break;
                case u')':
                    t.kind = Tok::Close;
                    break;
                case u'[':
                    t.kind = Tok::OpenBracket;
                    break;
                case u']':
                    t.kind = Tok::CloseBracket;
                    break;
                case u',':
                    t.kind = Tok::Comma;
                    break;
                case u'<':
                    t.kind = Tok::Operator;
                    t.text = QStringLiteral("<");
                    // The two halves must touch: "<=" is one operator, "< =" is two.
                    if (next == u'=' || next == u'>') {
                        t.text += next;
                        ++i;
                    }
                    break;
                case u'>':
                    t.kind = Tok::Operator;
                    t.text = QStringLiteral(">");
                    if (next == u'=') {
                        t.text += next;
                        ++i;
                    }
                    break;
                case u'=':
                case u'+':
                case u'-':
                case u'*':
                case u'/':
                case u'&':
                    t.kind = Tok::Operator;
                    t.text = c;
                    break;
                default:
                    throw SyntaxError(t.position, QStringLiteral("The character %1 is not understood").arg(c));
            }
            // Operators have set their text already; this fills it in for brackets and commas.
            if (t.text.isEmpty())
                t.text = c;
        }
        tokens.push_back(std::move(t));
    }
    Token end;
    end.kind = Tok::End;
    // One past the last character: after "a+" the End token stands at 3, where the operand is
    // missing.
    end.position = int(n) + 1;
    tokens.push_back(end);
    return tokens;
}

// Single quotes are the only characters to double, since double quotes and braces stand for
// themselves inside them. An empty text becomes a pair of quotes, which reads back as an empty
// Text token.
QString formulaText(const QString& text)
{
    QString doubled = text;
    doubled.replace(u'\'', QStringLiteral("''"));
    return u'\'' + doubled + u'\'';
}

}  // namespace report
