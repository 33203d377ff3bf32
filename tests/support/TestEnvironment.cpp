#include "support/TestSettingsEnvironment.h"

namespace {
const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new tonarch::TestSettingsEnvironment);
}  // namespace
