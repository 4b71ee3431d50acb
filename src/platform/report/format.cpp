#include "platform/report/format.h"

#include "platform/report/page_model.h"
#include "platform/script/rounding.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <algorithm>
#include <deque>
#include <memory>

#include <QLocale>
#include <cmath>

namespace report {

namespace {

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

// The fonts measured so far. Pages are made and painted on the thread of the
// windows; the measures go with the application, before the fonts they hold.
Measure& measures()
{
    static Measure* current = nullptr;
    if (!current) {
        current = new Measure;
        qAddPostRoutine([] {
            delete current;
            current = nullptr;
        });
    }
    return *current;
}

}  // namespace

QString formatNumber(double value, const QString& pattern)
{
    if (pattern.isEmpty()) {
        if (value == std::floor(value) && std::abs(value) < 1e15)
            return QString::number(qlonglong(value));
        return QString::number(value, 'g', 15);
    }
    const QStringView p(pattern);
    const qsizetype point = p.indexOf(u'.');
    const QStringView whole = point < 0 ? p : p.left(point);
    const QStringView fraction = point < 0 ? QStringView() : p.mid(point + 1);
    const int required = int(fraction.count(u'0'));
    const int decimals = required + int(fraction.count(u'#'));
    const int minWhole = int(whole.count(u'0'));
    const bool grouped = whole.contains(u',');

    bool negative;
    QString digits;  // the rounded amount's digits, its decimals last
    if (std::isfinite(value) && std::abs(value) * std::pow(10.0, decimals) < 1e15) {
        // Below 10^15 the rounded digits are what the rounded amount prints.
        digits = script::roundedDigits(value, decimals);
        negative = value < 0 && digits != QLatin1String("0");
        if (digits.size() <= decimals)
            digits.prepend(QString(decimals + 1 - digits.size(), u'0'));
    } else {
        const double rounded = script::roundHalfAway(value, decimals);
        negative = rounded < 0;
        digits = QString::number(std::abs(rounded), 'f', decimals);
        if (decimals > 0)
            digits.remove(digits.size() - decimals - 1, 1);
    }
    QStringView intPart = QStringView(digits).left(digits.size() - decimals);
    QStringView fracPart = QStringView(digits).right(decimals);
    // Optional decimals (#) drop their trailing zeros.
    while (fracPart.size() > required && fracPart.endsWith(u'0'))
        fracPart.chop(1);
    if (intPart == u"0" && minWhole == 0)
        intPart = {};
    const qsizetype padding = std::max<qsizetype>(0, minWhole - intPart.size());
    const qsizetype wholeDigits = padding + intPart.size();

    QString out;
    out.reserve(2 + wholeDigits + wholeDigits / 2 + fracPart.size());
    if (negative)
        out += u'-';
    // Indian grouping: the last three whole digits, pairs before them.
    auto commaBefore = [&](qsizetype i) {
        const qsizetype after = wholeDigits - i;
        return grouped && i > 0 && after >= 3 && (after == 3 || (after - 3) % 2 == 0);
    };
    for (qsizetype i = 0; i < wholeDigits; ++i) {
        if (commaBefore(i))
            out += u',';
        out += i < padding ? QChar(u'0') : intPart[i - padding];
    }
    if (!fracPart.isEmpty()) {
        out += u'.';
        out += fracPart;
    }
    if (out.isEmpty() || out == u"-")
        out = negative ? QStringLiteral("-0") : QStringLiteral("0");
    return out;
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
    Measure& measure = measures();
    const QString t = formatNumber(number, look.pattern);
    if (look.width > 0 && !measure.fits(t, look.width, look.font, look.size, look.bold, look.italic)) {
        const double hash = measure.width(QStringLiteral("#"), look.font, look.size, look.bold, look.italic);
        return QString(std::max(1, int(look.width / hash)), u'#');
    }
    return t;
}

double textWidth(const PageItem& item)
{
    return measures().width(item.text.toString(), item.font, item.size, item.bold, item.italic);
}

}  // namespace report
