#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <chrono>
#include <functional>

namespace kelvaro::update {

struct CheckSchedule {
    std::chrono::steady_clock::duration period = std::chrono::seconds(1800);
    std::chrono::steady_clock::duration delayedStart = std::chrono::seconds(60);
};

// Starts the two background update checks on `executor`:
//  - the periodic task runs `check` at once, then again every period measured
//    from the task's start; one check finishes before the next tick is awaited;
//  - the delayed task waits `delayedStart`, runs `check` once and ends.
// `check` runs on the executor's threads; what it returns or throws is dropped.
void startBackgroundChecks(boost::asio::any_io_executor executor, std::function<void()> check,
                           CheckSchedule schedule = {});

}  // namespace kelvaro::update
