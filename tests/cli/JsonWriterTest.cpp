#include <gtest/gtest.h>

#include <sstream>

#include "cli/output/JsonWriter.h"

namespace tonarch {
namespace {

TEST(JsonWriterTest, NestsWithCommasOnlyBetweenValues) {
    std::ostringstream out;
    JsonWriter json(out);
    json.BeginObject().Field("a", 1).Key("list").BeginArray();
    // Commas appear between the empty object, the scalars and the nested array, but not after a
    // container's opening bracket.
    json.BeginObject().EndObject().String("x").Number(-2).Bool(false).Null();
    json.BeginArray().EndArray();
    json.EndArray().Field("b", true).EndObject();
    EXPECT_EQ(out.str(), R"({"a":1,"list":[{},"x",-2,false,null,[]],"b":true})");
}

TEST(JsonWriterTest, TextsAreEscapedAndAlwaysValidUtf8) {
    struct Case {
        std::string text;
        const char* quoted;
    };
    for (const Case& c :
         {Case{"plain", R"("plain")"}, Case{"a\"b\\c", R"("a\"b\\c")"},
          Case{"line\nfeed\ttab\r", R"("line\nfeed\ttab\r")"},
          Case{std::string("nul\0x", 5), R"("nul\u0000x")"}, Case{"\x01\x7F", R"("\u0001\u007f")"},
          Case{"Mo\xE2\x80\x99Phatt", "\"Mo\xE2\x80\x99Phatt\""},
          // Windows-1252 bytes, a cut sequence, an overlong form, a surrogate.
          Case{"caf\xE9", R"("caf\ufffd")"}, Case{"\xE2\x80", R"("\ufffd\ufffd")"},
          Case{"\xC0\xAF", R"("\ufffd\ufffd")"}, Case{"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"}}) {
        SCOPED_TRACE(c.quoted);
        EXPECT_EQ(JsonQuoted(c.text), c.quoted);
    }
}

}  // namespace
}  // namespace tonarch
