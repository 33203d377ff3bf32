// preset save-edit and preset doc against the built-in virtual module, which keeps its memory
// from one run to the next as a module on a wire does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "CliFixture.h"
#include "cli/session/CliSession.h"
#include "emulator/attachments/StateFile.h"
#include "emulator/attachments/VirtualModulePort.h"
#include "protocol/PresetDumpCodec.h"

namespace tonarch {
namespace {

using ::testing::HasSubstr;
using Bytes = std::vector<std::uint8_t>;

// Carries the module's user memory and edit buffer from one run to the next through the virtual
// module hooks.
class CliPresetSavingTest : public CliTest {
protected:
    // The first hook puts the kept edit buffer and memory into module 0. The second hook takes
    // them back out of that module.
    void SetUp() override {
        CliTest::SetUp();
        SetVirtualModuleHooks(
            {[this](emulator::VirtualModulePort& port) {
                 port.WithModule(0, [this](emulator::VirtualModule& module) {
                     if (editBuffer) {
                         module.Model().EditBuffer() = *editBuffer;
                     }
                     // Before any state has been saved there is nothing to load, and that counts
                     // as success.
                     return memory.empty() || emulator::LoadModuleState(module, memory);
                 });
             },
             [this](emulator::VirtualModulePort& port) {
                 // memory is replaced by the state saved at the end of each run.
                 memory = port.WithModule(0, [this](emulator::VirtualModule& module) {
                     editBuffer = module.Model().EditBuffer();
                     return emulator::SaveModuleState(module);
                 });
             }});
    }
    // Clears the hooks so that later tests get a module without kept memory.
    void TearDown() override { SetVirtualModuleHooks({}); }

    // Paths under the fixture's temporary folder.
    std::string Path(const char* name) { return (folder.Path() / name).string(); }

    // The data bytes of the blocks of a dump file.
    static Bytes DataOf(const std::string& path) {
        // Splits the file at each 0xF7 and treats each span, up to and including that byte, as one
        // message. Messages that do not parse as preset data blocks are skipped, and their data is
        // joined in file order. Bytes after the last 0xF7 are ignored. A missing file reads as
        // empty data.
        std::ifstream in(path, std::ios::binary);
        const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Bytes data;
        std::size_t start = 0;
        for (std::size_t i = 0; i < file.size(); ++i) {
            if (file[i] == 0xF7) {
                const std::span<const std::uint8_t> message(file.data() + start, i - start + 1);
                if (const auto block = ParsePresetDataBlock(message)) {
                    data.insert(data.end(), block->data.begin(), block->data.end());
                }
                start = i + 1;
            }
        }
        return data;
    }

    // Stores the edit buffer into user preset 9, then downloads preset 9 and the edit buffer.
    void ExpectSavedEditBuffer(const std::vector<std::string>& save) {
        // Saves with the given command, then downloads preset 9 and the edit buffer. The emptiness
        // check stops two empty reads from counting as equal.
        const CliResult saved = Run(save);
        ASSERT_EQ(saved.status, kCliOk) << saved.err;
        EXPECT_THAT(saved.out, HasSubstr("edit buffer saved to user preset 0:009"));
        ASSERT_EQ(Run({"preset", "get", "9", Path("p9.syx")}).status, kCliOk);
        ASSERT_EQ(Run({"preset", "get", "edit", Path("edit.syx")}).status, kCliOk);
        EXPECT_FALSE(DataOf(Path("edit.syx")).empty());
        EXPECT_EQ(DataOf(Path("p9.syx")), DataOf(Path("edit.syx")));
    }

