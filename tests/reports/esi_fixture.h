#pragma once
// The ESI family's worked contribution period, April to September 2021, on
// the setup ESI (employer) 3.25 %, ESIE (employee) 0.75 %, ESILIMIT 21,000,
// ESIFIXED "N", ESIRND 2. VTDAYS and VPRE are the month's days: 30, 31, 30,
// 31, 31, 30 (183 in all). The pay rows as a processed month stores them:
//   E11: ESI wages 15,000 every month; employee 0.75 % = 112.50, kept to the
//        rupee as 113; employer 3.25 % = 487.50.
//   E12: 20,000 in April to June (employee 150, employer 650) and, after an
//        increment, 22,000 in July to September: above the limit, yet still
//        covered to the end of the period on his actual wages (165; 715).
// A challan row for the first of each month, paid on the 15th of the next:
// April to June 263 + 1,138 = 1,401 each, July to September 278 + 1,203 =
// 1,481 each (employee shares 113 + 150 and 113 + 165, employer shares
// 487.50 + 650 = 1,137.50 and 487.50 + 715 = 1,202.50, each rounded up).
#include "pf_fixture.h"

#include "reports/esi_family.h"

namespace reports::testing {

inline const QDate kApril{2021, 4, 1};
inline const QDate kSeptember30{2021, 9, 30};

class EsiTest : public ReportRunTest {
protected:
    void SetUp() override
    {
        ReportRunTest::SetUp();
        if (IsSkipped())
            return;
        slotSink = std::make_shared<SlotSink>();
        sink = slotSink;
        report::setPrintSink(sink);
        conn().execute("UPDATE pay_setup SET ESI = 3.25, ESIE = 0.75, ESILIMIT = 21000, ESIFIXED = 'N', ESIRND = 2");
        conn().execute(
            "UPDATE tblCompany SET COMPANYADDRESS = '12 Mill Road, Kanpur', ESINO = 'KN/21000123/001', "
            "DefaultCompany = 'Y', EmployerName = 'R. K. Verma', EmployerDesignation = 'Director', "
            "EmployerAddress = '7 Park Lane, Kanpur' WHERE COMPANYCODE = 'C01'");
    }

    // An ESI member of C01 with his insurance number.
    void member(const QString& code, const QString& dept = "D01")
    {
        staff(code, "C01", dept, {{"VESI_NO", "11" + code.right(2) + "000" + code.right(2)}});
    }

    // One month's pay row of an ESI member: `wages` ESI wages, `esi` his own
    // contribution; the month's days as days paid and present.
    void esiPay(const QString& code, const QDate& month, double wages, double esi)
    {
        const int days = month.daysInMonth();
        workedPay(code,
                  {{"AMTONESI", wages}, {"VESI_AMT", esi}, {"VTDAYS", days}, {"VPRE", days}, {"ESI_ALLOWED", "Y"}},
                  month);
    }

    void workedPeriod()
    {
        member("E11");
        member("E12");
        for (int k = 0; k < 6; ++k) {
            const QDate month = kApril.addMonths(k);
            esiPay("E11", month, 15000, 113);
            if (k < 3)
                esiPay("E12", month, 20000, 150);
            else
                esiPay("E12", month, 22000, 165);
            challan(month, k < 3 ? 1401 : 1481);
        }
    }

    void challan(const QDate& month, double amount)
    {
        insert("TblEsiChallanDetails", {{"Mon_Year", month},
                                        {"ESIBankName", "ESI Collection Bank"},
                                        {"BankName", "City Bank"},
                                        {"BranchName", "Civil Lines"},
                                        {"ChequeAmt", amount},
                                        {"ChequeDate", month.addMonths(1).addDays(14)},
                                        {"ChequeNo", "1004" + QString::number(month.month())},
                                        {"Depositor", "Accounts Clerk"}});
    }

    RunInputs period(const QString& key, const QDate& from = kApril, const QDate& to = kSeptember30) const
    {
        RunInputs in;
        in.key = key;
        in.from = from;
        in.to = to;
        in.toPrinter = true;
        in.firstPayBook = firstBook;
        return in;
    }

    RunInputs july(const QString& key) const { return period(key, QDate(2021, 7, 1), QDate(2021, 7, 31)); }

    // The rows of a query as texts, numbers without trailing zeros and dates
    // as yyyy-MM-dd, "null" for NULL, joined by "|".
    QStringList rows(const QString& sql)
    {
        QStringList out;
        conn().each(sql, {}, [&](const db::RowView& r) {
            QStringList row;
            for (int i = 0; i < r.count(); ++i) {
                bool number = false;
                const double d = r.text(i).toDouble(&number);
                row << (r.isNull(i) ? QString("null") : number ? QString::number(d, 'g', 12) : r.text(i));
            }
            out << row.join('|');
        });
        return out;
    }

    // The slots 1 to 13 of a printed run, "" for an unset slot.
    QStringList slotsOf(size_t run) const { return slotSink->slotTexts.at(run).mid(1, 13); }

    std::shared_ptr<SlotSink> slotSink;
};

}  // namespace reports::testing
