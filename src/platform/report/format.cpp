#include "platform/report/format.h"

#include "platform/report/page_model.h"
#include "platform/script/rounding.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <algorithm>
#include <deque>
#include <memory>

#include <QLocale>
#include <cmath>

namespace report {

namespace {

QString indianGroups(const QString& digits)
{
    const qsizetype n = digits.size();
    if (n <= 3)
        return digits;
    // The head in pairs (its first group one or two digits), then the last three.
    QString out;
    out.reserve(n + n / 2);
    const qsizetype head = n - 3;
    for (qsizetype i = 0; i < head; ++i) {
        if (i > 0 && (head - i) % 2 == 0)
            out += u',';
        out += digits[i];
    }
    out += u',';
    out += QStringView(digits).mid(head);
    return out;
}

// Widths of texts in millimetres, measured the same on every machine: a
// paint device of 72 dots per inch makes one dot one point.
class Measure {
public:
    double width(const QString& text, const QString& family, double size, bool bold, bool italic)
    {
        return font(family, size, bold, italic).metrics->horizontalAdvance(text) * kMmPerDot;
    }

    // Whether `text` fits in `width` mm. A register prints hundreds of
    // thousands of amounts: one made only of digits and their signs is
    // taken as fitting without measuring when even its widest character
    // times its length fits.
    bool fits(const QString& text, double width, const QString& family, double size, bool bold, bool italic)
    {
        Font& f = font(family, size, bold, italic);
        if (f.widestFigure < 0) {
            f.widestFigure = 0;
            for (QChar c : QStringLiteral("0123456789,.-+#"))
                f.widestFigure = std::max(f.widestFigure, f.metrics->horizontalAdvance(c) * kMmPerDot);
        }
        const bool figures = std::all_of(text.begin(), text.end(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || c == u',' || c == u'.' || c == u'-' || c == u'+';
        });
        if (figures && text.size() * f.widestFigure <= width + 1e-6)
            return true;
        return f.metrics->horizontalAdvance(text) * kMmPerDot <= width + 1e-6;
    }

private:
    static constexpr double kMmPerDot = 25.4 / 72.0;

    struct Font {
        QString family;
        double size = 0;
        bool bold = false;
        bool italic = false;
        std::unique_ptr<QFontMetricsF> metrics;
        double widestFigure = -1;
    };

    Font& font(const QString& family, double size, bool bold, bool italic)
    {
        for (Font& f : fonts_) {
            if (f.size == size && f.bold == bold && f.italic == italic && f.family == family)
                return f;
        }
        QFont qfont(family);
        qfont.setPointSizeF(size);
        qfont.setBold(bold);
        qfont.setItalic(italic);
        fonts_.push_back(Font{family, size, bold, italic, std::make_unique<QFontMetricsF>(qfont, device())});
        return fonts_.back();
    }

    static QPaintDevice* device()
    {
        static QImage image = [] {
            QImage i(1, 1, QImage::Format_ARGB32);
            i.setDotsPerMeterX(qRound(72 / 0.0254));
            i.setDotsPerMeterY(qRound(72 / 0.0254));
            return i;
        }();
        return &image;
    }
    std::deque<Font> fonts_;
};

}  // namespace

QString formatNumber(double value, const QString& pattern)
{
    if (pattern.isEmpty()) {
        if (value == std::floor(value) && std::abs(value) < 1e15)
            return QString::number(qlonglong(value));
        return QString::number(value, 'g', 15);
    }
    const qsizetype point = pattern.indexOf(u'.');
    const QString whole = point < 0 ? pattern : pattern.left(point);
    const QString fraction = point < 0 ? QString() : pattern.mid(point + 1);
    const int decimals = int(fraction.count(u'0') + fraction.count(u'#'));
    const int minWhole = int(whole.count(u'0'));
    const bool grouped = whole.contains(u',');

    bool negative;
    QString intPart, fracPart;
    if (std::isfinite(value) && std::abs(value) * std::pow(10.0, decimals) < 1e15) {
        // Below 10^15 the rounded digits are what the rounded amount prints.
        QString digits = script::roundedDigits(value, decimals);
        negative = value < 0 && digits != QLatin1String("0");
        if (digits.size() <= decimals)
            digits.prepend(QString(decimals + 1 - digits.size(), u'0'));
        intPart = digits.left(digits.size() - decimals);
        fracPart = digits.right(decimals);
    } else {
        const double rounded = script::roundHalfAway(value, decimals);
        negative = rounded < 0;
        const QString text = QString::number(std::abs(rounded), 'f', decimals);
        intPart = decimals > 0 ? text.left(text.indexOf(u'.')) : text;
        fracPart = decimals > 0 ? text.mid(text.indexOf(u'.') + 1) : QString();
    }
    // Optional decimals (#) drop their trailing zeros.
    const int required = int(fraction.count(u'0'));
    while (fracPart.size() > required && fracPart.endsWith(u'0'))
        fracPart.chop(1);
    if (intPart == QLatin1String("0") && minWhole == 0)
        intPart.clear();
    while (intPart.size() < minWhole)
        intPart.prepend(u'0');
    if (grouped)
        intPart = indianGroups(intPart);
    QString out = intPart;
    if (!fracPart.isEmpty())
        out += u'.' + fracPart;
    if (out.isEmpty())
        out = QStringLiteral("0");
    return negative ? u'-' + out : out;
}

QString formatDate(const QDate& date, const QString& pattern)
{
    if (!date.isValid())
        return {};
    // Month names in English whatever the desktop's language.
    return QLocale::c().toString(date, pattern.isEmpty() ? QStringLiteral("dd/MM/yyyy") : pattern);
}

QString printNumber(double number, const NumberLook& look)
{
    // Fonts are measured once per thread: pages are made and painted on the
    // thread of the window that shows them.
    thread_local Measure measure;
    const QString t = formatNumber(number, look.pattern);
    if (look.width > 0 && !measure.fits(t, look.width, look.font, look.size, look.bold, look.italic)) {
        const double hash = measure.width(QStringLiteral("#"), look.font, look.size, look.bold, look.italic);
        return QString(std::max(1, int(look.width / hash)), u'#');
    }
    return t;
}

}  // namespace report
