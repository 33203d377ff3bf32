// The session manager's client: what it sends for each message of the manager, with the
// editor's side played by a fake host; and its OSC port against a manager's port over liblo.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <lo/lo.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "session/NsmClient.h"
#include "session/OscPort.h"
#include "support/ScratchFolder.h"

namespace tonarch {
namespace {

using ::testing::ElementsAre;

// One OSC message, its path and arguments; the defaulted == lets ElementsAre compare whole
// messages.
struct Sent {
    std::string path;
    OscArguments arguments;
    bool operator==(const Sent&) const = default;
};

// Stands in for the network: it keeps every message the client sends and reports each send as
// done.
class RecordingOutlet : public OscOutlet {
public:
    bool Send(const std::string& path, const OscArguments& arguments) override {
        sent.push_back({path, arguments});
        return true;
    }
    std::vector<Sent> sent;
};

// Plays the editor: it records each scene path it is asked to open or save, answers with the
// scripted outcome and message, and keeps the window's shown state.
class FakeHost : public SessionHost {
public:
    Outcome OpenScene(const std::filesystem::path& path, std::string& message) override {
        opened.push_back(path);
        message = openMessage;
        return openOutcome;
    }
    bool SaveScene(const std::filesystem::path& path, std::string& message) override {
        saved.push_back(path);
        message = saveMessage;
        return saveWorks;
    }
    void ShowWindow(bool shown) override { shown_ = shown; }
    bool WindowShown() const override { return shown_; }

    std::vector<std::filesystem::path> opened;
    std::vector<std::filesystem::path> saved;
    // By default opens and saves succeed, and the window starts hidden.
    Outcome openOutcome = Outcome::kDone;
    std::string openMessage;
    bool saveWorks = true;
    std::string saveMessage;
    bool shown_ = false;
};

class NsmClientTest : public ::testing::Test {
protected:
    std::vector<Sent> Take() {
        // Moving the messages out gives each check only what was sent since the last Take; clear()
        // is needed because a moved-from vector's contents are unspecified.
        std::vector<Sent> taken = std::move(outlet.sent);
        outlet.sent.clear();
        return taken;
    }
    void Open() {
        // The arguments are the session path, the display name and the client id. The "session"
        // folder does not exist yet, and the open must create it.
        client.Receive("/nsm/client/open", {(folder.Path() / "session" / "Tonarch.nABCD").string(),
                                            std::string("Tonarch"), std::string("nABCD")});
    }

    ScratchFolder folder;
    RecordingOutlet outlet;
    FakeHost host;
    // "tonarch" and 4242 reappear as the third and last arguments of the announce message.
    NsmClient client{outlet, host, "tonarch", 4242};
};

TEST_F(NsmClientTest, AnnouncesItselfAndTellsWhereItsWindowStandsOnceAccepted) {
    // The announce carries the name, the capability string, "tonarch", 1, 2 and 4242.
    client.Announce();
    EXPECT_THAT(Take(), ElementsAre(Sent{
                            "/nsm/server/announce",
                            {std::string("Tonarch"), std::string(":switch:dirty:optional-gui:"),
                             std::string("tonarch"), 1, 2, 4242}}));
    // Sending the announce is not enough: the client counts as announced only once the manager's
    // reply to it arrives.
    EXPECT_FALSE(client.Announced());
    // The reply's third argument becomes ManagerName, and the client then reports its window
    // state, which is hidden because FakeHost starts with shown_ false.
    client.Receive("/reply", {std::string("/nsm/server/announce"), std::string("hello"),
                              std::string("New Session Manager"), std::string(":server-control:")});
    EXPECT_TRUE(client.Announced());
    EXPECT_EQ(client.ManagerName(), "New Session Manager");
    EXPECT_THAT(Take(), ElementsAre(Sent{"/nsm/client/gui_is_hidden", {}}));
}

TEST_F(NsmClientTest, OpenLoadsTheClientsSceneInTheSessionFolderAndAnswers) {
    host.openMessage = "the module holds the scene";
    Open();
    // The scene path is the session path with ".tonarch-scene" appended.
    const std::filesystem::path scene = folder.Path() / "session" / "Tonarch.nABCD.tonarch-scene";
    EXPECT_THAT(host.opened, ElementsAre(scene));
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "session"));
    EXPECT_EQ(client.ScenePath(), scene);
    EXPECT_EQ(client.ClientId(), "nABCD");
    // A successful open first reports the state as clean, then replies with the host's message.
    EXPECT_THAT(Take(), ElementsAre(Sent{"/nsm/client/is_clean", {}},
                                    Sent{"/reply",
                                         {std::string("/nsm/client/open"),
                                          std::string("the module holds the scene")}}));
}

