#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "music/KeyboardMapping.h"
#include "music/ScaleTuning.h"

namespace tonarch {
namespace {

ScalaScale EqualTemperament() {
    ScalaScale scale;
    for (int step = 1; step <= 12; ++step) {
        scale.pitches.push_back(100.0 * step);
    }
    return scale;
}

ScalaScale EqualTemperamentWith(std::size_t degree, double cents) {
    ScalaScale scale = EqualTemperament();
    scale.pitches[degree - 1] = cents;
    return scale;
}

TEST(ScaleDegrees, EveryRowClimbsFromTheUnisonToItsLastDegree) {
    for (int count = 1; count <= 12; ++count) {
        EXPECT_EQ(ScaleDegree(count, 0), 0) << count;
        EXPECT_EQ(ScaleDegree(count, 1), count == 12 ? 1 : 0) << count;
        EXPECT_EQ(ScaleDegree(count, 11), count - 1) << count;
        for (int key = 1; key < 12; ++key) {
            const int step = ScaleDegree(count, key) - ScaleDegree(count, key - 1);
            EXPECT_TRUE(step == 0 || step == 1) << count << " pitches, key " << key;
        }
    }
    // Ten pitches: D and Eb share the first pitch, then one pitch a key.
    const std::vector<int> ten = {0, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int key = 0; key < 12; ++key) {
        EXPECT_EQ(ScaleDegree(10, key), ten[static_cast<std::size_t>(key)]);
    }
}

struct BytesCase {
    const char* what;
    ScalaScale scale;
    int key;
    TuningBytes bytes;
};

class ScaleBytes : public ::testing::TestWithParam<BytesCase> {};

TEST_P(ScaleBytes, KeyGetsItsBytes) {
    const BytesCase& c = GetParam();
    const auto keys = ScaleTuningBytes(c.scale);
    EXPECT_EQ(keys[static_cast<std::size_t>(c.key)], c.bytes)
        << keys[static_cast<std::size_t>(c.key)].base << " "
        << keys[static_cast<std::size_t>(c.key)].coarse << " "
        << keys[static_cast<std::size_t>(c.key)].fine;
}

ScalaScale Seven() {
    ScalaScale scale;
    scale.pitches = {200.0, 400.0, 500.0, 700.0, 900.0, 1100.0, 1200.0};
    return scale;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ScaleBytes,
    ::testing::Values(
        BytesCase{"equal temperament, middle C", EqualTemperament(), 60, {60, 0, 0}},
        BytesCase{"equal temperament, an octave up", EqualTemperament(), 72, {72, 0, 0}},
        BytesCase{"equal temperament, lowest key", EqualTemperament(), 0, {0, 0, 0}},
        BytesCase{"equal temperament, highest key", EqualTemperament(), 127, {127, 0, 0}},
        BytesCase{"150 cents", EqualTemperamentWith(1, 150.0), 61, {61, 64, 0}},
        BytesCase{"a just third", EqualTemperamentWith(4, 386.3137138648348), 64, {63, 110, 61}},
        BytesCase{"a just fifth", EqualTemperamentWith(7, 701.9550008653874), 67, {67, 2, 64}},
        BytesCase{"seven pitches: C# plays the unison", Seven(), 61, {60, 0, 0}},
        BytesCase{"seven pitches: Eb plays the first pitch", Seven(), 63, {62, 0, 0}},
        BytesCase{"seven pitches: F# plays the third", Seven(), 66, {65, 0, 0}},
        BytesCase{"seven pitches: B plays the sixth", Seven(), 71, {71, 0, 0}},
        BytesCase{"below the unison: a semitone lower plus the rest",
                  EqualTemperamentWith(1, -50.0),
                  13,
                  {11, 64, 0}},
        BytesCase{
            "below the lowest key stays at 0", EqualTemperamentWith(1, -250.0), 1, {0, 64, 0}},
        BytesCase{"above the highest key stays at 127",
                  EqualTemperamentWith(7, 1150.0),
                  127,
                  {127, 64, 0}},
        BytesCase{"never 7F 7F 7F", EqualTemperamentWith(7, 899.9999), 127, {127, 127, 126}},
        BytesCase{
            "a pitch far beyond the keyboard", EqualTemperamentWith(11, 1.0e300), 119, {127, 0, 0}},
        BytesCase{
            "a pitch far below the keyboard", EqualTemperamentWith(11, -1.0e300), 119, {0, 0, 0}}),
    [](const auto& tested) {
        std::string name;
        for (const char c : std::string(tested.param.what)) {
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

KeyboardMapping Mapping(const std::string& text) {
    KeyboardMapping mapping;
    EXPECT_TRUE(ParseKeyboardMapping(text, mapping)) << text;
    return mapping;
}

TEST(KeyboardMappings, LinearAt440OnKey69IsEqualTemperament) {
    const auto keys = MappedScaleTuningBytes(EqualTemperament(),
                                             Mapping("! linear\n0\n0\n127\n60\n69\n440.0\n0\n"));
    ASSERT_TRUE(keys);
    for (int key = 0; key < 128; ++key) {
        ASSERT_TRUE((*keys)[static_cast<std::size_t>(key)]) << key;
        EXPECT_EQ(*(*keys)[static_cast<std::size_t>(key)], (TuningBytes{key, 0, 0})) << key;
    }
}

TEST(KeyboardMappings, WhiteKeysPlayASevenPitchScaleAndBlackKeysKeepTheirTuning) {
    // C major in just intonation on the white keys, A above middle C at 440 Hz.
    ScalaScale scale;
    scale.pitches = {203.91, 386.3137, 498.045, 701.955, 884.3587, 1088.2687, 1200.0};
    const auto keys = MappedScaleTuningBytes(
        scale, Mapping("12\n0\n127\n60\n69\n440\n7\n0\nx\n1\nx\n2\n3\nx\n4\nx\n5\nx\n6\n"));
    ASSERT_TRUE(keys);
    EXPECT_EQ((*keys)[69], (TuningBytes{69, 0, 0}));  // the reference
    EXPECT_FALSE((*keys)[61]);
    EXPECT_FALSE((*keys)[70]);
    // C is 884.3587 cents below A: 15.6413 cents (2563 units) above key 60.
    EXPECT_EQ((*keys)[60], (TuningBytes{60, 20, 3}));
    // E is 498.045 cents below A: 1.955 cents (320 units) above key 64.
    EXPECT_EQ((*keys)[64], (TuningBytes{64, 2, 64}));
    // The octave above and below follow through the octave degree.
    EXPECT_EQ((*keys)[72], (TuningBytes{72, 20, 3}));
    EXPECT_EQ((*keys)[48], (TuningBytes{48, 20, 3}));
}

TEST(KeyboardMappings, RangeMissingEntriesAndUnmappedReference) {
    // Four places, only two given: the last two are unmapped; only keys 60 to 70 retuned.
    const auto keys = MappedScaleTuningBytes(EqualTemperament(),
                                             Mapping("4\n60\n70\n60\n60\n261.6255653\n4\n0\n1\n"));
    ASSERT_TRUE(keys);
    EXPECT_EQ((*keys)[60], (TuningBytes{60, 0, 0}));
    EXPECT_EQ((*keys)[61], (TuningBytes{61, 0, 0}));
    EXPECT_FALSE((*keys)[62]);
    EXPECT_FALSE((*keys)[63]);
    // Degree 4 is the fourth pitch (400 cents) above the unison of key 60.
    EXPECT_EQ((*keys)[64], (TuningBytes{64, 0, 0}));
    EXPECT_EQ((*keys)[65], (TuningBytes{65, 0, 0}));
    EXPECT_FALSE((*keys)[59]);
    EXPECT_FALSE((*keys)[72]);

    EXPECT_FALSE(
        MappedScaleTuningBytes(EqualTemperament(), Mapping("2\n0\n127\n60\n61\n440\n0\n0\nx\n")));
}

TEST(KeyboardMappings, AScaleWhosePeriodsOverflowIsRefusedWithItsReason) {
    // One pitch of 1e308 cents: nine periods up to the reference key are already infinite, and
    // a key above it would be infinity less infinity.
    ScalaScale scale;
    scale.pitches = {1e308};
    std::string_view problem;
    EXPECT_FALSE(MappedScaleTuningBytes(scale, Mapping("0\n0\n127\n60\n69\n440\n0\n"), &problem));
    EXPECT_EQ(problem, kPitchesOutOfReach);

    EXPECT_FALSE(MappedScaleTuningBytes(EqualTemperament(),
                                        Mapping("2\n0\n127\n60\n61\n440\n0\n0\nx\n"), &problem));
    EXPECT_EQ(problem, kUnmappedReferenceKey);
}

TEST(KeyboardMappings, RefusedTexts) {
    const char* texts[] = {
        "",
        "0\n0\n127\n60\n69\n440\n",           // no octave degree
        "0\n0\n128\n60\n69\n440\n0\n",        // a key beyond 127
        "0\n0\n127\n60\n69\n0\n0\n",          // no frequency
        "0\n0\n127\n60\n69\n-440\n0\n",       // a negative frequency
        "-1\n0\n127\n60\n69\n440\n0\n",       // a negative size
        "2\n0\n127\n60\n69\n440\n0\n0\ny\n",  // an entry that is no degree
        "0\n0\n127\n60\n69\nnan\n0\n",
    };
    for (const char* text : texts) {
        KeyboardMapping mapping;
        mapping.size = 99;
        EXPECT_FALSE(ParseKeyboardMapping(text, mapping)) << text;
        EXPECT_EQ(mapping.size, 99);
    }
}

}  // namespace
}  // namespace tonarch
