// Text frames from a chat connection into the hub, as the WebSocket layer hands them
// over. The first byte says whether the connection signs in as the world's player first
// (so the frames meet the signed-in rules: channels, texts, rate limits) or speaks
// unsigned; the rest is split at each 0xFF byte, which a text frame can never hold,
// into frames sent one after the other.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "http/server.hpp"
#include "json_mutator.hpp"
#include "server_world.hpp"
#include "ws/chat_hub.hpp"

namespace {

using namespace kelvaro;

// Keeps nothing: what the hub sends is checked by the hub's own tests; here it matters
// that nothing it does with a frame misbehaves.
class QuietPeer : public ws::ChatPeer {
  public:
    using ws::ChatPeer::send;
    void send(ws::Frame frame) override { sent_bytes_ += frame->size(); }
    void close() override { closed_ = true; }
    bool closed() const { return closed_; }

  private:
    std::size_t sent_bytes_ = 0;
    bool closed_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    auto& world = fuzz::ServerWorld::get();
    world.advance_clock(61'000);
    auto& hub = world.app().chat_hub();
    const http::Limits limits;
    auto peer = std::make_shared<QuietPeer>();
    hub.connect(peer, "127.0.0.1");
    if (data[0] & 1) {
        hub.receive(peer, R"({"type":"auth","token":")" + world.token() + R"("})");
    }
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    while (!peer->closed()) {
        auto end = rest.find('\xff');
        std::string_view frame = rest.substr(0, end);
        // The socket closes a connection whose frame passes the limit before the hub
        // sees it.
        if (frame.size() > limits.chat_frame_bytes) {
            break;
        }
        hub.receive(peer, fuzz::with_token(std::string(frame), world.token()));
        if (end == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(end + 1);
    }
    hub.flush_presence();
    hub.disconnect(*peer);
    return 0;
}

#ifdef KELVARO_FUZZING
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

// Half the mutations change one frame as JSON when it is JSON; the rest change bytes.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t max_size, unsigned seed) {
    if (seed % 2 == 0 && size > 1) {
        std::vector<std::string> frames;
        std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
        for (auto end = rest.find('\xff');; end = rest.find('\xff')) {
            frames.emplace_back(rest.substr(0, end));
            if (end == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(end + 1);
        }
        std::string& frame = frames[(seed / 2) % frames.size()];
        if (auto changed = kelvaro::fuzz::mutate_json(frame, seed / 4)) {
            frame = *changed;
            std::string out(1, static_cast<char>(data[0]));
            for (std::size_t i = 0; i < frames.size(); ++i) {
                out += (i == 0 ? "" : "\xff") + frames[i];
            }
            if (out.size() <= max_size) {
                std::memcpy(data, out.data(), out.size());
                return out.size();
            }
        }
    }
    return LLVMFuzzerMutate(data, size, max_size);
}
#endif
