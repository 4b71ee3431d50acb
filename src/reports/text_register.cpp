/*
 * Streams the salary rows of a period into a fixed-width text file, laid out by a column template.
 * writeSalaryRegister checks the order, reads the template, runs the query and passes each row to
 * a RegisterWriter, which keeps running totals, breaks pages and buffers the output. The rows must
 * arrive sorted by month first, because a total is written when the month or department differs
 * from that of the row before. After the last row, finish() writes the closing totals and empties
 * the buffer, and only then is the file committed.
 */
#include "reports/text_register.h"

#include "platform/db/statement.h"
#include "platform/files/safe_save.h"
#include "platform/registry/paths.h"
#include "platform/ui/messages.h"
#include "reports/frm_editor.h"
#include "reports/hand_over.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/main_state.h"

#include <QFile>
#include <QLocale>
#include <array>
#include <charconv>
#include <stdexcept>

namespace reports {

namespace {

const QString kTitle = QStringLiteral("Yearly_SalaryRegister");

// The amounts the totals add up; a template column of one of these names
// (written exactly so) prints its totals.
const std::array<const char*, 14> kTotals = {"VSALARY",  "VDA",      "VHRA_AMT", "VOT_AMT",  "V_EARN",
                                             "V_GROSS",  "VESI_AMT", "VPF_AMT",  "VFPF_AMT", "VFINE",
                                             "VADVANCE", "V_DEDUCT", "VG_DED",   "V_NET"};

struct TemplateColumn {
    QString name;
    int width = 0;
    // The last character of the template line: L fills on the right, R on the left, N marks a
    // minute count, and another letter leaves the value unfilled.
    QChar letter;
    int total = -1;  // index into kTotals, or -1
    // How its cells print: the employee's text (the first two columns), a
    // minute count, nothing (a later PayCode or EmpName), or an amount.
    enum class Kind { Text, Minutes, Nothing, Amount } kind = Kind::Amount;
};

struct RegisterTemplate {
    QString heading1, heading2;
    std::vector<TemplateColumn> columns;
};

QString blanks(int n)
{
    return QString(std::max(n, 0), QLatin1Char(' '));
}

// Fills to the width without cutting a longer value.
QString aligned(const QString& value, QChar letter, int width)
{
    if (letter == QLatin1Char('L'))
        return value.leftJustified(width, QLatin1Char(' '));
    if (letter == QLatin1Char('R'))
        return value.rightJustified(width, QLatin1Char(' '));
    return value;
}

QString amount(double v)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 2);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// Appends `text` (of `chars` characters) filled to the width as the letter
// says, never cut.
void appendAligned(QByteArray& out, const char* text, qsizetype bytes, qsizetype chars, QChar letter, int width)
{
    // The fill is counted in characters, because UTF-8 may need more bytes than characters. A name
    // of 4 characters in 5 bytes still gets 6 blanks in a column of 10.
    const qsizetype fill = std::max<qsizetype>(width - chars, 0);
    if (letter == QLatin1Char('R'))
        out.append(fill, ' ');
    out.append(text, bytes);
    if (letter == QLatin1Char('L'))
        out.append(fill, ' ');
}

void appendAligned(QByteArray& out, const QString& text, QChar letter, int width)
{
    const QByteArray bytes = text.toUtf8();
    appendAligned(out, bytes.constData(), bytes.size(), text.size(), letter, width);
}

void appendAmount(QByteArray& out, double v, QChar letter, int width)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 2);
    const qsizetype n = result.ptr - buffer;
    appendAligned(out, buffer, n, n, letter, width);
}

// Blanks at the two ends of a text together.
int edgeBlanks(const QString& s)
{
    return int(s.size() - s.trimmed().size());
}

// Reads two kinds of line. One starting with "Print" is a heading: the first goes to heading1, a
// later one to heading2. One with a comma is a column, so "VSALARY,10R" gives the name VSALARY,
// width 10, letter R and index 0 in kTotals.
RegisterTemplate readTemplate(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error(
            QStringLiteral("The column template %1 is missing.").arg(kRegisterTemplate).toStdString());
    RegisterTemplate t;
    bool first = true;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString line = QString(raw).remove(QLatin1Char('\r'));
        if (line.left(5) == QStringLiteral("Print")) {
            (first ? t.heading1 : t.heading2) = line.mid(5);
            first = false;
            continue;
        }
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        // A line without a comma names no column.
        if (comma < 0)
            continue;
        TemplateColumn c;
        c.name = line.left(comma).trimmed();
        // At most two characters are read as the width, and reading stops at the first that is no
        // digit: "8R" gives 8, and 99 is the widest column.
        const QString digits = line.mid(comma + 1, 2);
        for (QChar ch : digits) {
            if (!ch.isDigit())
                break;
            c.width = c.width * 10 + ch.digitValue();
        }
        const QString rest = line.trimmed();
        c.letter = rest.isEmpty() ? QChar() : rest.back();
        for (size_t k = 0; k < kTotals.size(); ++k)
            if (c.name == QLatin1String(kTotals[k]))
                c.total = int(k);
        // The letter N is tested before the position, so a minute count among the first two
        // columns still prints as minutes.
        if (c.letter == QLatin1Char('N'))
            c.kind = TemplateColumn::Kind::Minutes;
        else if (t.columns.size() < 2)
            c.kind = TemplateColumn::Kind::Text;
        else if (c.name.compare(QStringLiteral("PayCode"), Qt::CaseInsensitive) == 0 ||
                 c.name.compare(QStringLiteral("EmpName"), Qt::CaseInsensitive) == 0)
            c.kind = TemplateColumn::Kind::Nothing;
        t.columns.push_back(c);
    }
    return t;
}

