// Faults drawn from a seed, for long runs by hand: TONARCH_FAULT_SEED (the first seed, default 1)
// and TONARCH_FAULT_COUNT (how many seeds, default 3). A failing run prints its seed, which
// draws the same operation, fault and message again, so that it can become a row of the table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "FaultTable.h"
#include "platform/text/Format.h"

namespace tonarch::faults {
namespace {

std::uint32_t FromEnvironment(const char* name, std::uint32_t fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
}

class RandomFaults : public FaultCheck {};

TEST_F(RandomFaults, EverySeedsFaultEndsCleanly) {
    const std::uint32_t first = FromEnvironment("TONARCH_FAULT_SEED", 1);
    const std::uint32_t count = FromEnvironment("TONARCH_FAULT_COUNT", 3);
    const std::vector<Operation>& operations = Operations();
    for (std::uint32_t seed = first; seed < first + count; ++seed) {
        if (seed != first) {
            Restart();
            ASSERT_FALSE(HasFatalFailure());
        }
        std::mt19937 draw(seed);
        const Operation* operation = nullptr;
        Fault fault = Fault::kDrop;
        std::vector<std::size_t> candidates;
        // Operations the fault cannot be put on are drawn again.
        while (candidates.empty()) {
            operation = &operations[draw() % operations.size()];
            fault = kAllFaults[draw() % std::size(kAllFaults)];
            const Baseline& baseline = BaselineOf(*operation);
            ASSERT_FALSE(HasFatalFailure());
            candidates = Candidates(*operation, fault, baseline);
            if (fault == Fault::kErrorReply && operation->callerConfirms) {
                candidates.clear();
            }
        }
        const std::size_t message = candidates[draw() % candidates.size()];
        const std::string row = Format("seed %d: %s, %s at message %d", seed, operation->name,
                                       FaultName(fault), message);
        RunWithFault(*operation, fault, message, row);
        if (HasFailure()) {
            ADD_FAILURE() << "TONARCH_FAULT_SEED=" << seed << " TONARCH_FAULT_COUNT=1 repeats "
                          << row;
            return;
        }
    }
}

}  // namespace
}  // namespace tonarch::faults
