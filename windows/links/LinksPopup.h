#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "controls/WindowCommands.h"
#include "windows/subeditors/SubEditorPopup.h"

namespace tonarch {

// "Preset Links": the two presets the edit buffer's preset plays with it (its links), each with
// its volume, pan, transposition, delay and key and velocity ranges, and "Link Off", which
// stops a link sounding by giving it no preset.
class LinksPopup : public SubEditorPopup {
public:
    static constexpr const char* kName = "PresetLinks";
    static constexpr const char* kCaption = "Preset Links";
    static constexpr const char* kHelpTopic = "Links.htm";
    static constexpr int kTooltip = 20350;
    // PRESET_LINK_1_OFF and PRESET_LINK_2_OFF, the Link Off buttons' records.
    static constexpr std::array<std::int32_t, 2> kOffRecords{
        CommandNumber(WindowCommand::kLink1Off), CommandNumber(WindowCommand::kLink2Off)};
    // The Link Off buttons of link 1 and link 2.
    static constexpr std::array<int, 2> kOffItems{1069, 1070};
    // The preset selectors of link 1 and link 2.
    static constexpr std::array<int, 2> kPresetItems{1054, 1062};

    LinksPopup(ControlListener& editor, Proteus& proteus);

    // The table: one group per link.
    static std::span<const EditControlGroup> Table();

    SubEditorShape Shape() const override { return SubEditorShape::kColumns; }
    // Link Off sets its link's preset to none; every other edit goes to the preset editor.
    bool ParameterEdit(Parameter& parameter) override;
    // A link's Link Off is usable only while the link has a preset.
    void UpdateState() override;
    void Refresh() override;
    void DistributeChange(const Parameter& changed) override;
    // A link without a preset is named "Off".
    std::string GetObjectName(int kind, std::int32_t romId, std::int32_t number) override;

protected:
    Parameter* OwnRecord(std::int32_t number) override;

private:
    bool TurnLinkOff(std::int32_t presetRecord);

    std::array<Parameter, 2> offRecords_;
};

}  // namespace tonarch
