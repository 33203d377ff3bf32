/*
 * Turns a library record into a send to the connected module. The request is checked first, then
 * the record's ROMs, and only then is the stored dump split into its SysEx messages and handed to
 * the upload for its kind. A refusal or a stop for missing ROMs returns before any byte is sent.
 */
#include "library/LibrarySend.h"

#include "library/compare/RomCheck.h"
#include "module/Proteus.h"
#include "module/link/ObjectNumbers.h"
#include "platform/text/Format.h"
#include "protocol/SysExFileWalk.h"

namespace tonarch {
namespace {

DumpList DumpListOf(std::span<const std::uint8_t> bytes) {
    DumpList dump;
    for (const SysExFileMessage& message : WalkSysExFile(bytes).messages) {
        // Each message the file walk finds is copied into its own block; bytes outside messages
        // are left out.
        dump.push_back(MakeByteBlock(bytes.subspan(message.offset, message.length)));
    }
    return dump;
}

}  // namespace

std::string SendRefusal(const SoundRecord& record, const SendRequest& request) {
    switch (record.kind) {
        case SoundKind::kPreset:
            // A preset is never refused, and a destination below 0 sends it to the edit buffer.
            break;
        case SoundKind::kArp:
            if (request.destination < 0) {
                return "an arp needs a user arp number";
            }
            break;
        case SoundKind::kTuning:
            if (request.destination < 0) {
                return "a tuning needs a user tuning number";
            }
            break;
        case SoundKind::kSetup:
            if (!request.confirmed) {
                return Format("sending \"%s\" replaces the module's current setup", record.name);
            }
            break;
    }
    return {};
}

SendResult SendToModule(Proteus& module, const SoundRecord& record, const SendRequest& request) {
    SendResult result;
    result.message = SendRefusal(record, request);
    if (!result.message.empty()) {
        return result;
    }
    result.missingRoms = MissingRoms(record.roms, module.Simms());
    // One confirmed flag covers both a setup and missing ROMs, so a confirmed send goes ahead
    // without those ROMs while missingRoms still lists them.
    if (!result.missingRoms.empty() && !request.confirmed) {
        result.message = Format("\"%s\" needs ROMs the module lacks: %s", record.name,
                                RomsText(module, result.missingRoms));
        return result;
    }
    const DumpList dump = DumpListOf(record.dump);
    switch (record.kind) {
        case SoundKind::kPreset:
            result.sent = module.Dumps().UploadPreset(
                true, request.destination >= 0 ? request.destination : kEditBuffer, -1, dump,
                false);
            break;
        case SoundKind::kArp:
            result.sent = module.OtherDumps().UploadArp(request.destination, dump);
            break;
        case SoundKind::kTuning:
            result.sent = module.OtherDumps().UploadTuning(request.destination, dump);
            break;
        case SoundKind::kSetup:
            result.sent = module.OtherDumps().UploadSetupConfirmed(dump, true);
            break;
    }
    // On success message stays empty.
    if (!result.sent) {
        result.message = Format("the module did not take \"%s\"", record.name);
    }
    return result;
}

}  // namespace tonarch
