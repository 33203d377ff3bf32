// The module object's commands: its part ModuleCommands does the work. Also where the display
// says the module is, for the search of a preset by name.
#include "module/Proteus.h"

namespace tonarch {

namespace {
// The display's first row names the bank from this column: "User " or a ROM's tag.
constexpr int kBankColumn = 19;
// Five characters and the terminator.
constexpr int kBankCount = 6;
}  // namespace

bool Proteus::CopyPreset(int subCode, std::int32_t sourcePreset, std::int32_t sourceSimmId,
                         int sourceLayer, std::int32_t destinationPreset, int destinationLayer) {
    return moduleCommands_.CopyPreset(subCode, sourcePreset, sourceSimmId, sourceLayer,
                                      destinationPreset, destinationLayer);
}

bool Proteus::CopyPreset(int subCode, std::int32_t sourcePreset, std::int32_t sourceSimmId,
                         std::int32_t destinationPreset) {
    return moduleCommands_.CopyPreset(subCode, sourcePreset, sourceSimmId, destinationPreset);
}

bool Proteus::CopyArp(std::int32_t destinationArp, std::int32_t sourceArp,
                      std::int32_t sourceSimmId) {
    return moduleCommands_.CopyArp(destinationArp, sourceArp, sourceSimmId);
}

bool Proteus::CopySetup(std::int32_t source, std::int32_t destination) {
    return moduleCommands_.CopySetup(source, destination);
}

bool Proteus::RandomiseEditBuffer() {
    return moduleCommands_.RandomiseEditBuffer();
}

bool Proteus::ClickButton(int button) {
    return moduleCommands_.ClickButton(button);
}

bool Proteus::PlayAudition() {
    return moduleCommands_.PlayAudition();
}

bool Proteus::ScreenDump(std::string& text, int count, int row, int column) {
    return moduleCommands_.ScreenDump(text, count, row, column);
}

bool Proteus::CheckMode() {
    return moduleCommands_.CheckMode();
}

bool Proteus::SendSingleNoteTuningChanges(int program, std::span<const TuningChange> changes) {
    return moduleCommands_.SendSingleNoteTuningChanges(program, changes);
}

bool Proteus::ReadDisplayBankScope(std::string& scope) {
    scope.clear();
    // A menu on the display hides the bank.
    if (!CheckMode()) {
        return false;
    }
    return ScreenDump(scope, kBankCount, 0, kBankColumn);
}

}  // namespace tonarch
