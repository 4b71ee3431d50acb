/*
 * Relays PostgreSQL sessions between a Unix socket in the proxy's own folder and the real server,
 * and breaks them at a message the test picks. A single thread, carry(), polls and forwards for
 * all sessions. The test connects through settings() and arms one predicate at a time; the first
 * client bytes it accepts trigger the break and disarm it. A cut closes all sessions and turns new
 * ones away until mend(), while the other kinds end only the session that met the predicate. The
 * predicate and its kind pass between the threads under mutex_.
 */
#include "support/cut_proxy.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cstring>
#include <vector>

namespace test {

namespace {

// Only a socket in the proxy's own folder: the number names its file there.
constexpr int kPort = 5432;

// The client library looks for this file name when its host is a folder: /tmp/a with port 5432
// gives /tmp/a/.s.PGSQL.5432.
QByteArray socketFile(const QString& folder, int port)
{
    return QFile::encodeName(folder + QStringLiteral("/.s.PGSQL.") + QString::number(port));
}

bool unixAddress(const QByteArray& file, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    // A path that exactly fills sun_path is refused too, which leaves room for the closing zero
    // set by the clearing above.
    if (size_t(file.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, file.constData(), size_t(file.size()));
    return true;
}

// A new session's way to the server, as the client library finds it: a
// socket folder, or a host and port; -1 when the server takes none.
int reachServer(const db::Settings& server)
{
    const int port = server.port > 0 ? server.port : 5432;
    const QString host = server.host.isEmpty() ? QStringLiteral("/var/run/postgresql") : server.host;
    if (host.startsWith(u'/')) {
        sockaddr_un address;
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (s >= 0 && unixAddress(socketFile(host, port), address) &&
            ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
            return s;
        if (s >= 0)
            ::close(s);
        return -1;
    }
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return -1;
    int s = -1;
    // Tries each address the name resolves to, in turn, and stops at the first that connects; s is
    // -1 again after each failure.
    for (addrinfo* a = found; a && s < 0; a = a->ai_next) {
        s = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (s >= 0 && ::connect(s, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(s);
            s = -1;
        }
    }
    ::freeaddrinfo(found);
    return s;
}

bool sendAll(int to, const char* data, ssize_t size)
{
    while (size > 0) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a peer that has
        // gone into an error return instead of a SIGPIPE that would end the program.
        const ssize_t sent = ::send(to, data, size_t(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

}  // namespace

CutProxy::CutProxy(const db::Settings& server) : server_(server)
{
    sockaddr_un address;
    listening_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (listening_ < 0 || !folder_.isValid() || !unixAddress(socketFile(folder_.path(), kPort), address) ||
        ::bind(listening_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listening_, 16) != 0 || ::pipe(stop_) != 0)
        throw std::runtime_error("the proxy's socket cannot be made");
    // Started last, once the socket listens and the pipe exists, since carry() polls both from its
    // first round.
    thread_ = std::thread([this] { carry(); });
}

CutProxy::~CutProxy()
{
    // The byte wakes poll, which may be waiting without limit. If it cannot be written, join would
    // never return, hence the abort. The descriptors are closed only after the join, when the
    // thread no longer uses them.
    if (::write(stop_[1], "x", 1) != 1)
        std::abort();
    thread_.join();
    for (const int fd : {listening_, stop_[0], stop_[1]})
        ::close(fd);
}

db::Settings CutProxy::settings() const
{
    db::Settings s = server_;
    s.host = folder_.path();
    s.port = kPort;
    return s;
}

void CutProxy::cutAt(std::function<bool(const QByteArray&)> at)
{
    const std::lock_guard lock(mutex_);
    at_ = std::move(at);
    meeting_ = Meeting::Cut;
}

// With afterItsAnswer false the server never receives the matching bytes; with it true they are
// forwarded and the client gets the answer before the session ends.
void CutProxy::endAt(std::function<bool(const QByteArray&)> at, bool afterItsAnswer)
{
    const std::lock_guard lock(mutex_);
    at_ = std::move(at);
    meeting_ = afterItsAnswer ? Meeting::EndAfter : Meeting::EndBefore;
}

void CutProxy::loseTheAnswerTo(std::function<bool(const QByteArray&)> at)
{
    const std::lock_guard lock(mutex_);
    at_ = std::move(at);
    meeting_ = Meeting::EndInPlaceOfTheAnswer;
}

// Also disarms a predicate not yet met. Sessions already closed stay closed; the client has to
// connect anew.
void CutProxy::mend()
{
    const std::lock_guard lock(mutex_);
    at_ = nullptr;
    cut_ = false;
}

// Called on the carrying thread with what one recv returned, which need not be exactly one
// protocol message. The predicate runs while mutex_ is held.
std::optional<CutProxy::Meeting> CutProxy::meeting(const QByteArray& message)
{
    const std::lock_guard lock(mutex_);
    if (!at_ || !at_(message))
        return std::nullopt;
    // Disarmed at the first match, so the same statement sent again passes through.
    at_ = nullptr;
    if (meeting_ == Meeting::Cut)
        cut_ = true;
    else
        ended_ = true;
    return meeting_;
}

void CutProxy::carry()
{
    struct Session {
        int client;
        int server;
        // Ended once the server's answer now on its way has come back.
        bool endAfterTheAnswer = false;
        // The answer now on its way goes nowhere, and the session ends with
        // it, or at this time at the latest.
        std::optional<std::chrono::steady_clock::time_point> loseTheAnswerBy;
    };
    std::vector<Session> sessions;
    const auto end = [](const Session& s) {
        ::close(s.client);
        ::close(s.server);
    };
    char buffer[65536];
    for (;;) {
        // Entry 0 is the stop pipe and entry 1 the listener; session i has its client at 2 + 2i
        // and its server at 3 + 2i, so session 1 sits at 4 and 5. The reading below relies on this
        // order.
        std::vector<pollfd> look{{stop_[0], POLLIN, 0}, {listening_, POLLIN, 0}};
        for (const Session& s : sessions) {
            look.push_back({s.client, POLLIN, 0});
            look.push_back({s.server, POLLIN, 0});
        }
        // A session whose answer is lost ends by its time, whatever comes.
        const auto now = std::chrono::steady_clock::now();
        // -1 waits without limit; otherwise the nearest deadline counts. Rounding up turns 0.4 ms
        // left into 1 ms, so poll does not return just short of the deadline and spin.
        int wait = -1;
        for (const Session& s : sessions) {
            if (s.loseTheAnswerBy) {
                const int left = int(std::max<std::chrono::milliseconds::rep>(
                    0, std::chrono::ceil<std::chrono::milliseconds>(*s.loseTheAnswerBy - now).count()));
                wait = wait < 0 ? left : std::min(wait, left);
            }
        }
        if (::poll(look.data(), look.size(), wait) < 0)
            continue;
        if (look[0].revents)
            break;
        // A session accepted in this round was not polled: it has nothing to
        // read yet.
        const size_t polled = sessions.size();
        if (look[1].revents & POLLIN) {
            const int client = ::accept(listening_, nullptr, nullptr);
            // During a cut the client is still accepted but closed at once, so it sees a lost
            // connection instead of waiting in the queue.
            const int server = client < 0 || cut_ ? -1 : reachServer(server_);
            if (server >= 0)
                sessions.push_back({client, server, false, std::nullopt});
            else if (client >= 0)
                ::close(client);
        }
        bool cutNow = false;
        std::vector<Session> kept;
        for (size_t i = 0; i < sessions.size(); ++i) {
            const Session& s = sessions[i];
            bool open = true;
            const short fromClient = i < polled ? look[2 + 2 * i].revents : 0;
            const short fromServer = i < polled ? look[3 + 2 * i].revents : 0;
            if (!cutNow && fromClient) {
                const ssize_t n = ::recv(s.client, buffer, sizeof(buffer), 0);
                const std::optional<Meeting> met = n > 0 ? meeting(QByteArray(buffer, int(n))) : std::nullopt;
                // The matching bytes are not forwarded. This session and those after it go unread
                // into kept, and all of them are closed together after the loop.
                if (met == Meeting::Cut)
                    cutNow = true;
                else if (met == Meeting::EndBefore)
                    open = false;
                else
                    open = n > 0 && sendAll(s.server, buffer, n);
                if (met == Meeting::EndAfter)
                    sessions[i].endAfterTheAnswer = true;
                if (met == Meeting::EndInPlaceOfTheAnswer)
                    sessions[i].loseTheAnswerBy = std::chrono::steady_clock::now() + kAnswerAwaited;
            }
            if (!cutNow && open && fromServer) {
                const ssize_t n = ::recv(s.server, buffer, sizeof(buffer), 0);
                // Zero bytes mean the server has closed. A lost answer is still read, so that its
                // end can be recognised, but is not passed on.
                open = n > 0 && (s.loseTheAnswerBy || sendAll(s.client, buffer, n));
                // The answer ends with the server's word that it is ready for
                // the next statement: 'Z', its length 5, and the state.
                if (open && (s.endAfterTheAnswer || s.loseTheAnswerBy) && n >= 6 && buffer[n - 6] == 'Z' &&
                    buffer[n - 5] == 0 && buffer[n - 4] == 0 && buffer[n - 3] == 0 && buffer[n - 2] == 5)
                    open = false;
            }
            if (open && s.loseTheAnswerBy && std::chrono::steady_clock::now() >= *s.loseTheAnswerBy)
                open = false;
            if (open)
                kept.push_back(s);
            else
                end(s);
        }
        sessions = std::move(kept);
        if (cutNow) {
            for (const Session& s : sessions)
                end(s);
            sessions.clear();
        }
    }
    // Sessions belong to this thread alone, so those still open at the stop are closed here and
    // not in the destructor.
    for (const Session& s : sessions)
        end(s);
}

}  // namespace test
