// Steps 4 and 5 of the link doctor: long messages from the module (whole preset dumps) and to it
// (the edit buffer's own sections sent back, which leaves its sound as it was).
#include <algorithm>
#include <array>

#include "module/doctor/LinkDoctor.h"
#include "module/link/ObjectNumbers.h"
#include "module/link/PortConnection.h"
#include "module/transfers/DumpTransfers.h"

namespace tonarch {

namespace {

struct DoctorSection {
    int subCode;
    int layer;
};

// The preset sections and the first layer's sections.
constexpr std::array<DoctorSection, 11> kDoctorSections = {{
    {0x10, -1},
    {0x20, 0},
    {0x11, -1},
    {0x21, 0},
    {0x12, -1},
    {0x22, 0},
    {0x13, -1},
    {0x23, 0},
    {0x14, -1},
    {0x24, 0},
    {0x25, 0},
}};

int UserPresetCount(const PortConnection& module) {
    const SimmTable& simms = module.Simms();
    for (std::size_t i = 0; i < simms.count; ++i) {
        if (simms.rows[i].id == 0) {
            return simms.rows[i].CountOf(kObjectPreset);
        }
    }
    return 0;
}

}  // namespace

DumpFinding LinkDoctor::MeasureDumpsFromModule() {
    DumpFinding finding;
    if (!module_.HasCapability(PortConnection::kCapabilityPresetDumps)) {
        finding.skipped = "the module sends no preset dumps";
        return finding;
    }
    finding.measured = true;
    const int presets = std::min(plan_.presetDumps, UserPresetCount(module_));
    for (int preset = 0; preset < presets && GoOn(); ++preset) {
        const std::uint64_t retriesBefore = module_.RetryCount();
        DumpList dump;
        ++finding.tried;
        const bool whole =
            dumps_.DownloadPreset(PresetDumpSubCode::kHandshakenData, 0, preset, -1, false, dump);
        finding.retries += static_cast<int>(module_.RetryCount() - retriesBefore);
        if (whole) {
            ++finding.whole;
            Note(true);
        } else {
            NoteDumpFailed();
        }
    }
    // Cancelled before the first: nothing was measured.
    finding.measured = finding.tried > 0;
    return finding;
}

DumpFinding LinkDoctor::MeasureDumpsToModule() {
    DumpFinding finding;
    if (!module_.HasCapability(PortConnection::kCapabilitySectionDumps)) {
        finding.skipped = "the module takes no preset sections";
        return finding;
    }
    finding.measured = true;
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(plan_.sectionUploads),
                                                    kDoctorSections.size());
    for (std::size_t i = 0; i < count && GoOn(); ++i) {
        const DoctorSection& section = kDoctorSections[i];
        const std::uint64_t retriesBefore = module_.RetryCount();
        DumpList dump;
        ++finding.tried;
        // What cannot be read cannot be sent back: the step before tells about that direction.
        const bool whole =
            dumps_.DownloadPreset(section.subCode, 0, kEditBuffer, section.layer, false, dump) &&
            dumps_.UploadPreset(false, kEditBuffer, section.layer, dump, true);
        finding.retries += static_cast<int>(module_.RetryCount() - retriesBefore);
        if (whole) {
            ++finding.whole;
            Note(true);
        } else {
            NoteDumpFailed();
        }
    }
    // Cancelled before the first: nothing was measured.
    finding.measured = finding.tried > 0;
    return finding;
}

}  // namespace tonarch
