#include "catalogue/display/DisplayFormatTables.h"

#include <array>

#include "platform/text/Format.h"

namespace tonarch {

namespace {

constexpr std::int32_t kFineTuneSteps = 64;

// The module's glide curve: each entry is the time of one octave in units of 2 ms.
// clang-format off
constexpr std::array<std::int32_t, 128> kGlideRates = {
    // 0 to 15
        0,     1,     2,     3,     4,     5,     6,     7,
        8,     9,    10,    11,    12,    13,    14,    15,
    // 16 to 31
       16,    17,    18,    19,    20,    21,    22,    23,
       25,    26,    28,    29,    32,    34,    36,    38,
    // 32 to 47
       41,    43,    46,    49,    52,    55,    58,    62,
       65,    70,    74,    79,    83,    88,    93,    98,
    // 48 to 63
      104,   110,   117,   124,   131,   139,   147,   156,
      165,   174,   184,   195,   206,   218,   231,   244,
    // 64 to 79
      259,   273,   289,   306,   323,   342,   362,   382,
      404,   428,   452,   478,   505,   534,   564,   597,
    // 80 to 95
      632,   667,   706,   746,   790,   835,   883,   934,
      987,  1045,  1106,  1170,  1238,  1311,  1388,  1470,
    // 96 to 111
     1556,  1649,  1748,  1853,  1965,  2085,  2213,  2350,
     2497,  2654,  2824,  3006,  3202,  3415,  3644,  3893,
    // 112 to 127
     4164,  4460,  4784,  5141,  5534,  5970,  6456,  7003,
     7622,  8328,  9140, 10087, 11209, 12565, 14236, 16369,
};
// clang-format on

// The module's LFO rates in hundredths of a hertz.
// clang-format off
constexpr std::array<std::int32_t, 128> kLfoRates = {
    // 0 to 15
        8,    11,    15,    18,    21,    25,    28,    32,
       35,    39,    42,    46,    50,    54,    58,    63,
    // 16 to 31
       67,    71,    76,    80,    85,    90,    94,    99,
      104,   110,   115,   120,   125,   131,   137,   142,
    // 32 to 47
      148,   154,   160,   167,   173,   179,   186,   193,
      200,   207,   214,   221,   229,   236,   244,   252,
    // 48 to 63
      260,   268,   277,   285,   294,   303,   312,   321,
      331,   340,   350,   360,   370,   381,   391,   402,
    // 64 to 79
      413,   425,   436,   448,   460,   472,   484,   497,
      510,   523,   537,   551,   565,   579,   594,   608,
    // 80 to 95
      624,   639,   655,   671,   688,   704,   721,   739,
      757,   775,   793,   812,   832,   851,   871,   892,
    // 96 to 111
      913,   934,   956,   978,  1000,  1023,  1047,  1071,
     1095,  1120,  1146,  1171,  1198,  1225,  1252,  1280,
    // 112 to 127
     1309,  1338,  1368,  1399,  1430,  1461,  1493,  1526,
     1560,  1594,  1629,  1665,  1701,  1738,  1776,  1814,
};
// clang-format on

std::optional<std::int32_t> Entry(const std::array<std::int32_t, 128>& table, std::int32_t rate) {
    if (rate < 0 || rate >= static_cast<std::int32_t>(table.size())) {
        return std::nullopt;
    }
    return table[static_cast<std::size_t>(rate)];
}

}  // namespace

std::optional<std::string> FineTuneText(std::int32_t magnitude) {
    if (magnitude < 0 || magnitude > kFineTuneSteps) {
        return std::nullopt;
    }
    // A step is 100/64 cents. The tenth is not computed from it: the module's display runs
    // through 0, 2, 5 and 7, and the texts must read as the module's own.
    constexpr char kTenths[] = {'0', '2', '5', '7'};
    const std::int32_t whole = magnitude * 100 / kFineTuneSteps;
    return Format("%2d.%c", whole, kTenths[magnitude % 4]);
}

std::optional<std::int32_t> GlideRateEntry(std::int32_t rate) {
    return Entry(kGlideRates, rate);
}

std::optional<std::int32_t> LfoRateEntry(std::int32_t rate) {
    return Entry(kLfoRates, rate);
}

}  // namespace tonarch
