#pragma once

#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/UserMessages.h"
#include "services/LogHub.h"

namespace tonarch {

// Where the core's messages go while a command runs. Message boxes are answered at once with
// the button a box takes when nobody is there (DefaultButton) and kept: the one that explains a
// failure becomes part of the error line, the others are written as notes at the end. Log lines
// are watched for the last warning (the detail of a failure without a box) and, with
// --log-level, written to err as they come. Installs itself for its lifetime.
class CliConsole : public UserMessages, public LogSink {
public:
    CliConsole(std::ostream& err, bool echoLog);
    ~CliConsole() override;
    CliConsole(const CliConsole&) = delete;
    CliConsole& operator=(const CliConsole&) = delete;

    // "tonarch-cli: what" on err, one line.
    void Error(std::string_view what);
    // "tonarch-cli: note: text" on err, one line.
    void Note(std::string_view text);
    // Error with the detail of the last box or warning: "what: detail".
    void ErrorWithDetail(std::string_view what);
    // The boxes not used for an error, as "tonarch-cli: note: ..." lines.
    void WriteNotes();
    // The text of the last box, else of the last warning; empty when neither came.
    std::string Detail() const;
    // Forgets the boxes and warnings so far.
    void ClearDetail();
    // Hands over the log lines other threads logged (they wait in the hub for this thread).
    void DrainLog();

    int Show(void* owner, const std::string& caption, const std::string& text,
             std::uint32_t type) override;
    bool OnSinkThread() const override;
    void AddLogText(const std::string& text) override;

private:
    std::ostream& err_;
    const bool echoLog_;
    const std::thread::id thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> boxes_;
    std::string lastWarning_;
    bool listening_ = false;  // this console's thread only
};

// A text on one line: line breaks become blanks, blanks at the ends are dropped.
std::string OneLine(std::string_view text);

}  // namespace tonarch
