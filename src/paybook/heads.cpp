/*
 * Describes the pay heads once, in a single list of 27, and answers every other question from it.
 * The named and numbered accessors search that list and return references into it, wageHeads and
 * incrementedHeads collect pointers to its entries, and the column functions read one field from
 * each entry of such a collection. The list is constant after its first use, which keeps those
 * references and pointers valid.
 */
#include "paybook/heads.h"

#include <stdexcept>

namespace paybook {

namespace {

// Joins prefix, number and suffix without padding: "VI_", 3 and "_AMT" give "VI_3_AMT".
QString numbered(const char* prefix, int k, const char* suffix = "")
{
    return QString::fromLatin1(prefix) + QString::number(k) + QString::fromLatin1(suffix);
}

std::vector<Head> build()
{
    // The values of each head are given by position, so their order must follow the fields of
    // Head. Heads without a number of their own carry 0 there, and an empty value means that the
    // head has no such column.
    std::vector<Head> h;
    h.push_back({HeadKind::Basic, 0, "VBASIC", {}, "VSALARY", "BASIC_RND", {}, 1, 0, "arrearbasic", "arrearbasic_amt"});
    h.push_back(
        {HeadKind::Allowance, 0, "VDA_RATE", "VDA_F", "VDA_AMT", "DA_RND", {}, 3, 0, "arrearda", "arrearda_amt"});
    h.push_back({HeadKind::Allowance,
                 0,
                 "VMED_RATE",
                 "VMED_F",
                 "VMED_AMT",
                 "MEDICAL_RND",
                 {},
                 5,
                 2,
                 "arrearmed",
                 "arrearmed_amt"});
    h.push_back({HeadKind::Allowance,
                 0,
                 "VCONV_RATE",
                 "VCONV_F",
                 "VCONV_AMT",
                 "CONV_RND",
                 {},
                 4,
                 1,
                 "arrearconv",
                 "arrearconv_amt"});
    h.push_back(
        {HeadKind::Allowance, 0, "VHRA_RATE", "VHRA_F", "VHRA_AMT", "HRA_RND", {}, 2, 0, "arrearhra", "arrearhra_amt"});
    // Overtime is priced into ESI through the last place of ESIREL only.
    h.push_back({HeadKind::Overtime, 0, "VOT_RATE", "VOT_FLAG", "VOT_AMT", "OTAMT_RND", {}, 0, 0, {}, {}});
    // The two computed numbers continue those of the fixed heads above: 5 + k runs from 6 to 15
    // after 1 to 5, and 2 + k from 3 to 12 after 1 and 2.
    for (int k = 1; k <= 10; ++k)
        h.push_back({HeadKind::Earning, k, numbered("VI_", k), numbered("VIT_", k), numbered("VI_", k, "_AMT"),
                     numbered("EARN", k, "_RND"), numbered("VIES_", k), 5 + k, 2 + k, numbered("arrearamount", k),
                     numbered("arrearamount", k, "_amt")});
    h.push_back({HeadKind::Tds, 0, "VTDS_RATE", "VTDS_F", "VTDS_AMT", "TDS_RND", {}, 0, 0, {}, {}});
    for (int k = 1; k <= 10; ++k)
        h.push_back({HeadKind::Deduction,
                     k,
                     numbered("VD_", k),
                     numbered("VDT_", k),
                     numbered("VD_", k, "_AMT"),
                     numbered("DED", k, "_RND"),
                     numbered("VDES_", k),
                     0,
                     0,
                     {},
                     {}});
    return h;
}

// The rate column is needed besides the kind because the four allowances share both their kind and
// the number 0. A miss can only come from a mistake in the code, hence logic_error.
const Head& find(HeadKind kind, const char* rate)
{
    for (const Head& h : heads()) {
        if (h.kind == kind && h.rate == QLatin1String(rate))
            return h;
    }
    throw std::logic_error("no such head");
}

const Head& numberedHead(HeadKind kind, int number)
{
    // Refuses 0 first, since that is the number of the heads that are not numbered.
    if (number < 1 || number > 10)
        throw std::out_of_range("heads are numbered 1 to 10");
    for (const Head& h : heads()) {
        if (h.kind == kind && h.number == number)
            return h;
    }
    throw std::logic_error("no such head");
}

// The member pointer chooses which column name is read. The result keeps the order and length of
// the list passed in, so rate, code and amount columns taken from one list belong together index
// by index.
QStringList columnsOf(const std::vector<const Head*>& list, QString Head::*column)
{
    QStringList c;
    for (const Head* h : list)
        c << h->*column;
    return c;
}

}  // namespace

const std::vector<Head>& heads()
{
    // Built on the first call and never changed, so the addresses handed out last until the
    // program ends.
    static const std::vector<Head> list = build();
    return list;
}

const Head& basicHead()
{
    return find(HeadKind::Basic, "VBASIC");
}
const Head& daHead()
{
    return find(HeadKind::Allowance, "VDA_RATE");
}
const Head& hraHead()
{
    return find(HeadKind::Allowance, "VHRA_RATE");
}
const Head& convHead()
{
    return find(HeadKind::Allowance, "VCONV_RATE");
}
const Head& medHead()
{
    return find(HeadKind::Allowance, "VMED_RATE");
}
const Head& otHead()
{
    return find(HeadKind::Overtime, "VOT_RATE");
}
const Head& tdsHead()
{
    return find(HeadKind::Tds, "VTDS_RATE");
}
const Head& earningHead(int number)
{
    return numberedHead(HeadKind::Earning, number);
}
const Head& deductionHead(int number)
{
    return numberedHead(HeadKind::Deduction, number);
}

const std::vector<const Head*>& wageHeads()
{
    static const std::vector<const Head*> list = [] {
        // This order, with house rent before conveyance and medical, differs from the order in
        // heads(). The fifteen entries set the order of both arrear column lists, so a change here
        // moves those too.
        std::vector<const Head*> l = {&basicHead(), &daHead(), &hraHead(), &convHead(), &medHead()};
        for (int k = 1; k <= 10; ++k)
            l.push_back(&earningHead(k));
        return l;
    }();
    return list;
}

const std::vector<const Head*>& incrementedHeads()
{
    static const std::vector<const Head*> list = [] {
        // Starts from a copy of the wage heads and adds the ten deductions and TDS, 26 in all;
        // overtime is the one head left out.
        std::vector<const Head*> l = wageHeads();
        for (int k = 1; k <= 10; ++k)
            l.push_back(&deductionHead(k));
        l.push_back(&tdsHead());
        return l;
    }();
    return list;
}

QStringList rateColumns(const std::vector<const Head*>& list)
{
    return columnsOf(list, &Head::rate);
}

QStringList codeColumns(const std::vector<const Head*>& list)
{
    return columnsOf(list, &Head::code);
}

QStringList amountColumns(const std::vector<const Head*>& list)
{
    return columnsOf(list, &Head::amount);
}

// Uses the wage heads because they are the ones with arrear columns; overtime, TDS and deductions
// would add empty names. Entry i here and entry i of arrearAmountColumns belong to the same head.
QStringList arrearRateColumns()
{
    return columnsOf(wageHeads(), &Head::arrearRate);
}

QStringList arrearAmountColumns()
{
    return columnsOf(wageHeads(), &Head::arrearAmount);
}

QStringList earningCaptions()
{
    QStringList c;
    // Runs by number, so index 0 holds VIES_1 and index 9 holds VIES_10.
    for (int k = 1; k <= 10; ++k)
        c << earningHead(k).caption;
    return c;
}

QStringList deductionCaptions()
{
    QStringList c;
    // The same offset applies to deductions: the caption column of deduction k is at index k - 1.
    for (int k = 1; k <= 10; ++k)
        c << deductionHead(k).caption;
    return c;
}

}  // namespace paybook
