#include "cli/output/CliConsole.h"

#include <ostream>

#include "cli/output/CliHelp.h"

namespace tonarch {

namespace {
constexpr std::string_view kWarningWord = "WARNING: ";
}  // namespace

std::string OneLine(std::string_view text) {
    std::string line;
    bool blank = false;
    for (const char c : text) {
        if (c == '\r' || c == '\n' || c == '\t' || c == ' ') {
            blank = !line.empty();
            continue;
        }
        if (blank) {
            line += ' ';
            blank = false;
        }
        line += c;
    }
    return line;
}

CliConsole::CliConsole(std::ostream& err, bool echoLog)
    : err_(err), echoLog_(echoLog), thread_(std::this_thread::get_id()) {
    SetUserMessages(this);
    // The lines queued before this command (earlier runs, other threads) are handed over on
    // attaching: they are none of this command's business.
    GetLogHub().AttachSink(this);
    listening_ = true;
}

CliConsole::~CliConsole() {
    DrainLog();
    GetLogHub().DetachSink(this);
    SetUserMessages(nullptr);
}

void CliConsole::Error(std::string_view what) {
    err_ << kCliProgramName << ": " << OneLine(what) << '\n';
    err_.flush();
}

void CliConsole::Note(std::string_view text) {
    err_ << kCliProgramName << ": note: " << OneLine(text) << '\n';
    err_.flush();
}

void CliConsole::ErrorWithDetail(std::string_view what) {
    DrainLog();
    std::string detail;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (!boxes_.empty()) {
            detail = boxes_.back();
            boxes_.pop_back();
        } else {
            detail = lastWarning_;
        }
    }
    WriteNotes();
    Error(detail.empty() ? std::string(what) : std::string(what) + ": " + detail);
}

void CliConsole::WriteNotes() {
    std::vector<std::string> notes;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        notes.swap(boxes_);
    }
    for (const std::string& note : notes) {
        Note(note);
    }
}

std::string CliConsole::Detail() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return boxes_.empty() ? lastWarning_ : boxes_.back();
}

void CliConsole::ClearDetail() {
    DrainLog();
    std::lock_guard<std::mutex> guard(mutex_);
    boxes_.clear();
    lastWarning_.clear();
}

void CliConsole::DrainLog() {
    if (OnSinkThread()) {
        GetLogHub().DrainPending();
    }
}

int CliConsole::Show(void* /*owner*/, const std::string& /*caption*/, const std::string& text,
                     std::uint32_t type) {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        boxes_.push_back(OneLine(text));
    }
    return DefaultButton(type);
}

bool CliConsole::OnSinkThread() const {
    return std::this_thread::get_id() == thread_;
}

void CliConsole::AddLogText(const std::string& text) {
    // Called under the hub's lock, on this console's thread only.
    if (!listening_) {
        return;
    }
    if (echoLog_) {
        err_ << text;
        if (!text.empty() && text.back() != '\n') {
            err_ << '\n';
        }
    }
    const std::size_t word = text.find(kWarningWord);
    if (word != std::string::npos) {
        std::lock_guard<std::mutex> guard(mutex_);
        lastWarning_ = OneLine(std::string_view(text).substr(word + kWarningWord.size()));
    }
}

}  // namespace tonarch
