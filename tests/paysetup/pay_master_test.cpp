#include "paysetup/pay_master.h"

#include "paysetup/pay_master_fixture.h"
#include "platform/ui/progress_window.h"
#include "shell/globals.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <thread>

namespace {

using paysetup::PayMasterEntry;

class PayMasterTest : public test::PayMasterFixture {
protected:
    // Names every control whose text differs from the expected one.
    static void expectShows(const PayMasterEntry& e, const std::vector<std::pair<const char*, const char*>>& expected)
    {
        for (const auto& [control, text] : expected)
            EXPECT_EQ(e.value(QString::fromLatin1(control)), QString::fromUtf8(text)) << control;
    }

    // A complete new-row entry for a paycode, as the window leaves it.
    PayMasterEntry entryFor(const QString& paycode)
    {
        PayMasterEntry e = *paysetup::newRowDefaults(conn());
        e["txtPaycode"] = paycode;
        e["cboActive"] = "Cash";
        e["cboEmpType"] = "OnRoll";
        e["txtBasic"] = "8000";
        return e;
    }

    QString stored(const QString& table, const QString& paycode, const char* column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE PAYCODE = ?").arg(QString::fromLatin1(column), table),
                      {paycode})
            .toString();
    }
    int rows(const QString& table) { return scalar("SELECT COUNT(*) FROM " + table).toInt(); }
};

TEST_F(PayMasterTest, NewRowStartsFromTheSetup)
{
    const auto e = paysetup::newRowDefaults(conn());
    ASSERT_TRUE(e);
    expectShows(*e, {
                        {"cboDA", "PDays"},       {"cboConveyance", "PDays"},
                        {"cboMedical", "PDays"},  {"cboHra", "PDays"},
                        {"chkPF", "Y"},           {"chkEsi", "Y"},
                        {"chkVPF", ""},           {"chkBonus", ""},
                        {"TxtVpfLimit", "0"},     {"TxtVPF", "2.5"},
                        {"txtOTFormula", "None"}, {"txtDed1", "CANTEEN"},
                        {"txtDedRate1", "25.50"}, {"txtDedFormula1", "None"},
                        {"txtDed7", "LOAN"},      {"txtDedFormula7", "B"},
                        {"txtErn1", "SPECIAL"},   {"txtErnRate1", "150.00"},
                        {"txtErnFormula1", "A"},  {"txtErn2", ""},
                        {"txtErnRate2", "0.00"},  {"txtErnFormula2", "None"},
                        {"txtTDS", "0000012.50"}, {"cboTDS", "B"},
                    });
    conn().execute("DELETE FROM pay_setup");
    EXPECT_FALSE(paysetup::newRowDefaults(conn()));
}

// E001: basic 10000 + 500 (Jan 2021) + 700 (Mar 2021); DA 1250 + 20 (Nov
// 2020, which counts for every later month); deduction 7 100 + 50 (Feb 2021).
TEST_F(PayMasterTest, StoredRowShowsTheRatesInForceInThePayMonth)
{
    struct Case {
        QDate month;
        const char *basic, *da, *ded7;
    };
    const Case cases[] = {
        {{2021, 3, 1}, "11200", "1270", "150.00"},
        {{2021, 2, 15}, "10500", "1270", "150.00"},
        {{2020, 12, 1}, "10000", "1270", "100.00"},
        {{2020, 10, 1}, "10000", "1250", "100.00"},
    };
    for (const Case& c : cases) {
        const auto loaded = paysetup::loadPayMaster(conn(), "E001", c.month, {});
        ASSERT_TRUE(loaded.found);
        expectShows(loaded.entry, {{"txtBasic", c.basic}, {"txtDA", c.da}, {"txtDedRate7", c.ded7}});
    }
    const auto loaded = paysetup::loadPayMaster(conn(), "e001 ", {2021, 3, 1}, {});
    expectShows(loaded.entry, {
                                  {"txtPaycode", "E001"}, {"cboDA", "Fixed"},      {"cboHra", "PDays"},
                                  {"txtHRA", "0"},        {"txtOT", "025.50"},     {"txtOTFormula", "B"},
                                  {"cboActive", "Cash"},  {"txtBankno", "12345"},  {"cboEmpType", "Dailly Wages"},
                                  {"txtESINo", "ESI9"},   {"txtPFNo", "77"},       {"txtCPFNo", "UAN1"},
                                  {"txtPanNo", "PAN1"},   {"chkPF", "Y"},          {"chkVPF", ""},
                                  {"TxtVPF", "12"},       {"TxtVpfLimit", "0"},    {"txtTDS", "300"},
                                  {"cboTDS", "B"},        {"txtErnFormula1", "A"}, {"txtDedFormula1", "None"},
                                  {"txtDed7", "LOAN"},    {"txtErnRate1", "0.00"},
                              });
    EXPECT_EQ(loaded.bankCode, QStringLiteral("B2"));
}

