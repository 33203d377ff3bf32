// The bank map editor, from the Edit menu: the module's map read, edited in the dialog and
// written back only when the user changed it.
#include "module/Proteus.h"
#include "windows/bankmap/BankMapPresenter.h"
#include "windows/librarian/LibrarianCommands.h"
#include "windows/librarian/LibrarianDialogs.h"
#include "windows/mainpanel/MainPanelPresenter.h"

namespace tonarch {

namespace {

constexpr const char* kBankMapTitle = "Bank Map";

}  // namespace

bool LibrarianCommands::EditBankMap() {
    Proteus& module = Module();
    // Until the module answers: each program change selects its own number in the user bank.
    BankMapValues values{};
    for (int program = 0; program < BankMapPresenter::kPrograms; ++program) {
        values[static_cast<std::size_t>(program)] = program;
    }
    if (!module.OtherDumps().GetBankMap(values) && !module.TestUI()) {
        return false;
    }
    BankMapPresenter dialog(kBankMapTitle, panel_);
    BankMapPresenter::Map map{};
    for (std::size_t i = 0; i < map.size(); ++i) {
        map[i] = static_cast<std::int16_t>(values[i]);
    }
    dialog.SetMap(map);
    if (!dialogs_.RunBankMap(dialog)) {
        return false;
    }
    dialog.Accept();
    if (!dialog.Changed()) {
        return true;
    }
    for (std::size_t i = 0; i < map.size(); ++i) {
        values[i] = dialog.GetMap()[i];
    }
    return module.OtherDumps().SetBankMap(values);
}

}  // namespace tonarch
