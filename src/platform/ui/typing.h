#pragma once
// What a text box lets the operator type, one rule for every box of the
// program that filters or upper-cases its keys.
//
// Upper-casing touches Latin letters only: a Devanagari name has no case and
// a Greek or Cyrillic one is kept as the document gives it.
#include <QString>

class QLineEdit;

namespace ui {

enum class Typing {
    Any,
    CodeKey,    // ASCII letters, digits and the full stop only, upper-cased
    UpperCase,  // any character, upper-cased
    // A person's name: letters with the combining marks that follow them
    // (vowel signs, viramas, accents), blanks, full stops and apostrophes
    // ("D'Souza"); upper-cased.
    Name,
    Digits,  // digits and the full stop only
};

// The Latin letters of `text` in upper case, everything else as it is.
QString upperLatin(const QString& text);

// `text` as the rule lets it be typed: the characters it refuses dropped, the
// rest upper-cased where the rule upper-cases.
QString typedAs(Typing rule, const QString& text);

// Puts a typing limit (0: none) and a typing rule on a text box. The limit
// holds for typing and pasting only: setText() shows a longer text whole.
void setTyping(QLineEdit* box, int limit, Typing rule = Typing::Any);

}  // namespace ui
