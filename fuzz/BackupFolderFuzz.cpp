// Fuzz driver for reading a backup folder as restore does. The input is a tiny container that
// fills a scratch data folder: a byte of answers for the questions a damaged file asks (bit 0 the
// first, and so on), a backup name (a length byte and the bytes), then files, each a length byte
// and a name, two bytes (little-endian) of length and the contents. Names that are no plain file
// name are skipped. Whatever the folder holds, nothing crashes, and:
// - the backup holds the marker exactly when a file of that name in any case was made, and is
//   listed then unless its folder is hidden;
// - each file restore looks for is found in any case, inside the backup, as a regular file;
// - what a found file reads as is whole messages, each decoding as restore's uploads decode it.
// The replay build (not the libFuzzer one, where it would be too slow) also restores: the input's
// files are written over a whole backup of the virtual module (the small profile, on a manual
// clock), whose user memory was moved away from it first. The restore either fails and says where
// and why, or succeeds; then every object whose file the input left alone is the backup's again,
// and the current setup and edit preset are those from before the restore. Either way the module
// answers the next request.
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

#include "fuzz/FuzzChecks.h"
#include "module/files/BackupFolder.h"
#include "module/files/SysExFile.h"
#include "module/setup/SetupDumpLayout.h"
#include "module/transfers/OtherDumps.h"
#include "music/TuningDump.h"
#include "platform/UserMessages.h"
#include "platform/text/Format.h"
#include "protocol/PresetDumpCodec.h"

#ifdef TONARCH_FUZZ_REPLAY
#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "catalogue/parameters/ParameterNumbers.h"
#include "emulator/model/TuningTable.h"
#include "fuzz/VirtualModuleRig.h"
#endif