TEST_F(PayMasterTest, StoredCodesAndModesShowAsTheirListItems)
{
    struct Case {
        QVariant type, payment, otFlag;
        const char *typeShown, *paymentShown, *otShown;
    };
    const QVariant null;
    const Case cases[] = {
        {"P", "C", " ", "Piece Rate", "Cheque", "None"},
        {"O", "B", null, "OnRoll", "Bank Transfer", "None"},
        {" ", "X", "A", "OnRoll", "kept", "A"},
        {null, null, "", "OnRoll", "kept", "None"},
    };
    for (const Case& c : cases) {
        conn().execute("UPDATE pay_master SET VEMPLOYEETYPE = ?, VPAYMENTBY = ?, VOT_FLAG = ?, VOT_RATE = NULL",
                       {c.type, c.payment, c.otFlag});
        const auto loaded = paysetup::loadPayMaster(conn(), "E001", {2021, 3, 1}, {{"cboActive", "kept"}});
        expectShows(loaded.entry, {{"cboEmpType", c.typeShown},
                                   {"cboActive", c.paymentShown},
                                   {"txtOTFormula", c.otShown},
                                   {"txtOT", "000.00"}});
    }
}

TEST_F(PayMasterTest, PaycodeWithoutARowKeepsTheControlsAndAddsItsIncrements)
{
    conn().execute("INSERT INTO tblIncrement (PAYCODE, APPLICABLEFROM, VBASIC, VI_2) VALUES ('E002', ?, 300, 5)",
                   {QDate(2021, 1, 1)});
    const PayMasterEntry shown = {{"txtBasic", "1000"}, {"txtErnRate2", "10.00"}, {"txtPanNo", "KEEP"}};
    const auto loaded = paysetup::loadPayMaster(conn(), "E002", {2021, 3, 1}, shown);
    EXPECT_FALSE(loaded.found);
    expectShows(loaded.entry, {{"txtBasic", "1300"}, {"txtErnRate2", "15.00"}, {"txtPanNo", "KEEP"}, {"txtDA", "0"}});
}

