#pragma once
// A main window on a fresh database whose commands record the windows they
// would open (and the master kind handed over) instead of opening them.
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/show_request.h"
#include "support/program_test.h"

#include <QPointer>
#include <QStringList>

namespace test {

class MainWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        shell::g().gstrWorkstationRole = "Server";
        w = new shell::frmMdiMain;
        w->windowOpener = [this](const QString& name, const QString& caption) {
            opened << name;
            captions << caption;
            kinds << chosenKind();
            choices << shell::requestedShow().choice;
            return true;
        };
    }
    void TearDown() override
    {
        delete w.data();
        DbTest::TearDown();
    }

    // The master kind the command chose for the browser (its number is the
    // request's choice); -1 when it chose none.
    static int chosenKind()
    {
        bool ok = false;
        const int kind = shell::requestedShow().choice.toInt(&ok);
        return ok ? kind : -1;
    }

    QPointer<shell::frmMdiMain> w;
    QStringList opened;
    QStringList captions;  // of the command that opened each
    QList<int> kinds;
    QStringList choices;  // what the command chose for each to show
};

}  // namespace test
