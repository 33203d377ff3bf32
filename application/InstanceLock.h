#pragma once

#include <filesystem>
#include <string>

namespace tonarch {

// One running program per configuration: an exclusive lock on a file named after the
// configuration. The lock is the kernel's (flock), so it goes with the process however the
// process ends, and taking it is atomic.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False when another process holds it, or when the lock file cannot be made (error tells).
    bool Acquire(const std::filesystem::path& file, std::string& error);
    void Release();
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace tonarch
