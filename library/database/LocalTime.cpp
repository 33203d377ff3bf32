/*
 * Formats the present moment in the computer's local time as text; localtime_r fills its own tm
 * rather than a shared one.
 */
#include "library/database/LocalTime.h"

#include <array>
#include <ctime>

namespace tonarch {

std::string LocalTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M:%S", &local);
    return text.data();
}

}  // namespace tonarch
