// The module object's single-message dumps and its setup buffer: its parts OtherDumps and
// SetupBuffer do the work.
#include "catalogue/ParameterNumbers.h"
#include "module/Proteus.h"

namespace tonarch {

bool Proteus::DownloadSetup(DumpList& dump) {
    return otherDumps_.DownloadSetup(dump);
}

bool Proteus::UploadSetup(const DumpList& dump, bool keepDeviceId) {
    return otherDumps_.UploadSetup(dump, keepDeviceId);
}

bool Proteus::DownloadArp(std::int32_t simmId, std::int32_t arp, DumpList& dump) {
    return otherDumps_.DownloadArp(simmId, arp, dump);
}

bool Proteus::UploadArp(std::int32_t destination, const DumpList& dump) {
    return otherDumps_.UploadArp(destination, dump);
}

bool Proteus::DownloadArpPattern(std::int32_t simmId, std::int32_t arp, ArpPattern& pattern) {
    return otherDumps_.DownloadArpPattern(simmId, arp, pattern);
}

bool Proteus::DownloadTuning(int program, DumpList& dump) {
    return otherDumps_.DownloadTuning(program, dump);
}

bool Proteus::UploadTuning(int program, const DumpList& dump) {
    return otherDumps_.UploadTuning(program, dump);
}

bool Proteus::DownloadBankMap(DumpList& dump) {
    return otherDumps_.DownloadBankMap(dump);
}

bool Proteus::UploadBankMap(const DumpList& dump) {
    return otherDumps_.UploadBankMap(dump);
}

bool Proteus::GetBankMap(BankMapValues& values) {
    return otherDumps_.GetBankMap(values);
}

bool Proteus::SetBankMap(const BankMapValues& values) {
    return otherDumps_.SetBankMap(values);
}

bool Proteus::ReadArpData(ArpPattern& pattern) {
    return otherDumps_.ReadArpData(pattern);
}

bool Proteus::BuildFxBankDump(DumpList& dump) {
    return otherDumps_.BuildFxBankDump(dump);
}

void Proteus::ReloadSetupBuffer() {
    setupBuffer_.Reload();
}

void Proteus::LoadSetupBuffer() {
    // Taken a moment ago for the connection's values: nothing changed it since.
    if (warmStart_.TakeSetupLoaded()) {
        return;
    }
    setupBuffer_.Reload();
}

void Proteus::ClearSetupBuffer() {
    setupBuffer_.Discard();
}

bool Proteus::SetupBufferChannelPreset(Parameter& parameter) {
    return setupBuffer_.GetSetupParameter(FindParameter(MULTIMODE_BASIC_CHANNEL).value, parameter);
}

void Proteus::SetupBufferParameterChanged(const Parameter& parameter) {
    setupBuffer_.ParameterChanged(parameter);
}

}  // namespace tonarch
