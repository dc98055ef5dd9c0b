// Measures `api_request` (dispatcher + proxy) against plain libcurl doing the
// same requests, both against one loopback server in the same run:
//   1. median latency of sequential calls to an immediate answer;
//   2. total time of 100 calls in flight at once, each answered after 200 ms.
// Both sides open a new connection per call. Prints each figure and the ratio
// proxy / direct.

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "api/api_command.hpp"
#include "api/curl_handles.hpp"
#include "api_loopback_server.hpp"
#include "bridge/dispatcher.hpp"

using namespace kelvaro;
using Clock = std::chrono::steady_clock;

namespace {

// Times the same small POST two ways, through a dispatcher-backed proxy on a worker pool and
// through bare libcurl handles, then prints the figures and their ratios. Sequential runs start
// one call at a time and take a median after a warm-up; concurrent runs start a whole batch and
// take the time until the last call settles. Proxy replies arrive as callbacks that count down a
// latch, while the direct side drives its own transfers on the calling thread. Both sides add to
// one shared failure counter, which decides the exit code.
constexpr int kSequentialCalls = 300;
constexpr int kWarmUp = 20;
constexpr int kConcurrentCalls = 100;
constexpr int kConcurrentRounds = 3;
constexpr auto kSlowAnswer = std::chrono::milliseconds(200);

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Takes its argument by value so sorting leaves the caller's samples in order. With an even count
// it returns the upper middle one: 300 samples give index 150, 3 rounds give index 1. The vector
// must not be empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Counts settled replies so a caller can wait for a batch.
class Latch {
  public:
    explicit Latch(int count) : left_(count) {}
    void done() {
        const std::lock_guard lock(mutex_);
        // Notifying under the lock keeps the latch alive long enough: the waiter cannot leave
        // wait() and destroy it until this thread has released the mutex.
        if (--left_ == 0) {
            cv_.notify_all();
        }
    }
    void wait() {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [&] { return left_ == 0; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    int left_;
};

// Atomic because proxy replies may run on worker threads while the direct side counts on the main
// thread.
std::atomic<int> failures{0};

class ProxySide {
  public:
    explicit ProxySide(const api::ServerOrigin& origin)
        : log_("/dev/null"), workers_(4), dispatcher_(workers_.get_executor()) {
        dispatcher_.add("api_request",
                        api::makeApiRequestCommand(std::make_shared<api::ApiProxy>(origin, log_)));
    }
    // Joining in the destructor body lets queued work finish while dispatcher_ and log_ still
    // exist, since members are destroyed only afterwards.
    ~ProxySide() { workers_.join(); }

    // Returns without waiting for the answer. The latch is captured by reference, so the caller
    // must keep it alive until wait() returns.
    void start(const std::string& endpoint, Latch& latch) {
        // The endpoint is pasted in unescaped, so it must hold no quotes or backslashes. Body "{}"
        // and token "t" match what directHandle and directHeaders send.
        const std::string args =
            R"({"method":"POST","endpoint":")" + endpoint + R"(","body":"{}","token":"t"})";
        dispatcher_.dispatch("api_request", args, bridge::Reply([&latch](bool ok, std::string) {
                                 if (!ok) {
                                     // Counted before done(), so the total is complete once the
                                     // waiter wakes.
                                     ++failures;
                                 }
                                 latch.done();
                             }));
    }

  private:
    std::ofstream log_;
    boost::asio::thread_pool workers_;
    bridge::Dispatcher dispatcher_;
};

// The same request with libcurl alone: a new easy handle and connection each time.
api::EasyHandle directHandle(const std::string& url, api::HeaderList& headers, std::string& sink) {
    // libcurl copies the URL but keeps only pointers to the header list, the post body and the
    // sink, so headers and sink must outlive the transfer; the body is a literal.
    api::EasyHandle easy(curl_easy_init());
    curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
    // These two options stop a connection being taken from the cache or left in it, which would
    // otherwise spare later calls the connect.
    curl_easy_setopt(easy.get(), CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(easy.get(), CURLOPT_POSTFIELDS, "{}");
    // The unary plus turns the lambda into a plain function pointer, which the variadic
    // curl_easy_setopt needs. Returning less than the size received would make libcurl abort the
    // transfer.
    curl_easy_setopt(
        easy.get(), CURLOPT_WRITEFUNCTION,
        +[](char* data, std::size_t size, std::size_t count, void* user) -> std::size_t {
            static_cast<std::string*>(user)->append(data, size * count);
            return size * count;
        });
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &sink);
    return easy;
}

api::HeaderList directHeaders() {
    api::HeaderList headers;
    headers.append("Authorization: Bearer t");
    headers.append("Content-Type: application/json");
    // A header name with no value tells libcurl not to send that header on its own.
    headers.append("Expect:");
    return headers;
}

double directSequentialMedian(const std::string& url) {
    api::HeaderList headers = directHeaders();
    std::vector<double> samples;
    for (int i = 0; i < kWarmUp + kSequentialCalls; ++i) {
        std::string sink;
        const auto start = Clock::now();
        // Building the handle is inside the timed span; its cleanup at the end of the iteration is
        // not.
        api::EasyHandle easy = directHandle(url, headers, sink);
        if (curl_easy_perform(easy.get()) != CURLE_OK) {
            ++failures;
        }
        if (i >= kWarmUp) {
            samples.push_back(ms(Clock::now() - start));
        }
    }
    return median(samples);
}

double directConcurrentTotal(const std::string& url) {
    api::HeaderList headers = directHeaders();
    api::MultiHandle multi(curl_multi_init());
    // Sized up front because each handle stores the address of its sink, which must not move.
    std::vector<std::string> sinks(kConcurrentCalls);
    std::vector<api::EasyHandle> handles;
    const auto start = Clock::now();
    for (int i = 0; i < kConcurrentCalls; ++i) {
        handles.push_back(directHandle(url, headers, sinks[static_cast<std::size_t>(i)]));
        curl_multi_add_handle(multi.get(), handles.back().get());
    }
    int running = kConcurrentCalls;
    while (running > 0) {
        // One thread drives all transfers. The poll returns as soon as a socket has activity, or
        // after at most a second, so the loop does not spin.
        curl_multi_perform(multi.get(), &running);
        if (running > 0) {
            curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr);
        }
    }
    const double total = ms(Clock::now() - start);
    // Results are collected after the clock has stopped, so this bookkeeping is not in the total.
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
        if (message->msg == CURLMSG_DONE && message->data.result != CURLE_OK) {
            ++failures;
        }
    }
    for (auto& easy : handles) {
        // Each easy handle has to leave the multi handle before either of them is cleaned up.
        curl_multi_remove_handle(multi.get(), easy.get());
    }
    return total;
}

double proxySequentialMedian(ProxySide& proxy) {
    std::vector<double> samples;
    for (int i = 0; i < kWarmUp + kSequentialCalls; ++i) {
        Latch latch(1);
        const auto start = Clock::now();
        proxy.start("/api/fast", latch);
        latch.wait();
        if (i >= kWarmUp) {
            samples.push_back(ms(Clock::now() - start));
        }
    }
    return median(samples);
}

// Answers held for 200 ms make overlap visible: 100 calls truly in flight together take little
// over 200 ms, while four at a time would need 25 turns, or 5000 ms.
double proxyConcurrentTotal(ProxySide& proxy) {
    Latch latch(kConcurrentCalls);
    const auto start = Clock::now();
    for (int i = 0; i < kConcurrentCalls; ++i) {
        proxy.start("/api/slow", latch);
    }
    latch.wait();
    return ms(Clock::now() - start);
}

}  // namespace

