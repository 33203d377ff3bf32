/*
 * Keeps the log window's text as a capped list of lines, feeds it from the log hub, and stores the
 * level field's number in the settings and reads it back. AddLogText splits incoming text into
 * lines. AddLine then widens the horizontal extent, drops the oldest lines beyond kMaxLines and
 * moves the selection and top row down by the number dropped. LogWindowSink attaches to the hub
 * when built and detaches when destroyed; for each text it runs the before hook, then the list
 * update, then the changed hook. The level helpers read and write one number under kTraceKey,
 * filed under the logger's name.
 */
#include "windows/logwindow/LogWindowModel.h"

#include <algorithm>

#include "platform/settings/SettingsStore.h"
#include "services/Logger.h"
#include "services/TraceKey.h"

namespace tonarch {

// A last piece with no line feed after it is still added, so "a\r\nb" gives the lines "a" and "b",
// while "\n\n" gives no lines.
void LogListModel::AddLogText(std::string_view text) {
    std::string line;
    for (const char c : text) {
        if (c == '\n') {
            if (!line.empty()) {
                AddLine(std::move(line));
            }
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty()) {
        AddLine(std::move(line));
    }
}

void LogListModel::AddLine(std::string line) {
    // An empty list counts as followed: its "last line" and its selection are both none.
    const bool following = selected_.has_value() ? *selected_ + 1 == lines_.size() : lines_.empty();
    const int width = measure_ ? measure_(line) : 0;
    extent_ = std::max(extent_, width + kExtentMargin);
    lines_.push_back(std::move(line));
    ++added_;
    std::size_t dropped = 0;
    // dropped counts how many rows the remaining lines moved up, and the selection and top row
    // below shift by that count.
    while (lines_.size() > kMaxLines) {
        lines_.pop_front();
        ++dropped;
    }
    if (following) {
        selected_ = lines_.size() - 1;
        return;
    }
    // The view stays on the lines the user looks at, as far as they are still there.
    if (selected_.has_value()) {
        // Example: a selection on row 5 with one line dropped becomes row 4; a selection on row 0
        // loses its line and becomes none.
        selected_ = *selected_ >= dropped ? std::optional(*selected_ - dropped) : std::nullopt;
    }
    top_ = top_ >= dropped ? top_ - dropped : 0;
}

void LogListModel::Clear() {
    lines_.clear();
    selected_.reset();
    top_ = 0;
}

std::string LogListModel::ClipboardText() const {
    std::string text;
    for (const std::string& line : lines_) {
        text += line;
        text += "\r\n";
    }
    return text;
}

LogWindowSink::LogWindowSink(LogHub& hub, LogListModel& list, std::function<void()> changed,
                             std::function<void()> before)
    : hub_(hub),
      list_(list),
      changed_(std::move(changed)),
      before_(std::move(before)),
      thread_(std::this_thread::get_id()) {
    hub_.AttachSink(this);
}

LogWindowSink::~LogWindowSink() {
    hub_.DetachSink(this);
}

void LogWindowSink::AddLogText(const std::string& text) {
    // before_ runs first so the view's current selection and scroll position reach the list before
    // AddLine shifts them.
    if (before_) {
        before_();
    }
    list_.AddLogText(text);
    if (changed_) {
        changed_();
    }
}

// Characters other than digits are skipped, so "level 4x2" gives 42. Parsing stops once the value
// passes 1000000, which keeps level * 10 within 32 bits.
std::uint32_t LevelFromText(std::string_view text) {
    std::uint32_t level = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            level = level * 10 + static_cast<std::uint32_t>(c - '0');
            if (level > 1000000) {
                break;
            }
        }
    }
    return level;
}

void WriteLogLevel(std::uint32_t level) {
    GetSettingsStore().Write(kTraceKey, GetLogger().Name(), SettingValue::Number(level));
}

std::string StoredLogLevelText() {
    const auto value = GetSettingsStore().Read(kTraceKey, GetLogger().Name());
    if (value && value->kind == SettingValue::Kind::Number) {
        return std::to_string(static_cast<std::int32_t>(value->number));
    }
    // Used when nothing is stored and when the stored value is not a number.
    return "0";
}

}  // namespace tonarch
