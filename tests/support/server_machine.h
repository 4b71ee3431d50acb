#pragma once
// Another machine on the office's network, for a server of the test's own: a
// network namespace of its own joined to this one by a pair of virtual network
// cards, each side with an address. The test can make the machine go dark, as
// a power cut or a pulled cable does: it sends nothing more and answers
// nothing, without a farewell or a reset. Needs root and iproute2 (`ip`);
// ok() says whether the machine could be made, failure() why not.
#include <QString>
#include <QStringList>

namespace test {

class ServerMachine {
public:
    ServerMachine();
    // Takes the namespace and both cards away. A server still running inside
    // keeps the namespace alive until it stops: stop it first.
    ~ServerMachine();
    ServerMachine(const ServerMachine&) = delete;
    ServerMachine& operator=(const ServerMachine&) = delete;

    bool ok() const { return failure_.isEmpty(); }
    QString failure() const { return failure_; }
    // The machine's address, and this workstation's on the same link.
    QString address() const { return address_; }
    QString workstationAddress() const { return workstation_; }
    // A command run on the machine: these words before the program and its
    // arguments.
    QStringList onTheMachine() const;

    enum class Dark {
        // Its card goes down, as a pulled cable or a machine switched off:
        // this side's card loses its carrier, and the neighbour lookup of the
        // machine's address fails after a while.
        LinkDown,
        // Its link stays up but nothing comes back from it, as when its
        // answers are lost behind a router: what is sent to it may still
        // arrive, and an opening waits in silence.
        AnswersLost,
    };
    void goDark(Dark how);
    // Back as it was before it went dark.
    void comeBack();

private:
    // Runs `program` with `arguments`; its output in `said`.
    static bool run(const QString& program, const QStringList& arguments, QString* said = nullptr);
    QString namespace_;
    QString workstationCard_;
    QString machineCard_;
    QString address_;
    QString workstation_;
    QString failure_;
    bool made_ = false;
    bool linkDown_ = false;
    bool answersLost_ = false;
};

}  // namespace test
