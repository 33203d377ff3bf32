#pragma once

#include <cstdint>

#include "controls/WindowCommands.h"
#include "windows/dumppreset/DumpPresetPresenter.h"
#include "windows/librarian/LocalRecordDialog.h"

namespace tonarch {

// "Copy Arp Data" without its window, for the arp editor: the arp pattern to copy from,
// starting at the pattern the module has selected.
class CopyArpPresenter : public LocalRecordDialog {
public:
    static constexpr int kTemplate = 165;
    static constexpr int kTooltip = 20095;
    static constexpr int kSourceTooltip = 20096;
    static constexpr int kSourceCaption = 169;
    static constexpr const char* kSourceLabel = "&From:";
    static constexpr std::int32_t kSourceNumber = CommandNumber(WindowCommand::kCopyArpSource);

    CopyArpPresenter(std::string title, ControlListener* parent);
    void Start();
    Parameter& Source() { return source_; }
    PickedObject Ok() const { return {source_.romId, source_.value}; }

private:
    Parameter source_;
};

}  // namespace tonarch
