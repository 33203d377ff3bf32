#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "module/link/ProteusEvents.h"

namespace tonarch {

// Draws the module object's progress on one line of err (a terminal): the innermost operation's
// text and how far it is, redrawn only when either changes. Does nothing when disabled.
class CliProgress : public ProteusEvents {
public:
    CliProgress(std::ostream& err, bool enabled) : err_(err), enabled_(enabled) {}

    // Clears the line, so that an error or note starts on a clean one.
    void Clear();

    void OnProgressStart(int minimum, int maximum, const std::string& text) override;
    void OnProgressText(const std::string& text) override;
    void OnProgressStep() override;
    void OnProgressEnd() override;

private:
    struct Level {
        int minimum = 0;
        int maximum = 0;
        int position = 0;
        std::string text;
    };

    void Draw();

    std::ostream& err_;
    const bool enabled_;
    std::vector<Level> levels_;
    std::string drawn_;
};

}  // namespace tonarch
