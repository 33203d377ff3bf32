// Where the display says the module is, for the search of a preset by name.
#include "module/Proteus.h"

namespace tonarch {

namespace {
// The display's first row names the bank from this column: "User " or a ROM's tag.
constexpr int kBankColumn = 19;
// Five characters and the terminator.
constexpr int kBankCount = 6;
}  // namespace

bool Proteus::ReadDisplayBankScope(std::string& scope) {
    scope.clear();
    // A menu on the display hides the bank.
    if (!moduleCommands_.CheckMode()) {
        return false;
    }
    return moduleCommands_.ScreenDump(scope, kBankCount, 0, kBankColumn);
}

}  // namespace tonarch
