// A scene taken from the module and put back: each object read, compared with the scene's, and
// sent only when it differs, through the uploads that read back what they sent.
#include "scenes/SceneRecall.h"

#include <algorithm>
#include <optional>
#include <set>

#include "catalogue/parameters/ParameterNumbers.h"
#include "library/compare/RomCheck.h"
#include "library/sounds/SoundRecord.h"
#include "module/Proteus.h"
#include "module/link/ObjectNumbers.h"
#include "module/setup/SetupBuffer.h"
#include "module/transfers/DumpTransfers.h"
#include "module/transfers/OtherDumps.h"
#include "platform/text/Format.h"

namespace tonarch {
namespace {

constexpr int kHandshakenPreset = 0x02;
constexpr int kWholePreset = -1;
// The byte SameDump zeroes in each message before comparing: the device id a dump was addressed
// with.
constexpr std::size_t kDumpDeviceIdAt = 3;
// Bank 0 is the Simms row UserCount looks for and the bank every user download here reads.
constexpr std::int32_t kUserBank = 0;

// Copies each block's bytes as one message; null blocks are dropped.
std::vector<SceneMessage> MessagesOf(const DumpList& dump) {
    std::vector<SceneMessage> messages;
    for (const auto& block : dump) {
        if (block) {
            messages.emplace_back(block->Bytes().begin(), block->Bytes().end());
        }
    }
    return messages;
}

// Works the other way: one byte block per message, in order.
DumpList DumpOf(const std::vector<SceneMessage>& messages) {
    DumpList dump;
    for (const SceneMessage& message : messages) {
        dump.push_back(MakeByteBlock(message));
    }
    return dump;
}

std::optional<SoundRecord> SoundOf(const std::vector<SceneMessage>& messages) {
    return ReadSound(DumpMessages(messages.begin(), messages.end()));
}

// Two dumps of one object, the device id they were addressed with aside (and the one a setup
// carries in its MIDI section): a scene from the module at another id is still the same state.
bool SameDump(const std::vector<SceneMessage>& a, const std::vector<SceneMessage>& b) {
    // Compares copies message by message, so the dumps passed in are never changed. A setup dump
    // from a module at id 16 and one at id 17 compare equal when nothing else differs.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t m = 0; m < a.size(); ++m) {
        SceneMessage left = a[m];
        SceneMessage right = b[m];
        if (left.size() != right.size()) {
            return false;
        }
        // Messages of three bytes or fewer have no id byte to clear.
        if (left.size() > kDumpDeviceIdAt) {
            left[kDumpDeviceIdAt] = right[kDumpDeviceIdAt] = 0;
        }
        const auto leftId = SetupDumpDeviceIdOffset(left);
        const auto rightId = SetupDumpDeviceIdOffset(right);
        // Cleared only when both messages give an offset and the offsets agree; otherwise those
        // bytes are compared as they are.
        if (leftId && rightId && *leftId == *rightId) {
            left[*leftId] = right[*rightId] = 0;
        }
        if (left != right) {
            return false;
        }
    }
    return true;
}

// A user preset or arp is the scene's when it sounds the same and has its name.
bool SameObject(const SceneObject& object, const std::vector<SceneMessage>& held) {
    // The sound must decode and match on both fingerprint and name, so a preset renamed on the
    // module but sounding the same is still sent again.
    const auto sound = SoundOf(held);
    return sound && sound->fingerprint == object.fingerprint && sound->name == object.name;
}

// Gives the preset or arp count of the Simms row with id 0. It is 0 when there is no such row, so
// every slot then lies beyond it.
std::int32_t UserCount(Proteus& module, bool presets) {
    const SimmTable& simms = module.Simms();
    for (std::size_t i = 0; i < simms.count; ++i) {
        if (simms.rows[i].id == kUserBank) {
            return presets ? simms.rows[i].presets : simms.rows[i].arps;
        }
    }
    return 0;
}

// Downloads one user preset whole; on failure messages is left as it was.
bool ReadPreset(Proteus& module, std::int32_t preset, std::vector<SceneMessage>& messages) {
    DumpList dump;
    if (!module.Dumps().DownloadWholePreset(kHandshakenPreset, kUserBank, preset, kWholePreset,
                                            false, dump)) {
        return false;
    }
    messages = MessagesOf(dump);
    return true;
}

bool ReadArp(Proteus& module, std::int32_t arp, std::vector<SceneMessage>& messages) {
    DumpList dump;
    // An arp must come back as exactly one block.
    if (!module.OtherDumps().DownloadArp(kUserBank, arp, dump) || dump.size() != 1) {
        return false;
    }
    messages = MessagesOf(dump);
    return true;
}

bool ReadSetup(Proteus& module, SceneMessage& setup) {
    DumpList dump;
    // The setup must come back as one non-null block.
    if (!module.OtherDumps().DownloadSetup(dump) || dump.size() != 1 || !dump.front()) {
        return false;
    }
    setup.assign(dump.front()->Bytes().begin(), dump.front()->Bytes().end());
    return true;
}

// The user presets the setup's channels play and the user arp its master arp plays.
void UserObjectsOfSetup(Proteus& module, std::set<std::int32_t>& presets,
                        std::set<std::int32_t>& arps) {
    // Uses the values the setup buffer holds, so the buffer must be loaded first. CaptureScene
    // reloads it before calling this.
    SetupBuffer& setup = module.Setup();
    for (std::int32_t channel = 0; channel < setup.ChannelCount(); ++channel) {
        const auto preset = setup.HeldValueOf(channel, MULTIMODE_PRESET);
        // A preset with no ROM id counts as a user preset; negative values name no preset.
        if (preset && preset->romId.value_or(kUserBank) == kUserBank && preset->value >= 0) {
            presets.insert(preset->value);
        }
    }
    // The master arp is read from channel 0. Its ROM comes from the value itself, then from the
    // held MASTER_ARP_PATTERN_ROM_ID, and otherwise is the user bank.
    const auto arp = setup.HeldValueOf(0, MASTER_ARP_PATTERN);
    if (arp) {
        std::int32_t rom = kUserBank;
        if (arp->romId) {
            rom = *arp->romId;
        } else if (const auto held = setup.HeldValueOf(0, MASTER_ARP_PATTERN_ROM_ID)) {
            rom = held->value;
        }
        if (rom == kUserBank && arp->value >= 0) {
            arps.insert(arp->value);
        }
    }
}

// Fills in the slot, the messages, and the decoded sound's name and fingerprint, which SameObject
// later compares. The failure text names the slot.
bool CaptureObject(bool preset, std::int32_t slot, Proteus& module, SceneObject& object,
                   std::string& failure) {
    object.slot = slot;
    if (!(preset ? ReadPreset(module, slot, object.messages)
                 : ReadArp(module, slot, object.messages))) {
        failure = Format("user %s %d could not be read", preset ? "preset" : "arp", slot);
        return false;
    }
    const auto sound = SoundOf(object.messages);
    if (!sound) {
        failure = Format("user %s %d came back damaged", preset ? "preset" : "arp", slot);
        return false;
    }
    object.name = sound->name;
    object.fingerprint = sound->fingerprint;
    return true;
}

}  // namespace

