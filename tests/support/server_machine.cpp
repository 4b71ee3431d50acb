/*
 * Builds the second machine by running `ip` commands one after another, each waited for, and keeps
 * the first failure's text for the caller. goDark() and comeBack() then change the link or a route
 * inside the namespace, with one flag for each kind of darkness recording what is in force. The
 * destructor removes what the constructor made. Everything goes through run(), which reports
 * success only for a clean exit with code 0.
 */
#include "support/server_machine.h"

#include <unistd.h>

#include <QProcess>
#include <QStandardPaths>

namespace test {

namespace {

// iproute2's program, where a root shell finds it; empty when it is not
// installed.
QString ipProgram()
{
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("ip"));
    // The sbin directories are searched only when PATH has no `ip`, since a PATH may leave them
    // out.
    return onPath.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("ip"),
                                                             {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
                            : onPath;
}

QString dotted(quint32 address)
{
    // Highest byte first: 0xC6120005 becomes 198.18.0.5.
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xff)
        .arg((address >> 8) & 0xff)
        .arg(address & 0xff);
}

}  // namespace

ServerMachine::ServerMachine()
{
    // On this return and the next one made_ stays false, so the destructor runs no commands.
    if (::geteuid() != 0) {
        failure_ = QStringLiteral("only root can make a network namespace, and this test runs as another user");
        return;
    }
    const QString ip = ipProgram();
    if (ip.isEmpty()) {
        failure_ = QStringLiteral("iproute2's `ip` is not installed");
        return;
    }
    // Names and addresses of this process's own, so that test programs
    // running at the same time never meet: a /30 of the range kept for
    // network tests (198.18.0.0/15), chosen by the process number.
    const qint64 pid = ::getpid();
    namespace_ = QStringLiteral("payroll-dark-%1").arg(pid);
    // Linux allows an interface name 15 characters at most, so the cards get a shorter prefix than
    // the namespace.
    workstationCard_ = QStringLiteral("pd%1w").arg(pid);
    machineCard_ = QStringLiteral("pd%1m").arg(pid);
    const quint32 link = (198u << 24) + (18u << 16) + quint32(pid % 32768) * 4;
    workstation_ = dotted(link + 1);
    address_ = dotted(link + 2);
    // Left behind by an earlier process of the same number that ended
    // without cleaning up.
    run(ip, {QStringLiteral("netns"), QStringLiteral("delete"), namespace_});
    // The results of both deletions are ignored, because normally there is nothing to delete and
    // `ip` reports an error.
    run(ip, {QStringLiteral("link"), QStringLiteral("delete"), workstationCard_});
    const QStringList inside = onTheMachine();
    // The order matters: the namespace must exist before the peer card can be created in it, and
    // the cards before they get addresses. The machine's card is visible only inside the
    // namespace, so its steps are run there.
    const std::vector<std::pair<QString, QStringList>> steps{
        {ip, {QStringLiteral("netns"), QStringLiteral("add"), namespace_}},
        {ip,
         {QStringLiteral("link"), QStringLiteral("add"), workstationCard_, QStringLiteral("type"),
          QStringLiteral("veth"), QStringLiteral("peer"), QStringLiteral("name"), machineCard_, QStringLiteral("netns"),
          namespace_}},
        {ip,
         {QStringLiteral("addr"), QStringLiteral("add"), workstation_ + QStringLiteral("/30"), QStringLiteral("dev"),
          workstationCard_}},
        {ip, {QStringLiteral("link"), QStringLiteral("set"), workstationCard_, QStringLiteral("up")}},
        {inside.first(),
         inside.mid(1) + QStringList{ip, QStringLiteral("addr"), QStringLiteral("add"),
                                     address_ + QStringLiteral("/30"), QStringLiteral("dev"), machineCard_}},
        {inside.first(), inside.mid(1) + QStringList{ip, QStringLiteral("link"), QStringLiteral("set"), machineCard_,
                                                     QStringLiteral("up")}},
        {inside.first(), inside.mid(1) + QStringList{ip, QStringLiteral("link"), QStringLiteral("set"),
                                                     QStringLiteral("lo"), QStringLiteral("up")}},
    };
    for (const auto& [program, arguments] : steps) {
        QString said;
        if (!run(program, arguments, &said)) {
            failure_ = QStringLiteral("`%1 %2` failed: %3").arg(program, arguments.join(u' '), said.trimmed());
            break;
        }
        // Set after the first step that succeeds, not after the last. If the namespace is made but
        // the cards fail, ok() is false and the destructor still deletes the namespace.
        made_ = true;
    }
}

ServerMachine::~ServerMachine()
{
    if (!made_)
        return;
    const QString ip = ipProgram();
    // The namespace takes its card with it, and a pair goes as one.
    run(ip, {QStringLiteral("netns"), QStringLiteral("delete"), namespace_});
    // A namespace with a process still in it lives on together with its card; deleting this side's
    // card removes the pair even then.
    run(ip, {QStringLiteral("link"), QStringLiteral("delete"), workstationCard_});
}

QStringList ServerMachine::onTheMachine() const
{
    // Callers in this class take the first word as the program to start and the rest as the front
    // of its arguments.
    return {ipProgram(), QStringLiteral("netns"), QStringLiteral("exec"), namespace_};
}

// Each flag takes the command's success, so comeBack() undoes only what took effect. The lost
// answers rely on the most specific route winning: the /32 blackhole for the workstation goes
// before the /30 route of the link.
void ServerMachine::goDark(Dark how)
{
    const QString ip = ipProgram();
    const QStringList inside = onTheMachine();
    if (how == Dark::LinkDown) {
        linkDown_ = run(inside.first(), inside.mid(1) + QStringList{ip, QStringLiteral("link"), QStringLiteral("set"),
                                                                    machineCard_, QStringLiteral("down")});
    } else {
        // Whatever the machine sends to this workstation is thrown away on
        // the machine itself: this side sees silence, never a refusal.
        answersLost_ =
            run(inside.first(),
                inside.mid(1) + QStringList{ip, QStringLiteral("route"), QStringLiteral("add"),
                                            QStringLiteral("blackhole"), workstation_ + QStringLiteral("/32")});
    }
}

void ServerMachine::comeBack()
{
    const QString ip = ipProgram();
    const QStringList inside = onTheMachine();
    // The negation clears the flag when the undo succeeds and leaves it set when it fails, so a
    // later call tries again. Both kinds are checked because goDark() may have been called once
    // for each.
    if (linkDown_)
        linkDown_ = !run(inside.first(), inside.mid(1) + QStringList{ip, QStringLiteral("link"), QStringLiteral("set"),
                                                                     machineCard_, QStringLiteral("up")});
    if (answersLost_)
        answersLost_ =
            !run(inside.first(),
                 inside.mid(1) + QStringList{ip, QStringLiteral("route"), QStringLiteral("delete"),
                                             QStringLiteral("blackhole"), workstation_ + QStringLiteral("/32")});
}

bool ServerMachine::run(const QString& program, const QStringList& arguments, QString* said)
{
    QProcess p;
    // `ip` writes its complaints to standard error; merging the channels gets them into `said` and
    // so into failure_.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    // False after 30 seconds or when the program could not be started; `said` then carries
    // QProcess's own error text instead of output.
    const bool done = p.waitForFinished(30000);
    if (said)
        *said = done ? QString::fromLocal8Bit(p.readAll()) : p.errorString();
    return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace test
