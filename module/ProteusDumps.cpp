// The module object's preset dumps: its part DumpTransfers does the work.
#include "module/Proteus.h"

namespace tonarch {

// Forwards every argument unchanged to dumpTransfers_ and returns its result. The module object
// keeps no dump state of its own.
bool Proteus::DownloadPreset(int subCode, std::int32_t simmId, std::int32_t preset, int layer,
                             bool showProgress, DumpList& dump) {
    return dumpTransfers_.DownloadPreset(subCode, simmId, preset, layer, showProgress, dump);
}

bool Proteus::_DownloadPreset(int subCode, std::int32_t simmId, std::int32_t preset, int layer,
                              bool showProgress, DumpList& dump) {
    // Unlike DownloadPreset, this routes the same arguments to DownloadWholePreset.
    return dumpTransfers_.DownloadWholePreset(subCode, simmId, preset, layer, showProgress, dump);
}

bool Proteus::DownloadShortPreset(int subCode, std::int32_t simmId, std::int32_t preset, int layer,
                                  DumpList& dump) {
    return dumpTransfers_.DownloadShortPreset(subCode, simmId, preset, layer, dump);
}

bool Proteus::UploadPreset(bool rewrite, std::int32_t preset, int layer, const DumpList& dump,
                           bool quiet) {
    return dumpTransfers_.UploadPreset(rewrite, preset, layer, dump, quiet);
}

bool Proteus::UploadShortPreset(std::span<const std::uint8_t> message) {
    return dumpTransfers_.UploadShortPreset(message);
}

bool Proteus::SendHandshake(Handshake code, int packet) {
    return dumpTransfers_.SendHandshake(code, packet);
}

bool Proteus::DownloadLayerData(std::int32_t simmId, std::int32_t preset, int layer,
                                LayerData& data) {
    return dumpTransfers_.DownloadLayerData(simmId, preset, layer, data);
}

bool Proteus::DownloadRiffData(std::int32_t simmId, std::int32_t preset, RiffData& riff) {
    return dumpTransfers_.DownloadRiffData(simmId, preset, riff);
}

bool Proteus::MuteLayer(int layer, bool mute) {
    return dumpTransfers_.MuteLayer(layer, mute);
}

// Nothing is returned, so a caller cannot tell whether any layer was actually unmuted.
void Proteus::UnmuteAllLayers() {
    dumpTransfers_.UnmuteAllLayers();
}

void Proteus::SetChooseLayer(DumpTransfers::ChooseLayer choose) {
    // The callback is taken by value and moved on, so DumpTransfers ends up owning its only copy.
    dumpTransfers_.SetChooseLayer(std::move(choose));
}

// This method and WriteSysExFile bypass dumpTransfers_. The tonarch:: qualification sends the call
// to the namespace-level function of the same name instead of back into this member.
bool Proteus::ReadSysExFile(const std::filesystem::path& path, DumpList& dump, OleProps& info) {
    return tonarch::ReadSysExFile(path, dump, info);
}

bool Proteus::WriteSysExFile(const std::filesystem::path& path, const DumpList& dump,
                             const OleProps& info) {
    return tonarch::WriteSysExFile(path, dump, info);
}

}  // namespace tonarch
