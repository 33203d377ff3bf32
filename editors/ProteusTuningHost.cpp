/*
 * Adapts the module object to the tuning editor. Capability and test-mode queries, the device id,
 * tuning dumps through the dump object, parameter edits, transactions and value formatting are all
 * forwarded directly. Single-note changes are the only calls converted before sending.
 */
#include "editors/ProteusTuningHost.h"

#include <vector>

#include "module/Proteus.h"
#include "protocol/ProteusMessages.h"

namespace tonarch {

bool ProteusTuningHost::CanDumpTunings() const {
    return proteus_.HasCapability(Proteus::kCapabilityTuningDumps);
}

bool ProteusTuningHost::RunsWithoutModule() const {
    return proteus_.TestUI();
}

std::uint8_t ProteusTuningHost::DeviceId() const {
    return proteus_.DeviceId();
}

bool ProteusTuningHost::DownloadTuning(int program, DumpList& dump) {
    return proteus_.OtherDumps().DownloadTuning(program, dump);
}

bool ProteusTuningHost::UploadTuning(int program, const DumpList& dump) {
    return proteus_.OtherDumps().UploadTuning(program, dump);
}

// Each change's bytes go through LimitTuningBytes, then into the message's base, coarse and fine
// fields in the same order. All the changes go out as one command for the program.
bool ProteusTuningHost::SendSingleNoteTuningChanges(int program,
                                                    std::span<const KeyTuningChange> changes) {
    std::vector<TuningChange> messageChanges;
    messageChanges.reserve(changes.size());
    for (const KeyTuningChange& change : changes) {
        const TuningBytes bytes = LimitTuningBytes(change.bytes);
        messageChanges.push_back({change.key, bytes.base, bytes.coarse, bytes.fine});
    }
    return proteus_.Commands().SendSingleNoteTuningChanges(program, messageChanges);
}

bool ProteusTuningHost::ParameterEdit(Parameter& parameter) {
    return proteus_.ParameterEdit(parameter);
}

std::shared_ptr<void> ProteusTuningHost::OpenTransaction() {
    return std::make_shared<ProteusTransaction>(proteus_);
}

std::string ProteusTuningHost::FormatValue(int format, std::int32_t value) const {
    return proteus_.FormatValue(format, value);
}

}  // namespace tonarch
