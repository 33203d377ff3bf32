// The witness the library fills itself through hears a SysEx file read, once, with its path; a
// witness installed for a while leaves the one before it in place.
#include <gtest/gtest.h>

#include "ImportFixture.h"
#include "module/files/SysExFile.h"
#include "module/transfers/DumpWitness.h"

namespace tonarch {
namespace {

TEST_F(ImportTest, AFileReadIsToldToTheWitness) {
    std::vector<DumpSighting> outer;
    ScopedDumpWitness first(
        [&outer](const DumpList&, const DumpSighting& sighting) { outer.push_back(sighting); });
    const auto file = Source() / "loose" / "mine.syx";
    {
        std::vector<std::pair<std::size_t, DumpSighting>> heard;
        ScopedDumpWitness second([&heard](const DumpList& dump, const DumpSighting& sighting) {
            heard.emplace_back(dump.size(), sighting);
        });
        DumpList dump = {MakeByteBlock(std::vector<std::uint8_t>{0xF0, 0x7E, 0xF7})};
        OleProps info;
        ASSERT_TRUE(ReadSysExFile(file, dump, info));
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].first, dump.size() - 1) << "only the file's messages";
        EXPECT_EQ(heard[0].second.way, DumpSighting::Way::kFromFile);
        EXPECT_EQ(heard[0].second.file, file.string());
    }
    DumpList again;
    OleProps info;
    ASSERT_TRUE(ReadSysExFile(file, again, info));
    EXPECT_EQ(outer.size(), 1u);
}

}  // namespace
}  // namespace tonarch
