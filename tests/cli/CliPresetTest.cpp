// preset get and put, and sysex show, against the built-in virtual module with its faults.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "CliFixture.h"
#include "cli/session/CliSession.h"
#include "emulator/attachments/StateFile.h"
#include "emulator/attachments/VirtualModulePort.h"
#include "protocol/PresetDumpCodec.h"

namespace tonarch {
namespace {

using ::testing::HasSubstr;
using Bytes = std::vector<std::uint8_t>;
using emulator::FaultPlan;
using emulator::ReplyFault;

// The module keeps its memory from one run to the next, as a module on a wire does.
class CliPresetTest : public CliTest {
protected:
    // Two hooks on the virtual module port carry module 0's state between runs: the first loads
    // `memory` into the module and arms the fault plan, and the second saves the module's state
    // back into `memory`. This is how the kept memory the class comment describes reaches each
    // following `Run`.
    void SetUp() override {
        CliTest::SetUp();
        SetVirtualModuleHooks({[this](emulator::VirtualModulePort& port) {
                                   port.WithModule(0, [this](emulator::VirtualModule& module) {
                                       // An empty `memory` means no run has saved state yet, so
                                       // the module keeps its built-in state and the lambda yields
                                       // true; otherwise it yields what `LoadModuleState` returns.
                                       return memory.empty() ||
                                              emulator::LoadModuleState(module, memory);
                                   });
                                   // A test sets `arm` only around a single `Run`, so the faults
                                   // reach that run alone. The runs that prepare or check presets
                                   // go through unfaulted.
                                   if (arm) {
                                       port.WithFaults(arm);
                                   }
                               },
                               [this](emulator::VirtualModulePort& port) {
                                   // Each save replaces `memory`, so the next run starts from
                                   // exactly what this one left, including any preset a faulted
                                   // transfer changed.
                                   memory = port.WithModule(0, [](emulator::VirtualModule& module) {
                                       return emulator::SaveModuleState(module);
                                   });
                               }});
    }
    // Clearing the hooks stops this fixture's load and save from outliving the test.
    void TearDown() override { SetVirtualModuleHooks({}); }

    std::string Path(const char* name) { return (folder.Path() / name).string(); }

    // Reads the whole file as raw bytes; a file that cannot be opened gives an empty vector.
    static Bytes ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The data bytes of the blocks of a dump file.
    static Bytes DataOf(const std::string& path) {
        const Bytes file = ReadBytes(path);
        Bytes data;
        // `start` marks where the current message begins, and the file is cut after each 0xF7, the
        // SysEx end byte, so each span is one message with its end. For a 10-byte message followed
        // by a 250-byte one, the spans are bytes 0 to 9 and 10 to 259.
        std::size_t start = 0;
        for (std::size_t i = 0; i < file.size(); ++i) {
            if (file[i] == 0xF7) {
                const std::span<const std::uint8_t> message(file.data() + start, i - start + 1);
                // Messages `ParsePresetDataBlock` rejects add nothing, and only each block's data
                // field is appended. Two files compare equal here even if their other bytes
                // differ.
                if (const auto block = ParsePresetDataBlock(message)) {
                    data.insert(data.end(), block->data.begin(), block->data.end());
                }
                // Bytes after the last 0xF7 never form a span, so a trailing unfinished message
                // adds nothing.
                start = i + 1;
            }
        }
        return data;
    }

