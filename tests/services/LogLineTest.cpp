/*
 * Tests FormatLogLine by building every line from one fixed context, so each expected output can
 * be written out in full. The tests cover four things: which flag bit adds which prefix and the
 * order the prefixes appear in, the words used for each level, the cap on line length and the rule
 * that a cut never splits a character, and the way a prefix that cannot fit is dropped while the
 * rest of the line stays.
 */
#include <gtest/gtest.h>

#include "services/LogLine.h"

namespace tonarch {
namespace {

// Every field is fixed so the date, time, name and ids in the expected strings never vary; process
// id 42 comes out as "0042", padded to four digits.
LogLineContext FixedContext() {
    LogLineContext context;
    context.name = "Tonarch";
    context.date = "12/13/26";
    context.time = "21:05:09";
    context.processId = 42;
    context.threadId = 12345;
    return context;
}

std::string Line(std::uint32_t flags, int level, std::string_view format,
                 const char* file = "p.cpp", int line = 77) {
    return FormatLogLine(flags, level, file, line, FixedContext(), format, {});
}

TEST(LogLine, PrefixesInTheirFixedOrder) {
    // The cases show what each bit adds. 0x01 adds the file, 0x02 adds "(line)", 0x04 the date,
    // 0x08 the time, 0x10 the level word and 0x20 the final line feed. 0xC0 adds both ids, and
    // 0x100 adds the name, right-aligned in 15 columns. Levels -3, -2, -1 and 0 give FATAL,
    // WARNING, INFO and INFO; any other level reads "LEVEL n". The 0x1FF case shows the full order
    // of the prefixes.
    const std::vector<std::tuple<std::uint32_t, int, std::string>> cases = {
        {0x3C, 8, "12/13/26 21:05:09: LEVEL 8: Proteus::OnConnect()\n"},
        {0x3C, -3, "12/13/26 21:05:09: FATAL  : Proteus::OnConnect()\n"},
        {0x3C, -2, "12/13/26 21:05:09: WARNING: Proteus::OnConnect()\n"},
        {0x3C, -1, "12/13/26 21:05:09: INFO   : Proteus::OnConnect()\n"},
        {0x3C, 0, "12/13/26 21:05:09: INFO   : Proteus::OnConnect()\n"},
        {0x3C, 100, "12/13/26 21:05:09: LEVEL 100: Proteus::OnConnect()\n"},
        {0x3C, -7, "12/13/26 21:05:09: LEVEL -7: Proteus::OnConnect()\n"},
        {0x04, 1, "12/13/26: Proteus::OnConnect()"},
        {0x08, 1, "21:05:09: Proteus::OnConnect()"},
        {0x01, 1, "p.cpp: Proteus::OnConnect()"},
        {0x02, 1, "(77): Proteus::OnConnect()"},
        {0x03, 1, "p.cpp(77): Proteus::OnConnect()"},
        {0x100, 1, "        Tonarch: Proteus::OnConnect()"},
        {0xC0, 1, "0042: 12345: Proteus::OnConnect()"},
        {0x1FF, 2,
         "p.cpp(77):         Tonarch: 12/13/26 21:05:09: LEVEL 2: 0042: 12345: "
         "Proteus::OnConnect()\n"},
    };
    for (const auto& [flags, level, expected] : cases) {
        // The flags are streamed in hex, so a failure names its case.
        EXPECT_EQ(Line(flags, level, "Proteus::OnConnect()"), expected) << std::hex << flags;
    }
}

TEST(LogLine, LongNameIsCutToFifteenCharacters) {
    LogLineContext context = FixedContext();
    context.name = "AVeryLongLoggerNameIndeed";
    // The name is cut to its first 15 characters: "AVeryLongLogger" is exactly 15, and only flag
    // 0x100 is set.
    EXPECT_EQ(FormatLogLine(0x100, 0, "", 0, context, "x", {}), "AVeryLongLogger: x");
}

TEST(LogLine, OverlongLinesAreCutNeverOverrun) {
    const std::string exact(4093, 'a');
    // The feed is added to a 4093-character message, giving 4094 characters; a 4094-character
    // message gets no feed, and longer text is cut at 4095.
    EXPECT_EQ(Line(0x20, 0, exact), exact + "\n");  // 4093 < 4094: the line feed fits
    const std::string noRoomForFeed(4094, 'b');
    EXPECT_EQ(Line(0x20, 0, noRoomForFeed), noRoomForFeed);
    const std::string tooLong(5000, 'c');
    EXPECT_EQ(Line(0x20, 0, tooLong), std::string(4095, 'c'));
    // Characters, not bytes: a cut never splits one.
    const std::string wide = std::string(4094, 'd') + "\xC3\xA9\xC3\xA9";
    // The limit counts characters, not bytes. With flags 0 the result is 4094 'd' plus one
    // two-byte é: 4095 characters but 4096 bytes.
    EXPECT_EQ(Line(0, 0, wide), std::string(4094, 'd') + "\xC3\xA9");
}

TEST(LogLine, PrefixThatDoesNotFitIsLeftOut) {
    // A source name that leaves fewer than ten characters: the level word is left out, the
    // message is cut to what remains.
    const std::string file(4088, 'f');
    // Flags 0x11 ask for the file and the level word. "file: " takes 4090 characters, which leaves
    // 5, so "WARNING: " (9 characters) is dropped and the message is cut to "messa".
    const std::string line =
        FormatLogLine(0x11, -2, file.c_str(), 0, FixedContext(), "message", {});
    EXPECT_EQ(line, file + ": messa");
    // A source name longer than the whole line: that prefix goes, the rest stays.
    const std::string huge(5000, 'g');
    // A 5000-character file name cannot fit at all, so only that prefix is dropped; the level word
    // and the message remain.
    EXPECT_EQ(FormatLogLine(0x11, -2, huge.c_str(), 0, FixedContext(), "m", {}), "WARNING: m");
}

}  // namespace
}  // namespace tonarch