// True when at least one step is to be sent; steps kept only for the list do not count.
bool ScenePlan::SendsAnything() const {
    return std::any_of(steps.begin(), steps.end(), [](const SceneStep& step) { return step.send; });
}

// Resets scene, then fills origin, setup, edit buffer and the user objects in that order. It stops
// at the first read that fails, leaving scene only partly filled.
bool CaptureScene(Proteus& module, Scene& scene, std::string& failure) {
    scene = Scene();
    scene.origin.model = module.MemberName(module.Hardware().member);
    scene.origin.member = module.Hardware().member;
    scene.origin.roms = InstalledRoms(module.Simms());
    scene.origin.deviceId = module.DeviceId();
    // The setup buffer is taken again so that the channels' presets are those of now.
    SetupBuffer& setup = module.Setup();
    // Dump() must give a block after the reload.
    if (!setup.LoadEditBuffer() || !setup.Dump()) {
        failure = "the module's current setup could not be read";
        return false;
    }
    scene.setup.assign(setup.Dump()->Bytes().begin(), setup.Dump()->Bytes().end());
    scene.setupName = setup.SetupName();
    DumpList edit;
    if (!module.Dumps().DownloadWholePreset(kHandshakenPreset, 0, kEditBuffer, kWholePreset, false,
                                            edit)) {
        failure = "the module's edit buffer could not be read";
        return false;
    }
    scene.editBuffer = MessagesOf(edit);
    const auto sound = SoundOf(scene.editBuffer);
    if (!sound) {
        failure = "the module's edit buffer came back damaged";
        return false;
    }
    scene.editName = sound->name;
    std::set<std::int32_t> presets;
    std::set<std::int32_t> arps;
    UserObjectsOfSetup(module, presets, arps);
    // A setup may name a slot beyond the module's user bank (it came from a larger module):
    // there is nothing there to keep.
    std::erase_if(presets, [&](std::int32_t slot) { return slot >= UserCount(module, true); });
    std::erase_if(arps, [&](std::int32_t slot) { return slot >= UserCount(module, false); });
    // The sets are ordered, so presets and arps go into scene in rising slot order with no slot
    // twice.
    for (const std::int32_t slot : presets) {
        SceneObject object;
        if (!CaptureObject(true, slot, module, object, failure)) {
            return false;
        }
        scene.presets.push_back(std::move(object));
    }
    for (const std::int32_t slot : arps) {
        SceneObject object;
        if (!CaptureObject(false, slot, module, object, failure)) {
            return false;
        }
        scene.arps.push_back(std::move(object));
    }
    return true;
}

