#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "controls/ModuleRoot.h"
#include "module/EmulatorProteusFixture.h"

namespace tonarch {

// The root of the windows' routing over the arp module, connected without a configuration cache:
// what the tests of controls and of their widgets against the virtual module stand on. A fixture
// that makes controls over the root lets them go before calling TearDown, and the root goes before
// the module object.
class ConnectedRootTest : public EmulatorProteusTest {
protected:
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        ConnectArpModuleWithoutCache();
        ASSERT_FALSE(HasFatalFailure());
        root = std::make_unique<ModuleRoot>(*proteus);
    }
    void TearDown() override {
        root.reset();
        EmulatorProteusTest::TearDown();
    }

    // The value the virtual module holds, once what was sent has reached it.
    std::optional<int> Stored(std::int32_t number) {
        Settle();
        return port->WithModule(
            0, [number](emulator::VirtualModule& module) { return module.Model().Read(number); });
    }

    std::unique_ptr<ModuleRoot> root;
};

}  // namespace tonarch
