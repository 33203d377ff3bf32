/*
 * FindModuleParameter must resolve a parameter from its name in any case, or from its number in
 * decimal or 0x hex, and must find nothing for near-miss names, unknown numbers, zero, negatives
 * and the empty string.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "catalogue/parameters/ParameterNumbers.h"
#include "cli/parsing/ParameterLookup.h"

namespace tonarch {
namespace {

TEST(ParameterLookupTest, ParametersByNameInAnyCaseOrByNumber) {
    struct Case {
        const char* word;
        std::int32_t number;
    };
    for (const Case c :
         {Case{"MASTER_TUNE", MASTER_TUNE}, Case{"master_tune", MASTER_TUNE},
          Case{"260", MASTER_TUNE}, Case{"0x104", MASTER_TUNE}, Case{"layer_select", LAYER_SELECT},
          Case{"MULTIMODE_BASIC_CHANNEL", MULTIMODE_BASIC_CHANNEL},
          Case{"LAYER_CORD23_AMT", LAYER_CORD23_AMT}}) {
        SCOPED_TRACE(c.word);
        const auto found = FindModuleParameter(c.word);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->number, c.number);
    }
    // A name with an extra letter, unknown or out-of-range numbers, and the empty string all give
    // an empty result rather than a nearest match.
    for (const char* word : {"MASTER_TUNES", "9015", "MULTIMODE_PRESET", "0", "-260", ""}) {
        SCOPED_TRACE(word);
        EXPECT_FALSE(FindModuleParameter(word));
    }
}

}  // namespace
}  // namespace tonarch