TEST_F(PayMasterTest, SaveRefusesAndNormalisesInTheWindowsOrder)
{
    const QDate march{2021, 3, 1};
    paysetup::HeldRow held;
    struct Case {
        const char* what;
        std::function<void(PayMasterEntry&)> change;
        bool modeNew;
        QString message;
        QString control;
    };
    const std::vector<Case> cases = {
        // A modify keeps the incremented rates and saves the rest (the window's test).
        {"increment in force, new", [](PayMasterEntry& e) { e["txtPaycode"] = "E001"; }, true, paysetup::kIncrementMade,
         ""},
        {"empty paycode", [](PayMasterEntry& e) { e["txtPaycode"] = "  "; }, true, paysetup::kPaycodeEmpty,
         "txtPaycode"},
        {"placeholder basic", [](PayMasterEntry& e) { e["txtBasic"] = " 000000 "; }, true, paysetup::kBasicEmpty,
         "txtBasic"},
        {"letters in a named head", [](PayMasterEntry& e) { e["txtErnRate1"] = "12a"; }, true,
         "Please enter a number in SPECIAL", "txtErnRate1"},
        {"letters in an unnamed head", [](PayMasterEntry& e) { e["txtDedRate3"] = "1,5"; }, true,
         "Please enter a number in Deduction 3", "txtDedRate3"},
        {"beyond a narrow column", [](PayMasterEntry& e) { e["txtErnRate2"] = "100000"; }, true,
         "Please enter a number in Earning 2", "txtErnRate2"},
        {"beyond basic", [](PayMasterEntry& e) { e["txtBasic"] = "1000000000"; }, true,
         "Please enter a number in Basic", "txtBasic"},
        {"VPF", [](PayMasterEntry& e) { e["TxtVPF"] = "x"; }, true, "Please enter a number in VPF", "TxtVPF"},
        {"not an employee", [](PayMasterEntry& e) { e["txtPaycode"] = "E999"; }, true, paysetup::kInvalidPaycode,
         "txtPaycode"},
        {"employee without department", [](PayMasterEntry& e) { e["txtPaycode"] = "E003"; }, true,
         paysetup::kInvalidPaycode, "txtPaycode"},
        {"row gone", [](PayMasterEntry&) {}, false, paysetup::payMasterGoneText("E002"), ""},
    };
    for (const Case& c : cases) {
        PayMasterEntry e = entryFor("E002");
        c.change(e);
        const auto refused = paysetup::savePayMaster(conn(), e, {}, c.modeNew, march, held);
        ASSERT_TRUE(refused) << c.what;
        EXPECT_EQ(refused->message, c.message) << c.what;
        EXPECT_EQ(refused->control, c.control) << c.what;
        EXPECT_EQ(rows("pay_master"), 1) << c.what;
    }
    // The basic's refusal carries the title "Error"; empty rates were not zeroed yet.
    PayMasterEntry e = entryFor("E002");
    e["txtBasic"] = "000000";
    e["txtDA"] = "";
    EXPECT_EQ(paysetup::savePayMaster(conn(), e, {}, true, march, held)->title, QStringLiteral("Error"));
    EXPECT_EQ(e.value("txtDA"), QString());
    // A duplicate insert: the employee has a row already.
    e = entryFor("E001");
    const auto dup = paysetup::savePayMaster(conn(), e, {}, true, {2020, 10, 1}, held);
    ASSERT_TRUE(dup);
    EXPECT_EQ(dup->message, paysetup::kPayMasterExists);
    EXPECT_EQ(dup->title, paysetup::kDuplicateTitle);
}

