// One stored month row read through every row view the program reads with,
// and a priced result written through the stored columns and read back.
#include "paybook/month_row.h"

#include "payrun/schema.h"
#include "platform/db/statement.h"
#include "support/program_test.h"

#include <QSqlRecord>

namespace {

using MonthRows = test::DbTest;

// Every value differs, so a column wired to the wrong field shows.
void storeRow(db::Connection& conn)
{
    // Columns and values are matched by position alone, so a column added here needs its value at
    // the same place in the list below.
    QStringList columns = {"PAYCODE",          "MON_YEAR",   "VBASIC",   "VDA_RATE",   "VDA_F",       "VHRA_RATE",
                           "VHRA_F",           "VCONV_RATE", "VCONV_F",  "VMED_RATE",  "VMED_F",      "VTDS_RATE",
                           "VTDS_F",           "VOT_RATE",   "VOT_FLAG", "PF_ALLOWED", "VPF_ALLOWED", "ESI_ALLOWED",
                           "PROF_TAX_ALLOWED", "VPRE",       "VABS",     "VHLD",       "VWO",         "VLATE",
                           "VEARLY",           "VOT",        "VCL",      "VSL",        "VPL_EL",      "VOTHER_LV"};
    // The line breaks do not follow the rate and code pairs: 15000 is VBASIC, 101 and "F" are
    // VDA_RATE and VDA_F, then 102 and "p" are the HRA pair. The paycode is stored in lower case
    // with a trailing space, while the master rows use "E01", so the joined query finds its row
    // only if the comparison ignores both differences.
    db::Params values = {"e01 ", QDate(2024, 5, 1),
                         15000,  101,
                         "F",    102,
                         "p",    103,
                         "F",    104,
                         "",     105,
                         "N",    106,
                         "C",    "Y",
                         "n",    "y",
                         "N",    20.5,
                         1.5,    2,
                         4,      3,
                         1,      7.3,
                         1,      0.5,
                         2,      0.25};
    // Adds four columns for each k. For k = 3 they are VI_3 = 203, VIT_3 = "D", VD_3 = 303 and
    // VDT_3 = "O", so neither a neighbouring number nor an earning and a deduction can be mistaken
    // for each other.
    for (int k = 1; k <= 10; ++k) {
        columns << QStringLiteral("VI_%1").arg(k) << QStringLiteral("VIT_%1").arg(k) << QStringLiteral("VD_%1").arg(k)
                << QStringLiteral("VDT_%1").arg(k);
        values << 200 + k << QString(QChar(u'A' + k)) << 300 + k << QString(QChar(u'L' + k));
    }
    // The placeholders are counted from the column list: 30 named columns and 4 for each of 10
    // numbers make 70. A value list of another length would no longer match them.
    conn.execute("INSERT INTO pay_result (" + columns.join(u',') + ") VALUES (" +
                     QStringList(columns.size(), QStringLiteral("?")).join(u',') + ")",
                 values);
    conn.execute(
        "INSERT INTO pay_master (PAYCODE, VEMPLOYEETYPE, BONUS_ALLOWED, VPF_Per, FlatVPF) VALUES (?, ?, ?, ?, ?)",
        {"E01", "D", "Y", 12.5, 700});
    conn.execute("INSERT INTO tblEmployee (PAYCODE, DATEOFBIRTH) VALUES (?, ?)", {"E01", QDate(1966, 3, 9)});
}

// What the stored row holds, as the salary engine takes it.
void expectStoredRow(const paybook::MonthRow& m, bool withMaster)
{
    // The trailing space is gone but the lower case stays: the reader trims the code and does not
    // fold it.
    EXPECT_EQ(m.paycode, QStringLiteral("e01"));
    EXPECT_EQ(m.basic, 15000);
    EXPECT_EQ(m.da.rate, 101);
    EXPECT_EQ(m.da.code, QStringLiteral("F"));
    EXPECT_EQ(m.hra.rate, 102);
    EXPECT_EQ(m.hra.code, QStringLiteral("p"));
    EXPECT_EQ(m.conv.rate, 103);
    EXPECT_EQ(m.med.rate, 104);
    EXPECT_EQ(m.med.code, QString());
    EXPECT_EQ(m.tds.rate, 105);
    EXPECT_EQ(m.tds.code, QStringLiteral("N"));
    EXPECT_EQ(m.otRate, 106);
    EXPECT_EQ(m.otFlag, QStringLiteral("C"));
    // The columns count from 1 and the arrays from 0, so VI_1 is earn[0] and VD_10 is ded[9].
    for (int k = 1; k <= 10; ++k) {
        const auto i = std::size_t(k - 1);
        EXPECT_EQ(m.earn[i].rate, 200 + k) << k;
        EXPECT_EQ(m.earn[i].code, QString(QChar(u'A' + k))) << k;
        EXPECT_EQ(m.ded[i].rate, 300 + k) << k;
        EXPECT_EQ(m.ded[i].code, QString(QChar(u'L' + k))) << k;
    }
    // "Y" in either case allows; anything else does not.
    EXPECT_TRUE(m.pfAllowed);
    // The row holds "n" here and "N" for the professional tax, so both cases of a refusal are
    // covered, as "Y" and "y" cover both cases of a permission.
    EXPECT_FALSE(m.vpfAllowed);
    EXPECT_TRUE(m.esiAllowed);
    EXPECT_FALSE(m.profTaxAllowed);
    EXPECT_EQ(m.pre, 20.5);
    EXPECT_EQ(m.abs, 1.5);
    EXPECT_EQ(m.hld, 2);
    EXPECT_EQ(m.wo, 4);
    EXPECT_EQ(m.late, 3);
    EXPECT_EQ(m.early, 1);
    EXPECT_EQ(m.ot, 7.3);
    EXPECT_EQ(m.cl, 1);
    EXPECT_EQ(m.sl, 0.5);
    EXPECT_EQ(m.plEl, 2);
    EXPECT_EQ(m.otherLv, 0.25);
    // These fields come from the joined tables. Read from the month row alone they must keep their
    // empty values, and the birth date must be invalid rather than some default day.
    if (withMaster) {
        EXPECT_EQ(m.employeeType, QStringLiteral("D"));
        EXPECT_TRUE(m.bonusAllowed);
        EXPECT_EQ(m.vpfPer, 12.5);
        EXPECT_EQ(m.flatVpf, 700);
        EXPECT_EQ(m.dateOfBirth, QDate(1966, 3, 9));
    } else {
        EXPECT_EQ(m.employeeType, QString());
        EXPECT_FALSE(m.bonusAllowed);
        EXPECT_EQ(m.vpfPer, 0);
        EXPECT_FALSE(m.dateOfBirth.isValid());
    }
}

// Both joins are inner joins on the paycode, so the month row appears once only if the master and
// the employee each have one matching row.
const QString kWithMaster = QStringLiteral(
    "SELECT A.*, B.VEMPLOYEETYPE, B.BONUS_ALLOWED, B.VPF_Per, B.FlatVPF, C.DATEOFBIRTH AS DateOfBirth"
    " FROM pay_result A JOIN pay_master B ON B.PAYCODE = A.PAYCODE JOIN tblEmployee C ON C.PAYCODE = A.PAYCODE");

TEST_F(MonthRows, OneStoredRowReadsTheSameThroughEveryRowView)
{
    storeRow(conn());
    for (const QString& sql : {kWithMaster, QStringLiteral("SELECT * FROM pay_result")}) {
        // The query text itself tells which shape is being read, and with it whether the master
        // fields should be filled.
        const bool withMaster = sql == kWithMaster;
        SCOPED_TRACE(withMaster ? "joined with the pay master" : "the month row alone");
        const auto rows = conn().query(sql);
        // An assertion that stops the test, because front() on an empty result would be undefined.
        ASSERT_EQ(rows.size(), 1u);
        {
            SCOPED_TRACE("db::Row");
            expectStoredRow(paybook::MonthRowReader(rows.front()).read(rows.front()), withMaster);
        }
        {
            SCOPED_TRACE("QSqlRecord");
            const QSqlRecord& record = rows.front().record();
            expectStoredRow(paybook::MonthRowReader(record).read(record), withMaster);
        }
        // The checks below sit in a callback that would never run on an empty result. The counter
        // proves that they ran, and ran once.
        int seen = 0;
        conn().each(sql, {}, [&](const db::RowView& r) {
            SCOPED_TRACE("db::RowView");
            expectStoredRow(paybook::MonthRowReader(r).read(r), withMaster);
            ++seen;
        });
        EXPECT_EQ(seen, 1);
    }
}

// A shape that lacks columns (the arrears' work row has no attendance, the
// reports select what they price from) reads them as nothing, whatever
// order its columns come in.
TEST_F(MonthRows, ColumnsTheShapeLacksReadAsNothing)
{
    storeRow(conn());
    // The columns come in the reverse of their usual order, with the code before its rate, so a
    // reader that relied on position would mix them up.
    const auto row = conn().queryRow("SELECT VIT_3, VI_3, VBASIC, PAYCODE FROM pay_result");
    ASSERT_TRUE(row);
    const paybook::MonthRow m = paybook::MonthRowReader(*row).read(*row);
    EXPECT_EQ(m.paycode, QStringLiteral("e01"));
    EXPECT_EQ(m.basic, 15000);
    // earn[2] is VI_3: 200 + 3 = 203, with "D" as its code. Its neighbour earn[3] was not selected
    // and reads 0, although the table holds 204 for it.
    EXPECT_EQ(m.earn[2].rate, 203);
    EXPECT_EQ(m.earn[2].code, QStringLiteral("D"));
    EXPECT_EQ(m.earn[3].rate, 0);
    // The stored row has 101 here, 20.5 for pre and "Y" for the provident fund. The zeros and the
    // false below therefore come from the columns being absent and not from the data.
    EXPECT_EQ(m.da.rate, 0);
    EXPECT_EQ(m.pre, 0);
    EXPECT_FALSE(m.pfAllowed);
}

// Every stored column takes its own figure: a result whose every figure
// differs is written through the list and read back column by column.
TEST_F(MonthRows, APricedResultLandsInItsOwnColumns)
{
    paybook::SalaryResult r;
    r.salaryDays = 31, r.paidDays = 29.5, r.leaveDays = 2.5, r.weeklyOffs = 4, r.holidays = 1;
    r.basic = 14274.19, r.da = 1.11, r.hra = 2.22, r.conv = 3.33, r.med = 4.44, r.ot = 5.55, r.tds = 6.66;
    // earn runs from 10 to 19 and ded from 30 to 39, so a shift by one place, or an earning
    // written as a deduction, gives a wrong figure.
    for (int k = 0; k < 10; ++k) {
        r.earn[std::size_t(k)] = 10 + k;
        r.ded[std::size_t(k)] = 30 + k;
    }
    r.pfWage = 15000, r.pf = 1800, r.epf = 550, r.fpf = 1250, r.vpf = 99, r.epfWage = 14000, r.fpfWage = 13000;
    r.esiWage = 21000, r.esi = 158, r.esiOnOt = 7, r.profTax = 200, r.fine = 500, r.advance = 600;
    r.arrearDays = 3, r.arrearAmount = 1450, r.arrearForMonth = QDate(2024, 3, 1);
    r.encashDays = 5, r.encashAmount = 2500;
    // Figures the month row has no place for stay out.
    r.gross = 99999, r.bonus = 88888, r.reimbConv = 77777;

    // Only the key columns are filled. A captured column such as VWO stays null unless the update
    // wrongly writes it; the 4 weekly offs of the result belong in VPAID_WO.
    conn().execute("INSERT INTO pay_result (PAYCODE, MON_YEAR) VALUES (?, ?)", {"E01", QDate(2024, 5, 1)});
    // The same list builds the assignments and the values, which keeps each placeholder in step
    // with its figure. The paycode is appended last because the WHERE clause takes the last
    // placeholder.
    const QStringList& columns = paybook::storedColumns();
    conn().execute("UPDATE pay_result SET " + payrun::assignments(columns) + " WHERE PAYCODE = ?",
                   paybook::storedValues(r, columns) + db::Params{"E01"});
    const auto row = conn().queryRow("SELECT * FROM pay_result");
    ASSERT_TRUE(row);

    // Written out by hand instead of being derived from the stored columns, so a wrong pairing in
    // the code under test cannot repeat itself here. Note that basic lands in VSALARY, since
    // VBASIC holds the rate.
    std::vector<std::pair<QString, double>> expected = {{"VSALARY", 14274.19},
                                                        {"VDA_AMT", 1.11},
                                                        {"VHRA_AMT", 2.22},
                                                        {"VCONV_AMT", 3.33},
                                                        {"VMED_AMT", 4.44},
                                                        {"VOT_AMT", 5.55},
                                                        {"VTDS_AMT", 6.66},
                                                        {"AMTONPF", 15000},
                                                        {"VPF_AMT", 1800},
                                                        {"VEPF_AMT", 550},
                                                        {"VFPF_AMT", 1250},
                                                        {"VVPF_AMT", 99},
                                                        {"AmtOnEPF", 14000},
                                                        {"AmtOnFPF", 13000},
                                                        {"AMTONESI", 21000},
                                                        {"VESI_AMT", 158},
                                                        {"ESIONOT", 7},
                                                        {"PROF_TAX_AMT", 200},
                                                        {"VFINE", 500},
                                                        {"VADVANCE", 600},
                                                        {"VTOTAL_DAY", 31},
                                                        {"VTDAYS", 29.5},
                                                        {"VLEAVE", 2.5},
                                                        {"VPAID_WO", 4},
                                                        {"VPAID_HLD", 1},
                                                        {"arrear_Days", 3},
                                                        {"Arrear_Amt", 1450},
                                                        {"LvEncash_Days", 5},
                                                        {"LeaveEncashment_Amt", 2500}};
    // k counts from 1 here, so the offsets are 9 and 29: VI_1_AMT is 9 + 1 = 10, which is earn[0],
    // and VD_10_AMT is 29 + 10 = 39, which is ded[9].
    for (int k = 1; k <= 10; ++k) {
        expected.emplace_back(QStringLiteral("VI_%1_AMT").arg(k), 9 + k);
        expected.emplace_back(QStringLiteral("VD_%1_AMT").arg(k), 29 + k);
    }
    for (const auto& [column, value] : expected)
        EXPECT_DOUBLE_EQ(row->number(column), value) << column.toStdString();
    EXPECT_EQ(row->date("Arrearforthemonth"), QDate(2024, 3, 1));
    // 29 listed figures and 20 from the loop make 49, and the arrear month, checked as a date
    // above, makes 50. A column added to the stored list fails here until it is given an expected
    // figure.
    EXPECT_EQ(int(expected.size()) + 1, columns.size()) << "a stored column without an expected figure";
    // The attendance as captured is not the run's to change.
    EXPECT_TRUE(row->isNull("VWO"));

    // No arrear month: the column is emptied, not a date of nothing.
    r.arrearForMonth = QDate();
    // The row already holds 1 March 2024 from the first update, so the null has to overwrite a
    // real date.
    conn().execute("UPDATE pay_result SET " + payrun::assignments(columns) + " WHERE PAYCODE = ?",
                   paybook::storedValues(r, columns) + db::Params{"E01"});
    EXPECT_TRUE(conn().queryRow("SELECT Arrearforthemonth FROM pay_result")->isNull("Arrearforthemonth"));
}

TEST(StoredColumns, TheMonthsAmountsAreAPartOfWhatTheRunStoresAndOtherNamesAreRefused)
{
    for (const QString& c : paybook::monthAmountColumns())
        EXPECT_TRUE(paybook::storedColumns().contains(c)) << c.toStdString();
    // The run stores the day count, but it is not an amount of money, so it belongs to the larger
    // list alone.
    EXPECT_FALSE(paybook::monthAmountColumns().contains("VTOTAL_DAY"));
    paybook::SalaryResult r;
    r.pf = 12;
    // The column name is matched without regard to case, and VPF_AMT takes pf; the vpf figure has
    // its own column, VVPF_AMT.
    EXPECT_EQ(paybook::storedValues(r, {"vpf_amt"}), db::Params{12.0});
    // VBASIC is an input of the pricing. Asking to store it throws, so a wrong name cannot pass as
    // a silent zero.
    EXPECT_THROW(paybook::storedValues(r, {"VBASIC"}), std::invalid_argument);
}

}  // namespace
