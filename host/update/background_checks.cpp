/*
 * Runs an update check from two timers, each with its own copy of the callable: a PeriodicTask
 * that re-arms itself after each tick, and a one-shot timer. Both go through runQuietly, so a
 * throwing check neither escapes into the executor nor ends the periodic chain.
 */
#include "update/background_checks.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <exception>
#include <iostream>
#include <memory>

namespace kelvaro::update {
namespace {

using Clock = std::chrono::steady_clock;

void runQuietly(const std::function<void()>& check) {
    try {
        check();
    } catch (const std::exception& e) {
        std::cerr << "background update check failed: " << e.what() << std::endl;
    } catch (...) {
        std::cerr << "background update check failed" << std::endl;
    }
}

// One periodic task: its timer, its start and how many ticks have passed.
struct PeriodicTask : std::enable_shared_from_this<PeriodicTask> {
    PeriodicTask(boost::asio::any_io_executor executor, std::function<void()> check,
                 Clock::duration period)
        : timer(executor), check(std::move(check)), period(period), start(Clock::now()) {}

    void tick() {
        runQuietly(check);
        ++ticks;
        // Counting from start keeps the time a check takes from adding up: with a period of 1800 s
        // and a check of 40 s, the next tick is due at 1800 s, not 1840. A deadline already past
        // fires without delay.
        timer.expires_at(start + period * ticks);
        // The handler's self keeps the task alive until the next tick; an error such as
        // cancellation ends the chain.
        timer.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
            if (!error) {
                self->tick();
            }
        });
    }

    boost::asio::steady_timer timer;
    std::function<void()> check;
    Clock::duration period;
    Clock::time_point start;
    long ticks = 0;
};

}  // namespace

void startBackgroundChecks(boost::asio::any_io_executor executor, std::function<void()> check,
                           CheckSchedule schedule) {
    auto periodic = std::make_shared<PeriodicTask>(executor, check, schedule.period);
    boost::asio::post(executor, [periodic] { periodic->tick(); });

    // The handler holds the timer, since nothing else does once this function returns.
    auto delayed = std::make_shared<boost::asio::steady_timer>(executor, schedule.delayedStart);
    delayed->async_wait([delayed, check](const boost::system::error_code& error) {
        if (!error) {
            runQuietly(check);
        }
    });
}

}  // namespace kelvaro::update
