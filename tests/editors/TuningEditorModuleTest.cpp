// The tuning editor against the virtual module: what goes over the wire and what the module
// stores.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "catalogue/parameters/ParameterNumbers.h"
#include "editors/ProteusTuningHost.h"
#include "editors/TuningEditor.h"
#include "emulator/model/TuningTable.h"
#include "module/EmulatorProteusFixture.h"
#include "music/TuningDump.h"
#include "support/ScratchFolder.h"

namespace tonarch {
namespace {

using Bytes = std::vector<std::uint8_t>;

class TuningEditorModuleTest : public EmulatorProteusTest {
protected:
    // The virtual module is set to check tuning checksums before the connection is made, and the
    // tests stop here unless tuning dumps are supported.
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        AddModule(emulator::ArpModuleProfile());
        port->WithModule(0, [](emulator::VirtualModule& module) {
            module.Behaviours().checkTuningChecksums = true;
            return true;
        });
        Connect();
        ASSERT_TRUE(proteus->HasCapability(Proteus::kCapabilityTuningDumps));
        host = std::make_unique<ProteusTuningHost>(*proteus);
        editor = std::make_unique<TuningEditor>(*host);
    }
    // Editor and host are released in reverse order of creation, before the base fixture's own
    // teardown.
    void TearDown() override {
        editor.reset();
        host.reset();
        EXPECT_FALSE(messages.Unexpected());
        EmulatorProteusTest::TearDown();
    }

    bool Edit(std::int32_t number, std::int32_t value) {
        Parameter edit = *editor->Record(number);
        edit.ChangeValue(value);
        return editor->ParameterEdit(edit);
    }

    // The messages of one kind the module received: single-note changes or bulk dumps.
    std::vector<Bytes> Received(std::uint8_t universal, std::uint8_t subId2) {
        std::vector<Bytes> found;
        for (const auto& bytes : port->Traffic().Received()) {
            // The size check keeps the index reads in range. Byte 1 holds the universal ID and
            // bytes 3 and 4 the sub-IDs, as the two helpers below pass them.
            if (bytes.size() > 5 && bytes[1] == universal && bytes[3] == 0x08 &&
                bytes[4] == subId2) {
                found.push_back(bytes);
            }
        }
        return found;
    }
    std::vector<Bytes> SingleNoteChanges() { return Received(0x7F, 0x02); }
    std::vector<Bytes> Dumps() { return Received(0x7E, 0x01); }

    // What the module stores once every message sent has arrived.
    emulator::TuningTable Stored(int program) {
        Settle();
        return port->WithModule(0, [program](emulator::VirtualModule& module) {
            return module.Model().TuningAt(program);
        });
    }

    static void ExpectEqual(const emulator::TuningTable& stored, const TuningSet& set) {
        // Every one of the 128 keys is compared, with the key streamed into any failure.
        for (std::size_t key = 0; key < 128; ++key) {
            EXPECT_EQ(stored.semitone[key], set.tunings[key].base) << key;
            EXPECT_EQ(stored.fraction[key], set.tunings[key].fraction) << key;
        }
    }

