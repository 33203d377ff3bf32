#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/settings/SettingsStore.h"
#include "services/TraceKey.h"
#include "support/ScratchFolder.h"

namespace tonarch {

// Points the process's settings store at a scratch file before any test logs, with the log level
// at 9, so that tests can read every line the hub receives. A test program registers it once.
class TestSettingsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        folder_ = std::make_unique<ScratchFolder>();
        SetSettingsStorePath(folder_->Path() / "settings.conf");
        GetSettingsStore().Write(kTraceKey, "Tonarch", SettingValue::Number(9));
    }
    void TearDown() override { folder_.reset(); }

    const std::filesystem::path& Folder() const { return folder_->Path(); }

private:
    std::unique_ptr<ScratchFolder> folder_;
};

}  // namespace tonarch
