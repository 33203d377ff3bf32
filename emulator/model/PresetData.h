#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/model/ModuleProfile.h"

namespace tonarch::emulator {

// The sections of a preset as its dumps carry them, each a list of parameter numbers in dump
// order. A section holds every number whatever the module; which sections a module sends (and
// whether the general section ends with the four extra controllers) is its profile's business.
struct PresetSection {
    static std::span<const int> Name();           // 899-914, one byte each in a whole dump
    static std::span<const int> General();        // 915-966, then 967-970
    static std::span<const int> Arp();            // 1025-1043
    static std::span<const int> Effects();        // 1153-1168
    static std::span<const int> Links();          // 1281-1300
    static std::span<const int> LayerGeneral();   // 1409-1439
    static std::span<const int> LayerFilter();    // 1537-1539
    static std::span<const int> LayerLfo();       // 1665-1674
    static std::span<const int> LayerEnvelope();  // 1793-1834; 1832 is a place holder kept at 0
    static std::span<const int> LayerCords();     // 1921-1992
};

// The four extra controllers end the general section; a module with 12 controllers leaves them
// out.
inline constexpr std::size_t kExtraControllers = 4;
inline constexpr int kLayers = 4;

// One preset: the values of its preset-wide parameters and of its four layers.
class PresetData {
public:
    // Every value at its default.
    PresetData();

    static bool IsPresetParameter(int number);
    static bool IsLayerParameter(int number);

    // Values of numbers the preset does not hold read 0 and are not stored.
    int Get(int number, int layer = 0) const;
    void Set(int number, int layer, int value);

    // The name held by the sixteen name characters, trailing spaces kept.
    std::string Name() const;
    void SetName(std::string_view name);

    bool operator==(const PresetData&) const = default;

private:
    std::vector<int> common_;
    std::array<std::vector<int>, kLayers> layers_;
};

}  // namespace tonarch::emulator
