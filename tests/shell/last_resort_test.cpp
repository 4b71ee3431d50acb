// An exception no window catches: its text in the program's error box, the
// database as the transaction's rollback leaves it, and the run goes on.
#include "shell/last_resort.h"
#include "platform/db/connection.h"
#include "support/program_test.h"

#include <QApplication>
#include <stdexcept>

namespace {

class LastResort : public test::DbTest {
protected:
    int users() { return scalar("SELECT COUNT(*) FROM tblUser").toInt(); }
};

TEST_F(LastResort, AnUncaughtErrorIsShownAndItsTransactionLeavesNothing)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);  // a command busy when it failed
    messages->expect(
        {"Out of memory while hashing a password.", false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
    const bool delivered = shell::runGuarded([this] {
        db::Transaction tx(conn());
        conn().execute("INSERT INTO tblUser (user_r, USERTYPE) VALUES ('HALF', 'A')");
        throw std::runtime_error("Out of memory while hashing a password.");
        return true;
    });
    EXPECT_FALSE(delivered);
    EXPECT_EQ(users(), 0) << "rolled back";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the pointer is usable again";

    // A database error shows the driver's text; the next command works.
    messages->expectContaining("nowhere");
    EXPECT_FALSE(shell::runGuarded([this] {
        conn().execute("SELECT * FROM nowhere");
        return true;
    }));
    EXPECT_TRUE(shell::runGuarded([this] {
        conn().execute("INSERT INTO tblUser (user_r, USERTYPE) VALUES ('NEXT', 'A')");
        return true;
    }));
    EXPECT_EQ(users(), 1);
}

TEST_F(LastResort, SomethingThatIsNoStandardErrorIsShownToo)
{
    messages->expect("An unexpected error stopped the command.");
    EXPECT_FALSE(shell::runGuarded([]() -> bool { throw 42; }));
}

}  // namespace
