#pragma once

#include <vector>

#include "ui/dialogs/DialogWindows.h"
#include "windows/bankmap/BankMapPresenter.h"

namespace tonarch {

class SelectWidget;

// "Bank Map" on the screen: sixteen "Program n" lines, each with its preset selector, the page
// buttons, OK and Cancel, over the dialog's logic.
class BankMapWindow : public ModalDialogWindow {
public:
    BankMapWindow(BankMapPresenter& dialog, QWidget* parent);

    SelectWidget& SelectorWidget(int line) const {
        return *selectors_.at(static_cast<std::size_t>(line));
    }

private:
    std::vector<SelectWidget*> selectors_;
};

}  // namespace tonarch
