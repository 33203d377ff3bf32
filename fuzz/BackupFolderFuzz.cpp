// Fuzz driver for reading a backup folder as restore does. The input is a tiny container that
// fills a scratch data folder: a byte of answers for the questions a damaged file asks (bit 0 the
// first, and so on), a backup name (a length byte and the bytes), then files, each a length byte
// and a name, two bytes (little-endian) of length and the contents. Names that are no plain file
// name are skipped. Whatever the folder holds, nothing crashes, and:
// - the backup holds the marker exactly when a file of that name in any case was made, and is
//   listed then unless its folder is hidden;
// - each file restore looks for is found in any case, inside the backup, as a regular file;
// - what a found file reads as is whole messages, each decoding as restore's uploads decode it.
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "module/BackupFolder.h"
#include "module/OtherDumps.h"
#include "module/SetupDumpLayout.h"
#include "module/SysExFile.h"
#include "music/TuningDump.h"
#include "platform/Format.h"
#include "platform/UserMessages.h"
#include "protocol/PresetDumpCodec.h"

namespace {

namespace fs = std::filesystem;

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Answers Yes/No boxes from the input's answer bits, every other box with OK.
class InputAnswers : public tonarch::UserMessages {
public:
    explicit InputAnswers(std::uint8_t bits) : bits_(bits) {}
    int Show(void*, const std::string&, const std::string&, std::uint32_t type) override {
        if ((type & tonarch::kMessageBoxButtonsMask) != tonarch::kMessageBoxYesNo) {
            return tonarch::kButtonOk;
        }
        const bool yes = (bits_ >> (questions_++ % 8)) & 1;
        return yes ? tonarch::kButtonYes : tonarch::kButtonNo;
    }

private:
    std::uint8_t bits_;
    int questions_ = 0;
};

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool More() const { return at_ < bytes_.size(); }
    std::size_t Byte() { return More() ? bytes_[at_++] : 0; }
    std::string Text(std::size_t length) {
        const std::size_t take = std::min(length, bytes_.size() - at_);
        std::string text(reinterpret_cast<const char*>(bytes_.data() + at_), take);
        at_ += take;
        return text;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

bool PlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

bool MarkerName(std::string_view name) {
    const std::string_view marker = tonarch::kBackupMarkerName;
    if (name.size() != marker.size()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(name[i])) !=
            std::tolower(static_cast<unsigned char>(marker[i]))) {
            return false;
        }
    }
    return true;
}

const fs::path& Scratch() {
    static const fs::path folder =
        fs::temp_directory_path() /
        ("tonarch-fuzz-backup-" + std::to_string(static_cast<long>(::getpid())));
    return folder;
}

// The files restore reads, a few of each kind: the loops over the rest are the same.
std::vector<std::string> RestoredFiles() {
    std::vector<std::string> names{"BankMap.sysex"};
    for (int n = 0; n < 3; ++n) {
        for (const char* kind : {"Setup", "Preset", "Arp", "Tuning"}) {
            names.push_back(tonarch::Format("%s%d.sysex", kind, n));
        }
    }
    return names;
}

void CheckDump(const tonarch::DumpList& dump) {
    for (const auto& block : dump) {
        const auto bytes = block->Bytes();
        Check(bytes.size() >= 2 && bytes.front() == 0xF0 && bytes.back() == 0xF7);
        const tonarch::SetupDumpCheck setup = tonarch::CheckSetupDump(bytes);
        if (setup.fault == tonarch::SetupDumpFault::kNone) {
            Check(setup.layout.dataEnd <= bytes.size());
        }
        if (tonarch::IsTuningDump(bytes)) {
            Check(tonarch::ReadTuningDump(bytes).has_value());
        }
        if (tonarch::DecodeBankMapValues(bytes)) {
            Check(bytes.size() == 519);
        }
        if (tonarch::ParsePresetDumpHeader(bytes)) {
            Check(bytes.size() == tonarch::PresetDumpField::kHeaderLength);
        }
        if (const auto data = tonarch::ParsePresetDataBlock(bytes)) {
            Check(data->data.data() >= bytes.data() &&
                  data->data.data() + data->data.size() <= bytes.data() + bytes.size());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader input(std::span<const std::uint8_t>(data, size));
    const auto answers = static_cast<std::uint8_t>(input.Byte());
    const std::string typed = input.Text(input.Byte());
    const auto name = tonarch::CheckedBackupName(typed);

    std::error_code error;
    fs::remove_all(Scratch(), error);
    const fs::path folder = Scratch() / name.value_or("backup");
    fs::create_directories(folder);
    bool marked = false;
    while (input.More()) {
        const std::string file = input.Text(input.Byte());
        const std::size_t length = input.Byte() | (input.Byte() << 8);
        const std::string contents = input.Text(length);
        if (!PlainFileName(file)) {
            continue;
        }
        std::ofstream(folder / file, std::ios::binary | std::ios::trunc) << contents;
        marked = marked || MarkerName(file);
    }

    // A name that begins with a dot makes a hidden folder, which the list leaves out.
    const std::string made = folder.filename().string();
    const bool listable = marked && made.front() != '.';
    Check(tonarch::HoldsBackupMarker(folder) == marked);
    Check(tonarch::ListBackups(Scratch()) ==
          (listable ? std::vector<std::string>{made} : std::vector<std::string>{}));

    InputAnswers shown(answers);
    tonarch::SetUserMessages(&shown);
    for (const std::string& wanted : RestoredFiles()) {
        const auto found = tonarch::FindFileIgnoringCase(folder, wanted);
        if (!found) {
            continue;
        }
        Check(found->parent_path() == folder && fs::is_regular_file(*found));
        tonarch::DumpList dump;
        tonarch::OleProps info;
        (void)tonarch::ReadSysExFile(*found, dump, info);
        CheckDump(dump);
    }
    tonarch::SetUserMessages(nullptr);
    return 0;
}
