#pragma once

#include "services/GlobalConfigurations.h"

namespace tonarch {

// Turns the option UseTradNames on or off for one test and off again at its end.
class TraditionalNames {
public:
    explicit TraditionalNames(bool on) { Set(on); }
    ~TraditionalNames() { Set(false); }
    TraditionalNames(const TraditionalNames&) = delete;
    TraditionalNames& operator=(const TraditionalNames&) = delete;

    void Set(bool on) { GetConfigurations().SetBool(ConfigOption::UseTradNames, on); }
};

}  // namespace tonarch
