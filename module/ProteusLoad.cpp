// Loading the module's state after connection: the user names and every parameter group.
#include "catalogue/parameters/ParameterNumbers.h"
#include "module/Proteus.h"
#include "module/link/ModuleTexts.h"
#include "services/CallName.h"
#include "services/GlobalConfigurations.h"
#include "services/Logger.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

constexpr std::int32_t kTestUserPresets = 512;
constexpr std::int32_t kTestUserArps = 100;
constexpr std::int32_t kTestUserSetups = 64;

}  // namespace

void Proteus::MakeTestUserNames() {
    // Without a module a user bank of the usual size stands in, its presets named after the
    // first ROM that has enough of them.
    const TPtr<_SimmData> user(
        new _SimmData(0, kTestUserPresets, 0, kTestUserArps, kTestUserSetups, 0, 0, false));
    std::int32_t source = -1;
    for (const auto& [id, data] : SimmMapping()) {
        if (id != 0 && data->Names(kObjectPreset)->Count() >= kTestUserPresets) {
            source = id;
            break;
        }
    }
    for (std::int32_t i = 0; i < kTestUserPresets; ++i) {
        user->Names(kObjectPreset)
            ->SetName(i, source >= 0 ? LookupObjectName(kObjectPreset, source, i) : std::string());
    }
    for (std::int32_t i = 0; i < kTestUserArps; ++i) {
        user->Names(kObjectArp)->SetName(i, "empty");
    }
    for (std::int32_t i = 0; i < kTestUserSetups; ++i) {
        user->Names(kObjectSetup)->SetName(i, "User Setup");
    }
    SimmMapping()[0] = user;
}

bool Proteus::LoadUserNames(StackedProgress& progress) {
    if (TestUI()) {
        MakeTestUserNames();
        return true;
    }
    if (GetConfigurations().GetBool(ConfigOption::CacheUserBanks) && caches_.LoadUserCache()) {
        caches_.MarkUserNamesComplete();
        return true;
    }
    if (!romNames_.LoadRomNames(progress, 0)) {
        return false;
    }
    caches_.MarkUserNamesComplete();
    caches_.SaveUserCache();
    return true;
}

bool Proteus::LoadModuleData() {
    RequestWindow::Run run(ReadWindow());
    // The layer values are read with layer 0 selected, and the editors take it for the
    // module's layer from now on: confirmed, so that a lost selection leaves neither wrong.
    Parameter& layer = FindParameter(LAYER_SELECT);
    layer.ChangeValue(0);
    if (!Link().SelectConfirmed(layer) && !TestUI()) {
        return false;
    }

    const bool arps = HasCapability(kCapabilityArps);
    int total = 0;
    for (ParameterTable* table :
         {&MasterParameters(), &MasterArpParameters(), &MultimodeParameters(), &BeatsParameters(),
          &ArpPatternParameters(), &PresetParameters(), &PresetArpParameters(),
          &LayerParameters()}) {
        total += static_cast<int>(table->Size());
    }
    const bool namesFromModule =
        !TestUI() && !GetConfigurations().GetBool(ConfigOption::CacheUserBanks);
    if (namesFromModule) {
        for (std::size_t i = 0; i < Simms().count; ++i) {
            const SimmEntry& row = Simms().rows[i];
            if (row.id == 0) {
                total += row.presets + row.instruments + row.arps + row.demos + row.riffs;
            }
        }
    }
    StackedProgress progress(Link(), true, 0, total, "%s", StringText(kTextLoadingUserData));
    if (!LoadUserNames(progress)) {
        return false;
    }
    // The values the two dumps hold are answered from them; the rest is asked as before.
    struct ClearWarmStart {
        tonarch::WarmStart& warmStart;
        ~ClearWarmStart() { warmStart.Clear(); }
    } clearWarmStart{warmStart_};
    warmStart_.Prepare();
    struct Group {
        int text;
        ParameterTable* table;
        bool needsArps;
    };
    const Group groups[] = {
        {kTextMasterSettings, &MasterParameters(), false},
        {kTextMasterArpSettings, &MasterArpParameters(), true},
        {kTextChannelSettings, &MultimodeParameters(), false},
        {kTextArpSettings, &ArpPatternParameters(), true},
        {kTextMasterBeatSettings, &BeatsParameters(), true},
        {kTextPresetSettings, &PresetParameters(), false},
        {kTextPresetArpSettings, &PresetArpParameters(), true},
        {kTextLayerSettings, &LayerParameters(), false},
    };
    for (const Group& group : groups) {
        if (group.needsArps && !arps) {
            continue;
        }
        if (group.table == &MultimodeParameters() &&
            !ParameterRequestWithMinMax(FindParameter(MULTIMODE_BASIC_CHANNEL)) && !TestUI()) {
            return false;
        }
        progress.SetText("%s", StringText(group.text));
        if (!RetrieveParameters(progress, *group.table)) {
            return false;
        }
    }
    return true;
}

}  // namespace tonarch
