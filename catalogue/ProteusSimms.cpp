/*
 * Records the ROM list a module reports. StoreSimmTable copies up to SimmTable::kCapacity rows
 * into simms_ and rebuilds simmMap_ from them. A ROM already in the map keeps its name data when
 * its per-kind counts and ROM flag match, so names fetched earlier survive a repeat report of the
 * same ROMs.
 */
#include <algorithm>

#include "catalogue/ProteusData.h"
#include "services/Logger.h"

namespace tonarch {

namespace {

// True only when all six kinds hold the same count and the ROM flag agrees; a ROM reported with
// one more preset gets fresh, empty name sets.
bool SameRomSize(const _SimmData& data, const SimmEntry& row) {
    for (const int kind :
         {kObjectPreset, kObjectInstrument, kObjectArp, kObjectSetup, kObjectDemo, kObjectRiff}) {
        if (data.Names(kind)->Count() != row.CountOf(kind)) {
            return false;
        }
    }
    return data.IsRom() == row.isRom;
}

}  // namespace

void ProteusData::StoreSimmTable(std::span<const SimmEntry> rows) {
    // Rows past the capacity are dropped: 10 reported rows keep the first 8.
    const std::size_t count = std::min(rows.size(), SimmTable::kCapacity);
    if (rows.size() > count) {
        TONARCH_LOG(kLogWarning, "Module reports %d ROMs; only the first %d are used", rows.size(),
                    count);
    }
    simms_.Clear();
    // A ROM seen before keeps its names only when it is the same size; one the module does not
    // report is gone (another module was connected since: its ROMs are not this one's).
    SimmMap reported;
    // A duplicate id among the rows overwrites the earlier map entry, while both rows stay in
    // simms_.
    for (std::size_t i = 0; i < count; ++i) {
        const SimmEntry& row = rows[i];
        simms_.rows[i] = row;
        const auto seen = simmMap_.find(row.id);
        if (seen != simmMap_.end() && SameRomSize(*seen->second, row)) {
            reported[row.id] = seen->second;
        } else {
            reported[row.id] =
                TPtr<_SimmData>(new _SimmData(row.id, row.presets, row.instruments, row.arps,
                                              row.setups, row.demos, row.riffs, row.isRom));
        }
    }
    simmMap_ = std::move(reported);
    simms_.count = count;
    TONARCH_LOG(kLogModuleFacts, "Device has %d SIMMs", simmMap_.size());
    for (const auto& [id, data] : simmMap_) {
        TONARCH_LOG(
            7, "SIMM %s (%d) - %d presets, %d instruments, %d arps, %d setups, %d demos, %d riffs",
            RomName(id), id, data->Names(kObjectPreset)->Count(),
            data->Names(kObjectInstrument)->Count(), data->Names(kObjectArp)->Count(),
            data->Names(kObjectSetup)->Count(), data->Names(kObjectDemo)->Count(),
            data->Names(kObjectRiff)->Count());
    }
}

}  // namespace tonarch
