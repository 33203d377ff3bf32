#pragma once

#include <filesystem>
#include <string>

#include "module/link/ProteusEvents.h"

namespace tonarch {

class Proteus;

// With the option KeepSequencerNames on, keeps the MIDNAM installed for Ardour as the module's
// names are: after a connection (the ROMs may have been read again) and after every change the
// module's data went through (a preset saved, renamed or copied, a restore), the document is made
// again from the names held, and installed again when it differs from the last one. It asks the
// module nothing (the controller numbers are those last seen, the key names are left out), so it
// may run inside any notice.
class SequencerNamesKeeper : public ProteusEvents {
public:
    SequencerNamesKeeper(Proteus& module, std::filesystem::path configHome);
    ~SequencerNamesKeeper() override;
    SequencerNamesKeeper(const SequencerNamesKeeper&) = delete;
    SequencerNamesKeeper& operator=(const SequencerNamesKeeper&) = delete;

    void OnModuleConnected() override { Check(); }
    void OnModuleDataChanged() override { Check(); }

    // Installs the names again when the option is on and they changed; true when it wrote.
    bool Check();

private:
    Proteus& module_;
    std::filesystem::path configHome_;
    std::string lastText_;
};

}  // namespace tonarch
