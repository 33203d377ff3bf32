// Fuzz driver for the scene file's reader: whatever the text, nothing crashes or reads outside
// it, and a scene it accepts holds a valid setup dump and is written and read back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzChecks.h"
#include "module/setup/SetupDumpLayout.h"
#include "scenes/SceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    const auto scene = tonarch::ReadSceneText(text, problem);
    if (!scene) {
        tonarch::fuzz::Check(!problem.empty());
        return 0;
    }
    tonarch::fuzz::Check(tonarch::CheckSetupDump(scene->setup).fault ==
                         tonarch::SetupDumpFault::kNone);
    tonarch::fuzz::Check(!scene->editBuffer.empty());
    const auto again = tonarch::ReadSceneText(tonarch::WriteSceneText(*scene), problem);
    tonarch::fuzz::Check(again.has_value());
    // Names are attributes: a name with characters XML cannot carry may come back changed, the
    // dumps never.
    tonarch::fuzz::Check(again->setup == scene->setup && again->editBuffer == scene->editBuffer &&
                         again->origin == scene->origin &&
                         again->presets.size() == scene->presets.size() &&
                         again->arps.size() == scene->arps.size());
    return 0;
}
