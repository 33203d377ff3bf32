/*
 * Routes a dialog's requests. A top-level dialog sends reads and edits to the module object found
 * through its parent, and any other dialog passes everything to its parent. Each broken link is
 * logged as a warning and answered with false, null or an empty text. Changes coming from the
 * owner reach the dialog's controls unless the dialog is modal.
 */
#include "controls/dialogs/BasicDialog.h"

#include "catalogue/parameters/ParameterNumbers.h"
#include "module/Proteus.h"
#include "services/Logger.h"

namespace tonarch {

namespace {

void Broken(const char* text) {
    TONARCH_LOG(kLogWarning, "%s", text);
}

}  // namespace

bool BasicDialog::ParameterRequest(Parameter& parameter) {
    if (topLevel_) {
        // GetProteus itself goes through parent_, so a top-level dialog without a parent logs two
        // warnings: one there and one below.
        if (Proteus* proteus = GetProteus()) {
            return proteus->ParameterRequest(parameter);
        }
        Broken("Top level Basic Dialog has no Proteus and cannot request parameter values");
        return false;
    }
    // A dialog that is not top-level depends on its parent for every request.
    if (parent_ == nullptr) {
        Broken("Basic Dialog has no listener and so cannot request parameter values");
        return false;
    }
    return parent_->ParameterRequest(parameter);
}

bool BasicDialog::ParameterRequestWithMinMax(Parameter& parameter) {
    if (topLevel_) {
        if (Proteus* proteus = GetProteus()) {
            return proteus->ParameterRequestWithMinMax(parameter);
        }
        Broken("Top level Basic Dialog has no Proteus and cannot request parameter min/max values");
        return false;
    }
    if (parent_ == nullptr) {
        Broken("Basic Dialog has no listener and so cannot request parameter min/max values");
        return false;
    }
    return parent_->ParameterRequestWithMinMax(parameter);
}

bool BasicDialog::ParameterEdit(Parameter& parameter) {
    if (topLevel_) {
        if (Proteus* proteus = GetProteus()) {
            return proteus->ParameterEdit(parameter);
        }
        Broken("Top level Basic Dialog but has no Proteus and cannot edit parameters");
        return false;
    }
    if (parent_ == nullptr) {
        Broken("Basic Dialog has no listener and so cannot edit parameters");
        return false;
    }
    return parent_->ParameterEdit(parameter);
}

// Name lookups always go through the parent, top-level or not.
std::string BasicDialog::GetObjectName(int kind, std::int32_t romId, std::int32_t number) {
    if (parent_ == nullptr) {
        Broken("Basic Dialog has no listener and so cannot retrieve object names");
        return {};
    }
    return parent_->GetObjectName(kind, romId, number);
}

Parameter* BasicDialog::GetParameter(std::int32_t number) {
    // The dialog's own registered records answer first; only other numbers go up the chain.
    if (Parameter* own = OwnParameter(number)) {
        return own;
    }
    if (parent_ == nullptr) {
        Broken("Basic Dialog has no listener and so no access to parameters");
        return nullptr;
    }
    return parent_->GetParameter(number);
}

Proteus* BasicDialog::GetProteus() {
    if (parent_ == nullptr) {
        Broken("Basic Dialog has no listener and so no access to Proteus");
        return nullptr;
    }
    return parent_->GetProteus();
}

MidiPort* BasicDialog::GetAltPort() {
    if (parent_ == nullptr) {
        Broken("Basic Dialog has no listener and so no access to the Alt Port");
        return nullptr;
    }
    return parent_->GetAltPort();
}

bool BasicDialog::IsEnabled() {
    // A dialog without a parent counts as enabled, while the other methods treat a missing parent
    // as a broken link.
    return parent_ == nullptr || parent_->IsEnabled();
}

void BasicDialog::AddPopup(const std::string& name, ControlNotification* popup) {
    if (parent_ == nullptr) {
        Broken("Basic Dialog has no listener and so is not allowed to add popups");
        return;
    }
    parent_->AddPopup(name, popup);
}

ControlNotification* BasicDialog::FindPopup(const std::string& name) {
    if (parent_ == nullptr) {
        Broken("Basic Dialog has no listener and so has no access to the popup list");
        return nullptr;
    }
    return parent_->FindPopup(name);
}

void BasicDialog::RemovePopup(const std::string& name) {
    if (parent_ == nullptr) {
        Broken("Basic Dialog has no listener and so is not allowed to remove popups");
        return;
    }
    parent_->RemovePopup(name);
}

void BasicDialog::DistributeChange(const Parameter& changed) {
    // A modal dialog skips the whole notification, its reload step included.
    if (modal_) {
        return;
    }
    NotifyControls(changed);
    // The reload notifier reaches the controls first; Reload runs after they have seen it.
    if (changed.number == kEveryParameterChanged) {
        Reload();
    }
}

}  // namespace tonarch
