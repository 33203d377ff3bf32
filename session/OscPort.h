#pragma once

#include <functional>
#include <memory>
#include <string>

#include "session/NsmClient.h"

namespace tonarch {

// The client's OSC port over liblo: a UDP server on a free port of its own (on the loopback
// interface only when the manager's host is 127.0.0.1, ::1 or localhost), which sends to the
// session manager's address (NSM_URL) and hands the handler every message that comes from that
// address; a message from anywhere else is dropped and logged. Nothing
// runs on a thread of its own: Pump reads what arrived, from the caller's event loop (the
// socket's descriptor tells when).
class OscPort : public OscOutlet {
public:
    using Handler = std::function<void(const std::string& path, const OscArguments& arguments)>;

    // Nothing, with problem set, when the URL is not an OSC URL or no port could be opened.
    static std::unique_ptr<OscPort> Open(const std::string& managerUrl, Handler handler,
                                         std::string& problem);
    ~OscPort() override;
    OscPort(const OscPort&) = delete;
    OscPort& operator=(const OscPort&) = delete;

    bool Send(const std::string& path, const OscArguments& arguments) override;
    // Handles every message waiting, without blocking; the number handled.
    int Pump();
    int SocketDescriptor() const;
    // The port's own URL (osc.udp://host:port/).
    std::string Url() const;

    struct Parts;

private:
    explicit OscPort(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

}  // namespace tonarch
