#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/files/AtomicFile.h"
#include "platform/settings/SettingsStore.h"
#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"
#include "support/Observers.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

namespace tonarch {

// A data folder and an installed folder of their own, options of their own, and the message
// boxes caught, for each test of the resource documents.
class ResourcesTest : public ::testing::Test {
protected:
    ResourcesTest() : settings(scratch.Path() / "settings.conf"), configurations(settings) {
        environment.Set("TONARCH_DATA_DIR", Data().string());
        environment.Set("TONARCH_INSTALL_DATA", Installed().string());
        configurations.SetConfigurationName("Studio");
    }

    std::filesystem::path Data() const { return scratch.Path() / "data"; }
    std::filesystem::path Installed() const { return scratch.Path() / "installed"; }

    std::unique_ptr<GlobalResources> Start() {
        auto resources = std::make_unique<GlobalResources>(configurations, settings);
        resources->Init();
        return resources;
    }

    static void Write(const std::filesystem::path& file, std::string_view bytes) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

    static std::string Read(const std::filesystem::path& file) {
        std::ifstream stream(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    }

    // A file replaced by a save has another identity, even with the same bytes.
    static FileIdentity Identity(const std::filesystem::path& file) {
        struct stat status {};
        return ::stat(file.c_str(), &status) == 0 ? FileIdentity::Of(status) : FileIdentity{};
    }

    ScratchFolder scratch;
    ScopedEnvironment environment;
    SettingsStore settings;
    GlobalConfigurations configurations;
    CapturedBoxes boxes;
};

}  // namespace tonarch
