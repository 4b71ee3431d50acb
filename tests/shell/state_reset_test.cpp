// The session's reset reaches the values each subsystem keeps for itself:
// a test or a new login never sees what an earlier one left there.
#include "interfaces/interface_state.h"
#include "paysetup/hand_over.h"
#include "platform/print/text_print.h"
#include "reports/frm_editor.h"
#include "reports/hand_over.h"
#include "shell/globals.h"

#include <gtest/gtest.h>

namespace {

TEST(StateReset, PutsBackEverySubsystemsHandOverValues)
{
    paysetup::handOver().gstrNormalisedFormula = " ( BASIC * 2 ) ";
    reports::handOver().gstrCompanyAddress1 = "12 Mill Road";
    reports::handOver().gstrCompanyAddress3 = "Pune";
    shell::g().gstrUserId = "ADMIN";
    reports::textReportState().gstrSortOrder = "DepartmentCode,Paycode";
    interfaces::interfaceState().gstrLinkFile = "LINK.DBF";
    print::printState().gintPrintFromPage = 3;

    shell::resetGlobals();

    EXPECT_EQ(paysetup::handOver().gstrNormalisedFormula, QString());
    EXPECT_EQ(reports::handOver().gstrCompanyAddress1, QString());
    EXPECT_EQ(reports::handOver().gstrCompanyAddress3, QString());
    EXPECT_EQ(shell::g().gstrUserId, QString());
    EXPECT_EQ(reports::textReportState().gstrSortOrder, QString());
    EXPECT_EQ(interfaces::interfaceState().gstrLinkFile, QString());
    EXPECT_EQ(print::printState().gintPrintFromPage, 0);
}

}  // namespace