    static void WriteBytes(const std::string& path, const Bytes& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    // Module 0's state as saved after the last run; it stays empty until the first run ends.
    Bytes memory;
    // The fault plan for the next run only; null arms nothing.
    std::function<void(FaultPlan&)> arm;
};

// User preset 5 goes to a file, into user preset 9, and is read back as "0:009". Both files' data
// must match and be non-empty, so two empty dumps cannot pass by matching each other.
TEST_F(CliPresetTest, PresetCopiedThroughAFileToAnotherUserPresetKeepsItsData) {
    const CliResult got = Run({"preset", "get", "5", Path("a.syx")});
    ASSERT_EQ(got.status, kCliOk) << got.err;
    const CliResult put = Run({"preset", "put", Path("a.syx"), "--to", "9"});
    ASSERT_EQ(put.status, kCliOk) << put.err;
    const CliResult again = Run({"preset", "get", "0:009", Path("b.syx")});
    ASSERT_EQ(again.status, kCliOk) << again.err;
    EXPECT_FALSE(DataOf(Path("a.syx")).empty());
    EXPECT_EQ(DataOf(Path("b.syx")), DataOf(Path("a.syx")));

    // The dumped file must show as one handshaken dump whose packet checksums are all good and
    // which has nothing marked as damage.
    const CliResult shown = Run({"sysex", "show", Path("a.syx")});
    ASSERT_EQ(shown.status, kCliOk) << shown.err;
    EXPECT_THAT(shown.out, HasSubstr("header   handshaken preset dump: preset 5, ROM 0"));
    EXPECT_THAT(shown.out, HasSubstr("packet 1, 244 data bytes, checksum good"));
    EXPECT_THAT(shown.out, ::testing::Not(HasSubstr("checksum bad")));
    EXPECT_THAT(shown.out, ::testing::Not(HasSubstr("damage")));
}

// These bytes are handed to every reply fault and to `DisconnectAfter` below, so each of those
// faults is tied to them.
Bytes FirstBlock() {
    return {0xF0, 0x18, 0x0F, 0x00, 0x55,
            0x10, 0x02, 0x01, 0x00};  // the built-in module is device 0
}

// One row: whether the faulted run is a put or a get, the fault plan armed for that run, and the
// text its error line must hold.
struct CliFaultCase {
    const char* name;
    bool put;
    std::function<void(FaultPlan&)> arm;
    const char* text;  // in the error line; empty for success
};

class CliPresetFaultsTest : public CliPresetTest,
                            public ::testing::WithParamInterface<CliFaultCase> {};

TEST_P(CliPresetFaultsTest, EndsWithItsTextAndLeavesFilesAndPresetsAsTheyWere) {
    const CliFaultCase& c = GetParam();
    ASSERT_EQ(Run({"preset", "get", "1", Path("before.syx")}).status, kCliOk);
    ASSERT_EQ(Run({"preset", "get", "2", "--rom", "3", Path("rom.syx")}).status, kCliOk);
    // Plain text, not a dump: after a failed get it is compared byte for byte with "old", so any
    // partial write shows.
    std::ofstream(Path("target.syx")) << "old";
    // Armed just for the next `Run` and cleared right after, so the checking runs below are not
    // faulted.
    arm = c.arm;
    const CliResult result =
        c.put ? Run({"--timeout", "300", "preset", "put", Path("rom.syx"), "--to", "1"})
              : Run({"--timeout", "300", "preset", "get", "2", "--rom", "3", Path("target.syx")});
    arm = nullptr;
    // An empty text marks a row whose fault the command must recover from and still succeed.
    const bool succeeds = std::string(c.text).empty();
    EXPECT_EQ(result.status, succeeds ? kCliOk : kCliFailed) << result.err;
    if (!succeeds) {
        EXPECT_THAT(result.err, HasSubstr(c.text));
        EXPECT_EQ(ReadBytes(Path("target.syx")), (Bytes{'o', 'l', 'd'}));
    }
    // After a put, preset 1 must hold the ROM data on success and its old data on failure, so a
    // failed upload leaves nothing half written.
    ASSERT_EQ(Run({"preset", "get", "1", Path("after.syx")}).status, kCliOk);
    if (c.put) {
        EXPECT_EQ(DataOf(Path("after.syx")),
                  succeeds ? DataOf(Path("rom.syx")) : DataOf(Path("before.syx")));
    } else if (succeeds) {
        EXPECT_EQ(DataOf(Path("target.syx")), DataOf(Path("rom.syx")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CliPresetFaultsTest,
    ::testing::Values(
        CliFaultCase{"BadChecksumOnce", false,
                     [](FaultPlan& f) {
                         // This row and the next differ only in 1 against 12, and that alone turns
                         // a recovered get into a failed one.
                         f.AddReplyFault({ReplyFault::kCorrupt, FirstBlock(), 0, 1, 0, 20});
                     },
                     ""},
        CliFaultCase{"BadChecksumOnEveryTry", false,
                     [](FaultPlan& f) {
                         f.AddReplyFault({ReplyFault::kCorrupt, FirstBlock(), 0, 12, 0, 20});
                     },
                     "Failed to dump preset with invalid dump response"},
        CliFaultCase{"WaitFiveTimesThenAck", true,
                     [](FaultPlan& f) {
                         f.AddHandshakeFault({Handshake::kWait, 2, 5, 10});
                     },
                     ""},
        CliFaultCase{"ModuleCancelsDownloadOnEveryTry", false,
                     [](FaultPlan& f) {
                         f.AddHandshakeFault({Handshake::kCancel, 2, 3, 0});
                     },
                     "Failed to dump preset with invalid dump response code"},
        CliFaultCase{"ModuleCancelsUploadOnce", true,
                     [](FaultPlan& f) {
                         // As with the get rows, the once and every-try cancel rows differ only in
                         // 1 against 3.
                         f.AddHandshakeFault({Handshake::kCancel, 3, 1, 0});
                     },
                     ""},
        CliFaultCase{"ModuleCancelsUploadOnEveryTry", true,
                     [](FaultPlan& f) {
                         f.AddHandshakeFault({Handshake::kCancel, 3, 3, 0});
                     },
                     "Failed to upload preset with module cancelled upload"},
        CliFaultCase{"LostBlockAskedAgain", false,
                     [](FaultPlan& f) {
                         f.AddReplyFault({ReplyFault::kDrop, FirstBlock(), 0, 1, 0, 9});
                     },
                     ""},
        CliFaultCase{"DisconnectMidDump", false,
                     [](FaultPlan& f) { f.DisconnectAfter(3, FirstBlock()); },
                     "Failed to dump preset with failed to get dump request response"}),
    [](const ::testing::TestParamInfo<CliFaultCase>& row) { return row.param.name; });

// A file with a stray end byte is refused unless --accept-damaged is given. A refused put must
// leave preset 4 as it was, and an accepted one must deliver the ROM preset's data.
TEST_F(CliPresetTest, DamagedFileIsSentOnlyWhenTheUserSaysSoBeforehand) {
    ASSERT_EQ(Run({"preset", "get", "2", "--rom", "3", Path("rom.syx")}).status, kCliOk);
    ASSERT_EQ(Run({"preset", "get", "4", Path("before.syx")}).status, kCliOk);
    Bytes damaged = ReadBytes(Path("rom.syx"));
    // Offset 36 is also the offset the JSON report must name at the end of this test.
    damaged.insert(damaged.begin() + 36, 0xF7);  // a stray end after the header
    std::ofstream(Path("damaged.syx"), std::ios::binary)
        .write(reinterpret_cast<const char*>(damaged.data()),
               static_cast<std::streamsize>(damaged.size()));

    // Without the flag the damage is reported, and preset 4 is then compared with before.syx to
    // show nothing was written.
    const CliResult refused = Run({"preset", "put", Path("damaged.syx"), "--to", "4"});
    EXPECT_EQ(refused.status, kCliFailed);
    EXPECT_THAT(refused.err, HasSubstr("end block with no start"));
    ASSERT_EQ(Run({"preset", "get", "4", Path("after.syx")}).status, kCliOk);
    EXPECT_EQ(DataOf(Path("after.syx")), DataOf(Path("before.syx")));

    // With the flag the same file is sent, and preset 4 must then hold the ROM preset's data.
    const CliResult sent =
        Run({"preset", "put", Path("damaged.syx"), "--to", "4", "--accept-damaged"});
    EXPECT_EQ(sent.status, kCliOk) << sent.err;
    ASSERT_EQ(Run({"preset", "get", "4", Path("after.syx")}).status, kCliOk);
    EXPECT_EQ(DataOf(Path("after.syx")), DataOf(Path("rom.syx")));

    // Showing a damaged file still succeeds; the damage goes into the report rather than the
    // status.
    const CliResult shown = Run({"--json", "sysex", "show", Path("damaged.syx")});
    EXPECT_EQ(shown.status, kCliOk);
    EXPECT_THAT(shown.out, HasSubstr("\"damage\":[{\"offset\":36,"));
}

// Two section files of ROM 3 preset 2 are joined and put into user preset 3. Its matching sections
// must differ before the put and equal the ROM's after it.
TEST_F(CliPresetTest, EverySectionOfAFileOfSectionsIsSent) {
    // A ROM preset's general section and its second layer's general section, in one file.
    ASSERT_EQ(
        Run({"preset", "get", "2", "--rom", "3", Path("general.syx"), "--section", "0x11"}).status,
        kCliOk);
    ASSERT_EQ(Run({"preset", "get", "2", "--rom", "3", Path("layer.syx"), "--section", "0x21",
                   "--layer", "1"})
                  .status,
              kCliOk);
    // A plain byte join: the layer file's messages follow the general file's.
    Bytes both = ReadBytes(Path("general.syx"));
    const Bytes layer = ReadBytes(Path("layer.syx"));
    both.insert(both.end(), layer.begin(), layer.end());
    WriteBytes(Path("both.syx"), both);
    // The values after the section's preset (and layer) number, without the ROM id of the
    // preset's bank that ends the message.
    auto valuesOf = [this](const char* file, std::size_t from) {
        const Bytes bytes = ReadBytes(Path(file));
        // Files no longer than from + 3 bytes give an empty vector. General values are taken from
        // byte 9 and layer values from byte 11.
        return bytes.size() > from + 3
                   ? Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end() - 3)
                   : Bytes();
    };
    // Reads user preset 3's two sections into the same two files on each call, and is true only if
    // both gets succeed.
    auto userSections = [this] {
        return Run({"preset", "get", "3", Path("user-general.syx"), "--section", "0x11"}).status ==
                   kCliOk &&
               Run({"preset", "get", "3", Path("user-layer.syx"), "--section", "0x21", "--layer",
                    "1"})
                       .status == kCliOk;
    };
    ASSERT_TRUE(userSections());
    // The sections must differ first, or the equality checks after the put would prove nothing.
    ASSERT_NE(valuesOf("user-general.syx", 9), valuesOf("general.syx", 9));
    ASSERT_NE(valuesOf("user-layer.syx", 11), valuesOf("layer.syx", 11));

    const CliResult put = Run({"preset", "put", Path("both.syx"), "--to", "3"});
    ASSERT_EQ(put.status, kCliOk) << put.err;
    EXPECT_THAT(put.out, HasSubstr("2 sections sent to preset"));
    ASSERT_TRUE(userSections());
    EXPECT_EQ(valuesOf("user-general.syx", 9), valuesOf("general.syx", 9));
    EXPECT_EQ(valuesOf("user-layer.syx", 11), valuesOf("layer.syx", 11)) << "the second section";

    // A whole preset and a section in one file are neither one transfer nor single sections.
    ASSERT_EQ(Run({"preset", "get", "2", "--rom", "3", Path("whole.syx")}).status, kCliOk);
    // A whole dump followed by a section must be refused as a mix rather than sent in part.
    Bytes mixed = ReadBytes(Path("whole.syx"));
    mixed.insert(mixed.end(), layer.begin(), layer.end());
    WriteBytes(Path("mixed.syx"), mixed);
    const CliResult refused = Run({"preset", "put", Path("mixed.syx"), "--to", "3"});
    EXPECT_EQ(refused.status, kCliFailed);
    EXPECT_THAT(refused.err, HasSubstr("mixes preset sections with other messages"));
}

// Each list is malformed in one way: a preset word out of range, an option the chosen preset or
// command does not take, a word for a number, or a missing file. Each must end with the usage
// status.
TEST_F(CliPresetTest, WrongPresetWordsAndMisplacedOptionsAreUsageErrors) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"preset", "get", "1:200", "x.syx"},
             {"preset", "get", "edit", "x.syx", "--rom", "3"},
             {"preset", "get", "5", "x.syx", "--layer", "1"},
             {"preset", "put", "x.syx", "--to", "nine"},
             {"preset", "put", "x.syx", "--open-loop"},
             {"sysex", "show"},
         }) {
        EXPECT_EQ(Run(args).status, kCliUsage) << args[2];
    }
}

}  // namespace
}  // namespace tonarch
