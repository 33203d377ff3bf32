/*
 * Keeps a file's title and comments in extended user attributes, read and written through an open
 * descriptor. Each write also tags the file with the account's full name and the application name.
 */
#include "platform/files/OleProps.h"

#include <pwd.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <vector>

namespace tonarch {
namespace {

constexpr const char* kTitle = "user.dublincore.title";
constexpr const char* kComment = "user.xdg.comment";
constexpr const char* kAuthor = "user.dublincore.creator";
constexpr const char* kApplication = "user.xdg.creator";
constexpr const char* kApplicationName = "Tonarch";
// The longest attribute read back; Linux allows 64 KiB.
constexpr std::size_t kLargestValue = 65536;

// A failed read and an empty attribute both give empty text. A value longer than the buffer makes
// fgetxattr fail, so it reads as empty too.
std::string ReadAttribute(int fd, const char* name) {
    std::vector<char> value(kLargestValue);
    const ssize_t length = ::fgetxattr(fd, name, value.data(), value.size());
    if (length <= 0) {
        return {};
    }
    return std::string(value.data(), static_cast<std::size_t>(length));
}

bool WriteAttribute(int fd, const char* name, const std::string& value) {
    return ::fsetxattr(fd, name, value.data(), value.size(), 0) == 0;
}

}  // namespace

OleProps ReadOleProps(int fd) {
    return OleProps{ReadAttribute(fd, kTitle), ReadAttribute(fd, kComment)};
}

bool WriteOleProps(int fd, const OleProps& props) {
    // Each write runs before its result is joined with kept, so one failed attribute does not stop
    // the rest from being tried.
    bool kept = WriteAttribute(fd, kComment, props.comment);
    kept = WriteAttribute(fd, kTitle, props.title) && kept;
    if (const std::string author = AccountFullName(); !author.empty()) {
        kept = WriteAttribute(fd, kAuthor, author) && kept;
    }
    return WriteAttribute(fd, kApplication, kApplicationName) && kept;
}

std::string AccountFullName() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_gecos == nullptr) {
        return {};
    }
    // Only the GECOS text before its first comma is kept: "Pat Example,Room 4,," gives "Pat
    // Example", and with no comma npos keeps the whole field.
    std::string name = found->pw_gecos;
    return name.substr(0, name.find(','));
}

}  // namespace tonarch
