#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tonarch {

// Owns a POSIX file descriptor and closes it.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        Reset(other.Release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Reset(int fd = -1);

private:
    int fd_ = -1;
};

// What tells one version of a file from another without reading it. Replacing a file by rename
// gives each version a new inode; whoever compares identities keeps the version it read open, so
// that its inode number cannot be handed to a later version while the comparison matters.
struct FileIdentity {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;

    static FileIdentity Of(const struct stat& status);
    bool operator==(const FileIdentity&) const = default;
};

// Reads an open file from its start to its end. nullopt, with error set, when a read fails or
// the file holds more than maxBytes.
std::optional<std::string> ReadWholeFile(int fd, std::size_t maxBytes, std::string& error);

// Writes content to a new file in target's folder, flushes it to the disk and renames it over
// target, so that a reader sees either the old file or the new one and never a part of one. The
// new file keeps the permissions of the one it replaces (0600 when there was none). Returns the
// open descriptor of the new file; nullopt, with error set and no temporary file left, on failure.
std::optional<UniqueFd> ReplaceFileAtomically(const std::filesystem::path& target,
                                              std::string_view content, std::string& error);

}  // namespace tonarch
