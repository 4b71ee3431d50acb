// The stored worksheet on a real database: the tables, accept (insert and
// update), delete, the fill, and the band the proposed line 15 reads.
#include "incometax/form16_store.h"
#include "incometax/schema.h"
#include "masters/master_delete.h"
#include "support/program_test.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace {

using incometax::Form16Kind;
using incometax::Form16Sheet;

class Form16StoreTest : public test::DbTest {
protected:
    // A worksheet typed line by line, every figure different, one matter text
    // with quotes.
    static void type(Form16Sheet& s, const QString& paycode)
    {
        s.constants = {10, 60, 4000};
        s.setDateFrom(QDate(2004, 4, 1));
        const std::vector<std::pair<const char*, const char*>> typed = {
            {"txtPaycode", ""},
            {"txtBasicB", "120000"},
            {"txtHraB", "48000"},
            {"txtConveyanceB", "9600"},
            {"txtLeaveSalaryB", "3100"},
            {"txtBonusB", "7200"},
            {"txtOthersB", "1150"},
            {"txtHraActPayed", "60000"},
            {"txtConveyance", "9600"},
            {"txtStandardDed", "20000"},
            {"txtEnterAll", "0"},
            {"txtProfTax", "2400"},
            {"txtIncOther", "170000"},
            {"txtMediclaim", "8200"},
            {"txtDonation", "3000"},
            {"txtIntHousing", "41000"},
            {"txt9DMatter", "Pension fund"},
            {"txt9DValue", "6100"},
            {"txtTotalTax", "22750"},
            {"txtPf", "14400"},
            {"txtLIC", "11800"},
            {"txtNSC", "5000"},
            {"txtIntNSC", "700"},
            {"txtInvInBonds", "2500"},
            {"txtPrincipalAmtHousing", "18000"},
            {"txt13GMatter", "ULIP 'A' \"plan\""},
            {"txt13GValue", "900"},
            {"txtEduAllowance", "2600"},
            {"txt88AMatterA", "Relief fund"},
            {"txt88AValueA", "350"},
            {"txt88AMatterB", "Trust"},
            {"txt88AValueB", "150"},
            {"txtWomenTax", "1200"},
            {"txtSec89", "80"},
            {"txtTaxDeducted", "9000"},
        };
        for (const auto& [box, text] : typed)
            s.set(box, text);
        s.set("txtPaycode", paycode);
        if (s.proposed()) {
            s.set("txtTutionFees", "4400");
            s.set("txtGrPensionPlan", "2300");
        }
    }

    db::Row row(Form16Kind kind, const QString& paycode)
    {
        auto r = incometax::findForm16(conn(), kind, paycode, "20042005");
        EXPECT_TRUE(r.has_value());
        return r.value_or(db::Row());
    }
};

TEST_F(Form16StoreTest, TablesOfANewDatabase)
{
    for (const auto& [table, count] : {std::pair{"pay_form16data", 71}, std::pair{"pay_form16dataF", 62}}) {
        const QStringList columns = conn().columns(table);
        ASSERT_EQ(columns.size(), count) << table;
        EXPECT_EQ(columns.first().toUpper(), "PAYCODE");
        EXPECT_EQ(columns.last().toUpper(), count == 71 ? "PENSIONPLANQ" : "HRAACTUALLYPAYED");
    }
    for (const char* table : {"professionaltax", "pay_form16_setup", "pay_taxscale", "pay_tdstaxsetup"})
        EXPECT_TRUE(conn().tableExists(table)) << table;
    // The standard-deduction slabs a new database starts with.
    const auto slabs = conn().query(
        "SELECT id_no, Lowerlimit, UpperLimit, factor1, fixed FROM pay_f16standarddeduction ORDER BY id_no");
    ASSERT_EQ(slabs.size(), 3u);
    const double expected[3][5] = {
        {1, 0, 100000, 40, 30000}, {2, 100000, 500000, 0, 20000}, {3, 500000, 999999999, 0, 0}};
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 5; ++c)
            EXPECT_DOUBLE_EQ(slabs[i].value(c).toDouble(), expected[i][c]) << i << "," << c;
}

