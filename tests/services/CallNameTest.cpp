#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "services/CallName.h"

namespace tonarch {
namespace {

TEST(CallName, KeepsClassAndFunctionOfEachCompilersSpelling) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"bool tonarch::Proteus::OpenPort(const tonarch::Proteus::PortSettings&)",
         "Proteus::OpenPort"},
        {"tonarch::Proteus::Proteus(tonarch::MidiDevices&, tonarch::Clock&)", "Proteus::Proteus"},
        {"void tonarch::Proteus::Transaction::~Transaction()",
         "Proteus::Transaction::~Transaction"},
        // Return types with spaces inside template arguments.
        {"std::vector<std::pair<int, int> > tonarch::OtherDumps::Steps(int) const",
         "OtherDumps::Steps"},
        // g++ and clang name a function of an anonymous namespace and a lambda differently.
        {"void tonarch::{anonymous}::Helper(int)", "Helper"},
        {"void tonarch::(anonymous namespace)::Helper(int)", "Helper"},
        {"tonarch::Keymaps::Collect()::<lambda(int)>", "Keymaps::Collect"},
        {"auto tonarch::Keymaps::Collect()::(anonymous class)::operator()(int) const",
         "Keymaps::Collect"},
        {"void tonarch::Proteus::ForEachListener(Call) [with Call = tonarch::X]",
         "Proteus::ForEachListener"},
        {"int main(int, char**)", "main"},
        {"", ""},
    };
    for (const auto& [spelling, name] : cases) {
        EXPECT_EQ(CallName(spelling), name) << spelling;
    }
}

std::string FreeFunctionName() {
    return std::string(TONARCH_FUNCTION_NAME);
}

struct Caller {
    std::string Member() const { return std::string(TONARCH_FUNCTION_NAME); }
    std::string FromLambda() const {
        return [] { return std::string(TONARCH_FUNCTION_NAME); }();
    }
};

// The compiler that builds the tests spells these its own way; the name comes out the same.
TEST(CallName, NamesTheCallingFunctionByThisCompiler) {
    EXPECT_EQ(FreeFunctionName(), "FreeFunctionName");
    EXPECT_EQ(Caller().Member(), "Caller::Member");
    EXPECT_EQ(Caller().FromLambda(), "Caller::FromLambda");
}

}  // namespace
}  // namespace tonarch
