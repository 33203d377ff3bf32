/*
 * Sets up the built-in virtual module: a VirtualModulePort holding one module, reached through a
 * VirtualMidiBackend with two device pairs. The main pair goes through a PairAttachment that
 * answers on its own thread, and the B-side pair is fed straight to the port's ReceiveOnB.
 */
#include "emulator/attachments/BuiltInVirtualModule.h"

#include "emulator/attachments/PairAttachment.h"
#include "emulator/attachments/VirtualModulePort.h"
#include "midi/MidiDevices.h"
#include "midi/VirtualMidiBackend.h"
#include "midi/VirtualMidiPair.h"

namespace tonarch::emulator {

BuiltInVirtualModule::BuiltInVirtualModule(MidiDevices& devices, const ModuleProfile& profile,
                                           std::uint8_t deviceId, Clock& clock)
    : devices_(devices),
      port_(std::make_unique<VirtualModulePort>(clock)),
      backend_(std::make_shared<VirtualMidiBackend>(clock)) {
    port_->AddModule(profile, deviceId);
    // The main pair is added before the B side, and the backend joins the device lists last, once
    // both pairs and the attachment exist.
    pair_ = backend_->AddPair(kDeviceName);
    attachment_ = std::make_unique<PairAttachment>(*port_, pair_, AttachMode::kOwnThread, clock);
    bSide_ = backend_->AddPair(kBSideDeviceName);
    bSide_->SetReceiver(
        [port = port_.get()](const std::vector<std::uint8_t>& bytes) { port->ReceiveOnB(bytes); });
    devices_.AddBackend(backend_);
}

void BuiltInVirtualModule::Flush() {
    pair_->Flush();
    bSide_->Flush();
    attachment_->Flush();
}

BuiltInVirtualModule::~BuiltInVirtualModule() {
    // The B-side receiver holds a raw pointer to port_, so it is cleared and flushed before
    // anything is torn down. The attachment goes next, and the backend leaves the device lists
    // last.
    bSide_->SetReceiver(nullptr);
    bSide_->Flush();
    attachment_.reset();
    devices_.RemoveBackend(backend_);
}

}  // namespace tonarch::emulator