namespace {

namespace fs = std::filesystem;

using tonarch::fuzz::Check;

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

void RemoveScratch();

const fs::path& Scratch() {
    static const fs::path folder = [] {
        // Removed when the run ends, so that runs leave no folder behind.
        std::atexit(RemoveScratch);
        return fs::temp_directory_path() /
               ("tonarch-fuzz-backup-" + std::to_string(static_cast<long>(::getpid())));
    }();
    return folder;
}

void RemoveScratch() {
    std::error_code error;
    fs::remove_all(Scratch(), error);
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

#ifdef TONARCH_FUZZ_REPLAY

constexpr int kSetups = 64;
constexpr int kTunings = 12;
constexpr int kRom = 3;
// A whole restore takes a good part of a second: the corpus and the first generated inputs are
// restored, then one in every three hundred.
constexpr int kEveryInputUpTo = 30;
constexpr int kThenOneIn = 300;

// Everything the module keeps that a restore may write, object by object.
struct Memory {
    std::vector<tonarch::emulator::SetupState> setups;
    std::vector<tonarch::emulator::PresetData> presets;
    std::vector<tonarch::emulator::ArpPattern> arps;
    std::vector<tonarch::emulator::TuningTable> tunings;
    tonarch::BankMap banks;
    tonarch::emulator::SetupState current;
    tonarch::emulator::PresetData edit;
};

std::string Lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

Memory Snapshot(tonarch::fuzz::VirtualModuleRig& rig) {
    rig.Settle();
    return rig.WithModule([](tonarch::emulator::VirtualModule& module) {
        const tonarch::emulator::ModuleModel& model = module.Model();
        Memory memory;
        for (int b = 0; b < kSetups; ++b) {
            memory.setups.push_back(*model.StoredSetup(b));
        }
        for (int i = 0; i < model.Profile().UserPresets(); ++i) {
            memory.presets.push_back(*model.PresetAt(0, i));
        }
        for (int k = 0; k < model.Profile().UserArps(); ++k) {
            memory.arps.push_back(*model.ArpAt(0, k));
        }
        for (int k = 0; k < kTunings; ++k) {
            memory.tunings.push_back(model.TuningAt(k));
        }
        memory.banks = model.Banks();
        memory.current = model.CurrentSetup();
        memory.edit = model.EditBuffer();
        return memory;
    });
}

// Each object whose file the input left alone holds what the backup does.
template <typename Object>
void CheckUntouched(const std::vector<Object>& now, const std::vector<Object>& backedUp,
                    const std::set<std::string>& touched, const char* kind) {
    Check(now.size() == backedUp.size());
    for (std::size_t n = 0; n < now.size(); ++n) {
        if (touched.count(Lower(tonarch::Format("%s%d.sysex", kind, n))) == 0) {
            Check(now[n] == backedUp[n]);
        }
    }
}

// The user memory moved away from what the backup holds, so that a restore writes every object.
void Scramble(tonarch::fuzz::VirtualModuleRig& rig) {
    rig.WithModule([](tonarch::emulator::VirtualModule& module) {
        tonarch::emulator::ModuleModel& model = module.Model();
        for (int b = 1; b < kSetups; ++b) {
            model.CopySetup({0, b});
        }
        for (int i = 0; i < model.Profile().UserPresets(); ++i) {
            model.StorePreset(i, *model.PresetAt(kRom, 1 + i));
        }
        for (int k = 0; k < model.Profile().UserArps(); ++k) {
            model.StoreArp(k, *model.ArpAt(kRom, k));
        }
        for (int k = 0; k < kTunings; ++k) {
            model.StoreTuning(k, tonarch::emulator::EqualTemperament("Scrambled"));
        }
        tonarch::BankMap banks = model.Banks();
        banks.first.fill(7);
        model.SetBanks(banks);
        return 0;
    });
}

struct Backup {
    fs::path folder;
    Memory memory;
};

// The module's backup, made once, and what the module held when it was made.
const Backup& WholeBackup(tonarch::fuzz::VirtualModuleRig& rig) {
    static const Backup backup = [&rig] {
        Backup made;
        made.folder = rig.FreshFolder().parent_path() / "whole";
        Check(rig.Module().Backup().BackupModule(made.folder, true, tonarch::BackupKinds{}));
        made.memory = Snapshot(rig);
        return made;
    }();
    return backup;
}

void WholeRestore(const fs::path& inputFolder, std::uint8_t answers) {
    static int inputs = 0;
    ++inputs;
    if (inputs > kEveryInputUpTo && inputs % kThenOneIn != 0) {
        return;
    }
    tonarch::fuzz::VirtualModuleRig* rig = tonarch::fuzz::VirtualModuleRig::Get();
    Check(rig != nullptr && rig->Reconnect());
    rig->Port().Traffic().Clear();
    const Backup& whole = WholeBackup(*rig);

    const fs::path folder = rig->FreshFolder() / "restore";
    fs::copy(whole.folder, folder, fs::copy_options::recursive);
    std::set<std::string> touched;
    for (const auto& entry : fs::directory_iterator(inputFolder)) {
        const std::string name = entry.path().filename().string();
        touched.insert(Lower(name));
        fs::copy_file(entry.path(), folder / name, fs::copy_options::overwrite_existing);
    }

    Scramble(*rig);
    const Memory before = Snapshot(*rig);
    InputAnswers shown(answers);
    tonarch::SetUserMessages(&shown);
    const bool restored =
        rig->Module().Backup().BackupModule(folder, false, tonarch::BackupKinds{});
    rig->RestoreMessages();
    const Memory after = Snapshot(*rig);
    if (!restored) {
        Check(!rig->Module().Backup().StoppedAt().empty());
    } else {
        const Memory& backedUp = whole.memory;
        CheckUntouched(after.setups, backedUp.setups, touched, "Setup");
        CheckUntouched(after.presets, backedUp.presets, touched, "Preset");
        CheckUntouched(after.arps, backedUp.arps, touched, "Arp");
        CheckUntouched(after.tunings, backedUp.tunings, touched, "Tuning");
        Check(touched.count("bankmap.sysex") != 0 || after.banks == backedUp.banks);
        Check(after.current == before.current && after.edit == before.edit);
    }
    // Whatever happened, the module answers the next request.
    Check(rig->Reconnect());
    std::int32_t value = 0;
    Check(rig->Module().LowLevelParameterRequest(tonarch::MULTIMODE_BASIC_CHANNEL, value));
}

#endif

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
#ifdef TONARCH_FUZZ_REPLAY
    WholeRestore(folder, answers);
#endif
    return 0;
}
