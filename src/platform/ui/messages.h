#pragma once
// Every message box and yes/no question of the program goes through here, so
// that a test can answer them in order and see exactly what was shown.
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace ui {

// The title most of the program's boxes carry.
inline const QString kPayrollTitle = QStringLiteral("Carrowby Payroll Managment");
// What a box shows when its caller gives no title.
inline const QString kDefaultTitle = QStringLiteral("Carrowby Payroll");

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, AbortRetryIgnore, RetryCancel };
enum class Icon { None, Information, Exclamation, Critical, Question };
enum class Answer { Ok, Cancel, Yes, No, Abort, Retry, Ignore };

struct Message {
    QString text;
    QString title;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    bool systemModal = false;
    // The button Enter presses; none: the first.
    std::optional<Answer> defaultAnswer;
};

// Answers a message; the real one shows a QMessageBox, tests install their own.
class Responder {
public:
    virtual ~Responder() = default;
    virtual Answer respond(const Message& message) = 0;
};

// What a box shows of its text: a value pasted or read from a file can be
// any length, and a box of 20,000 characters runs off the screen with its
// buttons. A run of characters without a blank longer than kMaxWord, a line
// longer than kMaxLine and a text of more than kMaxLines lines are cut in
// their middle, where "…" stands for what was left out.
inline constexpr qsizetype kMaxWord = 100;
inline constexpr qsizetype kMaxLine = 400;
inline constexpr qsizetype kMaxLines = 40;
inline const QString kEllipsis = QStringLiteral("\u2026");
QString readableText(const QString& text);

// Shows a box, its text cut to what it can show readably (readableText). An
// empty title gives the default title.
Answer msgBox(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
              const QString& title = QString());
Answer show(Message message);

// Line breaks, text, line break: the framing several of the program's error texts use.
QString framed(const QString& text);

// The text of the error box of work that a database error stopped and that
// was rolled back whole: `work`, named as the operator knows it ("Capturing
// data of June 2021"), was undone and can be run again; the database's own
// reason follows. shell::undoneBox shows it.
QString undoneText(const QString& work, const QString& reason);

// Replaces the responder for the rest of the run (or until replaced again);
// returns the previous one. Passing nullptr restores the on-screen responder.
std::shared_ptr<Responder> setResponder(std::shared_ptr<Responder> responder);

}  // namespace ui