TEST_F(PayMasterTest, SaveStoresTheLettersAndCodesTheWindowShows)
{
    paysetup::HeldRow held;  // the row each save leaves, which the next Modify finds
    PayMasterEntry e = entryFor(" e002");
    e["txtBasic"] = "";  // empty basic saves 0
    e["txtDA"] = " 1250.5 ";
    e["txtErnRate4"] = "";
    e["cboActive"] = "Bank Transfer";
    e["txtBankno"] = "AC-9";
    e["txtPanNo"] = "O'NEIL";  // an apostrophe is only a character
    e["cboEmpType"] = "Dailly Wages";
    e["cboHra"] = "Fixed";
    e["txtOTFormula"] = "None";
    e["txtErnFormula1"] = "A";
    e["cboTDS"] = "None";
    e["TxtVPF"] = "";
    e["chkVPF"] = "Y";
    e["txtPFNo"] = "12ab";
    ASSERT_FALSE(paysetup::savePayMaster(conn(), e, "B3", true, {2021, 3, 1}, held));
    // Normalised as the window then shows it.
    EXPECT_EQ(e.value("txtBasic"), QStringLiteral("0"));
    EXPECT_EQ(e.value("txtErnRate4"), QStringLiteral("0"));
    EXPECT_EQ(e.value("txtOTFormula"), QString());
    EXPECT_EQ(e.value("cboTDS"), QStringLiteral("None"));

    const auto r = conn().queryRow("SELECT * FROM pay_master WHERE PAYCODE = 'E002'");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text("PAYCODE"), QStringLiteral("E002")) << "stored as the employee's own code";
    const std::pair<const char*, const char*> texts[] = {
        {"VPAYMENTBY", "B"},    {"VBANKCODE", "B3"}, {"VBANKACC", "AC-9"},   {"VPAN_NO", "O'NEIL"},
        {"VEMPLOYEETYPE", "D"}, {"VHRA_F", "F"},     {"VDA_F", "P"},         {"VOT_FLAG", ""},
        {"VIT_1", "A"},         {"VIT_2", ""},       {"VDT_7", "B"},         {"VTDS_F", "N"},
        {"VPF_ALLOWED", "Y"},   {"PF_ALLOWED", "Y"}, {"BONUS_ALLOWED", "N"}, {"VCPF_NO", ""},
    };
    for (const auto& [column, text] : texts)
        EXPECT_EQ(r->text(column).trimmed(), QString::fromLatin1(text)) << column;
    const std::pair<const char*, double> numbers[] = {
        {"VBASIC", 0},       {"VDA_RATE", 1250.5}, {"VI_1", 150},  {"VD_1", 25.5},
        {"VTDS_RATE", 12.5}, {"VPF_Per", 0},       {"FlatVPF", 0}, {"VPF_NO", 12},
    };
    for (const auto& [column, value] : numbers)
        EXPECT_DOUBLE_EQ(r->number(column), value) << column;

    // Modify: Cash and Cheque letters, piece rate saved with basic 0.
    for (const auto& [mode, letter] : {std::pair{"Cash", "R"}, {"Cheque", "C"}}) {
        e["cboActive"] = mode;
        e["cboEmpType"] = "Piece Rate";
        e["txtBasic"] = "5000";
        ASSERT_FALSE(paysetup::savePayMaster(conn(), e, "", false, {2021, 3, 1}, held));
        EXPECT_EQ(e.value("txtBasic"), QStringLiteral("000000"));
        EXPECT_EQ(stored("pay_master", "E002", "VPAYMENTBY"), QString::fromLatin1(letter));
        EXPECT_EQ(stored("pay_master", "E002", "VEMPLOYEETYPE"), QStringLiteral("P"));
        EXPECT_DOUBLE_EQ(stored("pay_master", "E002", "VBASIC").toDouble(), 0);
        EXPECT_EQ(stored("pay_master", "E002", "VBANKCODE"), QString());
    }
}

// Two workstations open E001's structure; the first to save wins and the
// second is told to open it again, rather than writing over the first's
// change with the figures it loaded before it.
TEST_F(PayMasterTest, AStructureChangedOnAnotherWorkstationIsNotOverwritten)
{
    const QDate october{2020, 10, 1};  // before E001's increments: Modify may save
    db::Connection other("second workstation");
    other.open(conn().settings());
    paysetup::LoadedRow mine = paysetup::loadPayMaster(conn(), "E001", october, {});
    paysetup::LoadedRow theirs = paysetup::loadPayMaster(other, "E001", october, {});
    ASSERT_TRUE(mine.found && theirs.found);

    theirs.entry["txtBasic"] = "11000";
    ASSERT_FALSE(paysetup::savePayMaster(other, theirs.entry, theirs.bankCode, false, october, theirs.held));
    mine.entry["txtHRA"] = "900";
    const auto refused = paysetup::savePayMaster(conn(), mine.entry, mine.bankCode, false, october, mine.held);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, paysetup::kPayMasterChanged);
    EXPECT_DOUBLE_EQ(stored("pay_master", "E001", "VBASIC").toDouble(), 11000) << "the other's change stays";
    EXPECT_DOUBLE_EQ(stored("pay_master", "E001", "VHRA_RATE").toDouble(), 0);

    // Opened again, the same edit saves over the other's figures, and a
    // second save from the same window goes through too.
    mine = paysetup::loadPayMaster(conn(), "E001", october, {});
    mine.entry["txtHRA"] = "900";
    ASSERT_FALSE(paysetup::savePayMaster(conn(), mine.entry, mine.bankCode, false, october, mine.held));
    mine.entry["txtDA"] = "1300";
    ASSERT_FALSE(paysetup::savePayMaster(conn(), mine.entry, mine.bankCode, false, october, mine.held));
    EXPECT_DOUBLE_EQ(stored("pay_master", "E001", "VBASIC").toDouble(), 11000);
    EXPECT_DOUBLE_EQ(stored("pay_master", "E001", "VHRA_RATE").toDouble(), 900);
    EXPECT_DOUBLE_EQ(stored("pay_master", "E001", "VDA_RATE").toDouble(), 1300);

    // A column the window neither shows nor writes (the payslip remarks the
    // setup's Apply keeps) is nobody's edit to lose.
    other.execute("UPDATE pay_master SET REMARK1 = 'DIWALI' WHERE PAYCODE = 'E001'");
    mine.entry["txtDA"] = "1350";
    EXPECT_FALSE(paysetup::savePayMaster(conn(), mine.entry, mine.bankCode, false, october, mine.held));
    // The row deleted meanwhile is still reported as gone.
    other.execute("DELETE FROM pay_master WHERE PAYCODE = 'E001'");
    const auto gone = paysetup::savePayMaster(conn(), mine.entry, mine.bankCode, false, october, mine.held);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->message, paysetup::payMasterGoneText("E001"));
    other.close();
}

