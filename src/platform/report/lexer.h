#pragma once
// Reads the texts of the report language (selection formulas, formula
// fields, slot values, conditions) into tokens. Both the selection and the
// expression readers build on it, so a literal reads the same everywhere.
#include <QString>
#include <vector>

namespace report {

enum class Tok {
    Number,    // 12, 4.75, 04
    Text,      // 'It''s' or "say ""hi""" (the doubled quote is one quote)
    Field,     // {table.column}: table and column in `table`, `name`
    Formula,   // {@name}: the name in `name`
    Word,      // and, in, Date, Sum, ...
    Operator,  // = <> < > <= >= + - * / &
    Open,
    Close,
    OpenBracket,
    CloseBracket,
    Comma,
    End,
};

struct Token {
    Tok kind = Tok::End;
    QString text;  // the token as written (operator, word, literal's value)
    double number = 0;
    QString table;
    QString name;
    int position = 0;  // 1-based character position in the source text
};

// Throws SyntaxError on an open quote, an open brace or a character the
// language does not know.
std::vector<Token> tokenize(const QString& source);

bool isWord(const Token& token, const char* word);

// Writes a text as a quoted literal of the report language, doubling every
// quote inside: the one way a typed or stored text enters a selection
// formula or a slot.
QString formulaText(const QString& text);

}  // namespace report
