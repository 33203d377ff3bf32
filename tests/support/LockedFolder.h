#pragma once

#include <filesystem>
#include <system_error>

namespace tonarch {

// A folder this user may not read while this lives: its permissions are taken away, and given
// back when it ends so that the scratch folder around it can be removed. A user who reads every
// folder anyway (root) is not kept out: Locked() then says so, and a test of an unreadable folder
// skips.
class LockedFolder {
public:
    explicit LockedFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
        std::filesystem::create_directories(folder_);
        std::filesystem::permissions(folder_, std::filesystem::perms::none);
    }
    ~LockedFolder() {
        std::error_code ignored;
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ignored);
    }
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    bool Locked() const {
        std::error_code error;
        std::filesystem::directory_iterator it(folder_, error);
        return static_cast<bool>(error);
    }
    const std::filesystem::path& Path() const { return folder_; }

private:
    std::filesystem::path folder_;
};

}  // namespace tonarch
