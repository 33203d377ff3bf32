#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "module/link/ProteusEvents.h"
#include "session/NsmClient.h"
#include "windows/session/SessionScenes.h"

class QSocketNotifier;
class QWidget;

namespace tonarch {

class Document;
class OscPort;

// The editor under a session manager (NSM_URL set): the client's OSC port pumped from the event
// loop, the scene of the session recalled into the module (once it connects, when it is not
// there at the open) and saved from it, the main window shown and hidden as the manager asks
// (closing it hides it), and the session dirty once the editor sent the module a change since
// the last open or save. The scene's rules and texts are SessionScenes'.
class SessionLink : public QObject, public SessionHost, public ProteusEvents {
public:
    // Nothing when NSM_URL is not set, or (logged) when its port cannot be opened.
    static std::unique_ptr<SessionLink> FromEnvironment(Document& document, QWidget& window,
                                                        const std::string& executable);
    ~SessionLink() override;

    Outcome OpenScene(const std::filesystem::path& path, std::string& message) override;
    bool SaveScene(const std::filesystem::path& path, std::string& message) override;
    void ShowWindow(bool shown) override;
    bool WindowShown() const override;

    void OnModuleConnected() override;
    void OnSysExSent(const std::uint8_t* bytes, std::size_t count) override;
    void OnShortMessageSent(std::uint32_t message) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SessionLink(Document& document, QWidget& window, const std::string& executable);
    bool Start(const std::string& url);

    // The client's messages go out through the port once it is open.
    class PortOutlet : public OscOutlet {
    public:
        bool Send(const std::string& path, const OscArguments& arguments) override;
        OscPort* port = nullptr;
    };

    Document& document_;
    QWidget& window_;
    SessionScenes scenes_;
    std::unique_ptr<OscPort> port_;
    PortOutlet outlet_;
    NsmClient client_;
    // Reads the manager's messages, unless a modal window is up (then looks again later).
    void PumpWhenFree();
    static constexpr int kModalRetryMs = 200;
    QSocketNotifier* notifier_ = nullptr;
};

// Ends the event loop when the process is asked to end (SIGTERM, as a session manager ends its
// clients; SIGINT), so that the editor closes as it does from its menu. Installed once.
void QuitOnTermination(QObject& parent);

}  // namespace tonarch
