// One press of the clerk's that meets a database it cannot read says so in
// one box, whatever the list behind does after it: the list keeps the rows
// it read and says nothing of its own, and no window opens that could not
// be filled. Another workstation makes the reads fail either way a
// test::Fault names, on both back ends.
#include "masters_fixture.h"

#include "paysetup/frm_master_maintenance.h"
#include "shell/show_request.h"
#include "support/db_faults.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <algorithm>

namespace {

using test::Fault;

class ListBehind : public test::MastersTest, public ::testing::WithParamInterface<Fault> {
protected:
    static constexpr int kEmployees = 60;

    void SetUp() override
    {
        MastersTest::SetUp();
        if (IsSkipped())
            return;
        other.open(conn().settings());
        insert("INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME) VALUES ('C01', 'Carrowby Mills')");
        insert("INSERT INTO tblDepartment (DEPARTMENTCODE, DEPARTMENTNAME) VALUES ('D01', 'STORES')");
        db::Transaction t(conn());
        db::BulkInsert rows(conn(), "tblEmployee", {"PAYCODE", "EMPNAME", "COMPANYCODE", "DEPARTMENTCODE"});
        for (int i = 1; i <= kEmployees; ++i)
            rows.add({QString("E%1").arg(100000 + i), QString("Worker %1").arg(i), "C01", "D01"});
        rows.flush();
        // Listed as employees and as pay rows.
        insert("INSERT INTO tblEmployeeShiftMaster (PAYCODE) SELECT PAYCODE FROM tblEmployee");
        insert("INSERT INTO pay_master (PAYCODE) SELECT PAYCODE FROM tblEmployee");
        t.commit();
    }
    void TearDown() override
    {
        other.close();
        MastersTest::TearDown();
    }

    std::unique_ptr<test::FailureOf> fail(const QStringList& tables)
    {
        return std::make_unique<test::FailureOf>(GetParam(), conn(), other, tables);
    }

    // `press` shows one box, which says the failure; the list behind keeps
    // its length and the rows it read, and shows no box of its own.
    void answeredOnce(const masters::frmBrowse* list, const std::function<const test::FailureOf*()>& press)
    {
        const int length = list->rowCount();
        const int read = list->readRows();
        const std::size_t before = messages->shown().size();
        messages->expectContaining(QString());
        const test::FailureOf* failure = press();
        QCoreApplication::processEvents();
        messages->verify();
        ASSERT_EQ(messages->shown().size(), before + 1) << "boxes for one press";
        const QString text = messages->shown().back().text;
        ASSERT_NE(failure, nullptr);
        EXPECT_TRUE(failure->saidIn(text)) << text.toStdString();
        EXPECT_EQ(list->rowCount(), length) << "the list keeps its length";
        EXPECT_EQ(list->readRows(), read) << "and the rows it read";
    }

    bool shown(const char* window) const
    {
        const auto& names = windows->shownNames();
        return std::find(names.begin(), names.end(), QString::fromLatin1(window)) != names.end();
    }

    db::Connection other{"second workstation"};
};

// Append in Master > Employee: the employee window cannot read its lists and
// does not open; the employee list is not read again to say it twice.
TEST_P(ListBehind, AppendOfAnEmployeeIsAnsweredOnce)
{
    browse(8, [&](masters::frmBrowse* b) {
        ASSERT_EQ(b->rowCount(), kEmployees);
        std::unique_ptr<test::FailureOf> failure;
        answeredOnce(b, [&] {
            failure = fail({"tblCompany", "tblEmployee"});
            b->CmdAddnew->click();
            return failure.get();
        });
        EXPECT_FALSE(shown("frmEmployee")) << "an employee window without its lists";
    });
}

// Append and Modify in the pay list: the pay window cannot read its formula
// and bank lists and does not open, on either back end (an empty window could
// not save); the pay list says nothing of its own.
TEST_P(ListBehind, AppendOrModifyOfAPayRowIsAnsweredOnceWithoutAWindow)
{
    for (const bool append : {true, false}) {
        SCOPED_TRACE(append ? "Append" : "Modify");
        browse(21, [&](masters::frmBrowse* b) {
            ASSERT_EQ(b->rowCount(), kEmployees);
            b->setCurrentRow(1);
            std::unique_ptr<test::FailureOf> failure;
            answeredOnce(b, [&] {
                failure = fail({"pay_formula", "pay_master"});
                (append ? b->CmdAddnew : b->cmdModify)->click();
                return failure.get();
            });
            EXPECT_FALSE(shown("frmMasterMaintenance")) << "a pay window without its lists";
        });
    }
}

// The pay window open, a paycode looked up while the database cannot be
// read: said once. Closing the window then lists the pay rows again only
// where that can show something new: no second box either way.
TEST_P(ListBehind, ClosingThePayWindowAfterAFailureSaysNothingMore)
{
    browse(21, [&](masters::frmBrowse* b) {
        std::unique_ptr<test::FailureOf> failure;
        answeredOnce(b, [&] {
            windows->onModal("frmMasterMaintenance", [&](QDialog* d) {
                auto* w = qobject_cast<paysetup::frmMasterMaintenance*>(d);
                ASSERT_NE(w, nullptr);
                failure = fail({"tblEmployee"});
                w->txtPaycode->setText("E100002");
                w->txtPaycode_LostFocus(w->txtBasic);
                w->cmdClose->click();
            });
            b->CmdAddnew->click();
            windows->verify();
            return failure.get();
        });
    });
}

// Administrator > Clear Earning with the employee list left open behind it
// (its modeless copy): the heads' names cannot be read, one box says why,
// and neither a window of unnamed heads nor the list behind says more.
TEST_P(ListBehind, ClearEarningBesideAnOpenListIsAnsweredOnce)
{
    shell::ShowRequest request{shell::ShowMode::ModelessNoOwner};
    request.choice = "8";
    {
        const shell::ShowRequestScope scope(request);
        ASSERT_TRUE(shell::openWindow("frmBrowse"));
    }
    ASSERT_FALSE(windows->modeless().empty());
    auto* list = qobject_cast<masters::frmBrowse*>(windows->modeless().back().data());
    ASSERT_NE(list, nullptr);
    QCoreApplication::processEvents();
    std::unique_ptr<test::FailureOf> failure;
    answeredOnce(list, [&] {
        failure = fail({"pay_setup", "tblEmployee"});
        shell::openWindow("frmClearEarning");
        // The list behind is painted again as the box goes.
        list->GrdBrowse->viewport()->repaint();
        QCoreApplication::processEvents();
        return failure.get();
    });
    EXPECT_FALSE(shown("frmClearEarning")) << "a window of unnamed heads";
    list->close();
}

INSTANTIATE_TEST_SUITE_P(EitherFault, ListBehind, ::testing::Values(Fault::TablesRenamed, Fault::ReadingStopped),
                         [](const ::testing::TestParamInfo<Fault>& info) { return test::faultName(info.param); });

}  // namespace
