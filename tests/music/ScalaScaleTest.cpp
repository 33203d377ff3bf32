#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "music/ScalaScale.h"
#include "support/ScratchFolder.h"

namespace tonarch {
namespace {

struct ScalaCase {
    const char* what;
    std::string text;
    // The pitches read, or nothing when the file must be refused.
    std::optional<std::vector<double>> pitches;
    std::string description = "";
};

class ScalaReading : public ::testing::TestWithParam<ScalaCase> {};

TEST_P(ScalaReading, PitchesOrRefusal) {
    const ScalaCase& c = GetParam();
    ScalaScale scale;
    scale.description = "untouched";
    const bool read = ParseScalaScale(c.text, scale);
    if (!c.pitches) {
        EXPECT_FALSE(read);
        EXPECT_EQ(scale.description, "untouched");
        EXPECT_TRUE(scale.pitches.empty());
        return;
    }
    ASSERT_TRUE(read);
    EXPECT_EQ(scale.description, c.description);
    ASSERT_EQ(scale.pitches.size(), c.pitches->size());
    for (std::size_t i = 0; i < scale.pitches.size(); ++i) {
        EXPECT_NEAR(scale.pitches[i], (*c.pitches)[i], 0.0005) << "pitch " << i + 1;
    }
}

const std::vector<double> kJustFifth = {701.955};

INSTANTIATE_TEST_SUITE_P(
    Texts, ScalaReading,
    ::testing::Values(
        ScalaCase{"cents and ratios", "! x.scl\n!\nTest\n 3\n!\n150.0\n5/4\n2\n",
                  std::vector<double>{150.0, 386.3137, 1200.0}, "Test"},
        ScalaCase{"CR LF, no end on the last line", "Test\r\n1\r\n3/2", kJustFifth, "Test"},
        ScalaCase{"comment lines anywhere, blank lines after the description",
                  "!a\nTest\n\n!b\n  \n2\n!c\n\n100.0\n! d\n1200.0\n!e",
                  std::vector<double>{100.0, 1200.0}, "Test"},
        ScalaCase{"an empty description", "\n1\n2/1\n", std::vector<double>{1200.0}, ""},
        ScalaCase{"the description keeps its words, blanks cut", "  Just  intonation \t\n1\n2/1\n",
                  std::vector<double>{1200.0}, "Just  intonation"},
        ScalaCase{"a count with a leading zero is decimal",
                  "T\n012\n1\n2\n3\n4\n5\n6\n7\n8\n9\n"
                  "10\n11\n12\n",
                  std::vector<double>{0.0, 1200.0, 1901.955, 2400.0, 2786.3137, 3101.955, 3368.8259,
                                      3600.0, 3803.91, 3986.3137, 4151.3179, 4301.955},
                  "T"},
        ScalaCase{"a ratio with a comment holding a full stop", "T\n1\n3/2 ! approx. a fifth\n",
                  kJustFifth, "T"},
        ScalaCase{"words after a pitch are ignored", "T\n1\n701.955 cents\n", kJustFifth, "T"},
        ScalaCase{"decimal numerator and denominator", "T\n1\n03/02\n", kJustFifth, "T"},
        ScalaCase{"negative cents are a pitch", "T\n1\n-50.0\n", std::vector<double>{-50.0}, "T"},
        ScalaCase{"a long line", "T" + std::string(10000, 'x') + "\n1\n2/1\n",
                  std::vector<double>{1200.0}, "T" + std::string(10000, 'x')},
        ScalaCase{"count too high",
                  "T\n12\n100.0\n200.0\n300.0\n400.0\n500.0\n600.0\n700.0\n"
                  "800.0\n900.0\n1000.0\n1100.0\n",
                  std::nullopt},
        ScalaCase{"more pitches than the count", "T\n1\n100.0\n200.0\n", std::nullopt},
        ScalaCase{"a count of 0", "T\n0\n", std::nullopt},
        ScalaCase{"no count", "T\n", std::nullopt},
        ScalaCase{"nothing but comments", "! a\n! b\n", std::nullopt},
        ScalaCase{"a count that is no number", "T\ntwelve\n", std::nullopt},
        ScalaCase{"a hexadecimal count", "T\n0x1\n2/1\n", std::nullopt},
        ScalaCase{"a negative ratio", "T\n1\n-3/2\n", std::nullopt},
        ScalaCase{"a zero numerator", "T\n1\n0/1\n", std::nullopt},
        ScalaCase{"a zero denominator", "T\n1\n3/0\n", std::nullopt},
        ScalaCase{"a whole number of 0", "T\n1\n0\n", std::nullopt},
        ScalaCase{"a numerator beyond 2^31-1", "T\n1\n2147483648/2\n", std::nullopt},
        ScalaCase{"the largest numerator", "T\n1\n2147483647/1073741824\n",
                  std::vector<double>{1200.0}, "T"},
        ScalaCase{"cents beyond a double", "T\n1\n1e999.0\n", std::nullopt},
        ScalaCase{"cents with letters", "T\n1\n100.0c\n", std::nullopt},
        ScalaCase{"a pitch that is a word", "T\n1\nfifth\n", std::nullopt}),
    [](const auto& tested) {
        std::string name;
        for (const char c : std::string(tested.param.what)) {
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST(ScalaFile, MessagesForMissingHugeAndBrokenFiles) {
    ScratchFolder folder;
    const auto write = [&](const char* name, const std::string& text) {
        std::ofstream(folder.Path() / name, std::ios::binary) << text;
        return folder.Path() / name;
    };
    ScalaScale scale;
    std::string message;
    EXPECT_FALSE(ReadScalaFile(folder.Path() / "missing.scl", scale, message));
    EXPECT_EQ(message, kScalaOpenFailed);

    const std::string huge = "T\n1\n2/1\n" + std::string(kLargestScalaFile, '!');
    EXPECT_FALSE(ReadScalaFile(write("huge.scl", huge), scale, message));
    EXPECT_EQ(message, kScalaUnreadable);

    EXPECT_FALSE(ReadScalaFile(write("broken.scl", "T\n2\n3/2\n"), scale, message));
    EXPECT_EQ(message, kScalaUnreadable);
    EXPECT_TRUE(scale.pitches.empty());

    ASSERT_TRUE(ReadScalaFile(write("good.scl", "Fifth\n1\n3/2\n"), scale, message));
    EXPECT_EQ(scale.description, "Fifth");
}

}  // namespace
}  // namespace tonarch
