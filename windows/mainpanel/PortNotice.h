#pragma once

#include <string>

#include "document/Document.h"

namespace tonarch {

// The main window's one line about configured MIDI ports that are not there, without pixels:
// its text, and the action beside it, which runs Configure MIDI. The window shows the line only
// while the text is not empty.
class PortNotice {
public:
    static constexpr const char* kActionText = "Configure MIDI...";

    explicit PortNotice(Document& document) : document_(document) {}

    // Empty while every configured port is there.
    std::string Text() const { return PortNoticeText(document_.Missing()); }
    // The action beside the text: the Configure MIDI command.
    void RunAction() { document_.ConfigureMidiCommand(); }

    // The line for what is missing: the module's ports first (waited for), then a B or
    // controller port.
    static std::string PortNoticeText(const MissingPorts& missing);

private:
    Document& document_;
};

}  // namespace tonarch
