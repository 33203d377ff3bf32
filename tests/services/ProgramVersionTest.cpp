#include "services/ProgramVersion.h"

#include <gtest/gtest.h>

#include <string>

namespace tonarch {
namespace {

// The package's version (from the build) and the version the settings carry must not drift apart:
// a settings file written by 1.43 would otherwise be read as an older program's.
TEST(ProgramVersionTest, BuildVersionStartsWithTheProgramsVersion) {
    const std::string expected =
        std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + ".";
    EXPECT_EQ(std::string(ProgramVersionText()).rfind(expected, 0), 0u) << ProgramVersionText();
}

}  // namespace
}  // namespace tonarch
