/*
 * Splits a server address at its last colon and checks the port.
 */
#include "host/core/ServerEndpoint.h"

namespace host {

std::optional<ServerEndpoint> parseServerEndpoint(const std::string& text) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size())
        return std::nullopt;
    const std::string port = text.substr(colon + 1);
    // Five digits at most keep std::stoi from overflowing; "70000" gets through here and fails the
    // range test below.
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int number = std::stoi(port);
    if (number < 1 || number > 65535)
        return std::nullopt;
    return ServerEndpoint{text.substr(0, colon), port};
}

}  // namespace host
