// Reading the module's display from replies that are whole, short or inconsistent.
#include <gtest/gtest.h>

#include <string>

#include "ProteusFixture.h"
#include "protocol/ProteusReplyBuilders.h"
#include "protocol/ProteusRequests.h"

namespace tonarch {
namespace {

// Default length of the map of custom characters that ScreenBody writes before the rows.
constexpr std::uint8_t kMapLength = 8;

// The reply's bytes after H 1A 01: two rows of width characters after a map of mapLength.
Bytes ScreenBody(const std::string& row0, const std::string& row1, int width = 24,
                 std::uint8_t mapLength = kMapLength) {
    // The body starts with 2 and the width, then the map length. The map repeats "><^v#*-|" for as
    // many bytes as mapLength gives, and each row is padded or cut to 24 characters whatever the
    // width is. With the default width of 24, the body is 3 + 8 + 48 = 59 bytes.
    Bytes body = {2, static_cast<std::uint8_t>(width), mapLength};
    for (std::uint8_t i = 0; i < mapLength; ++i) {
        body.push_back(static_cast<std::uint8_t>("><^v#*-|"[i % 8]));
    }
    for (const std::string* row : {&row0, &row1}) {
        std::string padded = *row;
        padded.resize(24, ' ');
        body.insert(body.end(), padded.begin(), padded.end());
    }
    return body;
}

// count, row and column go to ScreenDump unchanged, and expected is the text it must leave behind.
struct ScreenCase {
    const char* name;
    Bytes body;
    int count;
    int row;
    int column;
    std::string expected;
};

class ScreenDumpTest : public ProteusTest {
protected:
    void Answer(const Bytes& body) {
        responder->On(*BuildScreenDumpRequest(kDevice), {*BuildScreenDumpReply(kDevice, body)});
    }
};

TEST_F(ScreenDumpTest, TextIsReadOnlyFromTheBytesThatArrived) {
    const Bytes normal = ScreenBody("C01A vol127 pan+00 User ", "000 Warm Pad 12");
    Bytes cut = normal;
    // 3 + 8 + 10 keeps the leading bytes, the map and only the first ten characters of row 0.
    cut.resize(3 + kMapLength + 10);  // ten characters of the first row
    Bytes custom = ScreenBody(std::string(1, '\x02') + "MASTER MENU", "");
    Bytes noMap = ScreenBody(std::string(1, '\x02') + "MASTER", "", 24, 0);
    // 3 + 20 + 48 bytes: more than a wait takes (66); the first row is all there.
    const Bytes longReply = ScreenBody("C02B vol100 pan+00 Orch ", "001 Strings", 24, 20);
    Bytes bigMap = normal;
    bigMap[2] = 100;  // a map longer than the reply
    const ScreenCase cases[] = {
        {"bank from column 19", normal, 6, 0, 19, "User "},
        {"second row", normal, 9, 1, 4, "Warm Pad"},
        {"whole row", normal, 25, 0, 0, "C01A vol127 pan+00 User "},
        {"count beyond the row", normal, 10, 0, 20, "ser "},
        {"custom character through the map", custom, 4, 0, 0, "^MA"},
        {"custom character without a map entry", noMap, 4, 0, 0, "?MA"},
        {"reply cut short", cut, 25, 0, 0, "C01A vol12"},
        {"map longer than the reply", bigMap, 25, 0, 0, ""},
        {"reply longer than the wait takes", longReply, 25, 0, 0, "C02B vol100 pan+00 Orch "},
        {"width beyond the row stride", ScreenBody("ABCDEFGHIJKLMNOPQRSTUVWX", "second", 40), 40, 0,
         0, "ABCDEFGHIJKLMNOPQRSTUVWX"},
        {"terminator only", normal, 1, 0, 0, ""},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        Answer(c.body);
        // Starts non-empty so that cases expecting "" show ScreenDump replaces the text instead of
        // appending to it.
        std::string text = "left over";
        EXPECT_TRUE(proteus->Commands().ScreenDump(text, c.count, c.row, c.column));
        EXPECT_EQ(text, c.expected);
    }
}

TEST_F(ScreenDumpTest, PlacesOutsideTheDisplayAreRefusedWithoutAsking) {
    Answer(ScreenBody("C01A", ""));
    // Each entry is {count, row, column}: a count of 0, a row past the two rows, and negative row
    // or column.
    const int outside[][3] = {{0, 0, 0}, {5, 2, 0}, {5, -1, 0}, {5, 0, -1}};
    for (const auto& place : outside) {
        std::string text;
        EXPECT_FALSE(proteus->Commands().ScreenDump(text, place[0], place[1], place[2]));
    }
    // No screen dump request may have been sent for any of these places.
    for (const Bytes& request : responder->Requests()) {
        EXPECT_NE(request, *BuildScreenDumpRequest(kDevice));
    }
}

TEST_F(ScreenDumpTest, NoReplyAndAnErrorReplyFail) {
    std::string text;
    // No reply has been registered yet, so this call meets silence.
    EXPECT_FALSE(proteus->Commands().ScreenDump(text, 5, 0, 0));
    responder->On(*BuildScreenDumpRequest(kDevice), {ErrorReplyBytes(27, 1)});
    EXPECT_FALSE(proteus->Commands().ScreenDump(text, 5, 0, 0));
    EXPECT_EQ(LogLinesContaining("Error received for ScreenDump - character count 5, row 0, col 0"),
              1u);
}

TEST_F(ScreenDumpTest, CheckModeOnTheBankScreenLooksOnce) {
    Answer(ScreenBody("Bank 3 Audity", ""));
    EXPECT_TRUE(proteus->Commands().CheckMode());
    // Flushes the close message, which gets no reply, so that it appears in Requests.
    pair->Flush();  // the closing message has no answer to wait for
    std::size_t looks = 0;
    std::size_t buttons = 0;
    for (const Bytes& request : responder->Requests()) {
        looks += request == *BuildScreenDumpRequest(kDevice);
        // Both counters add a bool each; a request with those bytes at 5 and 6 is counted as a
        // button press.
        buttons += request.size() > 6 && request[5] == 0x40 && request[6] == 0x20;
    }
    EXPECT_EQ(looks, 1u);
    EXPECT_EQ(buttons, 0u);
    EXPECT_EQ(responder->Requests().back(), *BuildCloseSession(kDevice));
}

}  // namespace
}  // namespace tonarch