TEST_F(NsmClientTest, OpenAndSaveFailuresAreAnsweredWithTheProtocolsErrors) {
    struct Case {
        const char* what;
        std::function<void()> act;
        Sent expected;
    };
    // The cases run in order on one fixture, so state carries over: the last case opens first and
    // discards those messages with Take. Save errors use code -1 and open errors -9.
    const Case cases[] = {
        {"save before any open",
         [&] { client.Receive("/nsm/client/save", {}); },
         {"/error", {std::string("/nsm/client/save"), -1, std::string("no session is open")}}},
        {"open without a path",
         [&] { client.Receive("/nsm/client/open", {}); },
         {"/error",
          {std::string("/nsm/client/open"), -9, std::string("the session gave no path")}}},
        {"a scene that cannot be read",
         [&] {
             host.openOutcome = SessionHost::Outcome::kFailed;
             host.openMessage = "it is not a scene";
             Open();
         },
         {"/error", {std::string("/nsm/client/open"), -9, std::string("it is not a scene")}}},
        {"a save that fails",
         [&] {
             host.openOutcome = SessionHost::Outcome::kDone;
             Open();
             // This drops the open's is_clean and reply, so only the save's error is checked.
             Take();
             host.saveWorks = false;
             host.saveMessage = "the module's current setup could not be read";
             client.Receive("/nsm/client/save", {});
         },
         {"/error",
          {std::string("/nsm/client/save"), -1,
           std::string("the module's current setup could not be read")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_THAT(Take(), ElementsAre(c.expected));
    }
}

TEST_F(NsmClientTest, ASceneThatFailedToOpenIsNeverSavedOverUntilAnOpenWorks) {
    host.openOutcome = SessionHost::Outcome::kFailed;
    host.openMessage = "the scene was written by a newer version";
    Open();
    // Marking the client dirty after a failed open still does not make save write.
    client.MarkDirty();
    Take();
    client.Receive("/nsm/client/save", {});
    // The failed open leaves nothing to save, so the host is never called, and the error quotes
    // the host's open message in parentheses.
    EXPECT_TRUE(host.saved.empty()) << "the host was asked to write over the session's scene";
    EXPECT_THAT(Take(), ElementsAre(Sent{
                            "/error",
                            {std::string("/nsm/client/save"), -1,
                             std::string("the session's scene was not opened (the scene was "
                                         "written by a newer version): it is kept as it was")}}));

    // A later open that works lets the session save again.
    host.openOutcome = SessionHost::Outcome::kDone;
    // Only a successful open clears the block; the next save reaches the host.
    Open();
    client.Receive("/nsm/client/save", {});
    EXPECT_EQ(host.saved.size(), 1u);
}

TEST_F(NsmClientTest, DirtyIsToldOnceAndCleanAfterASave) {
    Open();
    Take();
    client.MarkDirty();
    // A second MarkDirty while already dirty sends nothing more: is_dirty goes out once.
    client.MarkDirty();
    EXPECT_TRUE(client.Dirty());
    EXPECT_THAT(Take(), ElementsAre(Sent{"/nsm/client/is_dirty", {}}));
    // The save reports is_clean before its reply, and the dirty state resets.
    client.Receive("/nsm/client/save", {});
    EXPECT_FALSE(client.Dirty());
    EXPECT_EQ(host.saved.size(), 1u);
    EXPECT_THAT(
        Take(),
        ElementsAre(Sent{"/nsm/client/is_clean", {}},
                    Sent{"/reply", {std::string("/nsm/client/save"), std::string("Scene saved")}}));
    // A save with nothing changed says nothing of the dirty state.
    client.Receive("/nsm/client/save", {});
    // When nothing changed since the last save, only the reply is sent.
    EXPECT_THAT(
        Take(),
        ElementsAre(Sent{"/reply", {std::string("/nsm/client/save"), std::string("Scene saved")}}));
}

TEST_F(NsmClientTest, TheWindowIsShownAndHiddenAsAskedAndTheManagerTold) {
    // Receive returns true for every path handled here, including session_is_loaded, and false for
    // an unknown one.
    EXPECT_TRUE(client.Receive("/nsm/client/show_optional_gui", {}));
    EXPECT_TRUE(host.WindowShown());
    EXPECT_TRUE(client.Receive("/nsm/client/hide_optional_gui", {}));
    EXPECT_FALSE(host.WindowShown());
    // A window change made by the editor itself is also reported to the manager.
    client.WindowChanged(true);
    EXPECT_THAT(Take(), ElementsAre(Sent{"/nsm/client/gui_is_shown", {}},
                                    Sent{"/nsm/client/gui_is_hidden", {}},
                                    Sent{"/nsm/client/gui_is_shown", {}}));
    EXPECT_TRUE(client.Receive("/nsm/client/session_is_loaded", {}));
    EXPECT_FALSE(client.Receive("/nsm/client/unknown", {}));
}

std::int32_t Int32At(const lo_arg* argument) {
    std::int32_t value = 0;
    // The 32-bit value is copied out rather than read through the lo_arg pointer, so the read does
    // not depend on that pointer's alignment.
    std::memcpy(&value, argument, sizeof value);
    return value;
}

// The manager's side: a liblo server of the test's, which keeps what arrives.
struct Manager {
    Manager() {
        // Null port and null path/types make liblo pick a free UDP port and send every message to
        // Keep.
        server = lo_server_new_with_proto(nullptr, LO_UDP, nullptr);
        lo_server_add_method(server, nullptr, nullptr, &Keep, this);
    }
    ~Manager() { lo_server_free(server); }
    // Only string and int32 arguments are kept, and others are skipped; returning 0 tells liblo
    // the message was handled.
    static int Keep(const char* path, const char* types, lo_arg** argv, int argc, lo_message,
                    void* user) {
        auto* self = static_cast<Manager*>(user);
        Sent sent{path, {}};
        for (int i = 0; i < argc; ++i) {
            if (types[i] == LO_STRING) {
                sent.arguments.emplace_back(std::string(reinterpret_cast<const char*>(argv[i])));
            } else if (types[i] == LO_INT32) {
                sent.arguments.emplace_back(Int32At(argv[i]));
            }
        }
        self->received.push_back(sent);
        return 0;
    }
    std::string Url() const {
        // The URL text from lo_server_get_url is allocated for the caller, so it is copied and
        // then freed.
        char* url = lo_server_get_url(server);
        std::string text = url;
        std::free(url);
        return text;
    }
    lo_server server;
    std::vector<Sent> received;
};

TEST(OscPortTest, CarriesMessagesBothWaysBetweenTheClientAndTheManager) {
    Manager manager;
    std::vector<Sent> heard;
    std::string problem;
    // The port is opened on the manager's URL; every message it receives reaches the callback
    // through Pump.
    auto port = OscPort::Open(
        manager.Url(),
        [&](const std::string& path, const OscArguments& arguments) {
            heard.push_back({path, arguments});
        },
        problem);
    ASSERT_TRUE(port) << problem;
    ASSERT_TRUE(port->Send("/nsm/server/announce", {std::string("Tonarch"), 1, 2}));
    // A bounded wait on the manager's socket, not a sleep: the message is there or it is lost.
    ASSERT_GT(lo_server_recv_noblock(manager.server, 5000), 0);
    EXPECT_THAT(manager.received,
                ElementsAre(Sent{"/nsm/server/announce", {std::string("Tonarch"), 1, 2}}));

    lo_address client = lo_address_new_from_url(port->Url().c_str());
    // Sending from the manager's own server gives the message the manager's source port; the empty
    // type string means no arguments.
    lo_send_from(client, manager.server, LO_TT_IMMEDIATE, "/nsm/client/save", "");
    lo_address_free(client);
    // A bounded wait on the port's descriptor, as the editor's event loop waits on it.
    pollfd ready{port->SocketDescriptor(), POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 5000), 1);
    // Pump delivers the waiting messages to the callback and returns how many it handled.
    const int handled = port->Pump();
    EXPECT_EQ(handled, 1);
    EXPECT_THAT(heard, ElementsAre(Sent{"/nsm/client/save", {}}));
}

// The port number at the end of an OSC URL ("osc.udp://host:1234/").
std::string PortOf(const std::string& url) {
    const std::size_t colon = url.rfind(':');
    return url.substr(colon + 1, url.find('/', colon) - colon - 1);
}

// One message from a liblo server of the test's to the client's port on the loopback address,
// then a bounded wait on the port's descriptor and the pump.
void SendAndPump(lo_server from, OscPort& port, const char* path) {
    const std::string to = "osc.udp://127.0.0.1:" + PortOf(port.Url()) + "/";
    lo_address client = lo_address_new_from_url(to.c_str());
    lo_send_from(client, from, LO_TT_IMMEDIATE, path, "");
    lo_address_free(client);
    pollfd ready{port.SocketDescriptor(), POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 5000), 1);
    port.Pump();
}

TEST(OscPortTest, OnlyTheManagersMessagesAreHandedOn) {
    Manager manager;
    const std::string port = PortOf(manager.Url());
    struct Case {
        const char* what;
        std::string url;
        bool loopbackOnly;
    };
    // The manager is named three ways; for the two loopback names, the client's socket must be
    // bound to 127.0.0.1.
    const Case cases[] = {
        {"the manager named by this machine's name", manager.Url(), false},
        {"the manager on the loopback address", "osc.udp://127.0.0.1:" + port + "/", true},
        {"the manager on localhost", "osc.udp://localhost:" + port + "/", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Sent> heard;
        std::string problem;
        auto client = OscPort::Open(
            c.url,
            [&](const std::string& path, const OscArguments& arguments) {
                heard.push_back({path, arguments});
            },
            problem);
        ASSERT_TRUE(client) << problem;

        sockaddr_storage bound{};
        socklen_t length = sizeof bound;
        // getsockname reports the address the port's socket was bound to.
        ASSERT_EQ(
            ::getsockname(client->SocketDescriptor(), reinterpret_cast<sockaddr*>(&bound), &length),
            0);
        if (c.loopbackOnly) {
            ASSERT_EQ(bound.ss_family, AF_INET);
            // INADDR_LOOPBACK is in host order, hence ntohl on the stored address.
            EXPECT_EQ(ntohl(reinterpret_cast<sockaddr_in*>(&bound)->sin_addr.s_addr),
                      INADDR_LOOPBACK);
        }

        // Another program on the same machine, from a port of its own.
        lo_server intruder = lo_server_new_with_proto(nullptr, LO_UDP, nullptr);
        // The message arrives from a different source port than the manager's, so Pump must drop
        // it.
        SendAndPump(intruder, *client, "/nsm/client/open");
        lo_server_free(intruder);
        EXPECT_TRUE(heard.empty()) << "a message from another port was handed on";

        // The same path sent from the manager's own server is passed on.
        SendAndPump(manager.server, *client, "/nsm/client/save");
        EXPECT_THAT(heard, ElementsAre(Sent{"/nsm/client/save", {}}));
    }
}

TEST(OscPortTest, AnAddressThatIsNotAnOscUrlIsRefused) {
    std::string problem;
    // The callback is empty since Open fails before any message could arrive; problem explains
    // why.
    EXPECT_FALSE(OscPort::Open("not a url", {}, problem));
    EXPECT_THAT(problem, ::testing::HasSubstr("not an OSC URL"));
}

}  // namespace
}  // namespace tonarch