// Reads the module's setup, user objects and edit buffer, and adds a step for each one that
// differs from scene. Differences of model or ROMs only add warnings. Steps go setup, arps,
// presets, then edit buffer, the order ApplyScenePlan sends them in.
bool PlanSceneLoad(Proteus& module, const Scene& scene, bool withObjects, ScenePlan& plan,
                   std::string& failure) {
    plan = ScenePlan();
    const std::int32_t member = module.Hardware().member;
    // Another member or missing ROMs do not stop the plan; the warnings are left for the user to
    // judge.
    if (scene.origin.member != member) {
        plan.warnings.push_back(Format("the scene is from another model (%s); the module is %s",
                                       scene.origin.model, module.MemberName(member)));
    }
    const std::vector<std::int32_t> missing = MissingRoms(scene.origin.roms, module.Simms());
    if (!missing.empty()) {
        plan.warnings.push_back(
            Format("the module lacks ROMs the scene's module had: %s", RomsText(module, missing)));
    }

    SceneMessage setup;
    if (!ReadSetup(module, setup)) {
        failure = "the module's current setup could not be read";
        return false;
    }
    // A differing setup is always sent, whatever withObjects says.
    if (!SameDump({setup}, {scene.setup})) {
        plan.steps.push_back({SceneStep::Kind::kSetup, -1, scene.setupName, true});
    }
    // Objects whose slot lies beyond this module's user bank are left out with a warning, and a
    // read that fails ends the whole plan. A differing object's step is sent only when withObjects
    // is true; otherwise it is still listed.
    const auto objects = [&](bool preset) {
        const auto& list = preset ? scene.presets : scene.arps;
        const std::int32_t count = UserCount(module, preset);
        for (const SceneObject& object : list) {
            if (object.slot >= count) {
                plan.warnings.push_back(Format("the module has no user %s %d: \"%s\" is left out",
                                               preset ? "preset" : "arp", object.slot,
                                               object.name));
                continue;
            }
            std::vector<SceneMessage> held;
            if (!(preset ? ReadPreset(module, object.slot, held)
                         : ReadArp(module, object.slot, held))) {
                failure =
                    Format("user %s %d could not be read", preset ? "preset" : "arp", object.slot);
                return false;
            }
            if (!SameObject(object, held)) {
                plan.steps.push_back({preset ? SceneStep::Kind::kPreset : SceneStep::Kind::kArp,
                                      object.slot, object.name, withObjects});
            }
        }
        return true;
    };
    // Arps are planned before presets, so their steps come first.
    if (!objects(false) || !objects(true)) {
        return false;
    }
    DumpList edit;
    if (!module.Dumps().DownloadWholePreset(kHandshakenPreset, 0, kEditBuffer, kWholePreset, false,
                                            edit)) {
        failure = "the module's edit buffer could not be read";
        return false;
    }
    // The edit buffer is sent last whenever anything else is sent, even when it already matches;
    // otherwise it is sent only when it differs.
    if (plan.SendsAnything() || !SameDump(MessagesOf(edit), scene.editBuffer)) {
        plan.steps.push_back({SceneStep::Kind::kEditBuffer, -1, scene.editName, true});
    }
    return true;
}

