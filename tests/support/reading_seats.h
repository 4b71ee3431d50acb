#pragma once
// Two other workstations that only read a SQLite file, without pause: each
// reads in short steps (as a report reads employee by employee), and the
// seat that holds its read lets go only once the other holds its own, so at
// every moment one of them is reading. A write can then go in only by
// keeping newer reads out while the one under way ends: a seat whose next
// read is held back lets the other let go, and the write has its turn.
#include "support/scripted_windows.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace test {

class ReadingSeats {
public:
    // A bound on the test's wait for the seats to start: never reached by
    // seats that work, it only keeps a broken one from hanging the test.
    static constexpr std::chrono::seconds kBound{60};

    // `select` reads at least one row of the database in `file`. Returns once
    // both seats have read, one of them holding its read.
    ReadingSeats(const QString& file, const QString& select) : file_(file.toUtf8()), select_(select.toUtf8())
    {
        for (int i = 0; i < 2; ++i)
            seats_[size_t(i)] = std::thread([this, i] { read(i); });
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, kBound, [this] { return (reads_[0] > 0 && reads_[1] > 0) || !failure_.isEmpty(); });
    }
    ~ReadingSeats()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            changed_.notify_all();
        }
        for (std::thread& seat : seats_)
            seat.join();
    }
    ReadingSeats(const ReadingSeats&) = delete;
    ReadingSeats& operator=(const ReadingSeats&) = delete;

    // How often a seat's next read was held back because a write waiting to
    // commit kept new reads out.
    int heldBack() const
    {
        std::lock_guard lock(mutex_);
        return heldBack_;
    }
    // Whether both seats read, and what stopped one otherwise.
    QString failure() const
    {
        std::lock_guard lock(mutex_);
        return failure_;
    }

private:
    struct Seat {
        ReadingSeats* seats;
        int index;
    };

    // SQLite's busy handler of a seat: its read is held back. It says so and
    // tries again until the seats stop.
    static int heldBackHandler(void* seat, int)
    {
        auto* s = static_cast<Seat*>(seat);
        {
            std::lock_guard lock(s->seats->mutex_);
            if (s->seats->stopping_)
                return 0;
            if (!s->seats->waiting_[size_t(s->index)])
                ++s->seats->heldBack_;
            s->seats->waiting_[size_t(s->index)] = true;
            s->seats->changed_.notify_all();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 1;
    }

    void read(int i)
    {
        Seat seat{this, i};
        sqlite3* d = nullptr;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_open_v2(file_.constData(), &d, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_busy_handler(d, heldBackHandler, &seat) != SQLITE_OK ||
            sqlite3_prepare_v2(d, select_.constData(), -1, &st, nullptr) != SQLITE_OK) {
            fail(QString::fromUtf8(sqlite3_errmsg(d)));
        } else {
            const int other = 1 - i;
            for (;;) {
                const int rc = sqlite3_step(st);
                {
                    std::unique_lock lock(mutex_);
                    waiting_[size_t(i)] = false;
                    if (stopping_)
                        break;
                    if (rc != SQLITE_ROW) {
                        lock.unlock();
                        fail(QString::fromUtf8(sqlite3_errmsg(d)));
                        break;
                    }
                    ++holding_;
                    ++reads_[size_t(i)];
                    changed_.notify_all();
                }
                // A step of reading, then the hand-over.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                {
                    std::unique_lock lock(mutex_);
                    changed_.wait(lock, [&] { return stopping_ || holding_ >= 2 || waiting_[size_t(other)]; });
                    --holding_;
                }
                sqlite3_reset(st);
            }
        }
        sqlite3_finalize(st);
        sqlite3_close(d);
    }

    void fail(const QString& text)
    {
        std::lock_guard lock(mutex_);
        if (failure_.isEmpty())
            failure_ = text.isEmpty() ? QStringLiteral("a seat could not read") : text;
        changed_.notify_all();
    }

    QByteArray file_;
    QByteArray select_;
    std::array<std::thread, 2> seats_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    int holding_ = 0;  // seats holding a read, counted from when they hold it until they let go
    std::array<int, 2> reads_{};
    std::array<bool, 2> waiting_{};
    int heldBack_ = 0;
    QString failure_;
};

// Every waiting window shown while this lives is counted and closed at
// once, so that work that waits where it should not ends instead of waiting
// for ever.
class WaitsClosed {
public:
    WaitsClosed()
    {
        closer_.setInterval(10);
        QObject::connect(&closer_, &QTimer::timeout, [this] {
            if (QWidget* w = topLevel(QStringLiteral("frmWaiting"))) {
                ++shown_;
                w->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
            }
        });
        closer_.start();
    }
    int shown() const { return shown_; }

private:
    QTimer closer_;
    int shown_ = 0;
};

}  // namespace test
