/*
 * Takes and drops an exclusive per-configuration lock; fd_ is the only state, -1 when nothing is
 * held.
 */
#include "application/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tonarch {

InstanceLock::~InstanceLock() {
    Release();
}

bool InstanceLock::Acquire(const std::filesystem::path& file, std::string& error) {
    // Dropping any held lock first keeps a repeated Acquire from leaking a descriptor.
    Release();
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = std::string("cannot open ") + file.string() + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // With LOCK_NB a held lock fails at once with EWOULDBLOCK; ApplicationStartup matches this
        // exact text to report another instance.
        error = errno == EWOULDBLOCK ? "held by another process"
                                     : std::string("cannot lock: ") + std::strerror(errno);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void InstanceLock::Release() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
    }
}

}  // namespace tonarch
