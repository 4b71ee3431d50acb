#pragma once
// How a PostgreSQL connection watches the network between the workstation and
// the server machine. A machine whose power goes or whose cable is pulled
// sends nothing more: no farewell, no reset, every packet to it lost. The
// system's own retransmissions would wait a quarter of an hour before a
// statement failed, and its connect retries minutes before an opening did.
// Every connection the program, its tests and its benchmarks open to a server
// takes these settings, so that a machine gone dark is noticed within
// seconds, while a long statement on a live server is never cut. The server
// is asked to watch the session alike: a workstation that goes dark, or whose
// link goes, while its session holds a transaction would otherwise keep that
// transaction's locks from every other workstation for the system's two
// hours, and a server machine back from dark would keep the sessions it lost
// as long.
#include <QString>
#include <string>
#include <vector>

namespace db {

// One of libpq's connection keywords with its value.
struct LinkSetting {
    const char* keyword;
    std::string value;
};

// The settings, for libpq's keyword/value connection:
// - keepalives after 5 s of silence, every 2 s, 3 unanswered ending the
//   connection: a live machine's network stack answers them however long
//   its server works on a statement, so only a machine gone dark fails them
//   (about 11 s);
// - data sent and left unacknowledged for 10 s (a statement sent to a
//   machine gone dark) ends the connection;
// - an opening given up after 10 s: a server under load still answers a
//   connection in well under a second, a machine switched off never does;
// - the same keepalives and limit on unacknowledged data for the server's
//   side of the session (libpq's "options"), so that the server ends a
//   session whose workstation it no longer reaches within about 11 s,
//   undoing its transaction and letting go of its locks. Every read the
//   program takes its rows off the link, however long what it does with
//   them waits (a long read fetches its batches whole, and a read ahead
//   whose handler keeps its next batch waiting longer than a second has it
//   read off the link by a thread of its own), so no live workstation
//   leaves the server's data unacknowledged that long; and no statement, lock or idle time is
//   limited. The server options a site gives in PGOPTIONS, which libpq
//   takes only when no options are given, go before them: the site's
//   settings reach the session and the watch holds whatever they say.
// They concern TCP only: a connection over the local socket ignores them.
// Read at each call, as libpq reads PGOPTIONS at each opening.
std::vector<LinkSetting> serverLinkSettings();

// The same as Qt's PostgreSQL driver takes them ("key=value;key=value").
// The driver reads every ';' of them as a blank, so a ';' of PGOPTIONS
// reaches the server as a blank.
QString serverLinkOptions();

}  // namespace db