// Two workstations save one pay master on SQLite in the same instant: the
// later save waits for the earlier one's lock, saying so, and one whose wait
// was stopped has written nothing. Its edit is not lost: saved again once
// the other has finished, it is told that the structure changed on another
// workstation.
TEST_F(PayMasterTest, ASaveThatMeetsAnotherWorkstationsLockSaysSo)
{
    if (conn().backend() != db::Backend::SQLite)
        GTEST_SKIP() << "PostgreSQL locks the row itself; SQLite locks the file";
    const QDate october{2020, 10, 1};
    db::Connection other("second workstation");
    other.open(conn().settings());
    paysetup::LoadedRow mine = paysetup::loadPayMaster(conn(), "E001", october, {});
    ASSERT_TRUE(mine.found);
    mine.entry["txtHRA"] = "900";
    {
        // The other workstation's save is between its write and its commit.
        db::Transaction theirs(other);
        other.execute("UPDATE pay_master SET VBASIC = 11000 WHERE PAYCODE = 'E001'");
        // The operator stops the wait as soon as the save says it waits.
        QString told;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* waiting = test::topLevel("frmWaiting");
            if (!waiting)
                return;
            told = waiting->findChild<QLabel*>("lblStatus")->text();
            watch.stop();
            waiting->findChild<QPushButton*>("cmdClose")->click();
        });
        watch.start();
        EXPECT_THROW(paysetup::savePayMaster(conn(), mine.entry, mine.bankCode, false, october, mine.held),
                     db::WaitStopped);
        EXPECT_EQ(told, ui::waitingText());
        theirs.commit();
    }
    const auto refused = paysetup::savePayMaster(conn(), mine.entry, mine.bankCode, false, october, mine.held);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, paysetup::kPayMasterChanged);
    EXPECT_DOUBLE_EQ(stored("pay_master", "E001", "VBASIC").toDouble(), 11000) << "the other's change stays";
    EXPECT_DOUBLE_EQ(stored("pay_master", "E001", "VHRA_RATE").toDouble(), 0);
    other.close();
}

