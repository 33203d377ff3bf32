#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "services/LogHub.h"

namespace tonarch {

// The log window's words: its tooltip, the level field's label, range and tooltip, the support
// button, and the list's tooltip.
struct LogWindowTexts {
    static constexpr const char* kTooltip = "The Message Log";
    static constexpr const char* kLevelLabel = "Log &Level:";
    static constexpr const char* kLevelTooltip = "The level at which logging occurs";
    static constexpr const char* kLevelRange = "Values can be 0 (minimal logs) to 9 (maximum logs)";
    static constexpr const char* kSupportText = "Append Support Info";
    static constexpr const char* kSupportTooltip = "Appends support information to the log";
    static constexpr const char* kListTooltip = "Recent log activity";
};

// The lines of the log window without pixels: at most 2000, the oldest leaving first; the
// selection follows new lines only while the user stands on the last one; the widest line sets
// how far the list scrolls sideways.
class LogListModel {
public:
    static constexpr std::size_t kMaxLines = 2000;
    // Room after the widest line, in pixels.
    static constexpr int kExtentMargin = 10;

    // measure: a line's width in pixels in the list's font.
    explicit LogListModel(std::function<int(std::string_view)> measure)
        : measure_(std::move(measure)) {}

    // Splits text at line feeds; carriage returns go and empty lines are skipped.
    void AddLogText(std::string_view text);
    void Clear();

    const std::deque<std::string>& Lines() const { return lines_; }
    std::optional<std::size_t> Selected() const { return selected_; }
    void Select(std::optional<std::size_t> row) { selected_ = row; }
    std::size_t TopRow() const { return top_; }
    void SetTopRow(std::size_t row) { top_ = row; }
    int HorizontalExtent() const { return extent_; }
    // Lines added since the start, those dropped since included: what a view has yet to show.
    std::uint64_t Added() const { return added_; }
    // Every line followed by CR LF, as the clipboard takes it.
    std::string ClipboardText() const;

private:
    void AddLine(std::string line);

    std::function<int(std::string_view)> measure_;
    std::deque<std::string> lines_;
    std::optional<std::size_t> selected_;
    std::size_t top_ = 0;
    int extent_ = 0;
    std::uint64_t added_ = 0;
};

// The log window's place at the log hub: the lines logged on the window's thread are shown at
// once, those of other threads when the window drains the hub (each second), in order either
// way. The hub has written every line to the log file already.
class LogWindowSink : public LogSink {
public:
    // before: the view hands the user's selection and scroll position to the list; changed: it
    // shows the list again.
    LogWindowSink(LogHub& hub, LogListModel& list, std::function<void()> changed = {},
                  std::function<void()> before = {});
    ~LogWindowSink() override;
    LogWindowSink(const LogWindowSink&) = delete;
    LogWindowSink& operator=(const LogWindowSink&) = delete;

    bool OnSinkThread() const override { return std::this_thread::get_id() == thread_; }
    void AddLogText(const std::string& text) override;
    // The timer's tick.
    void Drain() { hub_.DrainPending(); }

private:
    LogHub& hub_;
    LogListModel& list_;
    std::function<void()> changed_;
    std::function<void()> before_;
    std::thread::id thread_;
};

// The level field's text as the level: its digits as a decimal number, 0 without any.
std::uint32_t LevelFromText(std::string_view text);
// Writes the level of the log at once (the logger reads it within its refresh time).
void WriteLogLevel(std::uint32_t level);
// The level as the settings hold it now, for the field.
std::string StoredLogLevelText();

}  // namespace tonarch
