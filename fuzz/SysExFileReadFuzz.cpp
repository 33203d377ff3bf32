// Fuzz driver for reading a SysEx file from disk as the editor does, the user's answers included:
// the input's first byte holds the answers (bit 0 the first question's Yes or No, and so on), the
// rest is the file (a SysEx file or a standard MIDI file). Whatever the file, nothing crashes, at
// most one question is asked, and:
// - every block read is one whole message, F0 to F7, in the file's order;
// - a read that goes on (no damage, or Yes) keeps every message of the file; a No keeps the
//   messages before the first damage and fails the read;
// - what was read writes out as a file that reads back without a question as the same blocks.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "fuzz/FuzzChecks.h"
#include "module/files/SysExFile.h"
#include "platform/UserMessages.h"
#include "protocol/SysExFileWalk.h"

namespace {

namespace fs = std::filesystem;

using tonarch::fuzz::Check;

// Answers Yes/No boxes from the input's answer bits, every other box with OK.
class InputAnswers : public tonarch::UserMessages {
public:
    explicit InputAnswers(std::uint8_t bits) : bits_(bits) {}
    int Show(void*, const std::string&, const std::string&, std::uint32_t type) override {
        ++shown;
        if ((type & tonarch::kMessageBoxButtonsMask) != tonarch::kMessageBoxYesNo) {
            return tonarch::kButtonOk;
        }
        ++questions;
        const bool yes = (bits_ >> (questions - 1) % 8) & 1;
        return yes ? tonarch::kButtonYes : tonarch::kButtonNo;
    }
    int shown = 0;
    int questions = 0;

private:
    std::uint8_t bits_;
};

const fs::path& Scratch() {
    static const fs::path folder = [] {
        fs::path made = fs::temp_directory_path() /
                        ("tonarch-fuzz-sysex-" + std::to_string(static_cast<long>(::getpid())));
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

bool SameBlocks(const tonarch::DumpList& left, const tonarch::DumpList& right) {
    if (left.size() != right.size()) {
        return false;
    }
    for (std::size_t i = 0; i < left.size(); ++i) {
        const auto a = left[i]->Bytes();
        const auto b = right[i]->Bytes();
        if (!std::equal(a.begin(), a.end(), b.begin(), b.end())) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::span<const std::uint8_t> file(data + 1, size - 1);
    const fs::path path = Scratch() / "input.syx";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()),
                  static_cast<std::streamsize>(file.size()));
    }
    InputAnswers answers(data[0]);
    tonarch::SetUserMessages(&answers);
    tonarch::DumpList dump;
    tonarch::OleProps info;
    const bool read = tonarch::ReadSysExFile(path, dump, info);
    tonarch::SetUserMessages(nullptr);

    Check(answers.questions <= 1);
    // A standard MIDI file is read as the SysEx bytes a sequencer sends playing it.
    std::string why;
    const auto sysEx = tonarch::SysExBytesOfFile(file, why);
    if (!sysEx) {
        Check(!read && dump.empty() && !why.empty());
        return 0;
    }
    const std::span<const std::uint8_t> bytes(*sysEx);
    const tonarch::SysExFileLayout layout = tonarch::WalkSysExFile(bytes);
    const auto kept = read || layout.damage.empty()
                          ? layout.messages
                          : tonarch::MessagesBefore(layout, layout.damage.front().offset);
    Check(read == (layout.damage.empty() || (data[0] & 1) != 0));
    Check(answers.questions == (layout.damage.empty() ? 0 : 1));
    Check(dump.size() == kept.size());
    for (std::size_t i = 0; i < dump.size(); ++i) {
        const auto block = dump[i]->Bytes();
        const auto expected = bytes.subspan(kept[i].offset, kept[i].length);
        Check(std::equal(block.begin(), block.end(), expected.begin(), expected.end()));
        Check(block.front() == 0xF0 && block.back() == 0xF7);
    }

    const fs::path copy = Scratch() / "copy.syx";
    InputAnswers none(0);
    tonarch::SetUserMessages(&none);
    Check(tonarch::WriteSysExFile(copy, dump, info));
    tonarch::DumpList again;
    tonarch::OleProps againInfo;
    Check(tonarch::ReadSysExFile(copy, again, againInfo));
    tonarch::SetUserMessages(nullptr);
    Check(none.shown == 0);
    Check(SameBlocks(dump, again));
    return 0;
}