int main() {
    api::ensureCurlInitialised();
    testing::LoopbackHttpServer server([](const testing::RecordedRequest& request) {
        if (request.target == "/api/slow") {
            std::this_thread::sleep_for(kSlowAnswer);
        }
        return testing::httpResponse(200, "OK", R"({"gold":1200,"wood":300})");
    });
    const api::ServerOrigin origin = api::ServerOrigin::parse(server.origin());
    // Declared after the server, so it is destroyed first and its workers are joined while the
    // server still exists.
    ProxySide proxy(origin);

    const double proxySeq = proxySequentialMedian(proxy);
    const double directSeq = directSequentialMedian(server.origin() + "/api/fast");

    std::vector<double> proxyTotals;
    std::vector<double> directTotals;
    for (int round = 0; round < kConcurrentRounds; ++round) {
        // The two sides alternate within each round, so a slow drift of the machine falls on both.
        proxyTotals.push_back(proxyConcurrentTotal(proxy));
        directTotals.push_back(directConcurrentTotal(server.origin() + "/api/slow"));
    }
    const double proxyConc = median(proxyTotals);
    const double directConc = median(directTotals);

    std::printf("api_request benchmark (loopback, new connection per call)\n");
    std::printf(
        "  sequential, median of %d calls: proxy %.3f ms, direct libcurl %.3f ms, ratio %.2f\n",
        kSequentialCalls, proxySeq, directSeq, proxySeq / directSeq);
    std::printf(
        "  %d calls in flight, answers after %lld ms, median of %d rounds: proxy %.1f ms, "
        "direct libcurl %.1f ms, ratio %.2f\n",
        kConcurrentCalls, static_cast<long long>(kSlowAnswer.count()), kConcurrentRounds, proxyConc,
        directConc, proxyConc / directConc);
    if (failures > 0) {
        std::printf("  %d calls failed\n", failures.load());
        return 1;
    }
    return 0;
}
