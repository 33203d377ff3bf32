#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/settings/SettingsFile.h"
#include "support/SettingValuePrinter.h"

namespace tonarch {
namespace {

using Path = SettingsTree::KeyPath;

const Path kKey = {"K"};

struct ValueLineCase {
    std::string line;
    std::string name;
    SettingValue expected;
};

TEST(SettingsFile, ParsesEachKindOfValueLine) {
    const std::vector<ValueLineCase> cases = {
        {"Tonarch = number 9", "Tonarch", SettingValue::Number(9)},
        {"x = number 0x1F", "x", SettingValue::Number(31)},
        {"x = NUMBER 0XfFfFfFfF", "x", SettingValue::Number(0xFFFFFFFFu)},
        {"x = number 4294967295", "x", SettingValue::Number(4294967295u)},
        {"x = number 007", "x", SettingValue::Number(7)},
        {"  x=number 1  ", "x", SettingValue::Number(1)},
        {"x = number 7 # all messages", "x", SettingValue::Number(7)},
        {"Long Timeout = number 1000", "Long Timeout", SettingValue::Number(1000)},
        {"TonarchLog = text \"/home/me/tonarch.log\"", "TonarchLog",
         SettingValue::Text("/home/me/tonarch.log")},
        {R"(x = text "q\" b\\ n\n t\t r\r x\x01\x7f")", "x",
         SettingValue::Text("q\" b\\ n\n t\t r\r x\x01\x7f")},
        {"x = text \"Gr\xC3\xBC\xC3\x9F\xE2\x99\xAA\"", "x",
         SettingValue::Text("Gr\xC3\xBC\xC3\x9F\xE2\x99\xAA")},
        {"x = text \"# not a comment\" # a comment", "x", SettingValue::Text("# not a comment")},
        {"x = text \"\"", "x", SettingValue::Text("")},
        {"Path = expand \"%HOME%/x\"", "Path", SettingValue::ExpandableText("%HOME%/x")},
        {"Names = multi \"a\" \"b c\"", "Names", SettingValue::MultiText({"a", "b c"})},
        {"Names = multi \"a\"\"\"", "Names", SettingValue::MultiText({"a", ""})},
        {"Names = multi", "Names", SettingValue::MultiText({})},
        {"Names = multi # none yet", "Names", SettingValue::MultiText({})},
        {R"("a = b" = number 2)", "a = b", SettingValue::Number(2)},
        {R"("" = text "default")", "", SettingValue::Text("default")},
        {"\"\\x01\" = number 3", "\x01", SettingValue::Number(3)},
        {"a\"b = number 4", "a\"b", SettingValue::Number(4)},
    };
    for (const ValueLineCase& c : cases) {
        SCOPED_TRACE(c.line);
        const ParsedSettings parsed = ParseSettingsFile("[K]\n" + c.line + "\n");
        EXPECT_TRUE(parsed.problems.empty())
            << (parsed.problems.empty() ? "" : parsed.problems[0].message);
        const SettingValue* value = parsed.tree.Find(kKey, c.name);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(*value, c.expected);
    }
}

TEST(SettingsFile, ReportsLinesThatDoNotParse) {
    const std::vector<std::string> lines = {
        "x = number 4294967296",
        "x = number 0x100000000",
        "x = number -1",
        "x = number 0x",
        "x = number 12abc",
        "x = number",
        "x = text \"not closed",
        "x = text \"ends in backslash\\",
        "x = text \"bad \\q escape\"",
        "x = text \"bad \\x4 hex\"",
        "x = text unquoted",
        "x = text \"a\" trailing",
        "x = multi \"a\" b",
        "x = bool 1",
        "x number 1",
        "= number 1",
        "\"x\" number 1",
        "[K",
        "[]",
        "[ \\ ]",
        "[K\x01]",
        "[K\\" + std::string(256, 'n') + "]",
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        const ParsedSettings parsed = ParseSettingsFile("[K]\nok = number 1\n" + line + "\n");
        ASSERT_EQ(parsed.problems.size(), 1u);
        EXPECT_EQ(parsed.problems[0].line, 3u);
        EXPECT_FALSE(parsed.problems[0].message.empty());
        ASSERT_NE(parsed.tree.Find(kKey, "ok"), nullptr);
        EXPECT_EQ(parsed.tree.Find(kKey, "x"), nullptr);
    }
}

TEST(SettingsFile, KeepsTheGoodLinesAroundDamageAndCountsLinesWithCrLf) {
    const std::string text =
        "# comment\r\n"
        "lost = number 1\r\n"  // before any key
        "[A]\r\n"
        "good = number 2\r\n"
        "[Bad\x02Key]\r\n"
        "hidden = number 3\r\n"  // belongs to the bad key; only the key line is reported
        "[A\\B]\r\n"
        "; another comment\r\n"
        "also = text \"ok\"\r\n"
        "broken = number x";  // last line without a line end
    const ParsedSettings parsed = ParseSettingsFile(text);
    std::vector<std::size_t> lines;
    for (const SettingsFileProblem& problem : parsed.problems) {
        lines.push_back(problem.line);
    }
    EXPECT_EQ(lines, (std::vector<std::size_t>{2, 5, 10}));
    EXPECT_EQ(parsed.tree.ValueNames({"a"}), std::vector<std::string>{"good"});
    EXPECT_EQ(parsed.tree.ValueNames({"a", "b"}), std::vector<std::string>{"also"});
    EXPECT_EQ(parsed.tree.SubkeyNames({}), std::vector<std::string>{"A"});
}

TEST(SettingsFile, MergesKeysThatDifferInCaseAndKeepsTheFirstSpelling) {
    const ParsedSettings parsed = ParseSettingsFile(
        "[Software\\Quillmarsh]\n"
        "Level = number 1\n"
        "[SOFTWARE\\quillmarsh\\Trace]\n"
        "[software\\QUILLMARSH]\n"
        "LEVEL = number 2\n");
    EXPECT_TRUE(parsed.problems.empty());
    EXPECT_EQ(parsed.tree.SubkeyNames({"software"}), std::vector<std::string>{"Quillmarsh"});
    EXPECT_EQ(parsed.tree.SubkeyNames({"software", "quillmarsh"}),
              std::vector<std::string>{"Trace"});
    EXPECT_EQ(parsed.tree.ValueNames({"Software", "Quillmarsh"}),
              std::vector<std::string>{"Level"});
    EXPECT_EQ(*parsed.tree.Find({"Software", "Quillmarsh"}, "level"), SettingValue::Number(2));
}

TEST(SettingsFile, WritesTheFormUsersEdit) {
    SettingsTree tree;
    tree.Set({"Software", "Quillmarsh", "Tonarch", "Trace"}, "Tonarch", SettingValue::Number(9));
    tree.Set({"Software", "Quillmarsh", "Tonarch", "Trace"}, "TonarchLog",
             SettingValue::Text("/home/me/tonarch.log"));
    tree.Set({"Software", "Quillmarsh", "Tonarch", "Settings"}, "Names",
             SettingValue::MultiText({"a", "b"}));
    tree.CreateKey({"Software", "Quillmarsh", "Tonarch", "Empty"});
    const std::string text = WriteSettingsFile(tree);

    EXPECT_EQ(text.substr(0, 2), "# ");
    const std::string body = text.substr(text.find("\n\n[") + 1);
    EXPECT_EQ(body,
              "\n[Software\\Quillmarsh\\Tonarch\\Empty]\n"
              "\n[Software\\Quillmarsh\\Tonarch\\Settings]\n"
              "Names = multi \"a\" \"b\"\n"
              "\n[Software\\Quillmarsh\\Tonarch\\Trace]\n"
              "Tonarch = number 9\n"
              "TonarchLog = text \"/home/me/tonarch.log\"\n");
}

TEST(SettingsFile, WrittenTextParsesBackToTheSameTree) {
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte) {
        everyByte += static_cast<char>(byte);
    }
    SettingsTree tree;
    tree.Set({"A"}, "number", SettingValue::Number(0xFFFFFFFFu));
    tree.Set({"A"}, "every byte", SettingValue::Text(everyByte));
    tree.Set({"A"}, "expand", SettingValue::ExpandableText("${HOME}\\%TEMP%"));
    tree.Set({"A"}, "empty list", SettingValue::MultiText({}));
    tree.Set({"A"}, "list", SettingValue::MultiText({"", "\"", "a b"}));
    for (const std::string name : {"", " padded ", "a=b", "#hash", ";semi", "[bracket", "\"quote",
                                   "tab\there", "line\nbreak", "caf\xC3\xA9"}) {
        tree.Set({"Names"}, name, SettingValue::Number(1));
    }
    tree.CreateKey({"Names", "a]b", "[c", "d # e", "\xE2\x99\xAA"});
    tree.CreateKey({"a b"});  // sorts between "a" and its subkeys in plain byte order

    const ParsedSettings parsed = ParseSettingsFile(WriteSettingsFile(tree));
    EXPECT_TRUE(parsed.problems.empty());
    EXPECT_EQ(parsed.tree, tree);
}

}  // namespace
}  // namespace tonarch
