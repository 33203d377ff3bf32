/*
 * Builds the text lines of the About box: the version line from the build's version numbers and
 * target processor, the module line from two string-table texts, and one line per capability bit
 * once the capability word says they were tested. Nothing is kept between calls.
 */
#include "windows/about/AboutPresenter.h"

#include <array>
#include <charconv>

#include "platform/text/Format.h"
#include "services/ProgramVersion.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

constexpr int kModuleEmuText = 205;
constexpr int kOsVersionText = 206;
// While this bit of the capability word is clear, no other bit is read.
constexpr std::uint32_t kCapabilitiesTested = 0x01;

struct CapabilityLine {
    std::uint32_t bit;
    std::string_view set;
    std::string_view clear;
};

// Each entry gives the line shown when its bit is set and the one shown when it is clear, in the
// order the lines are listed.
constexpr std::array<CapabilityLine, 9> kCapabilityLines{{
    {0x10, "Module has 32 channels", "Module has 16 channels"},
    {0x20, "Module has 16 controllers", "Module has 12 controllers"},
    {0x40, "Module allows LCD interrogation", "Module does not allow LCD interrogation"},
    {0x80, "Module has Arps and Beats", "Module does not support Arps and Beats"},
    {0x100, "Module performs Preset Dumps", "Module does not perform Preset Dumps"},
    {0x200, "Module performs Setup Dumps", "Module does not perform Setup Dumps"},
    {0x400, "Module performs Tuning Dumps", "Module does not perform Tuning Dumps"},
    {0x800, "Module performs Bank Map Dumps", "Module does not perform Bank Map Dumps"},
    {0x1000, "Module performs Sysex Dumps", "Module does not perform Sysex Dumps"},
}};

// The patch level: the third number of the build's version text ("1.42.0"), 0 without one.
int PatchLevel() {
    const std::string_view text = ProgramVersionText();
    // For "1.42.0" the dots are at 1 and 4, and from_chars reads the 0 after the second.
    // "1.42.7-rc" gives 7, since parsing stops at the first non-digit, and a text with fewer than
    // two dots or no digit there gives 0.
    const std::size_t first = text.find('.');
    const std::size_t second = first == std::string_view::npos ? first : text.find('.', first + 1);
    if (second == std::string_view::npos) {
        return 0;
    }
    int patch = 0;
    const std::from_chars_result result =
        std::from_chars(text.data() + second + 1, text.data() + text.size(), patch);
    return result.ec == std::errc() ? patch : 0;
}

}  // namespace

std::string_view BuildArchitecture() {
#if defined(__x86_64__) || defined(_M_X64)
    return "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
    return "aarch64";
#elif defined(__i386__) || defined(_M_IX86)
    return "x86";
#elif defined(__arm__)
    return "arm";
#elif defined(__riscv) && __riscv_xlen == 64
    return "riscv64";
#elif defined(__powerpc64__)
    return "ppc64";
#else
    return "unknown";
#endif
}

std::string AboutVersionLine(std::string_view architecture) {
    // Major and minor come from the version constants, and only the patch level comes from the
    // version text.
    return Format("Tonarch %s Version: %d.%d.%d", architecture, kVersionMajor, kVersionMinor,
                  PatchLevel());
}

std::string AboutModuleLine(std::string_view moduleName, std::string_view osVersion) {
    // Both captions come from the string table by number, so their wording follows the loaded
    // table.
    const std::string module = StringText(kModuleEmuText);
    const std::string os = StringText(kOsVersionText);
    return Format("%s %s, %s %s", module, moduleName, os, osVersion);
}

std::vector<std::string> AboutCapabilityLines(std::uint32_t capabilities) {
    // 0x31 counts as tested, with 0x10 and 0x20 set: the first two lines give 32 channels and 16
    // controllers, and the other seven say what the module does not do.
    if ((capabilities & kCapabilitiesTested) == 0) {
        return {"Module is untested for capabilities"};
    }
    std::vector<std::string> lines;
    for (const CapabilityLine& line : kCapabilityLines) {
        lines.emplace_back((capabilities & line.bit) != 0 ? line.set : line.clear);
    }
    return lines;
}

}  // namespace tonarch
