#pragma once
// A few threads with a bounded queue, for work slow enough to hold up everything else
// when it runs on the threads that serve requests (password hashing).

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kelvaro {

class WorkPool {
  public:
    WorkPool(int threads, std::size_t max_waiting);
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    // Queues `job`; false (and `job` dropped) when max_waiting jobs already wait.
    bool try_post(std::function<void()> job);
    // Lets running jobs finish, drops waiting ones and joins the threads. Idempotent.
    void stop();

  private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::size_t max_waiting_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace kelvaro
