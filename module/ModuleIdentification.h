#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/SimmData.h"
#include "module/RequestEngine.h"

namespace tonarch {

class Proteus;

// What the identity reply says.
struct ModuleDeviceDetails {
    int manufacturer = 0;
    int family = 0;
    int member = 0;
    std::string revision;
};

// Identification of the module the module object talks to: the device enquiry, the family
// check, the capabilities (the probe itself is the module object's), the hardware configuration
// with its ROM list, and the enumeration of modules on one port. The module object owns it and
// asks its module through it.
class ModuleIdentification {
public:
    explicit ModuleIdentification(Proteus& proteus) : proteus_(proteus) {}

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

    Proteus& proteus_;
    std::uint32_t capabilities_ = 0;
};

}  // namespace tonarch
