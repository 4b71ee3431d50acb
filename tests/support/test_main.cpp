#include "app/wiring.h"
#include "platform/files/safe_save.h"
#include "shell/last_resort.h"
#include "support/program_test.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    // As the program starts: a file-size limit is a write error, not the end.
    files::refuseWritesPastTheSizeLimit();
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // The program's own application object: every event is delivered as the
    // program delivers it (guarded, and work of its own).
    shell::PayrollApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    app::registerSubsystems();
    ::testing::InitGoogleTest(&argc, argv);
    // A PostgreSQL run with no server would pass having tested nothing.
    if (test::testBackend() == db::Backend::PostgreSQL && !test::postgresConfigured()) {
        std::fprintf(stderr, "%s\n", qPrintable(test::noServerText()));
        return 1;
    }
    return RUN_ALL_TESTS();
}
