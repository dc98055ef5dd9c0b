// A notification service for the end-to-end tests: owns the notification
// service's name on the session bus (DBUS_SESSION_BUS_ADDRESS), prints one
// JSON line per notice it receives ({"id","title","body","actions"}), and
// activates notice N when it reads the line "activate N". Prints "ready" once
// it owns the name; ends at the end of its input.
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "fake_notification_service.hpp"

int main() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (bus == nullptr || *bus == '\0') {
        std::cerr << "fake notifications: DBUS_SESSION_BUS_ADDRESS is not set" << std::endl;
        return 2;
    }
    std::mutex out;
    kelvaro::testing::FakeNotificationService::Options options;
    options.onNotice = [&out](const kelvaro::testing::FakeNotificationService::Received& n) {
        const nlohmann::json line{
            {"id", n.id}, {"title", n.title}, {"body", n.body}, {"actions", n.actions}};
        std::lock_guard<std::mutex> lock(out);
        std::cout << line.dump() << std::endl;
    };
    try {
        kelvaro::testing::FakeNotificationService service(bus, options);
        {
            std::lock_guard<std::mutex> lock(out);
            std::cout << "ready" << std::endl;
        }
        std::string line;
        while (std::getline(std::cin, line)) {
            if (line.rfind("activate ", 0) == 0) {
                service.activate(static_cast<std::uint32_t>(std::stoul(line.substr(9))),
                                 "e2e-token");
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "fake notifications: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
