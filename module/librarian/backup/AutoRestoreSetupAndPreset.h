#pragma once

#include <cstdint>
#include <string>

#include "module/transfers/ByteBlock.h"

namespace tonarch {

class DumpTransfers;
class ModuleLink;
class OtherDumps;
class ProteusData;

// Keeps the module's edit preset and, when setups take part, its current setup and the device
// id it answers at, and sends them back when the operation around it ends, however it ends: a
// backup or restore leaves the module playing what it played before, at the id it had, or says
// that it could not.
class AutoRestoreSetupAndPreset {
public:
    struct Parts {
        ModuleLink& link;
        ProteusData& data;
        DumpTransfers& dumps;
        OtherDumps& otherDumps;
    };
    explicit AutoRestoreSetupAndPreset(Parts parts);
    // Sends the copies back unless PutBack already did.
    virtual ~AutoRestoreSetupAndPreset();
    AutoRestoreSetupAndPreset(const AutoRestoreSetupAndPreset&) = delete;
    AutoRestoreSetupAndPreset& operator=(const AutoRestoreSetupAndPreset&) = delete;

    // Downloads the edit preset and, withSetup, the current setup; the copies count as taken
    // only when every download worked.
    bool Take(bool withSetup);
    bool Taken() const { return taken_; }

    // Once: finds the module where a loaded setup may have moved it, sends the saved setup
    // carrying the device id the module had, checks that it answers there and reads the current
    // setup back (sending it again while it differs), then sends the saved edit preset, which is
    // read back too. True when nothing was taken or all of it worked; otherwise Failure says
    // what the module was left with, and the copies stay for SavedSetup and SavedPreset.
    bool PutBack();
    const std::string& Failure() const { return failure_; }
    bool PortLost() const { return portLost_; }
    const DumpList& SavedSetup() const { return setup_; }
    const DumpList& SavedPreset() const { return preset_; }
    std::uint8_t HomeDeviceId() const { return homeId_; }

private:
    bool PutSetupBack();
    bool Fail(std::string failure);

    Parts parts_;
    DumpList setup_;
    DumpList preset_;
    std::uint8_t homeId_ = 0;
    bool taken_ = false;
    bool portLost_ = false;
    std::string failure_;
};

}  // namespace tonarch
