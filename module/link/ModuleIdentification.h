#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/SimmData.h"
#include "module/link/RequestEngine.h"

namespace tonarch {

class ModuleLink;
class ProteusData;

// What the identity reply says.
struct ModuleDeviceDetails {
    int manufacturer = 0;
    int family = 0;
    int member = 0;
    std::string revision;
};

// What identification needs of the module object beyond the link: closing the ports of a
// module that is not one of the family, the capability probe, the object counts of a ROM, and
// the enumeration of the modules on the port.
class IdentificationHost {
public:
    virtual ~IdentificationHost() = default;
    virtual bool ClosePort() = 0;
    virtual std::uint32_t ProbeCapabilities() = 0;
    virtual std::int32_t CountRomObjects(int kind, std::int32_t romId) = 0;
    virtual void BeginEnumeration() = 0;
    virtual std::vector<RequestEngine::EnumeratedDevice> EndEnumeration() = 0;
    // One round of the port's own messages; false when the port's window went away.
    virtual bool PumpRequestMessages() = 0;
};

// Identification of the module the module object talks to: the device enquiry, the family
// check, the capabilities (the probe itself is the module object's), the hardware configuration
// with its ROM list, and the enumeration of modules on one port, over the module link.
class ModuleIdentification {
public:
    ModuleIdentification(ModuleLink& link, ProteusData& data, IdentificationHost& host)
        : link_(link), data_(data), host_(host) {}

    bool IdentifyModule();
    [[nodiscard]] bool GetDeviceDetails(ModuleDeviceDetails& details);
    // The module's ROMs followed by the user bank (id 0, the user preset count).
    [[nodiscard]] bool GetHardwareConfiguration(std::vector<SimmEntry>& rows);
    // The capabilities from the option Capabilities, or probed and kept there when it has none.
    bool DetermineCapabilities();
    [[nodiscard]] bool EnumerateDevices(std::vector<RequestEngine::EnumeratedDevice>& devices,
                                        bool& duplicates);

    std::uint32_t Capabilities() const { return capabilities_; }

private:
    [[nodiscard]] bool ReadRomRows(std::vector<SimmEntry>& rows, std::uint8_t device,
                                   std::size_t capacity, const char* sendFailure,
                                   const char* noResponse, const char* errorReceived);

    ModuleLink& link_;
    ProteusData& data_;
    IdentificationHost& host_;
    std::uint32_t capabilities_ = 0;
};

}  // namespace tonarch