// The order's columns, each qualified by the table it comes from.
QString orderClause(const QString& sortOrder)
{
    // The month leads in both cases, since the writer closes a month as soon as the month changes.
    if (sortOrder.isEmpty())
        return QStringLiteral("a.Mon_Year, b.PayCode");
    bool known = false;
    // Column names cannot be bound as values and go into the SQL text itself, so only an order
    // found in sortOptions() is accepted.
    for (const SortOption& o : sortOptions())
        known = known || o.order == sortOrder;
    if (!known)
        throw std::runtime_error(
            QStringLiteral("The sort order %1 is not one of the register's orders.").arg(sortOrder).toStdString());
    QStringList columns{QStringLiteral("a.Mon_Year")};
    // An order of the form "X,Y" becomes "a.Mon_Year, b.X, b.Y".
    for (const QString& c : sortOrder.split(QLatin1Char(',')))
        columns << QStringLiteral("b.") + c;
    return columns.join(QStringLiteral(", "));
}

// Call row() for each row in query order, then finish() once. The writer holds references to the
// template and the file, so both must outlive it. Totals lag one row behind: a group is closed
// when the first row of the next one arrives, and finish() closes the last.
class RegisterWriter {
public:
    RegisterWriter(const RegisterTemplate& t, bool departmentWise, files::SafeSave& file)
        : t_(t), deptWise_(departmentWise), file_(file)
    {
        dash_ = QString(t.heading2.size(), QLatin1Char('-'));
        const HandOver& g = handOver();
        company_ = shell::mainState().gstrCompanyName;
        for (const QString& a : {g.gstrCompanyAddress1, g.gstrCompanyAddress2, g.gstrCompanyAddress3})
            if (!a.trimmed().isEmpty())
                addresses_ << a;
        out_.reserve(kChunk + 4096);
    }

    void row(const db::RowView& r)
    {
        // Column positions are looked up once, on the first row, and reused for the rest.
        if (indexes_.empty())
            bind(r);
        const QString month = r.text(monthIndex_);
        const QString dept = r.text(deptIndex_);
        // These totals must be written before the new row's amounts are added below, or that row
        // would count in the group just closed. The department goes first, so its line stands
        // above the month's.
        if (started_) {
            // The previous row's closing totals, now that the next row is known.
            if (deptWise_ && dept != currentDept_)
                departmentTotal();
            if (month != currentMonth_)
                monthTotal();
        }
        started_ = true;

        // A page starts with a month, with a department in department order, or when lines_ has
        // passed 36. The heading sets lines_ to 13 plus one for each address line, and an employee
        // adds 2. With three address lines and no departments it starts at 16, stands at 38 after
        // 11 employees, and the 12th opens a new page.
        if (firstOfMonth_ || lines_ > 36 || (deptWise_ && dept != currentDept_))
            newPage(month, r.date(monthIndex_));
        // All fourteen amounts are added up, whether or not the template prints them. Both sets
        // run side by side because they are cleared at different breaks.
        for (size_t k = 0; k < kTotals.size(); ++k) {
            const double v = r.number(totalIndexes_[k]);
            monthTotals_[k] += v;
            deptTotals_[k] += v;
        }
        // newPage() has cleared currentDept_, so the department heading is repeated at the top of
        // a page that continues the same department.
        if (deptWise_ && dept != currentDept_) {
            write(QString());
            write(QStringLiteral("Department Code & Name ") + dept + QStringLiteral(" : ") + r.text(deptNameIndex_));
            write(QString());
            lines_ += 3;
            currentDept_ = dept;
        }
        ++serial_;
        char number[16];
        const auto end = std::to_chars(number, number + sizeof number, serial_).ptr;
        appendAligned(out_, number, end - number, end - number, QLatin1Char('R'), 5);
        out_ += '|';
        for (size_t i = 0; i < t_.columns.size(); ++i) {
            cell(r, i);
            out_ += '|';
        }
        out_ += "\r\n";
        write(QString());
        write(dash_);
        lines_ += 2;
    }