// Two workstations add the same new pay master at once. On PostgreSQL both
// may look for the paycode before either has stored it; the later one is
// told that the row exists, as if it had looked after the other's save, and
// never sees the server's words for a duplicate key.
TEST_F(PayMasterTest, TwoWorkstationsAddingOnePaycodeTellTheLaterOneItExists)
{
    if (conn().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "SQLite's write lock is taken before the look";
    const QDate october{2020, 10, 1};
    const db::Settings settings = conn().settings();
    const PayMasterEntry entry = entryFor("E002");
    db::Connection other("second workstation");
    other.open(settings);
    std::optional<paysetup::SaveRefusal> refused;
    std::string failure;
    {
        // The other workstation's save is between its insert and its commit.
        db::Transaction theirs(other);
        other.execute("INSERT INTO pay_master (PAYCODE, VBASIC) VALUES ('E002', 9000)");
        std::thread mine([&] {
            try {
                db::Connection c("first workstation");
                c.open(settings);
                PayMasterEntry e = entry;
                paysetup::HeldRow held;
                refused = paysetup::savePayMaster(c, e, {}, true, october, held);
            } catch (const std::exception& e) {
                failure = e.what();
            }
        });
        // Mine has looked, found nothing, and waits at its own insert.
        for (int tries = 0; tries < 6000 && scalar("SELECT COUNT(*) FROM pg_locks WHERE NOT granted").toInt() == 0;
             ++tries)
            QThread::msleep(10);
        theirs.commit();
        mine.join();
    }
    ASSERT_TRUE(refused) << failure;
    EXPECT_EQ(refused->message, paysetup::kPayMasterExists);
    EXPECT_EQ(refused->control, QStringLiteral("txtPaycode"));
    EXPECT_DOUBLE_EQ(stored("pay_master", "E002", "VBASIC").toDouble(), 9000) << "the other's row stays";
    other.close();
}

TEST_F(PayMasterTest, SecondBookNeverTouchesTheFirst)
{
    paysetup::HeldRow held;
    shell::g().gbFirstPayBook = false;
    PayMasterEntry e = entryFor("E001");
    // E001's increments count for both books: a month before them saves.
    ASSERT_FALSE(paysetup::savePayMaster(conn(), e, {}, true, {2020, 10, 1}, held));
    EXPECT_EQ(rows("pay_masterd"), 1);
    EXPECT_DOUBLE_EQ(stored("pay_master", "E001", "VBASIC").toDouble(), 10000);
    EXPECT_TRUE(paysetup::payMasterExists(conn(), "E001"));
    EXPECT_FALSE(paysetup::loadPayMaster(conn(), "E002", {2021, 3, 1}, {}).found);
    const auto loaded = paysetup::loadPayMaster(conn(), "E001", {2020, 10, 1}, {});
    EXPECT_EQ(loaded.entry.value("txtBasic"), QStringLiteral("8000"));

    // A failing statement throws and writes nothing.
    conn().execute("DROP TABLE pay_masterd");
    e = entryFor("E002");
    EXPECT_THROW(paysetup::savePayMaster(conn(), e, {}, true, {2020, 10, 1}, held), db::Error);
}

TEST_F(PayMasterTest, LookupsTotalAndNextEmployee)
{
    const auto card = paysetup::findEmployee(conn(), " E001 ");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->cardNo, QStringLiteral("00000001"));
    EXPECT_EQ(card->department, QStringLiteral("Weaving"));
    EXPECT_EQ(card->pfNo, QStringLiteral("PF1"));
    EXPECT_EQ(card->pfNumber, QStringLiteral("123"));
    EXPECT_FALSE(paysetup::findEmployee(conn(), "E003"));
    EXPECT_FALSE(paysetup::findEmployee(conn(), "E'1"));
    conn().execute("DELETE FROM tblCompany");
    EXPECT_TRUE(paysetup::findEmployee(conn(), "E001"));
    EXPECT_FALSE(paysetup::findEmployee(conn(), "E001", true)) << "a stored row's employee needs its company";

    EXPECT_EQ(paysetup::nextEmployeePaycode(conn(), "E001", db::Fragment::all()), QStringLiteral("E002"));
    EXPECT_EQ(paysetup::nextEmployeePaycode(conn(), "e003", db::Fragment::all()), QStringLiteral("E004"));
    EXPECT_EQ(paysetup::nextEmployeePaycode(conn(), "E004", db::Fragment::all()), QString());

    // Basic 1000, DA 200, HRA 300 and earning 1 100 count; earning 6 does not:
    // 1000 + 200 + 300 + 100 = 1600.
    PayMasterEntry e = {{"txtBasic", "1000"},  {"txtDA", "200"},      {"txtHRA", "300"},     {"txtErnRate1", "100"},
                        {"txtErnRate6", "50"}, {"txtDedRate1", "70"}, {"txtMedical", "abc"}, {"txtConveyance", "12x"}};
    EXPECT_EQ(paysetup::monthlyTotal(e), QStringLiteral("1612"));
    e.remove("txtConveyance");
    EXPECT_EQ(paysetup::monthlyTotal(e), QStringLiteral("1600"));
}

}  // namespace
