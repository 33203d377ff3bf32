// Writing the instrument definition file: the names to skip, the keymaps, then the file.
#include "catalogue/ProteusData.h"
#include "module/librarian/keymaps/Keymaps.h"
#include "module/librarian/sequencernames/InstrumentDefinitionExport.h"
#include "module/link/ModuleLink.h"
#include "module/link/ModuleTexts.h"
#include "module/link/ObjectNumbers.h"
#include "platform/UserMessages.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/OleProps.h"
#include "services/CallName.h"
#include "services/Logger.h"
#include "services/ShowMessage.h"

namespace tonarch {

std::set<std::string> Keymaps::InstrumentNamesToSkip() const {
    std::set<std::string> names;
    const SimmTable& table = data_.Simms();
    for (std::size_t i = 0; i < table.count; ++i) {
        const SimmEntry& row = table.rows[i];
        if (row.id == kUserBank) {
            continue;
        }
        for (std::int32_t index = 0; index < row.presets; ++index) {
            names.insert(data_.LookupObjectName(kObjectPreset, row.id, index));
        }
    }
    return names;
}

bool Keymaps::SaveInstrumentDefinition(const std::filesystem::path& path,
                                       const std::string& deviceName, bool onlyUniqueUserPresets,
                                       bool includeNoCategory, bool includeKeymaps,
                                       bool includeBeats) {
    TONARCH_LOG_CALL(kLogCalls, "(%s, %s, %d, %d, %d, %d)", path.string(), deviceName,
                     onlyUniqueUserPresets, includeNoCategory, includeKeymaps, includeBeats);
    if (!link_.IsUsable()) {
        return false;
    }
    std::set<std::string> names = InstrumentNamesToSkip();
    PresetKeymaps keymaps;
    if (includeKeymaps && !CollectKeymapData(includeBeats, onlyUniqueUserPresets, names, keymaps)) {
        // The collection's own failures are logged, and only some of them shown: the user who
        // asked for the file is told that it was not written, and why.
        ShowMessage(nullptr, kMessageBoxOk | kMessageBoxIconExclamation, true,
                    kTextKeymapsNotCollected);
        return false;
    }
    InstrumentDefinitionExport definition(
        link_, data_, *this,
        {deviceName, onlyUniqueUserPresets, includeNoCategory, includeKeymaps, includeBeats},
        std::move(names));
    const InstrumentDefinitionText& text = definition.Build(keymaps);
    // The file is written whole or not at all: one already there stays as it was on failure.
    std::string error;
    const auto written = ReplaceFileAtomically(path, text.Bytes(), error);
    if (!written) {
        TONARCH_LOG(kLogWarning, "Cannot write %s: %s", path.string(), error);
        ShowMessage(nullptr, kMessageBoxOk, true, kTextInstrumentFileFailed);
        return false;
    }
    if (!WriteOleProps(written->Get(), OleProps{})) {
        TONARCH_LOG(6, "The file system keeps no title or comment for %s", path.string());
    }
    TONARCH_LOG(kLogInfo, "Instrument definition written to %s: %u lines", path.string(),
                text.LineCount());
    return true;
}

}  // namespace tonarch
