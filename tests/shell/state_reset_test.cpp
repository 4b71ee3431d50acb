// The session's reset reaches the values each subsystem keeps for itself:
// a test or a new login never sees what an earlier one left there.
#include "masters/hand_over.h"
#include "paysetup/hand_over.h"
#include "reports/hand_over.h"
#include "shell/globals.h"

#include <gtest/gtest.h>

namespace {

TEST(StateReset, PutsBackEverySubsystemsHandOverValues)
{
    paysetup::handOver().gstrNormalisedFormula = " ( BASIC * 2 ) ";
    reports::handOver().gstrCompanyAddress1 = "12 Mill Road";
    reports::handOver().gstrCompanyAddress3 = "Pune";
    masters::handOver().gstrProcessDateFrom = "01/04/2024";
    shell::g().gstrUserId = "ADMIN";

    shell::resetGlobals();

    EXPECT_EQ(paysetup::handOver().gstrNormalisedFormula, QString());
    EXPECT_EQ(reports::handOver().gstrCompanyAddress1, QString());
    EXPECT_EQ(reports::handOver().gstrCompanyAddress3, QString());
    EXPECT_EQ(masters::handOver().gstrProcessDateFrom, QString());
    EXPECT_EQ(shell::g().gstrUserId, QString());
}

}  // namespace