    std::unique_ptr<ProteusTuningHost> host;
    std::unique_ptr<TuningEditor> editor;
    ScratchFolder folder;
};

TEST_F(TuningEditorModuleTest, ReplicatedBaseIsOneMessageOfElevenChanges) {
    // Tuning 12 is program 0 with replicate on by default, so base column 3 is key 2. The edit
    // reaches keys 2, 14 and so on up to 122, eleven keys in one message.
    ASSERT_TRUE(editor->SelectTuning(12));
    port->Traffic().Clear();
    ASSERT_TRUE(Edit(TuningEditor::BaseParameter(3), 2));
    Settle();
    // Each key is written as the key, its base (the key itself here) and two zero bytes.
    Bytes expected = {0xF0, 0x7F, kDevice, 0x08, 0x02, 0x00, 0x0B};
    for (int key = 2; key < 128; key += 12) {
        const auto k = static_cast<std::uint8_t>(key);
        expected.insert(expected.end(), {k, k, 0x00, 0x00});
    }
    expected.push_back(0xF7);
    EXPECT_EQ(SingleNoteChanges(), std::vector<Bytes>{expected});
}

TEST_F(TuningEditorModuleTest, ReplicateOffOnTheLastPageChangesOneKey) {
    // Program 4 with replicate off. On page 10 column 1 is key 120, and columns 9 to 12 would be
    // keys 128 to 131, so they are off.
    ASSERT_TRUE(editor->SelectTuning(12 + 4));
    ASSERT_TRUE(Edit(TUNING_REPLICATE, 0));
    ASSERT_TRUE(Edit(PAGE_SELECT, 10));
    for (int column = 9; column <= 12; ++column) {
        EXPECT_FALSE(editor->IsColumnEnabled(column));
    }
    const emulator::TuningTable before = Stored(4);
    ASSERT_TRUE(Edit(TUNING_BASE1, 100));
    // The whole table is compared, so no other key may change.
    emulator::TuningTable expected = before;
    expected.semitone[120] = 100;
    EXPECT_EQ(Stored(4), expected);
}

TEST_F(TuningEditorModuleTest, ApplyStoresTheEditedTuningAndEmptiesTheHistory) {
    ASSERT_TRUE(editor->SelectTuning(12 + 2));
    ASSERT_TRUE(Edit(TUNING_REPLICATE, 0));
    ASSERT_TRUE(Edit(TUNING_BASE1, 30));
    // On page 2 these set key 24's base to 30, key 25's coarse to 64 and key 26's fine to 127.
    ASSERT_TRUE(Edit(TuningEditor::CoarseParameter(2), 64));
    ASSERT_TRUE(Edit(TuningEditor::FineParameter(3), 127));
    ASSERT_TRUE(Edit(APPLY_PARAMETER_BUTTON, 1));
    ASSERT_EQ(Dumps().size(), 1u);
    // Byte 5 of the dump carries the program, 2.
    EXPECT_EQ(Dumps()[0][5], 2);
    ExpectEqual(Stored(2), editor->Set());
    EXPECT_EQ(Stored(2).semitone[24], 30);
    EXPECT_TRUE(editor->History().UndoEntries().empty());
    EXPECT_TRUE(editor->SelectTuning(12 + 3));
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(TuningEditorModuleTest, AfterReplicatedEditsTheStoredTuningIsThePlayedOne) {
    ASSERT_TRUE(editor->SelectTuning(12 + 1));
    ASSERT_TRUE(Edit(TuningEditor::BaseParameter(5), 6));
    ASSERT_TRUE(Edit(TuningEditor::CoarseParameter(5), 10));
    ASSERT_TRUE(Edit(TuningEditor::FineParameter(12), 3));
    Settle();
    // The module's table after the single-note changes must be what Apply's dump stores again.
    const emulator::TuningTable played = Stored(1);
    ASSERT_TRUE(editor->Apply());
    EXPECT_EQ(Stored(1), played);
    ExpectEqual(played, editor->Set());
}

TEST_F(TuningEditorModuleTest, ConfirmingAfterATuningChangeWritesTheOldTuning) {
    ASSERT_TRUE(editor->SelectTuning(12 + 6));
    ASSERT_TRUE(Edit(TuningEditor::CoarseParameter(1), 64));
    port->Traffic().Clear();
    // Yes writes the edited tuning 6 before switching. Key 0's coarse 64 arrives as fraction 64 *
    // 128 = 8192, while tuning 7 stays untouched.
    messages.Answer(kButtonYes);
    ASSERT_TRUE(editor->SelectTuning(12 + 7));
    ASSERT_EQ(Dumps().size(), 1u);
    EXPECT_EQ(Dumps()[0][5], 6);
    EXPECT_EQ(Stored(6).fraction[0], 64 * 128);
    EXPECT_EQ(Stored(7).fraction[0], 0);
    EXPECT_EQ(editor->SelectedTuning(), 12 + 7);
}

TEST_F(TuningEditorModuleTest, ABadTuningFileSendsNothing) {
    ASSERT_TRUE(editor->SelectTuning(12));
    const auto path = folder.Path() / "setup.syx";
    const Bytes notATuning = {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x1C, 0x00, 0xF7};
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(notATuning.data()),
               static_cast<std::streamsize>(notATuning.size()));
    port->Traffic().Clear();
    // The OK answers the error box that the failed load shows.
    messages.Answer(kButtonOk);
    EXPECT_FALSE(editor->LoadTuningFile(path));
    EXPECT_TRUE(port->Traffic().Received().empty());
    EXPECT_TRUE(editor->History().UndoEntries().empty());
}

}  // namespace
}  // namespace tonarch