    void finish()
    {
        if (deptWise_)
            departmentTotal();
        // departmentTotal() has cleared the department's amounts but not the month's, so the line
        // is built again here for the last month.
        buildTotals();
        write(dash_);
        // Two blanks before the three that m_ starts with make five, the width of the serial
        // number, so the bars stand under those of the rows as long as the values fit.
        write(QStringLiteral("  ") + m_ + QLatin1Char('|'));
        write(QStringLiteral("  ") + blanks(edgeBlanks(m_)) + QString(m_.trimmed().size(), QLatin1Char('-')));
        flush();
    }

private:
    void bind(const db::RowView& r)
    {
        for (const TemplateColumn& c : t_.columns)
            indexes_.push_back(r.indexOf(c.name));
        for (size_t k = 0; k < kTotals.size(); ++k)
            totalIndexes_[k] = r.indexOf(kTotals[k]);
        monthIndex_ = r.indexOf("Mon_Year");
        deptIndex_ = r.indexOf("DepartmentCode");
        deptNameIndex_ = r.indexOf("DepartmentName");
    }

    void write(const QString& line)
    {
        out_ += line.toUtf8();
        out_ += "\r\n";
        // Output goes to the file in pieces of about 1 MiB. row() appends its cells straight to
        // the buffer, and its closing calls of write() make this check for them.
        if (out_.size() >= kChunk)
            flush();
    }

    void flush()
    {
        file_.write(out_);
        out_.clear();
    }

    static constexpr qsizetype kChunk = 1 << 20;

    // Appends the row's cell of template column i.
    void cell(const db::RowView& r, size_t i)
    {
        const TemplateColumn& c = t_.columns[i];
        const int at = indexes_[i];
        // A column the query does not return prints blanks of its width.
        if (at < 0 || r.isNull(at)) {
            out_.append(c.width, ' ');
            return;
        }
        switch (c.kind) {
            case TemplateColumn::Kind::Minutes: {
                const QString minutes = r.text(at);
                if (db::toNumber(minutes) == 0)
                    out_.append(c.width, ' ');
                else
                    appendAligned(out_, amount(shell::MinutesToHourMin(minutes)).rightJustified(5, QLatin1Char(' ')),
                                  QLatin1Char('L'), c.width);
                return;
            }
            case TemplateColumn::Kind::Text:
                appendAligned(out_, r.text(at).trimmed(), c.letter, c.width);
                return;
            case TemplateColumn::Kind::Nothing:
                // Not even the width is filled, so the row shows two bars side by side. A null
                // value never gets here and prints blanks instead.
                return;
            case TemplateColumn::Kind::Amount:
                break;
        }
        const QVariant value = r.value(at);
        // A text column here prints its text.
        if (value.typeId() == QMetaType::QString) {
            // Text that reads as a number is treated as an amount: "1200" prints as "1200.00" and
            // "0" as blanks.
            bool numeric = false;
            const double v = value.toString().toDouble(&numeric);
            if (!numeric) {
                appendAligned(out_, value.toString().trimmed(), c.letter, c.width);
                return;
            }
            amountCell(v, c);
            return;
        }
        amountCell(value.toDouble(), c);
    }

    void amountCell(double v, const TemplateColumn& c)
    {
        if (v == 0)
            out_.append(c.width, ' ');
        else
            appendAmount(out_, v, c.letter, c.width);
    }

    // Builds the month's line m_ and the department's line d_ in one pass over the template. A
    // totalled column gives a bar and its amount: 12500 in a column of width 10 with letter R
    // gives "|  12500.00". Another column gives width + 1 blanks, the extra one standing for its
    // bar.
    void buildTotals()
    {
        m_ = blanks(3);
        d_.clear();
        for (const TemplateColumn& c : t_.columns) {
            if (c.total >= 0) {
                m_ += QLatin1Char('|') + aligned(amount(monthTotals_[c.total]), c.letter, c.width);
                d_ += QLatin1Char('|') + aligned(amount(deptTotals_[c.total]), c.letter, c.width);
            } else {
                m_ += blanks(c.width + 1);
                d_ += blanks(c.width + 1);
            }
        }
    }

