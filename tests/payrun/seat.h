#pragma once
// Another workstation on the test's database: a thread with a connection of
// its own that makes one press of OK, and can be held at its first step of
// writing, its transaction open, until the test lets it go on.
#include "payrun/month_run.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace payrun::testing {

class Seat {
public:
    // A bound on every wait of the test for a seat: never reached by a run
    // that works, it only keeps a broken one from hanging the test program.
    static constexpr std::chrono::seconds kBound{60};

    Seat(db::Settings settings, MonthRunRequest request) : settings_(std::move(settings)), request_(std::move(request))
    {
    }
    ~Seat() { join(); }
    Seat(const Seat&) = delete;
    Seat& operator=(const Seat&) = delete;

    // How the press answers the run's questions; every one Yes unless set.
    std::function<bool(RunQuestion)> answer;

    // The press stops at its first progress after its lock, until release().
    void holdWhenWriting() { hold_ = true; }

    // Close on the press's window: the run stops at its next look.
    void cancel()
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }

    void start()
    {
        thread_ = std::thread([this] { press(); });
    }

    // Waits until the press is held at its first step of writing, or over.
    bool waitUntilWriting()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kBound, [this] { return writing_ || over_; }) && writing_;
    }

    // Waits until the press shows that another workstation runs the month;
    // false when it ended without.
    bool waitUntilWaiting()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kBound, [this] { return waiting_ || over_; }) && waiting_;
    }
    // Waits until the press is over; false when it is not within the bound.
    bool waitUntilOver()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kBound, [this] { return over_; });
    }
    // Whether the press showed that another workstation runs the month.
    bool waited() const
    {
        std::lock_guard lock(mutex_);
        return waiting_;
    }
    // What the press said it waited for, the last time it waited.
    QString waitedFor() const
    {
        std::lock_guard lock(mutex_);
        return waitedFor_;
    }
    bool over() const
    {
        std::lock_guard lock(mutex_);
        return over_;
    }

    void release()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

    void join()
    {
        release();
        if (thread_.joinable())
            thread_.join();
    }

    // After join(): how the press ended, or what stopped it.
    std::optional<RunEnd> end;
    QString failure;
    bool stopped = false;  // by cancel(), nothing written

private:
    void press()
    {
        RunProgress progress;
        progress.show = [this](const QString& status, int) {
            std::unique_lock lock(mutex_);
            if (status == waitingText(request_.selection.payMonth()) || status == updatesWaitingText()) {
                waiting_ = true;
                waitedFor_ = status;
                changed_.notify_all();
                return;
            }
            if (!hold_ || writing_)
                return;
            writing_ = true;
            changed_.notify_all();
            changed_.wait_for(lock, kBound, [this] { return released_; });
        };
        progress.cancelled = [this] {
            std::lock_guard lock(mutex_);
            return cancelled_;
        };
        RunOperator answers;
        answers.ask = answer ? answer : [](RunQuestion) { return true; };
        try {
            db::Connection connection("seat");
            connection.open(settings_);
            end = runPayMonth(connection, {}, request_, answers, progress).end;
        } catch (const db::Error& e) {
            failure = e.text();
        } catch (const RunCancelled&) {
            stopped = true;
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        std::lock_guard lock(mutex_);
        over_ = true;
        changed_.notify_all();
    }

    db::Settings settings_;
    MonthRunRequest request_;
    bool hold_ = false;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    QString waitedFor_;
    bool writing_ = false, waiting_ = false, released_ = false, over_ = false, cancelled_ = false;
    std::thread thread_;
};

}  // namespace payrun::testing
