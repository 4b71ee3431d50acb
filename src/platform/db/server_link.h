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

struct pg_conn;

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
//   connection in well under a second, a machine switched off never does.
// No server options are among them: libpq takes the site's own PGOPTIONS
// only when none are given, and hands them to the server as the site wrote
// them. Given through Qt's driver they would not reach it so, since the
// driver reads every ';' of its connect options as a blank.
// They concern TCP only: a connection over the local socket ignores them.
std::vector<LinkSetting> serverLinkSettings();

// The same as Qt's PostgreSQL driver takes them ("key=value;key=value").
QString serverLinkOptions();

// The same keepalives and limit on unacknowledged data for the server's side
// of the session, so that the server ends a session whose workstation it no
// longer reaches within about 11 s, undoing its transaction and letting go
// of its locks. Every read the program takes its rows off the link, however
// long what it does with them waits (a long read fetches its batches whole,
// and a read ahead whose handler keeps its next batch waiting longer than a
// second has it read off the link by a thread of its own), so no live
// workstation leaves the server's data unacknowledged that long; and no
// statement, lock or idle time is limited.
// Set by one statement, the first every opening sends of its own (Qt's
// driver sends a few statements of its own before it), outside any
// transaction, so that nothing undone takes it back. A setting of the
// session outranks what the session was opened with, so the watch holds
// whatever the site's PGOPTIONS say of the same settings; only a RESET of
// them (or of all) or DISCARD ALL would give the site's values back, and the
// program sends none. A workstation that goes dark before the statement
// arrives leaves the server a session that holds nothing; one whose server
// goes dark before it answers has the opening fail by its own side's watch.
// Over the local socket the server takes the settings and ignores them.
const char* serverWatchStatement();

// Sends serverWatchStatement() on a session libpq opened: empty when it went
// in, else the server's words.
std::string watchTheServerSide(pg_conn* session);

}  // namespace db