// Accept, empty the window, fill it again and accept again: every column
// comes back as it was, the matter text with its quotes too.
TEST_F(Form16StoreTest, AcceptFillAndAcceptAgainKeepEveryColumn)
{
    for (Form16Kind kind : {Form16Kind::Proposed, Form16Kind::Final}) {
        Form16Sheet typed(kind);
        type(typed, " E1 ");
        ASSERT_TRUE(incometax::storeForm16(conn(), typed));
        const db::Row first = row(kind, "E1");
        EXPECT_EQ(first.text("PAYCODE"), "E1");  // the key is stored trimmed
        EXPECT_EQ(first.text("ACCESSMENTYEAR"), "20052006");
        EXPECT_EQ(first.text("MATTER13G"), "ULIP 'A' \"plan\"");
        // Hand figures: gross 120000 + 48000 + 9600 + 3100 + 7200 + 1150 = 189050;
        // HRA: 60000 − 12000 = 48000, HRA 48000, half basic 60000 → 48000.
        EXPECT_DOUBLE_EQ(first.number("GROSS"), 189050);
        EXPECT_DOUBLE_EQ(first.number("HRA"), 48000);
        EXPECT_DOUBLE_EQ(first.number("DONATIOND"), 1500);  // 3000 under the tenth of line 8: half
        EXPECT_DOUBLE_EQ(first.number("PFQ"), 8640);        // 14400 × 60 %

        // Empty the window as Accept does, then fill it from the stored row.
        Form16Sheet refilled(kind);
        type(refilled, " E1 ");
        refilled.clear();
        EXPECT_EQ(refilled.text("txtTutionFees"), "");
        refilled.set("txtPaycode", " E1 ");
        incometax::fillForm16(refilled, first);
        // Typed figures come back in the amount form; texts as they were.
        for (const QString& box : typed.boxes()) {
            if (box.startsWith("txtAssessYear"))
                continue;  // emptied, and filled again only by a new period
            if (box.contains("Matter") || box == "txtPaycode")
                EXPECT_EQ(refilled.text(box), typed.text(box)) << box.toStdString();
            else
                EXPECT_DOUBLE_EQ(refilled.number(box), typed.number(box)) << box.toStdString();
        }
        ASSERT_TRUE(incometax::storeForm16(conn(), refilled));
        const db::Row second = row(kind, "E1");
        for (const QString& column : incometax::form16Columns(kind == Form16Kind::Proposed))
            EXPECT_EQ(second.value(column), first.value(column)) << column.toStdString();
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + incometax::form16Table(kind)).toInt(), 1);
    }
}

// Accept decides insert or update by the key at that moment: a fresh window
// over a stored row updates it; another year inserts.
TEST_F(Form16StoreTest, AcceptLooksTheKeyUpWhenItRuns)
{
    Form16Sheet s(Form16Kind::Final);
    s.setDateFrom(QDate(2004, 4, 1));
    s.set("txtPaycode", "E1");
    s.set("txtGross", "1000");
    ASSERT_TRUE(incometax::storeForm16(conn(), s));

    Form16Sheet fresh(Form16Kind::Final);
    fresh.setDateFrom(QDate(2004, 4, 1));
    fresh.set("txtPaycode", "e1");
    fresh.set("txtGross", "2000");
    ASSERT_TRUE(incometax::storeForm16(conn(), fresh));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_form16dataF").toInt(), 1);
    EXPECT_DOUBLE_EQ(scalar("SELECT GROSS FROM pay_form16dataF").toDouble(), 2000);

    fresh.setDateFrom(QDate(2005, 4, 1));
    ASSERT_TRUE(incometax::storeForm16(conn(), fresh));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_form16dataF").toInt(), 2);

    // No paycode: nothing stored.
    Form16Sheet none(Form16Kind::Final);
    none.setDateFrom(QDate(2004, 4, 1));
    none.set("txtPaycode", "   ");
    EXPECT_FALSE(incometax::storeForm16(conn(), none));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_form16dataF").toInt(), 2);

    // Delete takes the row of the paycode and the period's year only.
    incometax::deleteForm16(conn(), fresh);
    EXPECT_EQ(scalar("SELECT ACC_YEAR FROM pay_form16dataF").toString(), "20042005");
}

