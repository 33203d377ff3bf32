#include "session/OscPort.h"

#include <arpa/inet.h>
#include <lo/lo.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "services/Logger.h"

namespace tonarch {

struct OscPort::Parts {
    lo_server server = nullptr;
    lo_address manager = nullptr;
    Handler handler;
    // Who may send: the manager's port, from one of its host's addresses (or from the loopback
    // interface when its host is this machine's loopback).
    std::vector<std::string> managerHosts;
    bool managerOnLoopback = false;
    int managerPort = 0;

    ~Parts() {
        if (manager) {
            lo_address_free(manager);
        }
        if (server) {
            lo_server_free(server);
        }
    }
};

namespace {

// liblo packs the arguments at 4-byte steps, short of the alignment its union asks for: each
// is copied out rather than read through it.
std::int32_t Int32At(const lo_arg* argument) {
    std::int32_t value = 0;
    std::memcpy(&value, argument, sizeof value);
    return value;
}

float FloatAt(const lo_arg* argument) {
    float value = 0;
    std::memcpy(&value, argument, sizeof value);
    return value;
}

// A numeric address as written for comparison: an IPv4 address mapped into IPv6 as IPv4.
std::string PlainAddress(std::string host) {
    constexpr std::string_view kMapped = "::ffff:";
    if (host.size() > kMapped.size() && host.rfind(kMapped, 0) == 0 &&
        host.find('.') != std::string::npos) {
        host.erase(0, kMapped.size());
    }
    return host;
}

bool IsLoopbackAddress(const std::string& host) {
    in_addr v4{};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    return ::inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

bool IsLoopbackName(std::string host) {
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    return host == "localhost" || host == "127.0.0.1" || host == "::1";
}

// Every numeric address the manager's host names.
std::vector<std::string> AddressesOf(const char* host) {
    std::vector<std::string> addresses;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (host == nullptr || ::getaddrinfo(host, nullptr, &hints, &found) != 0) {
        return addresses;
    }
    for (const addrinfo* at = found; at != nullptr; at = at->ai_next) {
        char text[NI_MAXHOST];
        if (::getnameinfo(at->ai_addr, at->ai_addrlen, text, sizeof text, nullptr, 0,
                          NI_NUMERICHOST) == 0) {
            addresses.push_back(PlainAddress(text));
        }
    }
    ::freeaddrinfo(found);
    return addresses;
}

int PortNumber(const char* text) {
    return text != nullptr ? std::atoi(text) : 0;
}

// Only the session manager may tell the client what to open and save.
bool FromManager(const OscPort::Parts& parts, lo_message message) {
    const lo_address source = message != nullptr ? lo_message_get_source(message) : nullptr;
    if (source == nullptr || PortNumber(lo_address_get_port(source)) != parts.managerPort) {
        return false;
    }
    const char* hostname = lo_address_get_hostname(source);
    if (hostname == nullptr) {
        return false;
    }
    const std::string host = PlainAddress(hostname);
    return std::find(parts.managerHosts.begin(), parts.managerHosts.end(), host) !=
               parts.managerHosts.end() ||
           (parts.managerOnLoopback && IsLoopbackAddress(host));
}

// liblo opens its UDP server on every interface: for a manager on the loopback interface the
// server's socket is put in place by one on the loopback address, at the same port, so that no
// other host reaches it.
bool KeepToLoopback(lo_server server) {
    const int fd = lo_server_get_socket_fd(server);
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    if (fd < 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
        return false;
    }
    const int family = bound.ss_family;
    if (family == AF_INET) {
        reinterpret_cast<sockaddr_in*>(&bound)->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    } else if (family == AF_INET6) {
        reinterpret_cast<sockaddr_in6*>(&bound)->sin6_addr = in6addr_loopback;
    } else {
        return false;
    }
    const int fresh = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fresh < 0) {
        return false;
    }
    const bool moved = ::dup2(fresh, fd) == fd;
    ::close(fresh);
    return moved && ::bind(fd, reinterpret_cast<const sockaddr*>(&bound), length) == 0;
}

// liblo's generic method: every message from the manager to the handler, its strings, integers
// and floats; an argument of any other type ends the list (the protocol uses none).
int Dispatch(const char* path, const char* types, lo_arg** argv, int argc, lo_message message,
             void* user) {
    auto* parts = static_cast<OscPort::Parts*>(user);
    if (!FromManager(*parts, message)) {
        const lo_address source = message != nullptr ? lo_message_get_source(message) : nullptr;
        const char* host = source != nullptr ? lo_address_get_hostname(source) : nullptr;
        const char* port = source != nullptr ? lo_address_get_port(source) : nullptr;
        TONARCH_LOG(kLogWarning,
                    "Session manager: a message %s from %s port %s, not the manager, "
                    "was dropped",
                    path ? path : "", host ? host : "?", port ? port : "?");
        return 0;
    }
    OscArguments arguments;
    for (int i = 0; i < argc && types && types[i]; ++i) {
        switch (types[i]) {
            case LO_STRING:
            case LO_SYMBOL:
                arguments.emplace_back(std::string(reinterpret_cast<const char*>(argv[i])));
                break;
            case LO_INT32:
                arguments.emplace_back(Int32At(argv[i]));
                break;
            case LO_FLOAT:
                arguments.emplace_back(FloatAt(argv[i]));
                break;
            default:
                i = argc;
                break;
        }
    }
    if (parts->handler) {
        parts->handler(path ? path : "", arguments);
    }
    return 0;
}

// liblo's report of a server error goes nowhere: the caller learns it from the result.
void QuietError(int, const char*, const char*) {}

}  // namespace

std::unique_ptr<OscPort> OscPort::Open(const std::string& managerUrl, Handler handler,
                                       std::string& problem) {
    auto parts = std::make_unique<Parts>();
    parts->handler = std::move(handler);
    // liblo prints its own complaint about a URL of another kind: those are refused first.
    if (managerUrl.rfind("osc.", 0) == 0) {
        parts->manager = lo_address_new_from_url(managerUrl.c_str());
    }
    if (!parts->manager) {
        problem = "the session manager's address is not an OSC URL: " + managerUrl;
        return nullptr;
    }
    // The same protocol as the manager's address, on a free port.
    parts->server =
        lo_server_new_with_proto(nullptr, lo_address_get_protocol(parts->manager), &QuietError);
    if (!parts->server) {
        problem = "no OSC port could be opened for the session manager";
        return nullptr;
    }
    const char* host = lo_address_get_hostname(parts->manager);
    parts->managerHosts = AddressesOf(host);
    parts->managerPort = PortNumber(lo_address_get_port(parts->manager));
    parts->managerOnLoopback =
        std::any_of(parts->managerHosts.begin(), parts->managerHosts.end(), &IsLoopbackAddress);
    if (host != nullptr && IsLoopbackName(host) && !KeepToLoopback(parts->server)) {
        problem = "no OSC port could be opened on the loopback interface for the session manager";
        return nullptr;
    }
    lo_server_add_method(parts->server, nullptr, nullptr, &Dispatch, parts.get());
    return std::unique_ptr<OscPort>(new OscPort(std::move(parts)));
}

OscPort::OscPort(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

OscPort::~OscPort() = default;

bool OscPort::Send(const std::string& path, const OscArguments& arguments) {
    lo_message message = lo_message_new();
    if (!message) {
        return false;
    }
    for (const OscArgument& argument : arguments) {
        if (const auto* number = std::get_if<std::int32_t>(&argument)) {
            lo_message_add_int32(message, *number);
        } else if (const auto* real = std::get_if<float>(&argument)) {
            lo_message_add_float(message, *real);
        } else {
            lo_message_add_string(message, std::get<std::string>(argument).c_str());
        }
    }
    const int sent = lo_send_message_from(parts_->manager, parts_->server, path.c_str(), message);
    lo_message_free(message);
    return sent >= 0;
}

int OscPort::Pump() {
    int handled = 0;
    while (lo_server_recv_noblock(parts_->server, 0) > 0) {
        ++handled;
    }
    return handled;
}

int OscPort::SocketDescriptor() const {
    return lo_server_get_socket_fd(parts_->server);
}

std::string OscPort::Url() const {
    char* url = lo_server_get_url(parts_->server);
    std::string text = url ? url : "";
    std::free(url);
    return text;
}

}  // namespace tonarch
