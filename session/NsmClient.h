#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tonarch {

// An OSC argument as the session manager's messages carry them.
using OscArgument = std::variant<std::int32_t, float, std::string>;
using OscArguments = std::vector<OscArgument>;

// Where the client's messages go: the session manager's address, sent from the client's own
// port (the manager answers to the sender).
class OscOutlet {
public:
    virtual ~OscOutlet() = default;
    virtual bool Send(const std::string& path, const OscArguments& arguments) = 0;
};

// What the editor does for the session manager.
class SessionHost {
public:
    virtual ~SessionHost() = default;
    enum class Outcome { kDone, kWaiting, kFailed };
    // Loads the scene at path (a missing file is a new client: nothing to load) and applies it
    // to the module without asking anything; kWaiting when the module is not there yet and
    // the scene is applied once it connects.
    virtual Outcome OpenScene(const std::filesystem::path& path, std::string& message) = 0;
    // Writes the module's state to the scene at path. The client never asks it after an open
    // that failed, until the next open succeeds.
    virtual bool SaveScene(const std::filesystem::path& path, std::string& message) = 0;
    virtual void ShowWindow(bool shown) = 0;
    virtual bool WindowShown() const = 0;
};

// The client side of the Non Session Manager protocol (API 1.2) without its transport: the
// announce, open, save, the optional window and the dirty state. The editor hands it each
// message it receives and tells it of the module's changes.
class NsmClient {
public:
    static constexpr const char* kApplication = "Tonarch";
    static constexpr const char* kCapabilities = ":switch:dirty:optional-gui:";
    // The protocol's error codes the client answers with.
    static constexpr std::int32_t kErrorGeneral = -1;
    static constexpr std::int32_t kErrorBadProject = -9;
    static constexpr std::int32_t kErrorCreateFailed = -10;

    NsmClient(OscOutlet& outlet, SessionHost& host, std::string executable, std::int32_t pid);

    // Sends /nsm/server/announce.
    void Announce();
    // One message from the session manager; false when it is not one the client knows.
    bool Receive(const std::string& path, const OscArguments& arguments);

    // The module changed through the editor (an edit or upload sent): the session has changes
    // to save. Told to the manager once, when the state changes.
    void MarkDirty();
    // The window was shown or hidden by the user; told to the manager.
    void WindowChanged(bool shown);

    bool Announced() const { return announced_; }
    bool Dirty() const { return dirty_; }
    // The scene file of the session the manager opened; nothing before the first open.
    const std::optional<std::filesystem::path>& ScenePath() const { return scenePath_; }
    const std::string& ClientId() const { return clientId_; }
    const std::string& ManagerName() const { return managerName_; }

private:
    void Open(const OscArguments& arguments);
    void Save();
    void SetDirty(bool dirty);
    void Reply(const std::string& path, const std::string& message);
    void Error(const std::string& path, std::int32_t code, const std::string& message);

    OscOutlet& outlet_;
    SessionHost& host_;
    std::string executable_;
    std::int32_t pid_;
    bool announced_ = false;
    bool dirty_ = false;
    std::optional<std::filesystem::path> scenePath_;
    // Why the last open failed; while set, a save is refused.
    std::string openFailure_;
    std::string clientId_;
    std::string managerName_;
};

}  // namespace tonarch
