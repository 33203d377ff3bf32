/*
 * Keeps a stack of nested progress operations and redraws one terminal line on the error stream
 * for the innermost one. Start pushes a level, End pops it, and Text and Step change only the top;
 * the line is cleared once the stack empties.
 */
#include "cli/output/CliProgress.h"

#include <ostream>

namespace tonarch {

namespace {
constexpr const char* kClearLine = "\r\x1b[K";
}  // namespace

void CliProgress::Clear() {
    if (enabled_ && !drawn_.empty()) {
        err_ << kClearLine;
        err_.flush();
        drawn_.clear();
    }
}

void CliProgress::OnProgressStart(int minimum, int maximum, const std::string& text) {
    levels_.push_back(Level{minimum, maximum, minimum, text});
    Draw();
}

void CliProgress::OnProgressText(const std::string& text) {
    if (!levels_.empty()) {
        levels_.back().text = text;
        Draw();
    }
}

void CliProgress::OnProgressStep() {
    if (!levels_.empty()) {
        ++levels_.back().position;
        Draw();
    }
}

void CliProgress::OnProgressEnd() {
    if (!levels_.empty()) {
        levels_.pop_back();
    }
    if (levels_.empty()) {
        Clear();
    } else {
        Draw();
    }
}

void CliProgress::Draw() {
    if (!enabled_ || levels_.empty()) {
        return;
    }
    const Level& level = levels_.back();
    std::string line = level.text;
    // Computed in long long so maximum minus minimum cannot overflow int; position is clamped into
    // the span, so minimum 10, maximum 30 and position 15 show 25%.
    const long long span = static_cast<long long>(level.maximum) - level.minimum;
    if (span > 0) {
        long long done = static_cast<long long>(level.position) - level.minimum;
        done = done < 0 ? 0 : (done > span ? span : done);
        line += " " + std::to_string(done * 100 / span) + "%";
    }
    // An unchanged line is not rewritten.
    if (line == drawn_) {
        return;
    }
    drawn_ = line;
    err_ << kClearLine << line;
    err_.flush();
}

}  // namespace tonarch
