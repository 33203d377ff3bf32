#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "module/doctor/LinkFindings.h"
#include "services/ConfigurationOptions.h"

namespace tonarch {

class GlobalConfigurations;

// The configuration's options that suit the program to its link.
struct LinkOptions {
    std::uint32_t requestRetries = 0;
    std::uint32_t readWindowDepth = 0;
    std::uint32_t editGapMs = 0;
    std::uint32_t longTimeoutMs = 0;
    std::uint32_t sysExDelayMs = 0;
    // What the module can do as the last connection found (0: asked again at the next one).
    std::uint32_t capabilities = 0;
    static LinkOptions From(GlobalConfigurations& options);
};

// One option the doctor would set, with why.
struct LinkSuggestion {
    ConfigOption option = ConfigOption::RequestRetries;
    std::string name;  // the option's key, as the settings and the help call it
    std::uint32_t current = 0;
    std::uint32_t suggested = 0;
    std::string why;
};

// What the findings mean, in plain words.
struct LinkVerdict {
    // Fit for backups: a module answers, few messages are lost and long messages pass whole.
    bool fit = false;
    // Why not, when it is not: one sentence.
    std::string reason;
    // What was measured, a line each.
    std::vector<std::string> measured;
    // What to do about it beyond the options (another interface, another bridge), a line each.
    std::vector<std::string> advice;
    std::vector<LinkSuggestion> suggestions;
};

// Judges the findings against the options as they are: an option already at least as safe as
// the doctor would set it is left alone, so that a second run after applying finds nothing to
// suggest.
LinkVerdict JudgeLink(const LinkFindings& findings, const LinkOptions& current);

// Writes the suggested values into the configuration.
void ApplySuggestions(std::span<const LinkSuggestion> suggestions, GlobalConfigurations& options);

}  // namespace tonarch
