/*
 * Wraps a preset document load in one undo group: a START_UNDO marker goes to target first, and
 * GroupEnd's destructor sends END_UNDO when the function returns, whatever the load returned.
 * EditsThrough hands each loaded value that differs to target as an ordinary edit.
 */
#include "windows/librarian/PresetDocumentLoad.h"

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ControlListener.h"
#include "controls/SystemParameters.h"
#include "module/Proteus.h"
#include "module/files/PresetLoadListener.h"

namespace tonarch {

namespace {

constexpr const char* kGroupLabel = "Load Document";

void SendMarker(ControlListener& target, std::int32_t number) {
    Parameter* record = target.GetParameter(number);
    // A target without the marker's record gets the system record of that number.
    Parameter marker = record != nullptr ? *record : SystemParameter(number);
    // The marker carries the group label as its text and the record's former text as previousText.
    marker.previousText = marker.text;
    marker.text = kGroupLabel;
    target.ParameterEdit(marker);
}

class EditsThrough : public PresetLoadListener {
public:
    explicit EditsThrough(ControlListener& target) : target_(target) {}
    void OnLoadedValueDiffers(Parameter& parameter) override { target_.ParameterEdit(parameter); }

private:
    ControlListener& target_;
};

class GroupEnd {
public:
    explicit GroupEnd(ControlListener& target) : target_(target) {}
    ~GroupEnd() { SendMarker(target_, END_UNDO); }
    GroupEnd(const GroupEnd&) = delete;
    GroupEnd& operator=(const GroupEnd&) = delete;

private:
    ControlListener& target_;
};

}  // namespace

bool LoadPresetDocumentAsOneStep(Proteus& module, ControlListener& target,
                                 const std::filesystem::path& path, OleProps& info) {
    SendMarker(target, START_UNDO);
    const GroupEnd end(target);
    EditsThrough listener(target);
    return module.PresetDocuments().LoadPresetDocument(&listener, path, info);
}

}  // namespace tonarch
