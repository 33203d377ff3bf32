#pragma once

#include "editors/ArpEditorHost.h"
#include "module/link/ProteusEvents.h"

namespace tonarch {

class GlobalResources;
class Proteus;

// The arp editor's module: the module object's arp reads, parameter access, copies,
// transactions, display formats, names and change reports; the tooltips of the resource
// documents when there are any.
class ProteusArpHost : public ArpEditorHost, private ProteusEvents {
public:
    explicit ProteusArpHost(Proteus& proteus, GlobalResources* resources = nullptr);
    ~ProteusArpHost() override;
    ProteusArpHost(const ProteusArpHost&) = delete;
    ProteusArpHost& operator=(const ProteusArpHost&) = delete;

    bool IsConnected() const override;
    bool ReadArpData(ArpPattern& pattern) override;
    bool ParameterEdit(Parameter& parameter) override;
    bool ParameterRequest(Parameter& parameter) override;
    Parameter FindParameter(std::int32_t number) override;
    bool CopyArp(std::int32_t destination, std::int32_t source, std::int32_t sourceRomId) override;
    std::shared_ptr<void> OpenTransaction() override;
    std::string DisplayValue(std::int32_t number, std::int32_t value) const override;
    void RefreshArpName(std::int32_t number) override;
    std::string ArpTooltip(std::int32_t number) override;
    void SetArpTooltip(std::int32_t number, std::string_view text) override;
    void SetListener(ArpChangeListener* listener) override { listener_ = listener; }

private:
    // ProteusEvents
    void OnParameterChanged(const Parameter& parameter) override;
    void OnModuleDataChanged() override;

    Proteus& proteus_;
    GlobalResources* resources_;
    ArpChangeListener* listener_ = nullptr;
};

}  // namespace tonarch
