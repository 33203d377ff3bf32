// The setup buffer's dump: taken from the module or a file, checked, sent back and saved.
#include "module/setup/SetupBuffer.h"

#include "catalogue/ProteusData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "module/files/SysExFile.h"
#include "module/link/ModuleLink.h"
#include "module/setup/SetupDumpLayout.h"
#include "module/transfers/ModuleCommands.h"
#include "module/transfers/OtherDumps.h"
#include "platform/text/TextCodec.h"
#include "resources/DataFiles.h"
#include "services/CallName.h"
#include "services/Logger.h"

namespace tonarch {
namespace {

// The log level of the setup buffer's progress messages, as opposed to its warnings.
constexpr int kSetupLogSteps = 4;

// Logs why a dump is not a valid setup dump, or what a valid one lacks.
void LogCheck(const SetupDumpCheck& check, const void* start, std::size_t length) {
    // Each fault logs its own message and returns, so the notes about triggers and parts below are
    // logged only for a dump that passed the check.
    switch (check.fault) {
        case SetupDumpFault::kEmpty:
            TONARCH_LOG(kLogWarning,
                        "Downloaded setup buffer is empty (buf_start:0x%x, length:0x%x)", start,
                        length);
            return;
        case SetupDumpFault::kShorterThanHeader:
            TONARCH_LOG(kLogWarning,
                        "Downloaded setup buffer is smaller that the minimum header size "
                        "(buf_start:0x%x, length:0x%x)",
                        start, length);
            return;
        case SetupDumpFault::kPrefix:
            TONARCH_LOG(kLogWarning,
                        "Downloaded setup buffer has invalid prefix bytes (buf_start:0x%x, "
                        "length:0x%x)",
                        start, length);
            return;
        case SetupDumpFault::kShorterThanCounts:
            TONARCH_LOG(kLogWarning,
                        "Downloaded setup buffer is smaller than header byte counts indicate "
                        "(buf_start:0x%x, length:0x%x)",
                        start, length);
            return;
        case SetupDumpFault::kShorterThanTriggers:
            TONARCH_LOG(kLogWarning,
                        "Downloaded setup buffer is smaller than header byte counts + triggers "
                        "indicate (buf_start:0x%x, length:0x%x)",
                        start, length);
            return;
        case SetupDumpFault::kShorterThanParts:
            TONARCH_LOG(kLogWarning,
                        "Downloaded setup buffer is smaller than header byte counts + triggers + "
                        "beats indicate (buf_start:0x%x, length:0x%x)",
                        start, length);
            return;
        case SetupDumpFault::kNone:
            break;
    }
    // A dump without triggers is reported as lacking parts as well.
    if (!check.hasTriggers) {
        TONARCH_LOG(kSetupLogSteps, "%s", "Downloaded setup buffer has no beat triggers or parts");
    } else if (!check.hasParts) {
        TONARCH_LOG(kSetupLogSteps, "%s", "Downloaded setup buffer has no beat parts");
    }
}

}  // namespace

SetupBuffer::SetupBuffer(ModuleLink& link, ProteusData& data, OtherDumps& otherDumps,
                         ModuleCommands& commands)
    : link_(link), data_(data), otherDumps_(otherDumps), commands_(commands) {}

SetupBuffer::~SetupBuffer() = default;

void SetupBuffer::Reload() {
    // The channel count taken from the capability holds until a dump is taken; TakeDump then
    // replaces it with the dump's own count.
    channels_ = link_.HasCapability(kCapability32Channels) ? 32 : 16;
    LoadEditBuffer();
}

void SetupBuffer::ParameterChanged(const Parameter& record) {
    // The changed record goes to SetSetupParameter together with the current value of
    // MULTIMODE_BASIC_CHANNEL.
    SetSetupParameter(data_.FindParameter(MULTIMODE_BASIC_CHANNEL).value, record);
}

// channels_ is left as it is; only the dump and what was read from it are cleared.
void SetupBuffer::Discard() {
    dump_ = nullptr;
    layout_.reset();
    triggers_ = 0;
    parts_ = 0;
}

bool SetupBuffer::ValidateSetupBuffer(std::int32_t* triggers, std::int32_t* parts) const {
    // With no dump, an empty span is checked instead.
    const std::span<const std::uint8_t> bytes =
        dump_ ? dump_->Bytes() : std::span<const std::uint8_t>();
    const SetupDumpCheck check = CheckSetupDump(bytes);
    LogCheck(check, bytes.data(), bytes.size());
    if (check.fault != SetupDumpFault::kNone) {
        // The layout is cleared so that an earlier dump's layout never outlives an invalid dump.
        layout_.reset();
        return false;
    }
    layout_ = check.layout;
    // Either out pointer may be null; SaveEditBuffer and SaveFile pass neither and use only the
    // result.
    if (triggers != nullptr) {
        *triggers = static_cast<std::int32_t>(check.layout.triggers);
    }
    if (parts != nullptr) {
        *parts = static_cast<std::int32_t>(check.layout.parts);
    }
    return true;
}

bool SetupBuffer::TakeDump(TPtr<_ByteBlock> dump) {
    // An invalid dump is still kept in dump_, with its counts zeroed and channels_ unchanged, so
    // it must be validated again before use.
    dump_ = std::move(dump);
    std::int32_t triggers = 0;
    std::int32_t parts = 0;
    if (!ValidateSetupBuffer(&triggers, &parts)) {
        const std::span<const std::uint8_t> bytes =
            dump_ ? dump_->Bytes() : std::span<const std::uint8_t>();
        TONARCH_LOG(kLogWarning,
                    "Downloaded setup buffer is not valid (buf_start:0x%x, length:0x%x)",
                    bytes.data(), bytes.size());
        triggers_ = 0;
        parts_ = 0;
        return false;
    }
    triggers_ = triggers;
    parts_ = parts;
    // Set only after validation has succeeded, since layout_ is empty otherwise.
    channels_ = static_cast<std::int32_t>(layout_->channels);
    TONARCH_LOG(kSetupLogSteps, "Downloaded setup buffer has %d channels, %d triggers and %d parts",
                channels_, triggers_, parts_);
    return true;
}

bool SetupBuffer::LoadEditBuffer() {
    TONARCH_LOG_CALL(kLogCalls, "()");
    DumpList dump;
    if (link_.TestUI()) {
        // Without a module the setup comes from a file of the data folder.
        const std::filesystem::path path = FindDataFile(kTestSetupFile, false);
        OleProps info;
        if (path.empty() || !ReadSysExFile(path, dump, info)) {
            TONARCH_LOG(kLogWarning, "No setup to show without a module: %s is missing",
                        kTestSetupFile);
            return false;
        }
    } else if (!otherDumps_.DownloadSetup(dump)) {
        return false;
    }
    // Only the first message of the download or file is taken as the setup.
    if (dump.empty()) {
        return false;
    }
    return TakeDump(dump.front());
}

bool SetupBuffer::SaveEditBuffer() {
    TONARCH_LOG_CALL(kLogCalls, "()");
    // The check runs again here because TakeDump keeps an invalid dump, and such a dump must never
    // be sent.
    if (!ValidateSetupBuffer()) {
        return false;
    }
    // The module keeps answering to its own device id whatever the dump carries.
    return otherDumps_.UploadSetup(DumpList{dump_}, true);
}

// Returns the first non-null block that begins as a setup dump. When none does, it returns the
// first block, so that the check in LoadFile logs the reason for the failure.
TPtr<_ByteBlock> SetupMessageOf(const DumpList& dump) {
    for (const auto& block : dump) {
        if (block && BeginsAsSetupDump(block->Bytes())) {
            return block;
        }
    }
    return dump.empty() ? TPtr<_ByteBlock>() : dump.front();
}

bool SetupBuffer::LoadFile(const std::filesystem::path& path, bool adoptDeviceId) {
    TONARCH_LOG_CALL(kLogCalls, "(%s)", path.string());
    DumpList dump;
    OleProps info;
    if (!ReadSysExFile(path, dump, info) || dump.empty()) {
        return false;
    }
    // Nothing invalid is sent or kept.
    const TPtr<_ByteBlock> setup = SetupMessageOf(dump);
    const std::span<const std::uint8_t> bytes = setup->Bytes();
    const SetupDumpCheck check = CheckSetupDump(bytes);
    if (check.fault != SetupDumpFault::kNone) {
        LogCheck(check, bytes.data(), bytes.size());
        return false;
    }
    // Under TestUI a failed send does not stop the load, so the file's setup is still shown.
    if (!otherDumps_.UploadSetupConfirmed(DumpList{setup}, !adoptDeviceId) && !link_.TestUI()) {
        return false;
    }
    // The module runs the file's setup at the device id in force after the send (its own, or
    // the file's when adopted): the buffer shows that one, not what the file carried.
    TPtr<_ByteBlock> running = MakeByteBlock(bytes);
    // A copy of the file's bytes, stamped with the link's device id as it stands after the send.
    StampSetupDeviceId(running->MutableBytes(), link_.DeviceId());
    if (!TakeDump(std::move(running))) {
        return false;
    }
    // Every control that shows a part of the setup draws it again.
    Parameter reload("SETUP_RELOAD_NOTIFIER", SETUP_RELOAD_NOTIFIER, 0, 0, 0, 0, false, 0);
    link_.ParameterEdit(reload);
    return true;
}

std::string SetupBuffer::SetupName() const {
    // A dump too short to reach the end of the name field gives an empty name.
    if (!dump_ || dump_->Length() < kSetupNameAt + kSetupNameLength) {
        return {};
    }
    const auto bytes = dump_->Bytes().subspan(kSetupNameAt, kSetupNameLength);
    // The name bytes are decoded from Windows-1252, and spaces, tabs, CR and LF are trimmed from
    // both ends; a name that is all blank becomes empty.
    std::string name =
        Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    const auto first = name.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = name.find_last_not_of(" \t\r\n");
    return name.substr(first, last - first + 1);
}

bool SetupBuffer::SaveFile(const std::filesystem::path& path) {
    TONARCH_LOG_CALL(kLogCalls, "(%s)", path.string());
    if (!ValidateSetupBuffer()) {
        return false;
    }
    // The setup name goes into the file's first property, and the second is left empty.
    return WriteSysExFile(path, DumpList{dump_}, OleProps{SetupName(), ""});
}

}  // namespace tonarch
