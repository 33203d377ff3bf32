#pragma once

#include <string>
#include <string_view>

#include "platform/text/Format.h"

namespace tonarch {

class ModuleLink;

// Reports a long operation to the listeners for as long as it lives. An inactive one does
// nothing, so an operation can run with or without its own progress.
class StackedProgress {
public:
    static constexpr std::size_t kTextLimit = 255;

    template <typename... Args>
    StackedProgress(ModuleLink& link, bool active, int minimum, int maximum,
                    std::string_view format, const Args&... args)
        : link_(link), active_(active) {
        if (active_) {
            Start(minimum, maximum, Format(format, args...));
        }
    }
    virtual ~StackedProgress();
    StackedProgress(const StackedProgress&) = delete;
    StackedProgress& operator=(const StackedProgress&) = delete;

    template <typename... Args>
    void SetText(std::string_view format, const Args&... args) {
        if (active_) {
            Text(Format(format, args...));
        }
    }
    void Step();
    bool Active() const { return active_; }

private:
    void Start(int minimum, int maximum, const std::string& text);
    void Text(const std::string& text);

    ModuleLink& link_;
    bool active_;
};

}  // namespace tonarch
