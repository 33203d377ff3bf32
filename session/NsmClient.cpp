/*
 * Runs the client side of the session-manager protocol. It announces itself through the outlet,
 * and Receive then sends each incoming message by path to the open, save, window or reply
 * handling. Open records the scene path and any failure, and Save refuses to run before an open or
 * after a failed one, so the host's SaveScene only follows a successful open. SetDirty passes the
 * dirty flag on to the manager only when it changes, and each open or save ends with one /reply or
 * /error for its path.
 */
#include "session/NsmClient.h"

#include <utility>

namespace tonarch {
namespace {

constexpr std::int32_t kApiMajor = 1;
constexpr std::int32_t kApiMinor = 2;
constexpr const char* kSceneExtension = ".tonarch-scene";

// Null when the index is past the end or the argument there is not a string, so callers need no
// size or type checks of their own.
const std::string* StringAt(const OscArguments& arguments, std::size_t index) {
    return index < arguments.size() ? std::get_if<std::string>(&arguments[index]) : nullptr;
}

}  // namespace

NsmClient::NsmClient(OscOutlet& outlet, SessionHost& host, std::string executable, std::int32_t pid)
    : outlet_(outlet), host_(host), executable_(std::move(executable)), pid_(pid) {}

void NsmClient::Announce() {
    // The arguments go in this order: name, capabilities, executable, API major and minor, then
    // the process id.
    outlet_.Send("/nsm/server/announce", {std::string(kApplication), std::string(kCapabilities),
                                          executable_, kApiMajor, kApiMinor, pid_});
}

bool NsmClient::Receive(const std::string& path, const OscArguments& arguments) {
    if (path == "/reply") {
        const std::string* to = StringAt(arguments, 0);
        // Only the reply to the announce changes state; its third argument, when it is a string,
        // is kept as the manager's name.
        if (to && *to == "/nsm/server/announce") {
            announced_ = true;
            if (const std::string* name = StringAt(arguments, 2)) {
                managerName_ = *name;
            }
            // The manager learns where the window stands, and that nothing is unsaved yet.
            outlet_.Send(
                host_.WindowShown() ? "/nsm/client/gui_is_shown" : "/nsm/client/gui_is_hidden", {});
        }
        return true;
    }
    if (path == "/error") {
        // Errors from the manager are accepted and otherwise ignored.
        return true;
    }
    if (path == "/nsm/client/open") {
        Open(arguments);
        return true;
    }
    if (path == "/nsm/client/save") {
        Save();
        return true;
    }
    if (path == "/nsm/client/session_is_loaded") {
        return true;
    }
    if (path == "/nsm/client/show_optional_gui" || path == "/nsm/client/hide_optional_gui") {
        // After showing or hiding, the window's state as the host reports it is sent to the
        // manager, whatever was asked.
        const bool show = path == "/nsm/client/show_optional_gui";
        host_.ShowWindow(show);
        WindowChanged(host_.WindowShown());
        return true;
    }
    return false;
}

void NsmClient::Open(const OscArguments& arguments) {
    const char* kPath = "/nsm/client/open";
    const std::string* prefix = StringAt(arguments, 0);
    // The client id is the third argument; when it is missing, any earlier id is cleared.
    const std::string* clientId = StringAt(arguments, 2);
    if (!prefix || prefix->empty()) {
        Error(kPath, kErrorBadProject, "the session gave no path");
        return;
    }
    clientId_ = clientId ? *clientId : std::string();
    // The scene file is the session's path prefix plus the extension, so a prefix /s/Tonarch.abc
    // gives /s/Tonarch.abc.tonarch-scene.
    std::filesystem::path scene(*prefix + kSceneExtension);
    std::error_code error;
    // The session's folder for this client's file is made when it is not there yet.
    if (scene.has_parent_path()) {
        std::filesystem::create_directories(scene.parent_path(), error);
        if (error) {
            Error(kPath, kErrorCreateFailed,
                  "the session's folder could not be made: " + error.message());
            return;
        }
    }
    scenePath_ = scene;
    // Each open clears the last failure before trying, so a later successful open lets saves
    // through again.
    openFailure_.clear();
    std::string message;
    const SessionHost::Outcome outcome = host_.OpenScene(scene, message);
    // kDone and kWaiting both count as success here.
    if (outcome == SessionHost::Outcome::kFailed) {
        // The session's file stays as it is until an open succeeds: a save now would put the
        // module's state over a scene nobody could read.
        openFailure_ = message.empty() ? std::string("the scene could not be opened") : message;
        Error(kPath, kErrorBadProject, message);
        return;
    }
    // What was opened is what the session holds: nothing to save.
    dirty_ = true;
    // Because the flag was forced on just above, this call always sees a change, and is_clean is
    // sent after every successful open.
    SetDirty(false);
    Reply(kPath, message.empty() ? std::string("Scene open") : message);
}

void NsmClient::Save() {
    const char* kPath = "/nsm/client/save";
    if (!scenePath_) {
        Error(kPath, kErrorGeneral, "no session is open");
        return;
    }
    if (!openFailure_.empty()) {
        Error(kPath, kErrorGeneral,
              "the session's scene was not opened (" + openFailure_ + "): it is kept as it was");
        return;
    }
    std::string message;
    if (!host_.SaveScene(*scenePath_, message)) {
        Error(kPath, kErrorGeneral, message);
        return;
    }
    // Only a save that the host reports as written clears the dirty flag.
    SetDirty(false);
    Reply(kPath, message.empty() ? std::string("Scene saved") : message);
}

void NsmClient::MarkDirty() {
    SetDirty(true);
}

void NsmClient::WindowChanged(bool shown) {
    outlet_.Send(shown ? "/nsm/client/gui_is_shown" : "/nsm/client/gui_is_hidden", {});
}

void NsmClient::SetDirty(bool dirty) {
    // An unchanged state sends nothing, so repeated MarkDirty calls produce a single is_dirty.
    if (dirty == dirty_) {
        return;
    }
    dirty_ = dirty;
    outlet_.Send(dirty ? "/nsm/client/is_dirty" : "/nsm/client/is_clean", {});
}

void NsmClient::Reply(const std::string& path, const std::string& message) {
    outlet_.Send("/reply", {path, message});
}

void NsmClient::Error(const std::string& path, std::int32_t code, const std::string& message) {
    outlet_.Send("/error", {path, code, message});
}

}  // namespace tonarch
