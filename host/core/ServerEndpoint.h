#pragma once

#include <optional>
#include <string>

namespace host {

// Where the game server listens, as given on the command line ("HOST:PORT").
struct ServerEndpoint {
    std::string host;
    std::string port;
};

// "HOST:PORT" with a non-empty host and a port of 1..65535 (the last colon separates them, so
// a bracket-less IPv6 host keeps its colons); nothing for anything else.
std::optional<ServerEndpoint> parseServerEndpoint(const std::string& text);

}  // namespace host
