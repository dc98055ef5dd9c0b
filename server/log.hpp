/*
 * Writes a message as one line to std::cerr when its level reaches a shared threshold; a mutex
 * keeps lines from different threads whole.
 */
#pragma once
// Minimal leveled logger to standard error. Never pass secrets (passwords, tokens).

#include <iostream>
#include <mutex>
#include <string>

namespace kelvaro::log {

// With the threshold at off (4) even error (3) is dropped. Use off as a threshold only: write()
// has no name for it.
enum class Level { debug = 0, info = 1, warn = 2, error = 3, off = 4 };

inline Level& threshold() {
    static Level level = Level::info;
    return level;
}

inline void write(Level level, const std::string& text) {
    static std::mutex m;
    if (level < threshold()) {
        return;
    }
    static const char* names[] = {"debug", "info", "warn", "error"};
    std::lock_guard<std::mutex> lock(m);
    std::cerr << "[" << names[static_cast<int>(level)] << "] " << text << '\n';
}

inline void debug(const std::string& t) {
    write(Level::debug, t);
}
inline void info(const std::string& t) {
    write(Level::info, t);
}
inline void warn(const std::string& t) {
    write(Level::warn, t);
}
inline void error(const std::string& t) {
    write(Level::error, t);
}

}  // namespace kelvaro::log
