// Raw messages: sysex send and listen, and the port beneath them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "CliFixture.h"
#include "cli/session/RawMidiPort.h"
#include "emulator/attachments/PairAttachment.h"
#include "emulator/attachments/VirtualModulePort.h"
#include "emulator/model/ModuleProfile.h"
#include "midi/VirtualMidiBackend.h"
#include "platform/time/ManualClock.h"
#include "protocol/HexText.h"
#include "protocol/ProteusReplyBuilders.h"

namespace tonarch {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using Bytes = std::vector<std::uint8_t>;

// The identity request to device 0 and the module's hardware configuration request.
const Bytes kIdentityRequest = {0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7};
// The module's reply to this request is checked only by its first six bytes, which match the
// request's except that the fifth-from-last position reads 09 where the request has 0A.
const Bytes kHardwareRequest = {0xF0, 0x18, 0x0F, 0x00, 0x55, 0x0A, 0xF7};

// Fixture helpers that write message files into the fixture's scratch folder and build the
// expected identity reply, so the tests below compare against computed bytes rather than literals.
class CliSysExTest : public CliTest {
protected:
    std::string WriteFile(const std::string& name, const Bytes& bytes) {
        // The bytes are written verbatim in binary mode, and the temporary stream is destroyed,
        // and so flushed and closed, at the end of the statement, so the file is complete before
        // its path is returned.
        const std::filesystem::path path = folder.Path() / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    // The identity reply of the built-in module (device 0).
    static Bytes IdentityReply() {
        // Built from the same profile the built-in module uses at device 0, so a change to that
        // profile moves the expectation with it; the result is dereferenced, so the builder must
        // accept these fields.
        const emulator::ModuleProfile profile = emulator::ArpModuleProfile();
        IdentityInfo identity;
        identity.deviceId = 0;
        identity.member = profile.member;
        identity.revision = profile.revision;
        return *BuildIdentityReply(identity);
    }
};

TEST_F(CliSysExTest, SendPrintsTheRepliesToEachMessage) {
    Bytes both = kIdentityRequest;
    // One 13-byte file holding both messages; the command must split it at byte 6 and answer each
    // in order.
    both.insert(both.end(), kHardwareRequest.begin(), kHardwareRequest.end());
    const std::string file = WriteFile("both.syx", both);

    const CliResult plain = Run({"sysex", "send", file, "--timeout", "100"});
    ASSERT_EQ(plain.status, kCliOk) << plain.err;
    const std::vector<std::string> lines = Lines(plain.out);
    ASSERT_EQ(lines.size(), 2u) << plain.out;
    EXPECT_EQ(lines[0], HexText(IdentityReply()));
    // Only the prefix is fixed; the rest of this reply is not checked here.
    EXPECT_THAT(lines[1], StartsWith("F0 18 0F 00 55 09 "));

    const CliResult json = Run({"sysex", "send", file, "--timeout", "100", "--json"});
    ASSERT_EQ(json.status, kCliOk) << json.err;
    // The JSON form pairs each sent message with a list of its replies; StartsWith checks the
    // whole first entry but only the start of the second reply.
    EXPECT_THAT(json.out, StartsWith("[{\"sent\":\"F0 7E 00 06 01 F7\",\"replies\":[\"" +
                                     HexText(IdentityReply()) +
                                     "\"]},{\"sent\":\"F0 18 0F 00 "
                                     "55 0A F7\",\"replies\":[\"F0 18"));
}

TEST_F(CliSysExTest, FilesThatAreNotWholeMessagesAreRefused) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* says;
    };
    // cut.syx opens a message at byte 0 but never closes it; stray.syx holds a whole six-byte
    // message followed by one byte at offset 6, so the error names byte 6; an empty file gets its
    // own wording.
    const Case cases[] = {
        {"cut.syx", {0xF0, 0x7E, 0x00, 0x06}, "cut.syx: no complete MIDI message at byte 0"},
        {"stray.syx", {0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7, 0x12}, "at byte 6"},
        {"empty.syx", {}, "empty.syx holds no messages"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult result = Run({"sysex", "send", WriteFile(c.name, c.bytes)});
        EXPECT_EQ(result.status, kCliFailed);
        EXPECT_THAT(result.err, HasSubstr(c.says));
        // A refused file yields exactly one error line and no output, even in the stray case whose
        // first six bytes are a whole message.
        EXPECT_EQ(Lines(result.err).size(), 1u);
        EXPECT_TRUE(result.out.empty());
    }
    // A file that does not exist fails earlier, with the program's own prefix and a read error
    // instead of a parse error.
    const CliResult missing = Run({"sysex", "send", (folder.Path() / "none.syx").string()});
    EXPECT_EQ(missing.status, kCliFailed);
    EXPECT_THAT(missing.err, StartsWith("tonarch-cli: cannot read "));
}

TEST_F(CliSysExTest, ListenEndsAfterItsTimeWithWhatCame) {
    // The virtual module speaks only when spoken to: nothing comes, and that is no failure.
    const CliResult result = Run({"sysex", "listen", "--for", "50"});
    EXPECT_EQ(result.status, kCliOk) << result.err;
    EXPECT_TRUE(result.out.empty());
}

// A device that sends active sensing (every 300 ms, for a minute) never falls silent: the
// replies still end a time-out after the last one, and the real-time bytes are not printed.
TEST_F(CliSysExTest, SendEndsWhileADeviceKeepsSendingActiveSensing) {
    auto backend = std::make_shared<VirtualMidiBackend>(clock);
    auto sensing = backend->AddPair("Sensing Box");
    devices.AddBackend(backend);
    const Bytes reply = {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x18, 0x04, 0x04, 0x00, 0x00, 0xF7};
    // The box answers any message starting with F0 with one fixed identity reply, and stays silent
    // otherwise.
    sensing->SetReceiver([&](const Bytes& message) {
        if (message.front() == 0xF0) {
            sensing->Deliver(reply);
        }
    });
    // 200 beats 300 ms apart keep the box sending FE for 60 000 ms of clock time.
    int beats = 200;
    // Held in a std::function captured by reference so that the lambda can schedule itself again.
    std::function<void()> beat = [&] {
        sensing->Deliver({0xFE});
        if (--beats > 0) {
            clock.CallAfter(300, beat);
        }
    };
    clock.CallAfter(300, beat);
    const std::uint32_t start = clock.NowMs();

    const CliResult result = Run({"sysex", "send", WriteFile("identity.syx", kIdentityRequest),
                                  "--port", "Sensing Box", "--timeout", "1000"});

    ASSERT_EQ(result.status, kCliOk) << result.err;
    EXPECT_EQ(Lines(result.out), std::vector<std::string>{HexText(reply)});
    EXPECT_LT(clock.NowMs() - start, 10000u);
    // The receiver captures this test's locals by reference, so the backend is removed before they
    // go out of scope.
    devices.RemoveBackend(backend);
}

// A reply split over several input buffers reaches the command whole, and the messages around
// it stay apart.
TEST(RawMidiPortTest, JoinsASysExMessageSpreadOverInputBuffers) {
    ManualClock clock;
    MidiDevices devices;
    auto backend = std::make_shared<VirtualMidiBackend>(clock);
    auto pair = backend->AddPair("Module");
    devices.AddBackend(backend);
    emulator::VirtualModulePort module(clock);
    module.AddModule(emulator::ArpModuleProfile(), 0);
    emulator::PairAttachment attachment(module, pair, emulator::AttachMode::kDeviceThread, clock);
    // With SplitRepliesAt(4) the replies reach the port in parts, which the port has to join back
    // into whole messages.
    attachment.SplitRepliesAt(4);

    std::vector<Bytes> received;
    // The callback is handed one complete message each time; the test collects them in arrival
    // order.
    RawMidiPort port(devices, clock, [&](const Bytes& message) { received.push_back(message); });
    ASSERT_TRUE(port.OpenPort(0, 0, 1000));
    // Three rounds of flushing the attachment and dispatching the port's window give every piece
    // of a split reply time to arrive.
    const auto settle = [&] {
        for (int round = 0; round < 3; ++round) {
            attachment.Flush();
            port.Window().DispatchPending();
        }
    };
    settle();
    ASSERT_TRUE(port.HasConnected());
    ASSERT_TRUE(port.Send(kIdentityRequest.data(), kIdentityRequest.size()));
    ASSERT_TRUE(port.Send(kHardwareRequest.data(), kHardwareRequest.size()));
    settle();
    // Exactly two: the pieces were neither delivered as messages of their own nor merged across
    // the two replies.
    ASSERT_EQ(received.size(), 2u);
    IdentityInfo identity;
    identity.deviceId = 0;
    identity.member = emulator::ArpModuleProfile().member;
    identity.revision = emulator::ArpModuleProfile().revision;
    EXPECT_EQ(received[0], *BuildIdentityReply(identity));
    // Six bytes in hex with single spaces take 6 × 3 − 1 = 17 characters.
    EXPECT_EQ(HexText(received[1]).substr(0, 17), "F0 18 0F 00 55 09");
    // The closing F7 shows the last piece of the split reply was joined on.
    EXPECT_EQ(received[1].back(), 0xF7);
}

}  // namespace
}  // namespace tonarch
