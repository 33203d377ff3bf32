// The support information and the text file that marks a folder as a complete backup.
#include <ctime>

#include "catalogue/ProteusData.h"
#include "midi/MidiDevices.h"
#include "module/files/BackupFolder.h"
#include "module/librarian/backup/ModuleBackup.h"
#include "module/librarian/backup/SupportInformation.h"
#include "platform/files/AtomicFile.h"
#include "services/GlobalConfigurations.h"
#include "services/Logger.h"

namespace tonarch {

// Fills SupportFacts from the module's catalogue data, the configurations and the MIDI device
// lists, then renders it with SupportInformationText. Each SIMM row gets its ROM name pushed in
// the same pass, so simms and romNames stay paired by index.
std::string ModuleBackup::SupportInformation() {
    SupportFacts facts;
    facts.moduleName = data_.MemberName(data_.Hardware().member);
    facts.revision = data_.Hardware().revision;
    const SimmTable& simms = data_.Simms();
    for (std::size_t i = 0; i < simms.count; ++i) {
        facts.simms.push_back(simms.rows[i]);
        facts.romNames.push_back(data_.RomName(simms.rows[i].id));
    }
    facts.configurationValues = GetConfigurations().DescribeValues();
    // The MIDI systems name their devices and tell nothing more.
    for (const std::string& name : devices_.OutputNames()) {
        // Only the name is set; every numeric fact keeps its zero default, so it prints as 0 and
        // "Unknown Technology".
        facts.outputs.push_back({.name = name});
    }
    for (const std::string& name : devices_.InputNames()) {
        facts.inputs.push_back({.name = name});
    }
    return SupportInformationText(facts);
}

// Builds the marker from the configuration name, the current local date and time and the support
// text, then replaces folder/kBackupMarkerName with it. A write failure is logged as a warning and
// returns false.
bool ModuleBackup::WriteMarker(const std::filesystem::path& folder) {
    // A single time reading feeds both the date text and the time text, so the two always describe
    // the same moment.
    const std::time_t now = std::time(nullptr);
    const std::string bytes =
        BackupMarkerBytes(GetConfigurations().ModuleConfigurationName(), LongDateText(now),
                          TimeOfDayText(now), SupportInformation());
    std::string error;
    if (!ReplaceFileAtomically(folder / std::string(kBackupMarkerName), bytes, error)) {
        TONARCH_LOG(kLogWarning, "Cannot write %s: %s", std::string(kBackupMarkerName), error);
        return false;
    }
    return true;
}

}  // namespace tonarch
