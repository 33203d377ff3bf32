#include "platform/files/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tonarch {

namespace {

std::string ErrnoText(const std::string& what, const std::filesystem::path& file) {
    return what + " " + file.string() + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes the rename itself survive a crash. A folder that cannot be opened or flushed loses only
// that guarantee, so failures are ignored.
void FlushFolder(const std::filesystem::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

void UniqueFd::Reset(int fd) {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = fd;
}

FileIdentity FileIdentity::Of(const struct stat& status) {
    FileIdentity identity;
    identity.exists = true;
    identity.device = static_cast<std::uint64_t>(status.st_dev);
    identity.inode = static_cast<std::uint64_t>(status.st_ino);
    identity.size = static_cast<std::int64_t>(status.st_size);
    identity.modifiedSeconds = static_cast<std::int64_t>(status.st_mtim.tv_sec);
    identity.modifiedNanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_nsec);
    identity.changedSeconds = static_cast<std::int64_t>(status.st_ctim.tv_sec);
    identity.changedNanoseconds = static_cast<std::int64_t>(status.st_ctim.tv_nsec);
    return identity;
}

std::optional<std::string> ReadWholeFile(int fd, std::size_t maxBytes, std::string& error) {
    std::string content;
    std::vector<char> buffer(64 * 1024);
    if (::lseek(fd, 0, SEEK_SET) < 0) {
        error = std::string("cannot seek: ") + std::strerror(errno);
        return std::nullopt;
    }
    for (;;) {
        const ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = std::string("cannot read: ") + std::strerror(errno);
            return std::nullopt;
        }
        if (count == 0) {
            return content;
        }
        if (content.size() + static_cast<std::size_t>(count) > maxBytes) {
            error = "larger than " + std::to_string(maxBytes) + " bytes";
            return std::nullopt;
        }
        content.append(buffer.data(), static_cast<std::size_t>(count));
    }
}

std::optional<UniqueFd> ReplaceFileAtomically(const std::filesystem::path& target,
                                              std::string_view content, std::string& error) {
    const std::filesystem::path folder = target.parent_path();
    std::string pattern = target.string() + ".tmpXXXXXX";
    UniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd.IsOpen()) {
        error = ErrnoText("cannot create a temporary file beside", target);
        return std::nullopt;
    }
    const std::filesystem::path temporary(pattern);
    struct stat previous {};
    const mode_t mode = ::stat(target.c_str(), &previous) == 0 ? previous.st_mode & 07777 : 0600;
    if (::fchmod(fd.Get(), mode) != 0 || !WriteAll(fd.Get(), content) || ::fsync(fd.Get()) != 0 ||
        ::rename(temporary.c_str(), target.c_str()) != 0) {
        error = ErrnoText("cannot write", temporary);
        ::unlink(temporary.c_str());
        return std::nullopt;
    }
    FlushFolder(folder);
    return fd;
}

}  // namespace tonarch
