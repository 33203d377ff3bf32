/*
 * Checks ExpandText against a table of inputs. The %NAME% and ${NAME} forms are replaced by the
 * variable's value, and an empty value removes the reference. Unset names, unclosed or empty
 * references, bare $NAME and lone percent or dollar signs pass through unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/ExpandText.h"
#include "support/ScopedEnvironment.h"

namespace tonarch {
namespace {

TEST(ExpandText, ReplacesKnownVariablesAndLeavesTheRest) {
    ScopedEnvironment environment;
    environment.Set("TONARCH_T_HOME", "/home/me");
    environment.Set("TONARCH_T_EMPTY", "");
    // Passing nullopt unsets the variable, which differs from the empty value above: an unset
    // reference stays in the text.
    environment.Set("TONARCH_T_UNSET", std::nullopt);
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"%TONARCH_T_HOME%/x", "/home/me/x"},
        {"${TONARCH_T_HOME}/x", "/home/me/x"},
        {"%TONARCH_T_HOME%%TONARCH_T_HOME%", "/home/me/home/me"},
        {"a%TONARCH_T_EMPTY%b", "ab"},
        {"%TONARCH_T_UNSET%/x", "%TONARCH_T_UNSET%/x"},
        {"${TONARCH_T_UNSET}/x", "${TONARCH_T_UNSET}/x"},
        {"100% of %TONARCH_T_HOME%", "100% of /home/me"},
        {"%%", "%%"},
        {"${}", "${}"},
        {"%TONARCH_T_HOME", "%TONARCH_T_HOME"},
        {"${TONARCH_T_HOME", "${TONARCH_T_HOME"},
        {"$TONARCH_T_HOME", "$TONARCH_T_HOME"},
        {"cost: 5$", "cost: 5$"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandText(c.text), c.expected) << c.text;
    }
}

}  // namespace
}  // namespace tonarch
