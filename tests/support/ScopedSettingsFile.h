#pragma once

#include <filesystem>

#include "platform/settings/SettingsStore.h"
#include "services/TraceKey.h"
#include "support/ScratchFolder.h"

namespace tonarch {

// Points the process's settings store at a fresh file for one test (log level 9, nothing else),
// and back at the previous file afterwards, so that options and remembered counts never leak
// from one test into the next.
class ScopedSettingsFile {
public:
    ScopedSettingsFile() : previous_(GetSettingsStore().Path()) {
        SetSettingsStorePath(folder_.Path() / "settings.conf");
        GetSettingsStore().Write(kTraceKey, "Tonarch", SettingValue::Number(9));
    }
    ~ScopedSettingsFile() { SetSettingsStorePath(previous_); }
    ScopedSettingsFile(const ScopedSettingsFile&) = delete;
    ScopedSettingsFile& operator=(const ScopedSettingsFile&) = delete;

private:
    ScratchFolder folder_;
    std::filesystem::path previous_;
};

}  // namespace tonarch
