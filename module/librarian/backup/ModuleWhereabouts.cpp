/*
 * Checks whether the module still answers at the link's device id and finds it on the port again
 * when it does not. AnswersAtItsId accepts a TestUI success first and otherwise needs a read of
 * MASTER_MIDI_ID that names the link's own id. FindAgain repeats SearchOnce up to kSearchTries
 * times while the link stays usable. Each search enumerates the port and adopts a device only when
 * exactly one matches this module's member, revision and SIMM ids.
 */
#include "module/librarian/backup/ModuleWhereabouts.h"

#include <algorithm>
#include <vector>

#include "catalogue/ProteusData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "module/link/ModuleLink.h"
#include "services/Logger.h"

namespace tonarch {
namespace {

// A search over the port ends within one response time-out and its ROM reads: three of them fit
// easily in what a backup's put-back may take.
constexpr int kSearchTries = 3;

// Sorting makes the comparison ignore order, so SIMM ids {3,1} from the table match {1,3} from a
// device.
std::vector<std::int32_t> SortedSimmIds(const SimmTable& simms) {
    std::vector<std::int32_t> ids;
    for (std::size_t i = 0; i < simms.count; ++i) {
        ids.push_back(simms.rows[i].id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

bool ModuleWhereabouts::AnswersAtItsId() {
    if (link_.TestUI()) {
        return true;
    }
    QuietRequests quiet(link_);
    std::int32_t value = -1;
    // The id is compared only after a successful read, because && stops at a failed request and
    // the starting -1 is never used.
    return link_.LowLevelParameterRequest(MASTER_MIDI_ID, value) && value == link_.DeviceId();
}

bool ModuleWhereabouts::SearchOnce(int& found) {
    std::vector<RequestEngine::EnumeratedDevice> devices;
    bool duplicates = false;
    // If the enumeration reports two devices answering at one id, the search fails instead of
    // picking one of them.
    if (!link_.EnumerateDevices(devices, duplicates) || duplicates) {
        return false;
    }
    const std::vector<std::int32_t> own = SortedSimmIds(data_.Simms());
    const HardwareConfig& hardware = data_.Hardware();
    int matches = 0;
    for (const auto& device : devices) {
        std::vector<std::int32_t> simms = device.simmIds;
        std::sort(simms.begin(), simms.end());
        if (device.member == hardware.member && device.revision == hardware.revision &&
            simms == own) {
            found = device.deviceId;
            ++matches;
        }
    }
    // Only a single match counts: none fails, and so do two identical modules, even though found
    // then holds the last one's id.
    return matches == 1;
}

bool ModuleWhereabouts::FindAgain() {
    // Stops early once the link is unusable, so a dead port costs no further tries.
    for (int attempt = 0; attempt < kSearchTries && link_.IsUsable(); ++attempt) {
        int found = -1;
        if (SearchOnce(found)) {
            TONARCH_LOG(kLogInfo, "The module answers at device id %d", found);
            return link_.SetDeviceId(found);
        }
    }
    TONARCH_LOG(kLogWarning, "%s", "The module was not found on the port");
    return false;
}

}  // namespace tonarch
