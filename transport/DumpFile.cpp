#include "transport/DumpFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace tonarch {

void AppendToDumpFile(const std::string& path, const std::uint8_t* bytes, std::size_t count) {
    if (path.empty() || bytes == nullptr || count == 0) {
        return;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    std::size_t written = 0;
    while (written < count) {
        const ssize_t result = ::write(fd, bytes + written, count - written);
        if (result <= 0) {
            break;
        }
        written += static_cast<std::size_t>(result);
    }
    ::close(fd);
}

void ResetDumpFile(const std::string& path) {
    if (!path.empty()) {
        std::remove(path.c_str());
    }
}

}  // namespace tonarch
