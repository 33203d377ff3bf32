#include "session/OscPort.h"

#include <lo/lo.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace tonarch {

struct OscPort::Parts {
    lo_server server = nullptr;
    lo_address manager = nullptr;
    Handler handler;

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

// liblo's generic method: every message to the handler, its strings, integers and floats; an
// argument of any other type ends the list (the protocol uses none).
int Dispatch(const char* path, const char* types, lo_arg** argv, int argc, lo_message, void* user) {
    auto* parts = static_cast<OscPort::Parts*>(user);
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