// Deleting an employee or the pay master takes the stored worksheets with it.
TEST_F(Form16StoreTest, TheMastersDeletesTakeTheWorksheets)
{
    for (int kind : {8, 21}) {
        conn().execute("INSERT INTO tblEmployee (PAYCODE, EMPNAME) VALUES ('E1', 'A')");
        conn().execute("INSERT INTO pay_master (PAYCODE) VALUES ('E1')");
        for (const char* table : {"pay_form16data", "pay_form16dataF"})
            conn().execute(QStringLiteral("INSERT INTO %1 (PAYCODE, ACC_YEAR, GROSS) VALUES ('E1', '20042005', 1), "
                                          "('E2', '20042005', 2)")
                               .arg(table));
        masters::deleteMaster(conn(), kind, masters::DeleteKeys{"E1", {}}, true);
        for (const char* table : {"pay_form16data", "pay_form16dataF"})
            EXPECT_EQ(scalar(QStringLiteral("SELECT PAYCODE FROM %1").arg(table)).toString(), "E2") << kind << table;
        conn().execute("DELETE FROM pay_form16data");
        conn().execute("DELETE FROM pay_form16dataF");
        conn().execute("DELETE FROM tblEmployee");
        conn().execute("DELETE FROM pay_master");
    }
}

TEST_F(Form16StoreTest, ConstantsAndTheEmployeesBand)
{
    EXPECT_FALSE(incometax::loadForm16Constants(conn()).has_value());
    conn().execute(
        "INSERT INTO pay_form16_setup (id_no, Amount, Percent16, Surcharge, Qualifyrate, womentaxded) VALUES "
        "(1, 0, 0, 10, 20, 5000)");
    const auto c = incometax::loadForm16Constants(conn());
    ASSERT_TRUE(c.has_value());
    EXPECT_DOUBLE_EQ(c->surchargeRate, 10);
    EXPECT_DOUBLE_EQ(c->qualifyRate, 20);
    EXPECT_DOUBLE_EQ(c->womenTaxDeduction, 5000);
    conn().execute("INSERT INTO pay_form16_setup (id_no, Surcharge) VALUES (2, 3)");
    EXPECT_FALSE(incometax::loadForm16Constants(conn()).has_value());  // exactly one row or none

    conn().execute("INSERT INTO tblEmployee (PAYCODE, EMPNAME, SEX) VALUES ('E1', 'A', 'F')");
    conn().execute("INSERT INTO tblEmployee (PAYCODE, EMPNAME, SEX) VALUES ('E2', 'B', 'M')");
    conn().execute(
        "INSERT INTO pay_tdstaxsetup (Snno, ServiceTax, Surcharge, EductionTax, ChargeOn, EmployeeType) VALUES "
        "('001', 5, 10, 2, 'T', 'F'), ('002', 1, 1, 1, 'R', 'M')");
    const auto band = incometax::taxBandOf(conn(), "E1 ");
    ASSERT_TRUE(band.has_value());
    EXPECT_DOUBLE_EQ(band->surcharge, 10);
    EXPECT_DOUBLE_EQ(band->serviceTax, 5);
    EXPECT_DOUBLE_EQ(band->educationTax, 2);
    EXPECT_FALSE(incometax::taxBandOf(conn(), "E2").has_value());  // only an "R" band
    EXPECT_FALSE(incometax::taxBandOf(conn(), "E9").has_value());  // no such employee
}

}  // namespace
