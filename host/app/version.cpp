/*
 * Gives callers a view of the KELVARO_VERSION text compiled into the program.
 */
#include "app/version.hpp"

namespace kelvaro::app {

std::string_view appVersion() {
    return KELVARO_VERSION;
}

}  // namespace kelvaro::app
