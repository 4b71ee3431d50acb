// The pay vocabulary against the tables a fresh database declares: every
// head's columns where the month row, the pay master and the setup keep
// them, the books' twins, and the leave fields.
#include "paybook/books.h"
#include "paybook/heads.h"
#include "paybook/leave_fields.h"

#include "support/program_test.h"

#include <set>

namespace {

using PayVocabulary = test::DbTest;

int positionIn(const QStringList& columns, const QString& name)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The month row is stored by position (reports copy it so): the catalogue
// walks it in the same order, and each head's rate, code and amount are
// where a fresh database has them.
TEST_F(PayVocabulary, EveryHeadsColumnsExistInTheMonthRowInTheCataloguesOrder)
{
    for (bool first : {true, false}) {
        const paybook::PayBook& book = paybook::PayBook::of(first);
        const QStringList result = conn().columns(book.payResult);
        const QStringList master = conn().columns(book.payMaster);
        int previous = -1;
        for (const paybook::Head& h : paybook::heads()) {
            const std::string head = h.rate.toStdString() + " in " + book.payResult.toStdString();
            const int rate = positionIn(result, h.rate);
            ASSERT_GE(rate, 0) << head;
            EXPECT_GT(rate, previous) << head << ": out of the catalogue's order";
            previous = rate;
            EXPECT_GE(positionIn(result, h.amount), 0) << head << " " << h.amount.toStdString();
            EXPECT_GE(positionIn(master, h.rate), 0) << h.rate.toStdString() << " in " << book.payMaster.toStdString();
            if (!h.code.isEmpty()) {
                EXPECT_GE(positionIn(result, h.code), 0) << head << " " << h.code.toStdString();
                EXPECT_GE(positionIn(master, h.code), 0) << h.code.toStdString();
            }
        }
    }
    const QStringList setup = conn().columns("pay_setup");
    for (const paybook::Head& h : paybook::heads()) {
        EXPECT_GE(positionIn(setup, h.roundFlag), 0) << h.roundFlag.toStdString();
        if (!h.caption.isEmpty()) {
            EXPECT_GE(positionIn(setup, h.caption), 0) << h.caption.toStdString();
        }
    }
}

// Each place of the wage masks (PFREL, ESIREL, LEAVEREL) and of REIMBREL
// belongs to one head: basic, HRA, DA, conveyance, medical, then the ten
// earnings; REIMBREL has conveyance, medical, then the earnings.
TEST(HeadCatalogue, EachMaskPlaceBelongsToOneHead)
{
    std::map<int, QString> wage, reimb;
    for (const paybook::Head& h : paybook::heads()) {
        if (h.wagePosition > 0) {
            EXPECT_TRUE(wage.emplace(h.wagePosition, h.rate).second) << h.rate.toStdString();
        }
        if (h.reimbPosition > 0) {
            EXPECT_TRUE(reimb.emplace(h.reimbPosition, h.rate).second) << h.rate.toStdString();
        }
    }
    ASSERT_EQ(int(wage.size()), paybook::kWageMaskPlaces);
    ASSERT_EQ(int(reimb.size()), paybook::kReimbMaskPlaces);
    const std::vector<std::pair<int, const char*>> wagePlaces = {{1, "VBASIC"},     {2, "VHRA_RATE"}, {3, "VDA_RATE"},
                                                                 {4, "VCONV_RATE"}, {5, "VMED_RATE"}, {6, "VI_1"},
                                                                 {15, "VI_10"}};
    for (const auto& [place, rate] : wagePlaces)
        EXPECT_EQ(wage[place], QString::fromLatin1(rate)) << place;
    const std::vector<std::pair<int, const char*>> reimbPlaces = {
        {1, "VCONV_RATE"}, {2, "VMED_RATE"}, {3, "VI_1"}, {12, "VI_10"}};
    for (const auto& [place, rate] : reimbPlaces)
        EXPECT_EQ(reimb[place], QString::fromLatin1(rate)) << place;
    // The heads an increment moves, in the order its rows keep them.
    EXPECT_EQ(paybook::rateColumns(paybook::incrementedHeads()).mid(0, 6),
              (QStringList{"VBASIC", "VDA_RATE", "VHRA_RATE", "VCONV_RATE", "VMED_RATE", "VI_1"}));
    EXPECT_EQ(paybook::rateColumns(paybook::incrementedHeads()).mid(14),
              (QStringList{"VI_10", "VD_1", "VD_2", "VD_3", "VD_4", "VD_5", "VD_6", "VD_7", "VD_8", "VD_9", "VD_10",
                           "VTDS_RATE"}));
}

TEST_F(PayVocabulary, EveryTwinExistsUnderBothNamesAndOnlyTwinsHaveASecondName)
{
    for (const auto& [first, second] : paybook::twinTables()) {
        EXPECT_TRUE(conn().tableExists(first)) << first.toStdString();
        EXPECT_TRUE(conn().tableExists(second)) << second.toStdString();
        EXPECT_EQ(conn().columns(first).size(), conn().columns(second).size()) << first.toStdString();
        EXPECT_EQ(paybook::tableOf(first.toUpper(), false), second);
        EXPECT_EQ(paybook::tableOf(first, true), first);
    }
    EXPECT_THROW(paybook::tableOf("tblEmployee", false), std::invalid_argument);
    EXPECT_EQ(paybook::PayBook::of(false).payMaster, QStringLiteral("pay_masterd"));
}

TEST(LeaveFields, OnlyTheTwentyFieldsNameAColumn)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"L01", "L01"}, {" l20 ", "L20"}, {"L10", "L10"}, {"L00", ""}, {"L21", ""},
        {"L1", ""},     {"", ""},         {"L01;--", ""}, {"PL", ""},
    };
    for (const auto& [name, field] : cases)
        EXPECT_EQ(paybook::leaveFieldOf(QString::fromLatin1(name)), QString::fromLatin1(field)) << name;
    EXPECT_EQ(paybook::leaveColumn("l07", "_ADD"), QStringLiteral("L07_ADD"));
    EXPECT_EQ(paybook::leaveColumn("L7", "_ADD"), QString());
    EXPECT_EQ(paybook::leaveFields().size(), 20);
    EXPECT_EQ(paybook::leaveFields().front(), QStringLiteral("L01"));
    EXPECT_EQ(paybook::leaveFields().back(), QStringLiteral("L20"));
}

// The ledger and the encashment carry a column for each field.
TEST_F(PayVocabulary, TheLedgerAndTheEncashmentHaveEveryLeaveField)
{
    const QStringList encashment = conn().columns("PAY_LEAVEENCASHMENT");
    const QStringList ledger = conn().columns("tblLeaveLedger");
    for (const QString& f : paybook::leaveFields()) {
        EXPECT_GE(positionIn(encashment, f + "_CASH"), 0) << f.toStdString();
        for (const char* suffix : {"", "_ADD", "_CASH"})
            EXPECT_GE(positionIn(ledger, f + suffix), 0) << f.toStdString() << suffix;
    }
}

}  // namespace
