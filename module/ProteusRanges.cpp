// What the configuration cache will hold, asked of the module: the names of every ROM and the
// range of every parameter. Until the cache file keeps them between runs, every connection asks.
#include "app/Logger.h"
#include "module/Proteus.h"
#include "platform/StringTable.h"

namespace tonarch {

namespace {
constexpr int kTextLoadingNames = 270;
constexpr int kTextMinMaxSettings = 271;
}  // namespace

bool Proteus::LoadConfigurationCache() {
    StackedProgress progress(*this, true, 0,
                             TotalObjectCount(Simms()) + static_cast<int>(AllParameters().Size()),
                             "%s", StringText(kTextLoadingNames));
    for (std::size_t i = 0; i < Simms().count; ++i) {
        const std::int32_t id = Simms().rows[i].id;
        if (id != 0 && !LoadRomNames(progress, id)) {
            return false;
        }
    }
    progress.SetText("%s", StringText(kTextMinMaxSettings));
    SuppressWarningMessages quiet(*this);
    for (auto& [number, record] : AllParameters()) {
        // A parameter this module lacks keeps no range; the others are not held up by it.
        if (!ParameterRequestWithMinMaxNoCache(record)) {
            TONARCH_LOG(kLogInfo, "No range for parameter %s", record.name);
        }
        progress.Step();
    }
    return true;
}

}  // namespace tonarch
