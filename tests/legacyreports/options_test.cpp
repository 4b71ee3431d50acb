// The catalogue of "Report Generation" as the reports receive it: sort
// fields by sorting option and pay book, the selection texts tab by tab and
// the titles and slots. Sort fields that would name a table the report does
// not read are taken on the report's own table.
#include "legacyreports/options.h"
#include "platform/report/selection.h"

#include <gtest/gtest.h>

namespace {

using namespace legacyreports;

// The three fields are compared as exact text, so the capitals of a table or column count:
// PAY_TEMP.PAYCODE and pay_master.paycode are both wanted as written. An empty string is a level
// with no sort field, and a lower level may be filled under an empty one, as {kStatury, 0} by
// department shows with only its secondary set.
TEST(LegacySortFields, ByReportSortingOptionAndPayBook)
{
    // Passed to sortFields as a plain integer and used as the subscript of sortCaptions(), so the
    // order has to stay that of the sorting buttons, 0 to 3.
    enum Sort { Paycode, Name, DeptPaycode, DeptName };
    struct Case {
        Option option;
        int sort;
        // False asks for the second pay book, where a field on the book's own table gets that
        // table's name with a d at the end: {kPF, 3} by department goes from pay_master.paycode to
        // pay_masterd.paycode. A field on a table outside the book, such as ARREARREG, keeps its
        // name.
        bool firstBook;
        SortFields expected;
    } cases[] = {
        // The salary reports sort by the paycode alone, even by department.
        {{kSalary, 0}, Paycode, true, {"+{PAY_TEMP.PAYCODE}", "", ""}},
        {{kSalary, 0}, DeptPaycode, true, {"+{PAY_TEMP.PAYCODE}", "", ""}},
        {{kSalary, 0}, DeptName, true, {"+{TBLDEPARTMENT.DEPARTMENTNAME}", "+{TBLEMPLOYEE.EMPNAME}", ""}},
        {{kPF, 3}, DeptPaycode, true, {"+{TBLDEPARTMENT.DEPARTMENTNAME}", "+{pay_master.paycode}", ""}},
        {{kPF, 3}, DeptPaycode, false, {"+{TBLDEPARTMENT.DEPARTMENTNAME}", "+{pay_masterd.paycode}", ""}},
        {{kPF, 4}, Paycode, false, {"+{pay_masterd.paycode}", "", ""}},
        // Form 10 by department: the pay temp's paycode, which it does not
        // read, becomes its pay master's.
        {{kPF, 4}, DeptPaycode, true, {"+{pay_master.PAYCODE}", "", ""}},
        {{kPF, 1}, Name, true, {"+{@NAME}", "", ""}},
        {{kPF, 2}, DeptName, true, {"+{TBLDEPARTMENT.DEPARTMENTNAME}", "+{@NAME}", ""}},
        {{kPF, 2}, Paycode, false, {"+{PAY_RESULTd.PAYCODE}", "", ""}},
        {{kESI, 1}, DeptPaycode, true, {"+{TBLDEPARTMENT.DEPARTMENTNAME}", "+{FORM6.PAYCODE}", ""}},
        {{kESI, 0}, Name, true, {"+{TBLEMPLOYEE.EMPNAME}", "", ""}},
        // The charts are not sorted; the Form 16s by their own data.
        {{kStatury, 0}, Paycode, true, {"", "", ""}},
        {{kStatury, 0}, DeptPaycode, true, {"", "+{TBLEMPLOYEE.PAYCODE}", ""}},
        {{kStatury, 3}, Paycode, true, {"+{pay_form16dataF.paycode}", "", ""}},
        {{kStatury, 2}, DeptName, true, {"+{pay_form16data.paycode}", "+{TBLEMPLOYEE.EMPNAME}", ""}},
        // The loan reports: on the advance table.
        {{kAdvance, 0}, Paycode, true, {"+{TBLADVANCE.PAYCODE}", "", ""}},
        {{kAdvance, 0}, DeptPaycode, true, {"+{TBLDEPARTMENT.DEPARTMENTNAME}", "+{TBLADVANCE.PAYCODE}", ""}},
        {{kAdvance, 2}, Paycode, true, {"+{tbladvance.paycode}", "", ""}},
        {{kAdvance, 2}, DeptName, true, {"+{tbladvance.paycode}", "", "+{TBLADVANCE.mon_year}"}},
        {{kAdvance, 3}, DeptPaycode, true, {"+{TBLDEPARTMENT.DEPARTMENTNAME}", "+{TBLADVANCE.PAYCODE}", ""}},
        {{kAdvance, 4}, Paycode, true, {"+{tbladvance.paycode}", "", ""}},
        {{kAdvance, 4}, DeptPaycode, true, {"+{tbladvance.paycode}", "+{TBLADVANCE.PAYCODE}", ""}},
        {{kAdvance, 7}, DeptName, true, {"+{tbladvance.paycode}", "+{TBLEMPLOYEE.EMPNAME}", ""}},
        // The arrear reports: on the arrear register, by the employee.
        {{kArrear, 0}, Paycode, false, {"+{ARREARREG.PAYCODE}", "", ""}},
        {{kArrear, 0}, DeptPaycode, true, {"+{ARREARREG.PAYCODE}", "", ""}},
        {{kArrear, 1}, DeptPaycode, true, {"+{tblemployee.paycode}", "", ""}},
        {{kArrear, 2}, DeptPaycode, true, {"+{form6.PAYCODE}", "", ""}},
        {{kArrear, 3}, DeptPaycode, true, {"+{TBLDEPARTMENT.DEPARTMENTNAME}", "+{form6.PAYCODE}", ""}},
        {{kArrear, 3}, Paycode, true, {"+{FORM6.PAYCODE}", "", ""}},
        {{kMaster, 0}, DeptPaycode, false, {"+{PAY_MASTERd.PAYCODE}", "", ""}},
        {{kMaster, 0}, Paycode, true, {"+{PAY_TEMP.PAYCODE}", "", ""}},
        // The summary is sorted by department at the end of the run.
        {{kSalary, 2}, DeptName, true, {"", "", ""}},
    };
    for (const Case& c : cases) {
        const SortFields got = sortFields(c.option, c.sort, c.firstBook);
        // Names the report and the sorting in the operator's words when a row fails. Tab, index
        // and sort serve as subscripts here, so a row added to the table must be an option the
        // catalogue really has.
        const std::string what = optionCaptions(c.option.tab)[c.option.index].toStdString() + " / " +
                                 sortCaptions()[c.sort].toStdString() + (c.firstBook ? "" : " / second book");
        // The levels are checked one by one without stopping, so a single run shows each level and
        // each row that differs.
        EXPECT_EQ(got.primary, c.expected.primary) << what;
        EXPECT_EQ(got.secondary, c.expected.secondary) << what;
        EXPECT_EQ(got.third, c.expected.third) << what;
    }
}

// Inputs for the single month of April 2021. `today` is not set here, so a case that comes to
// depend on the current day has to set it itself.
LegacyInputs april(const Option& o, bool firstBook = true)
{
    LegacyInputs in;
    in.option = o;
    in.from = QDate(2021, 4, 1);
    in.to = QDate(2021, 4, 30);
    // The two years are joined with nothing between them, so 2021 and 2022 reach the Form 16
    // conditions as '20212022'.
    in.accYearFrom = "2021";
    in.accYearTo = "2022";
    in.firstPayBook = firstBook;
    return in;
}

// A selection already made, with a blank in front and none behind. The leading blank has to
// survive into the result, and whatever is added after the closing bracket must bring its own
// separator.
const QString kS = " {tblemployee.PayCode} in ('E01' to 'E09')";

// An empty `s` is a case of its own, because the joining word has to go with it: {kPF, 0} gives
// "{PAY_TEMP.VPF_AMT}>0" alone, but " And " stands before that condition once kS is there.
struct SelectionCase {
    Option option;
    QString s;
    bool firstBook;
    QString expected;
};

// Compares the whole text, so blanks, the capitals of "And" and "AND" and the shape of the date
// range are all held. A mismatch is reported and the remaining cases still run.
void checkSelections(const std::vector<SelectionCase>& cases)
{
    for (const SelectionCase& c : cases) {
        EXPECT_EQ(selectionText(april(c.option, c.firstBook), c.s), c.expected)
            << optionCaptions(c.option.tab)[c.option.index].toStdString() << " / S " << c.s.toStdString();
    }
}

// {kSalary, 0} adds no condition, so an empty selection stays empty. Conditions on PAY_TEMP carry
// no dates, while those on form6 and PAY_result are limited to the inputs' from and to, and {kPF,
// 3} and {kPF, 4} put the same range on the joining and leaving dates of tblemployee.
TEST(LegacySelection, SalaryPfAndEsiTabs)
{
    // Months and days are padded to two digits, 1 April being Date(2021,04,01). On these tabs the
    // range closes as "to Date (" with or without a selection, so the loan tab's change of form
    // must not be carried over to them.
    checkSelections({
        {{kSalary, 0}, kS, true, kS},
        {{kSalary, 0}, "", true, ""},
        {{kPF, 0}, "", true, "{PAY_TEMP.VPF_AMT}>0"},
        {{kPF, 0}, kS, true, kS + " And {PAY_TEMP.VPF_AMT}>0"},
        {{kPF, 1}, "", true, "{form6.VPF_AMT} > 0 AND {form6.MON_YEAR} in Date(2021,04,01) to Date (2021,04,30)"},
        {{kPF, 2},
         kS,
         true,
         kS + " and {PAY_result.VPF_AMT} > 0 AND {PAY_result.MON_YEAR} in Date(2021,04,01) to Date (2021,04,30)"},
        {{kPF, 2},
         "",
         false,
         "{PAY_resultd.VPF_AMT} > 0 AND {PAY_resultd.MON_YEAR} in Date(2021,04,01) to Date (2021,04,30)"},
        // Form 5 joins the dialog's text without a blank.
        {{kPF, 3},
         kS,
         true,
         kS + "and {tblemployee.active}='Y' and {tblemployee.dateofjoin} in Date(2021,04,01) to Date (2021,04,30)"},
        {{kPF, 4}, "", true, "{tblemployee.leavingdate} in Date(2021,04,01) to Date (2021,04,30)"},
        {{kESI, 0}, "", true, "{PAY_TEMP.VESI_AMT} > 0 "},
        {{kESI, 0}, kS, true, kS + " And {PAY_TEMP.VESI_AMT} > 0 "},
        {{kESI, 1},
         kS,
         true,
         kS + " and {form6.Vpf_AMT} > 0 AND {form6.MON_YEAR} in Date(2021,04,01) to Date (2021,04,30)"},
    });
}

// The statutory conditions compare the joined year text and no dates, with pay_form16data or
// pay_form16dataF as the report needs. {kArrear, 0} and {kMaster, 1} hand the selection back
// unchanged.
TEST(LegacySelection, StatutoryLoanBonusAndMasterTabs)
{
    // On the loan tab A_L parts the reports: 'L' for {kAdvance, 2}, 'A' for {kAdvance, 4} and
    // {kAdvance, 5}. {kAdvance, 4} takes A_L from TBLADVANCE but its dates from TBLADVANCEdata, so
    // the two tables cannot be swapped for one another. With no selection the loan conditions
    // still begin with a blank.
    checkSelections({
        {{kStatury, 0}, "", true, "{pay_form16data.acc_year}='20212022'"},
        {{kStatury, 3}, kS, true, kS + " and {pay_form16dataF.acc_year}='20212022'"},
        // The loan tab: with a selection the range closes as ") to Date(";
        // no condition on a table the program does not have is added.
        {{kAdvance, 2},
         "",
         true,
         " {TBLADVANCE.A_L}='L' AND {TBLADVANCE.MON_YEAR} in Date(2021,04,01) to Date (2021,04,30)"},
        {{kAdvance, 2},
         kS,
         true,
         kS + " And {TBLADVANCE.A_L}='L' AND {TBLADVANCE.MON_YEAR} in Date(2021,04,01) to Date(2021,04,30)"},
        {{kAdvance, 5},
         "",
         true,
         " {TBLADVANCE.A_L}='A' AND {TBLADVANCE.MON_YEAR} in Date(2021,04,01) to Date (2021,04,30)"},
        {{kAdvance, 4},
         kS,
         true,
         kS + " And {TBLADVANCE.A_L}='A' AND {TBLADVANCEdata.MON_YEAR} in Date(2021,04,01) to Date(2021,04,30)"},
        {{kAdvance, 6}, kS, true, kS + " AND {TBLADVANCEdata.MON_YEAR} in Date(2021,04,01) to Date(2021,04,30)"},
        {{kAdvance, 7},
         "",
         true,
         " {TBLADVANCEDATA.CASH_AMT}>0 AND {TBLADVANCEdata.MON_YEAR} in Date(2021,04,01) to Date (2021,04,30)"},
        {{kArrear, 0}, kS, true, kS},
        {{kArrear, 2}, "", true, "{form6.AMTONPF} > 0 "},
        {{kArrear, 3}, kS, true, kS + " and {form6.AMTONPF} > 0 "},
        {{kMaster, 1}, kS, true, kS},
    });
}

// The year boxes go into the selection as one quoted text: a quote in them
// is part of the year compared, never a condition of its own.
TEST(LegacySelection, TheYearBoxesAreOneQuotedText)
{
    // Only the first box carries quotes. The second keeps its 2022, which therefore ends up
    // directly behind the last character typed in the first.
    LegacyInputs in = april({kStatury, 0});
    in.accYearFrom = "2021' or '1'='1";
    const QString text = selectionText(in, "");
    // Each of the four quotes typed is doubled, and one more pair encloses the whole. Leaving one
    // single would end the text at that point.
    EXPECT_EQ(text, "{pay_form16data.acc_year}='2021'' or ''1''=''12022'");
    // The resolver merely joins table and column with a dot, since the SQL is not run here; what
    // counts is how the quoted text is parsed.
    const report::Condition c = report::compileSelection(
        text, [](const QString& table, const QString& column, int) { return table + "." + column; });
    // An ASSERT, because params[0] is read next and must exist. A count of one shows that the
    // whole text became a single bound value.
    ASSERT_EQ(c.params.size(), 1) << c.sql.toStdString();
    // The doubled quotes come back as single ones, so the value compared is exactly what the two
    // boxes held, joined.
    EXPECT_EQ(c.params[0].toString(), "2021' or '1'='12022");
}

// A title or slot is a complete assignment, formula name first, and the name differs by report:
// Rendal, hk or Header. Texts stand in quotes and figures do not, as in hbank='Bank A/c No' and
// Esiemployer=3.25.
TEST(LegacyCatalogue, TitlesSlotsAndTheMonthCheck)
{
    // Three different figures, so that a slot filled from another setting would show in its text.
    const SetupValues setup{.esi = 3.25, .bonusLimit = 10000, .bonusRate = 8.33};
    struct Case {
        Option option;
        const char* templateName;
        const char* title;
        // Slots a row does not list are empty strings and are compared as well, so a report that
        // gains a formula fails its row.
        std::array<QString, 3> formulas;
        // True does not mean that the dates go unused: {kPF, 2} skips the check and still names
        // both March and April in its title.
        bool skipsMonth;
    } cases[] = {
        {{kSalary, 1}, "SalarySlip.rpt", "Rendal=' Salary Slip For the Month of April 2021'", {}, false},
        {{kSalary, 2}, "summary.rpt", "hk=' March 2021'", {}, false},
        {{kSalary, 5},
         "salrega4.rpt",
         "Rendal=' Bank Salary Statement For the Month of April 2021'",
         {"hbank='Bank A/c No'"},
         false},
        {{kSalary, 7}, "empreimb.rpt", "Rendal=' Reimbursment Statement'", {"hbank='Bank A/c No'"}, false},
        {{kPF, 2},
         "PFReturnForm3A.rpt",
         "hk=' Contribution Card for the currency period of March 2021 to April 2021'",
         {},
         true},
        {{kPF, 3}, "PFForm5.rpt", "hk='April 2021'", {}, true},
        {{kESI, 0},
         "ESIStatement.rpt",
         "Header=' ESI Statement For the Month of April 2021'",
         {"Esiemployer=3.25"},
         false},
        {{kStatury, 1}, "computationchartF.rpt", "", {}, true},
        {{kStatury, 2}, "form16.rpt", "", {}, false},
        {{kAdvance, 6},
         "advloandsumm.rpt",
         "Rendal='Advance Loan Deduction Summery from March 2021 To April 2021'",
         {},
         true},
        {{kArrear, 0}, "Arrearslip.rpt", "Rendal=' Arriear Slip Paid in the Month of April 2021'", {}, false},
        {{kArrear, 3},
         "bonuspayment.rpt",
         "Header=' Bonus Payment Form  from March 2021 To April 2021'",
         {"hk='Apr-2021'", "hkBonus=10000", "SalLimit=8.33"},
         true},
        {{kMaster, 2},
         "ctcsummc.rpt",
         "Rendal=' Cost to Company (Company Wise)'",
         {"hbank='Bank A/c No'", "Esiemployer=3.25"},
         false},
    };
    for (const Case& c : cases) {
        LegacyInputs in = april(c.option);
        // Sets the two ends in different months, so a title shows which one it was built from:
        // {kSalary, 1} says April, from `to`, {kSalary, 2} says March, from `from`, and {kAdvance,
        // 6} names both.
        in.from = QDate(2021, 3, 1);
        const FormulaTexts texts = formulaTexts(in, setup);
        const std::string what = optionCaptions(c.option.tab)[c.option.index].toStdString();
        EXPECT_EQ(templateName(c.option), c.templateName) << what;
        EXPECT_EQ(texts.title, c.title) << what;
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(texts.others[i], c.formulas[i]) << what << " slot " << i + 1;
        EXPECT_EQ(skipsMonthCheck(c.option), c.skipsMonth) << what;
    }
    // The sorting by department and name, the same text the window keeps in strsortorder once its
    // last sorting button is clicked.
    EXPECT_EQ(sortOrder(3), "DepartmentCode,EmpName");
}

}  // namespace