// Sends the plan's steps in order, skipping those not marked to send, and stops at the first step
// the module does not take. sent gains each step taken, so on failure it lists what reached the
// module.
bool ApplyScenePlan(Proteus& module, const Scene& scene, const ScenePlan& plan,
                    std::vector<SceneStep>& sent, std::string& failure) {
    for (const SceneStep& step : plan.steps) {
        if (!step.send) {
            continue;
        }
        bool done = false;
        switch (step.kind) {
            case SceneStep::Kind::kSetup:
                // The module keeps the device id it answers at: a scene never moves it.
                done = module.OtherDumps().UploadSetupConfirmed(DumpOf({scene.setup}), true) &&
                       module.Setup().LoadEditBuffer();
                break;
            case SceneStep::Kind::kArp:
            case SceneStep::Kind::kPreset: {
                const bool preset = step.kind == SceneStep::Kind::kPreset;
                const auto& list = preset ? scene.presets : scene.arps;
                // The object is found by slot in the scene's list. A slot with no object leaves
                // done false and fails the step.
                const auto object =
                    std::find_if(list.begin(), list.end(),
                                 [&](const SceneObject& o) { return o.slot == step.slot; });
                if (object != list.end()) {
                    const DumpList dump = DumpOf(object->messages);
                    done = preset ? module.Dumps().UploadPreset(true, step.slot, kWholePreset, dump,
                                                                true)
                                  : module.OtherDumps().UploadArp(step.slot, dump);
                }
                break;
            }
            case SceneStep::Kind::kEditBuffer:
                // The edit buffer goes up as a whole preset to kEditBuffer.
                done = module.Dumps().UploadPreset(true, kEditBuffer, kWholePreset,
                                                   DumpOf(scene.editBuffer), true);
                break;
        }
        if (!done) {
            failure = Format("the module did not take %s", SceneStepText(step));
            return false;
        }
        sent.push_back(step);
    }
    return true;
}

// Gives the words ApplyScenePlan's failure text uses for a step: its kind, its slot when it has
// one, and its name.
std::string SceneStepText(const SceneStep& step) {
    switch (step.kind) {
        case SceneStep::Kind::kSetup:
            return Format("the current setup \"%s\"", step.name);
        case SceneStep::Kind::kArp:
            return Format("user arp %d \"%s\"", step.slot, step.name);
        case SceneStep::Kind::kPreset:
            return Format("user preset %d \"%s\"", step.slot, step.name);
        case SceneStep::Kind::kEditBuffer:
            // The edit buffer case falls out of the switch to the return below.
            break;
    }
    return Format("the edit buffer \"%s\"", step.name);
}

}  // namespace tonarch
