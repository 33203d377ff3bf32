#include "services/LogLine.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>

namespace tonarch {

std::string LogLevelWord(int level) {
    switch (level) {
        case -3:
            return "FATAL  : ";
        case -2:
            return "WARNING: ";
        case -1:
        case 0:
            return "INFO   : ";
        default:
            return Format("LEVEL %d: ", level);
    }
}

namespace {

constexpr std::uint32_t kSourceFile = 0x01;
constexpr std::uint32_t kSourceLine = 0x02;
constexpr std::uint32_t kDate = 0x04;
constexpr std::uint32_t kTime = 0x08;
constexpr std::uint32_t kLevelWord = 0x10;
constexpr std::uint32_t kNewLine = 0x20;
constexpr std::uint32_t kProcessId = 0x40;
constexpr std::uint32_t kThreadId = 0x80;
constexpr std::uint32_t kName = 0x100;

// Characters a line may hold: the capacity less the terminator's place.
constexpr std::size_t kMaxChars = kLogLineCapacity - 1;
// The level word is added only while at least this much of the buffer remains.
constexpr std::size_t kLevelWordRoom = 10;
// The line feed is added only while the text is shorter than this.
constexpr std::size_t kNewLineLimit = kLogLineCapacity - 2;

// The line under construction, counted in characters.
class LineBuffer {
public:
    std::size_t Remaining() const { return kMaxChars - chars_; }
    std::size_t Chars() const { return chars_; }
    // Adds a prefix whole, or not at all.
    void AddWhole(const std::string& piece) {
        const std::size_t count = CountChars(piece);
        if (count <= Remaining()) {
            text_ += piece;
            chars_ += count;
        }
    }
    // Adds as much of the text as fits.
    void AddCut(const std::string& piece) {
        const std::string cut = TruncateToChars(piece, Remaining());
        chars_ += CountChars(cut);
        text_ += cut;
    }
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
    std::size_t chars_ = 0;
};

}  // namespace

std::string FormatLogLine(std::uint32_t flags, int level, const char* sourceFile, int line,
                          const LogLineContext& context, std::string_view format,
                          std::span<const FormatArg> args) {
    LineBuffer buffer;
    const char* file = sourceFile != nullptr ? sourceFile : "";
    if ((flags & kSourceFile) && (flags & kSourceLine)) {
        buffer.AddWhole(Format("%s(%d): ", file, line));
    } else if (flags & kSourceFile) {
        buffer.AddWhole(Format("%s: ", file));
    } else if (flags & kSourceLine) {
        buffer.AddWhole(Format("(%d): ", line));
    }
    if (flags & kName) {
        buffer.AddWhole(Format("%15.15s: ", context.name));
    }
    if ((flags & kDate) && (flags & kTime)) {
        buffer.AddWhole(Format("%s %s: ", context.date, context.time));
    } else if (flags & kDate) {
        buffer.AddWhole(Format("%s: ", context.date));
    } else if (flags & kTime) {
        buffer.AddWhole(Format("%s: ", context.time));
    }
    if ((flags & kLevelWord) && buffer.Remaining() >= kLevelWordRoom) {
        buffer.AddWhole(LogLevelWord(level));
    }
    if (flags & kProcessId) {
        buffer.AddWhole(Format("%.04d: ", context.processId));
    }
    if (flags & kThreadId) {
        buffer.AddWhole(Format("%.04d: ", context.threadId));
    }
    buffer.AddCut(FormatText(format, args));
    if ((flags & kNewLine) && buffer.Chars() < kNewLineLimit) {
        buffer.AddWhole("\n");
    }
    return buffer.Take();
}

LogLineContext CurrentLogLineContext(const std::string& name) {
    LogLineContext context;
    context.name = name;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    // The locale's own short date, two-digit year and all, as the log has always shown it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-y2k"
    const std::size_t dateLength = std::strftime(text, sizeof text, "%x", &local);
#pragma GCC diagnostic pop
    if (dateLength > 0) {
        context.date = text;
    }
    if (std::strftime(text, sizeof text, "%H:%M:%S", &local) > 0) {
        context.time = text;
    }
    context.processId = static_cast<long>(::getpid());
    context.threadId = static_cast<long>(::syscall(SYS_gettid));
    return context;
}

}  // namespace tonarch
