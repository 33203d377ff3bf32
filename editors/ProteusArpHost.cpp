/*
 * Adapts the module object to the arp editor's host interface. Each call forwards to the module,
 * its dump object or its command object, and tooltips go to the optional resources. The host
 * registers as a module listener on construction and removes itself on destruction. It relays
 * parameter and data changes to the one listener SetListener set. The module object must outlive
 * the host.
 */
#include "editors/ProteusArpHost.h"

#include "catalogue/ParameterDisplay.h"
#include "catalogue/SimmData.h"
#include "module/Proteus.h"
#include "resources/GlobalResources.h"

namespace tonarch {

ProteusArpHost::ProteusArpHost(Proteus& proteus, GlobalResources* resources)
    : proteus_(proteus), resources_(resources) {
    proteus_.AddListener(this);
}

ProteusArpHost::~ProteusArpHost() {
    proteus_.RemoveListener(this);
}

// The module must be both usable and initialised.
bool ProteusArpHost::IsConnected() const {
    return proteus_.IsUsable() && proteus_.IsInitialised();
}

bool ProteusArpHost::ReadArpData(ArpPattern& pattern) {
    return proteus_.OtherDumps().ReadArpData(pattern);
}

bool ProteusArpHost::ParameterEdit(Parameter& parameter) {
    return proteus_.ParameterEdit(parameter);
}

bool ProteusArpHost::ParameterRequest(Parameter& parameter) {
    return proteus_.ParameterRequest(parameter);
}

Parameter ProteusArpHost::FindParameter(std::int32_t number) {
    return proteus_.FindParameter(number);
}

bool ProteusArpHost::CopyArp(std::int32_t destination, std::int32_t source,
                             std::int32_t sourceRomId) {
    return proteus_.Commands().CopyArp(destination, source, sourceRomId);
}

// Each call opens a new transaction, which lasts as long as any copy of the returned pointer.
std::shared_ptr<void> ProteusArpHost::OpenTransaction() {
    return std::make_shared<ProteusTransaction>(proteus_);
}

std::string ProteusArpHost::DisplayValue(std::int32_t number, std::int32_t value) const {
    return DisplayText(proteus_, DisplayOf(number, proteus_.Capabilities()), value, 0);
}

void ProteusArpHost::RefreshArpName(std::int32_t number) {
    std::string name;
    if (proteus_.GetObjectName(kObjectArp, 0, number, name)) {
        SetUserObjectName(proteus_.SimmMapping(), kObjectArp, number, name);
    }
}

// Without resources, the tooltip is empty.
std::string ProteusArpHost::ArpTooltip(std::int32_t number) {
    return resources_ == nullptr ? std::string()
                                 : resources_->GetObjectTooltip(0, kObjectArp, number);
}

void ProteusArpHost::SetArpTooltip(std::int32_t number, std::string_view text) {
    if (resources_ != nullptr) {
        resources_->SetObjectTooltip(0, kObjectArp, number, text);
    }
}

// When no listener is set, the change is dropped.
void ProteusArpHost::OnParameterChanged(const Parameter& parameter) {
    if (listener_ != nullptr) {
        listener_->OnParameterChanged(parameter);
    }
}

void ProteusArpHost::OnModuleDataChanged() {
    if (listener_ != nullptr) {
        listener_->OnModuleDataChanged();
    }
}

}  // namespace tonarch