    // The user memory and the edit buffer, as a module that stays on between the runs keeps
    // them.
    Bytes memory;
    // Stays empty until the first run ends. From then on, each run starts with the edit buffer the
    // previous run left.
    std::optional<emulator::PresetData> editBuffer;
};

// Preset 9 must differ before the save and match the edit buffer after it.
TEST_F(CliPresetSavingTest, SaveEditStoresTheEditBufferIntoAUserPreset) {
    // The edit buffer starts as user preset 0, unlike preset 9.
    ASSERT_EQ(Run({"preset", "get", "9", Path("before.syx")}).status, kCliOk);
    ExpectSavedEditBuffer({"preset", "save-edit", "9"});
    EXPECT_NE(DataOf(Path("before.syx")), DataOf(Path("p9.syx")));
}

TEST_F(CliPresetSavingTest, SaveEditFromValuesGivesTheSamePreset) {
    // The bank:index form together with --from-values must save the same data.
    ExpectSavedEditBuffer({"preset", "save-edit", "0:009", "--from-values"});
}

// Saves a document, changes one value, then loads the document. Only the changed value is sent,
// and the description is shown trimmed.
TEST_F(CliPresetSavingTest, DocumentLoadBringsBackAValueEditedSinceTheSave) {
    const CliResult before = Run({"get", "LAYER_FILT_FREQ"});
    ASSERT_EQ(before.status, kCliOk) << before.err;
    const CliResult saved =
        Run({"preset", "doc", "save", Path("x.xml"), "--description", " A warm pad "});
    ASSERT_EQ(saved.status, kCliOk) << saved.err;
    ASSERT_EQ(Run({"set", "LAYER_FILT_FREQ", "17"}).status, kCliOk);
    ASSERT_NE(Run({"get", "LAYER_FILT_FREQ"}).out, before.out);

    const CliResult loaded = Run({"preset", "doc", "load", Path("x.xml")});
    ASSERT_EQ(loaded.status, kCliOk) << loaded.err;
    EXPECT_THAT(loaded.out, HasSubstr("1 values sent"));
    EXPECT_THAT(loaded.out, HasSubstr("Description: A warm pad\n"));
    EXPECT_EQ(Run({"get", "LAYER_FILT_FREQ"}).out, before.out);
}

TEST_F(CliPresetSavingTest, FailuresGiveTheirTextAndStatus) {
    // A directory named folder.xml, with a file inside, cannot be saved over and must be left
    // untouched. A save into a missing folder must not create it.
    std::filesystem::create_directory(Path("folder.xml"));
    std::ofstream(Path("folder.xml/inside")) << "kept";
    std::ofstream(Path("other.xml")) << "<ProteusConfig/>";
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"preset", "doc", "load", Path("missing.xml")}, "Failed to load PRESET document"},
        {{"preset", "doc", "load", Path("other.xml")},
         "Failed to select PRESET element in PRESET document"},
        {{"preset", "doc", "save", Path("no/such/folder.xml")}, "Failed to save PRESET document"},
        {{"preset", "doc", "save", Path("folder.xml")}, "Failed to save PRESET document"},
        {{"preset", "save-edit", "600"}, "Preset 600 is not a user preset"},
    };
    // Each case fails with kCliFailed and gives its text on stderr.
    for (const auto& [args, text] : cases) {
        SCOPED_TRACE(args.back());
        const CliResult result = Run(args);
        EXPECT_EQ(result.status, kCliFailed);
        EXPECT_THAT(result.err, HasSubstr(text));
    }
    EXPECT_FALSE(std::filesystem::exists(Path("no")));
    std::ifstream inside(Path("folder.xml/inside"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(inside), {}), "kept");

    const std::vector<std::pair<std::vector<std::string>, std::string>> wrongLines = {
        {{"preset", "save-edit", "edit"}, "needs a user preset number"},
        {{"preset", "doc", "show", Path("x.xml")}, "preset doc needs save FILE or load FILE"},
        {{"preset", "doc", "load", Path("x.xml"), "--title", "T"},
         "--title and --description belong to preset doc save"},
        {{"preset", "save-edit", "9", "--description", "D"},
         "--title and --description belong to preset doc save"},
        {{"preset", "doc", "save", Path("x.xml"), "--from-values"},
         "--from-values belongs to preset save-edit"},
    };
    // Options given to the wrong subcommand are usage errors.
    for (const auto& [args, text] : wrongLines) {
        SCOPED_TRACE(args.back());
        const CliResult result = Run(args);
        EXPECT_EQ(result.status, kCliUsage);
        EXPECT_THAT(result.err, HasSubstr(text));
    }
}

}  // namespace
}  // namespace tonarch
