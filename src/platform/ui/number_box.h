#pragma once
// The number box: a line edit that holds the number the operator typed.
//
// It takes digits and one point, never more digits before or after the point
// than its format has; leading zeros are optional, so "2500" and "0002500"
// both hold 2500. A digit typed after the whole places are full opens the
// decimals, as a fixed mask would ("000250050" holds 2500.50). On entering
// the box shows the number plainly ("2500"; nothing for 0), on leaving it in
// the format's form ("0002500.00"); a box left untouched keeps what it showed.
// A value loaded with more whole digits than the format has is shown whole.
#include <QLineEdit>
#include <optional>

namespace ui {

// The places of a number box: digits before and after the point. The point is
// "." for amounts; ":" makes an hours-and-minutes box ("09:30"), where "."
// is taken for ":" as typed.
struct NumberFormat {
    int whole = 7;
    int decimals = 2;
    QChar point = u'.';
};

// `value` in the format's form: 2500.5 in {7, 2} is "0002500.50", rounded half
// away from zero on its 15-digit text.
QString numberForm(double value, NumberFormat format);
// The number a box's text holds, blanks ignored ("  12  .5 " is 12.5); nothing
// for an empty text or one that is not a plain decimal number.
std::optional<double> numberIn(const QString& text, QChar point = u'.');

class NumberBox : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberBox(QWidget* parent = nullptr, NumberFormat format = {});

    void setFormat(NumberFormat format);
    NumberFormat format() const { return format_; }
    // Shows `value` in the format's form.
    void setValue(double value);
    // What the box stands for now: its text, or while the operator has the
    // box without having typed, the text it showed before.
    QString numberText() const;
    // The number of numberText(), nothing when it holds none.
    std::optional<double> value() const { return numberIn(numberText(), format_.point); }
    // Whether entering shows a number plainly and leaving in the format's
    // form (the default). A window that puts its own form on the text when
    // the box is left turns it off: then only a zero is cleared on entering
    // (and shown again when nothing was typed), and typed text stays as it is.
    void setReformats(bool on) { reformats_ = on; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    NumberFormat format_;
    bool reformats_ = true;
    bool editing_ = false;  // showing the plain form since entering
    QString before_;        // what the box showed before entering
    QString entered_;       // what it showed on entering
};

}  // namespace ui