    void newPage(const QString& month, const QDate& date)
    {
        // The first page of a month needs no form feed: it either opens the file or follows the
        // one monthTotal() has written.
        if (firstOfMonth_)
            firstOfMonth_ = false;
        else
            write(QStringLiteral("\f"));
        currentMonth_ = month;
        write(QString());
        write(QString());
        write(QStringLiteral("Page No. ") + QString::number(page_) + blanks(45) + company_);
        lines_ = 3;
        for (const QString& a : addresses_) {
            write(blanks(55) + a);
            ++lines_;
        }
        write(QString());
        // The C locale keeps the month's name in English whatever the system language is.
        write(blanks(45) + QStringLiteral("SALARY REGISTER FOR ") +
              QLocale::c().toString(date, QStringLiteral("MMMM yyyy")));
        write(QString());
        write(QString());
        write(dash_);
        write(t_.heading1);
        write(t_.heading2);
        write(dash_);
        lines_ += 10;
        ++page_;
        // Forgetting the department makes row() print its heading on the new page.
        currentDept_.clear();
    }

    // The total lines are what the running totals give after the last row
    // added, so they are built only when written.
    void departmentTotal()
    {
        buildTotals();
        write(dash_);
        write(QStringLiteral("Dept. Total->") + blanks(65) + d_.trimmed() + QLatin1Char('|'));
        write(blanks(5) + blanks(edgeBlanks(d_)) + QString(d_.trimmed().size(), QLatin1Char('-')));
        // Cleared only after printing, so the next department starts from zero.
        deptTotals_.fill(0);
    }

    void monthTotal()
    {
        buildTotals();
        write(dash_);
        write(m_ + QLatin1Char('|'));
        write(blanks(edgeBlanks(m_) - 3) + QString(m_.trimmed().size() + 3, QLatin1Char('-')));
        write(QString());
        write(QStringLiteral("\f"));
        monthTotals_.fill(0);
        serial_ = 0;
        ++page_;
        // Makes the next row open a page even if lines_ is low, and tells newPage() that the form
        // feed is already written.
        firstOfMonth_ = true;
    }

    const RegisterTemplate& t_;
    const bool deptWise_;
    files::SafeSave& file_;
    QString dash_, company_;
    QStringList addresses_;
    QByteArray out_;
    std::vector<int> indexes_;
    std::array<int, kTotals.size()> totalIndexes_{};
    int monthIndex_ = -1, deptIndex_ = -1, deptNameIndex_ = -1;
    std::array<double, kTotals.size()> monthTotals_{}, deptTotals_{};
    QString m_, d_;
    int page_ = 1, serial_ = 0, lines_ = 0;
    // started_ keeps the first row from closing a month that never began, since currentMonth_ is
    // still empty then.
    bool firstOfMonth_ = true, started_ = false;
    QString currentMonth_;
    QString currentDept_;
};

}  // namespace

// Errors thrown along the way end in one message box and an empty path. The order and the template
// are checked before the output file is opened, so a mistake in either stops the run before any
// query.
QString writeSalaryRegister(db::Connection& conn, const TextRegisterInputs& in)
{
    try {
        const QString order = orderClause(in.sortOrder);
        const RegisterTemplate t = readTemplate(platform::programFile(kRegisterTemplate));
        if (shell::mainState().gstrCompanyName.isEmpty())
            shell::LoadUserCompanyNames();
        // Written as it goes and put in place only when complete, so a run
        // without rows leaves the previous file as it was.
        const QString path = platform::programFile(kRegisterFile);
        files::SafeSave file(path);
        // An order that begins with a capital D switches on the department headings, breaks and
        // totals.
        RegisterWriter writer(t, in.sortOrder.startsWith(QLatin1Char('D')), file);
        const db::Fragment months = db::Fragment::inDays("a.Mon_Year", in.from, in.to);
        // The values must follow the order of the question marks in the SQL: the month range
        // first, then the selection's filter.
        db::Params params = months.params;
        params += in.filter.params;
        bool any = false;
        conn.each(QStringLiteral("SELECT a.*, b.EmpName, X.DepartmentName, b.DepartmentCode, b.PresentCardNo "
                                 "FROM Pay_SalaryReg a, tblEmployee b, tblDepartment X "
                                 "WHERE a.PayCode = b.PayCode AND ") +
                      months.sql + QStringLiteral(" AND b.DepartmentCode = X.DepartmentCode") + in.filter.sql +
                      QStringLiteral(" ORDER BY ") + order,
                  params, [&](const db::RowView& r) {
                      any = true;
                      writer.row(r);
                  });
        if (!any) {
            ui::msgBox(QStringLiteral("No Data available for this report"));
            return {};
        }
        // finish() must come before the commit, because the last part of the text is still in the
        // writer's buffer.
        writer.finish();
        file.commit();
        return path;
    } catch (const std::exception& e) {
        ui::msgBox(QString::fromUtf8(e.what()), ui::Buttons::Ok, ui::Icon::Information, kTitle);
        return {};
    }
}

}  // namespace reports
