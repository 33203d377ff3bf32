// One object of a backup or restore: its dump between the module and its file, its name and
// its description.
#include <algorithm>
#include <string_view>

#include "catalogue/ProteusData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "module/files/BackupFolder.h"
#include "module/files/SysExFile.h"
#include "module/librarian/backup/ModuleBackup.h"
#include "module/link/ModuleLink.h"
#include "module/link/ObjectNumbers.h"
#include "module/transfers/DumpTransfers.h"
#include "module/transfers/ModuleCommands.h"
#include "module/transfers/OtherDumps.h"
#include "module/transfers/UploadReadBack.h"
#include "platform/text/TextCodec.h"
#include "protocol/PresetDumpCodec.h"
#include "protocol/ProteusReplies.h"
#include "resources/GlobalResources.h"
#include "services/Logger.h"

namespace tonarch {
namespace {

namespace fs = std::filesystem;

constexpr int kBackupHandshakenPreset = 0x02;
constexpr int kBackupWholePreset = -1;
// A setup dump carries the setup's name at bytes 20-35, a preset's first data block its name in
// its first 16 data bytes.
constexpr std::size_t kSetupNameAt = 20;
constexpr std::size_t kBackupNameLength = 16;

std::string Trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(kBlanks);
    return std::string(text.substr(first, last - first + 1));
}

bool SameDump(const DumpList& a, const DumpList& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = a[i]->Bytes();
        const auto y = b[i]->Bytes();
        if (!std::equal(x.begin(), x.end(), y.begin(), y.end())) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> SetupNameInDump(const DumpList& dump) {
    if (dump.empty() || dump[0]->Length() < kSetupNameAt + kBackupNameLength + 1) {
        return std::nullopt;
    }
    const auto bytes = dump[0]->Bytes().subspan(kSetupNameAt, kBackupNameLength);
    std::string name;
    for (const std::uint8_t byte : bytes) {
        name += static_cast<char>(byte & 0x7F);
    }
    return Trimmed(Cp1252ToUtf8(name));
}

std::optional<std::string> PresetNameInDump(const DumpList& dump) {
    if (dump.size() < 2) {
        return std::nullopt;
    }
    const auto block = ParsePresetDataBlock(dump[1]->Bytes());
    if (!block || block->data.size() < kBackupNameLength) {
        return std::nullopt;
    }
    std::string name;
    for (std::size_t i = 0; i < kBackupNameLength; ++i) {
        name += static_cast<char>(block->data[i] & 0x7F);
    }
    return Trimmed(Cp1252ToUtf8(name));
}

std::optional<std::string> ArpNameInDump(const DumpList& dump) {
    if (dump.empty()) {
        return std::nullopt;
    }
    const auto header = DecodeArpDumpHeader(dump[0]->Bytes());
    return header ? std::optional<std::string>(Trimmed(header->name)) : std::nullopt;
}

// A copy into a stored setup has no reply, and one lost leaves the setup that was there: the
// stored setup is loaded back into the current one and read. (Were that copy lost instead, the
// current setup read would still be the one sent, which the stored one then is too.)
enum class StoredSetup { kAsSent, kOther, kUnread };
StoredSetup ReadStoredSetup(ModuleBackup::Parts& parts, std::int32_t number, const DumpList& sent) {
    DumpList back;
    if (!parts.commands.CopySetup(number, kCurrentSetup) || !parts.otherDumps.DownloadSetup(back) ||
        back.size() != 1 || sent.empty()) {
        return StoredSetup::kUnread;
    }
    return SameSetupDump(sent.front()->Bytes(), back.front()->Bytes()) ? StoredSetup::kAsSent
                                                                       : StoredSetup::kOther;
}

}  // namespace

std::string ModuleBackup::Description(const Object& object) {
    GlobalResources* resources = data_.NamesDocument();
    if (resources == nullptr || object.NameKind() == 0) {
        return {};
    }
    return Trimmed(resources->GetObjectTooltip(0, object.NameKind(), object.number));
}

void ModuleBackup::StoreDescription(const Object& object, const std::string& comment) {
    GlobalResources* resources = data_.NamesDocument();
    const std::string trimmed = Trimmed(comment);
    // An empty comment leaves the description the user has.
    if (resources != nullptr && object.NameKind() != 0 && !trimmed.empty()) {
        resources->SetObjectTooltip(0, object.NameKind(), object.number, trimmed);
    }
}

bool ModuleBackup::Download(const Object& object, DumpList& dump, std::string& name) {
    name.clear();
    switch (object.type) {
        case Type::kSetup: {
            if (!StageSetup(object, dump)) {
                return false;
            }
            // The dump carries the name the sixteen name parameters would give, at no cost.
            if (const auto inDump = SetupNameInDump(dump)) {
                name = *inDump;
            } else {
                for (std::int32_t number = MULTI_NAME_CHAR0; number <= MULTI_NAME_CHAR15;
                     ++number) {
                    std::int32_t value = 0;
                    if (!link_.LowLevelParameterRequest(number, value)) {
                        return false;
                    }
                    name += static_cast<char>(value & 0x7F);
                }
                name = Trimmed(Cp1252ToUtf8(name));
            }
            KeepSetupName(object.number, name);
            return true;
        }
        case Type::kPreset:
            // The edit buffer the module leaves unsettled is put back at the end.
            if (!parts_.dumps.DownloadWholePreset(kBackupHandshakenPreset, 0, object.number,
                                                  kBackupWholePreset, false, dump)) {
                return false;
            }
            name = Trimmed(data_.LookupObjectName(object.NameKind(), 0, object.number));
            if (name.empty()) {
                name = PresetNameInDump(dump).value_or(std::string());
            }
            return true;
        case Type::kArp:
            if (!parts_.otherDumps.DownloadArp(0, object.number, dump)) {
                return false;
            }
            name = Trimmed(data_.LookupObjectName(object.NameKind(), 0, object.number));
            if (name.empty()) {
                name = ArpNameInDump(dump).value_or(std::string());
            }
            return true;
        case Type::kTuning:
            return parts_.otherDumps.DownloadTuning(object.number, dump);
        case Type::kBankMap:
            return parts_.otherDumps.DownloadBankMap(dump);
    }
    return false;
}

bool ModuleBackup::StageSetup(const Object& object, DumpList& dump) {
    lastStaged_ = object.label;
    // A copy command has no reply: one the module never got leaves the setup before current,
    // which would be written under this one's number. The same setup again is sent for once
    // more; a second time it is the stored setup's own.
    constexpr int kCopyTries = 2;
    for (int attempt = 0; attempt < kCopyTries; ++attempt) {
        if (!parts_.commands.CopySetup(object.number, kCurrentSetup)) {
            return false;
        }
        // The copy ends with a read of the module, by which a refusal of it has come.
        if (!NoErrorReplies(object.label)) {
            return false;
        }
        dump.clear();
        if (!parts_.otherDumps.DownloadSetup(dump)) {
            return false;
        }
        if (!SameDump(dump, lastSetupDump_)) {
            break;
        }
        TONARCH_LOG(kLogInfo, "%s came as the setup before it: copied again", object.label);
    }
    lastSetupDump_ = dump;
    return true;
}

bool ModuleBackup::Upload(const Object& object, const DumpList& dump) {
    switch (object.type) {
        case Type::kSetup:
            // Sent before (the module keeps its device id whatever the backup's setup says).
            return parts_.commands.CopySetup(kCurrentSetup, object.number);
        case Type::kPreset:
            return parts_.dumps.UploadPreset(true, object.number, kBackupWholePreset, dump, true);
        case Type::kArp:
            return parts_.otherDumps.UploadArp(object.number, dump);
        case Type::kTuning:
            return parts_.otherDumps.UploadTuning(object.number, dump);
        case Type::kBankMap:
            return parts_.otherDumps.UploadBankMap(dump);
    }
    return false;
}

bool ModuleBackup::BackUp(const Object& object, const fs::path& folder) {
    DumpList dump;
    std::string name;
    if (!Download(object, dump, name)) {
        // A step that said why it stopped keeps its reason.
        return stoppedAt_.empty() ? Stop(object.label, "its download failed") : false;
    }
    const OleProps info{name, Description(object)};
    if (!WriteSysExFile(folder / object.file, dump, info)) {
        return Stop(object.label, "its file cannot be written");
    }
    return true;
}

bool ModuleBackup::Restore(const Object& object, const fs::path& folder) {
    std::string unreadable;
    const auto file = FindFileIgnoringCase(folder, object.file, &unreadable);
    if (!file) {
        return Stop(object.label,
                    unreadable.empty() ? std::string("its file is missing") : unreadable);
    }
    DumpList dump;
    OleProps info;
    if (!ReadSysExFile(*file, dump, info) || dump.empty()) {
        return Stop(object.label, "its file cannot be read");
    }
    if (object.type == Type::kSetup) {
        // A setup goes through the current setup, which is then copied into the stored one: the
        // copy waits until the current setup read back is the one sent, or an upload lost or
        // refused on the way would store the setup restored before it under this one's number.
        lastStaged_ = "the setup of " + file->filename().string();
        if (!parts_.otherDumps.UploadSetupConfirmed(dump, true)) {
            const std::string& why = parts_.otherDumps.LastFailure();
            return Stop(object.label, why.empty() ? "it could not be sent" : why);
        }
    }
    if (!Upload(object, dump)) {
        return Stop(object.label, "it could not be sent");
    }
    if (object.type == Type::kSetup) {
        switch (ReadStoredSetup(parts_, object.number, dump)) {
            case StoredSetup::kAsSent:
                break;
            case StoredSetup::kOther:
                return Stop(object.label, "the stored setup read back is not the one sent");
            case StoredSetup::kUnread:
                return stoppedAt_.empty() ? Stop(object.label, "it could not be read back") : false;
        }
    }
    StoreDescription(object, info.comment);
    RefreshName(object, dump, info);
    // A preset's handshakes say it arrived; the other uploads wait for nothing, so a round trip
    // after each lets the module take it before the next goes out (a restore would otherwise
    // queue every setup on the wire ahead of the first preset's handshake) and brings any error
    // reply about it.
    if (object.type != Type::kPreset && !RoundTrip()) {
        return Stop(object.label, "the module no longer answers");
    }
    return NoErrorReplies(object.label);
}

void ModuleBackup::RefreshName(const Object& object, const DumpList& dump, const OleProps& info) {
    std::optional<std::string> inDump;
    switch (object.type) {
        case Type::kSetup:
            inDump = SetupNameInDump(dump);
            break;
        case Type::kPreset:
            inDump = PresetNameInDump(dump);
            break;
        case Type::kArp:
            inDump = ArpNameInDump(dump);
            break;
        case Type::kTuning:
        case Type::kBankMap:
            return;
    }
    // A file that lost its attributes still names the object in its dump.
    const std::string title = Trimmed(info.title);
    const std::string name = !title.empty() ? title : inDump.value_or(std::string());
    data_.SetUserObjectName(object.NameKind(), object.number, name);
    if (object.type == Type::kSetup) {
        KeepSetupName(object.number, name);
    }
}

bool ModuleBackup::RoundTrip() {
    std::int32_t value = 0;
    if (link_.LowLevelParameterRequest(MULTIMODE_BASIC_CHANNEL, value) || link_.TestUI()) {
        return true;
    }
    // A stall can outlast all of the read's tries: once more after the link had time to empty.
    if (!link_.IsUsable()) {
        return false;
    }
    link_.LetLineSettle(link_.ResponseTimeout() * ModuleLink::kStallQuietFactor);
    return link_.LowLevelParameterRequest(MULTIMODE_BASIC_CHANNEL, value);
}

bool ModuleBackup::NoErrorReplies(const std::string& label) {
    const std::vector<ErrorReply> errors = link_.TakeUnclaimedErrors();
    for (const ErrorReply& error : errors) {
        TONARCH_LOG(kLogWarning, "Error received for cmd %d (sub:%d)", error.command,
                    error.subCode);
    }
    return errors.empty() || Stop(label, "the module answered with an error");
}

}  // namespace tonarch
