// Name files for sequencers from the module as it is: a MIDNAM document and a REAPER bank file
// byte for byte from the virtual module (a renamed user preset, a mapped controller and one
// preset's keymap), the document's structure, and its installation for Ardour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "KeymapFixture.h"
#include "module/librarian/sequencernames/MidnamInstall.h"
#include "module/librarian/sequencernames/SequencerNameExport.h"
#include "module/librarian/sequencernames/SequencerNameFiles.h"
#include "support/LockedFolder.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"
#include "xml/XMLChildElements.h"
#include "xml/XMLDocument.h"

namespace tonarch {
namespace {

// A path given by the build, holding the golden Module.midnam and Module.reabank.
const std::filesystem::path kTestData = TONARCH_MODULE_TEST_DATA;

// Collects only direct children that are elements with exactly this tag; text and other nodes are
// skipped, and grandchildren are not searched.
std::vector<XMLElement> Children(const XMLNode& parent, std::string_view tag) {
    std::vector<XMLElement> children;
    for (XMLNode node = parent.GetFirstChild(); !node.IsEmpty(); node = node.GetNextSibling()) {
        if (node.GetNodeType() == kXMLElementNode && node.GetNodeName() == tag) {
            children.emplace_back(node);
        }
    }
    return children;
}

bool InMidiRange(const XMLElement& element, std::string_view attribute) {
    const std::optional<std::int32_t> value = element.ReadAttributeInt(attribute);
    // A missing or unreadable attribute counts as out of range, just like a value outside 0 to
    // 127.
    return value && *value >= 0 && *value <= 127;
}

// What a sequencer relies on: every bank selects itself and uses one patch list that exists,
// every list a patch or channel set uses exists, every number is a MIDI number, and the model
// is named. Returns what is wrong, empty when nothing is.
std::vector<std::string> StructureFaults(std::string_view text) {
    // Our documents take no document type declaration (they are never fetched or expanded); the
    // check reads the rest.
    std::string withoutDoctype(text);
    if (const std::size_t at = withoutDoctype.find("<!DOCTYPE"); at != std::string::npos) {
        // Erases from "<!DOCTYPE" through the first '>' after it. When no '>' follows, npos + 1
        // wraps to 0, so the length becomes huge and everything from the declaration on is erased.
        withoutDoctype.erase(at, withoutDoctype.find('>', at) + 1 - at);
    }
    XMLDocument document;
    // A document that fails to load gives a single fault naming the parser's reason and line, and
    // no other check runs.
    if (!document.Create() || !document.LoadXML(withoutDoctype)) {
        return {"not well-formed: " + document.LastError().reason + " at line " +
                std::to_string(document.LastError().line)};
    }
    std::vector<std::string> faults;
    const XMLElement root = document.GetDocumentElement();
    const std::vector<XMLElement> devices = Children(root, "MasterDeviceNames");
    // Every later check reads inside this one element, so any other count stops the checks here.
    if (devices.size() != 1) {
        return {"not one MasterDeviceNames"};
    }
    const XMLElement& device = devices.front();
    const std::vector<XMLElement> models = Children(device, "Model");
    if (models.size() != 1 || models.front().GetNodeText().empty()) {
        faults.push_back("no model");
    }
    auto names = [&](std::string_view tag) {
        std::set<std::string> found;
        for (const XMLElement& list : Children(device, tag)) {
            // insert returns false in .second when the name is already in the set, which is how
            // two lists of one kind sharing a name are reported.
            if (!found.insert(list.GetAttribute("Name")).second) {
                faults.push_back(Format("two %s named %s", tag, list.GetAttribute("Name")));
            }
        }
        return found;
    };
    const std::set<std::string> patchLists = names("PatchNameList");
    const std::set<std::string> noteLists = names("NoteNameList");
    const std::set<std::string> controlLists = names("ControlNameList");
    const std::set<std::string> nameSets = names("ChannelNameSet");
    for (const XMLElement& mode : Children(device, "CustomDeviceMode")) {
        for (const XMLElement& assignments : Children(mode, "ChannelNameSetAssignments")) {
            const auto assigned = Children(assignments, "ChannelNameSetAssign");
            // One assignment for each of the 16 MIDI channels.
            if (assigned.size() != 16) {
                faults.push_back("not sixteen channels assigned");
            }
            for (const XMLElement& assign : assigned) {
                if (!nameSets.contains(assign.GetAttribute("NameSet"))) {
                    faults.push_back("a channel's name set is missing");
                }
            }
        }
    }
    for (const XMLElement& set : Children(device, "ChannelNameSet")) {
        for (const XMLElement& uses : Children(set, "UsesControlNameList")) {
            if (!controlLists.contains(uses.GetAttribute("Name"))) {
                faults.push_back("a control list is missing");
            }
        }
        for (const XMLElement& bank : Children(set, "PatchBank")) {
            const std::string name = bank.GetAttribute("Name");
            const auto commands = Children(bank, "MIDICommands");
            const auto uses = Children(bank, "UsesPatchNameList");
            // A bank needs exactly one MIDICommands holding exactly two ControlChange elements.
            // Their ranges are checked only when that shape holds, because front() needs a
            // non-empty list.
            if (commands.size() != 1 || Children(commands.front(), "ControlChange").size() != 2) {
                faults.push_back("bank " + name + " does not select itself");
            } else {
                for (const XMLElement& change : Children(commands.front(), "ControlChange")) {
                    if (!InMidiRange(change, "Control") || !InMidiRange(change, "Value")) {
                        faults.push_back("bank " + name + " selects out of range");
                    }
                }
            }
            // The bank must use exactly one patch list, and that list must be among the ones found
            // by names("PatchNameList").
            if (uses.size() != 1 || !patchLists.contains(uses.front().GetAttribute("Name"))) {
                faults.push_back("bank " + name + " uses no patch list that exists");
            }
        }
    }
    for (const XMLElement& list : Children(device, "PatchNameList")) {
        for (const XMLElement& patch : Children(list, "Patch")) {
            if (!InMidiRange(patch, "ProgramChange")) {
                faults.push_back("a program out of range");
            }
            for (const XMLElement& uses : Children(patch, "UsesNoteNameList")) {
                if (!noteLists.contains(uses.GetAttribute("Name"))) {
                    faults.push_back("a note list is missing");
                }
            }
        }
    }
    for (const XMLElement& list : Children(device, "NoteNameList")) {
        for (const XMLElement& note : Children(list, "Note")) {
            if (!InMidiRange(note, "Number")) {
                faults.push_back("a note out of range");
            }
        }
    }
    for (const XMLElement& list : Children(device, "ControlNameList")) {
        for (const XMLElement& control : Children(list, "Control")) {
            if (!InMidiRange(control, "Number")) {
                faults.push_back("a controller out of range");
            }
        }
    }
    return faults;
}

// The virtual module with a user preset renamed, controller B named by the configuration's
// mappings and one preset's drum keys named.
class SequencerNamesTest : public KeymapTest {
protected:
    void SetUp() override {
        KeymapTest::SetUp();
        // Inserts the instrument entry just after "<INSTRUMENTS>", whose 13 characters give the
        // offset. Its ID is the instrument of layer 0 of StoredPreset(3, 5), with keys 36 to 39
        // and key 40 named. The "&amp;" is already escaped XML.
        std::string keymaps = ReadFile(kVirtualKeymaps);
        keymaps.insert(
            keymaps.find("<INSTRUMENTS>") + 13,
            Format("<INSTRUMENT ID=\"%d\"><KEY KEYLO=\"36\" KEYHI=\"39\">Kick &amp; "
                   "Rim</KEY><KEY KEYLO=\"40\" KEYHI=\"40\">Snare</KEY></INSTRUMENT>",
                   StoredPreset(3, 5).Get(emulator::ParameterNumber::kLayerInstrument, 0)));
        WriteFile(DataFolder() / "Keymaps.xml", keymaps);
        // The keymap file is written before the resources are made and initialised.
        resources = std::make_unique<GlobalResources>(GetConfigurations(), GetSettingsStore());
        resources->Init();
        // Names controller B "Cutoff" under a DEVICE whose ID is the configuration's own name.
        ASSERT_TRUE(resources->SetMappingsXML(
            Format("<Mappings><DEVICE ID='%s'><CONTROLLERS><CONTROLLER ID='B'>Cutoff</CONTROLLER>"
                   "</CONTROLLERS></DEVICE></Mappings>",
                   GetConfigurations().ConfigurationName())));
        cached->SetNamesDocument(resources.get());
        // User preset 1 gets a name with '<', '>' and quotes, so the golden files also fix how
        // such characters are written out.
        cached->SimmMapping().at(kUserBank)->Names(kObjectPreset)->SetName(1, "Pad:<My> \"Pad\"");
    }

    std::string Text(SequencerNameFormat format, bool keymaps) {
        SequencerNameExport names(cached->Link(), *cached, cached->KeymapCollection());
        std::string text;
        std::string error;
        // The model name is "Rack"; on failure, the error text goes into the test's message.
        EXPECT_TRUE(names.Text({format, "Rack", keymaps}, text, error)) << error;
        return text;
    }
};

TEST_F(SequencerNamesTest, TheNameFilesHoldTheModulesOwnNamesByteForByte) {
    const std::string midnam = Text(SequencerNameFormat::kMidnam, true);
    const std::string reabank = Text(SequencerNameFormat::kReabank, false);
    // With this variable set, the golden files are rewritten from the output first, so the
    // comparisons that follow pass against the new files.
    if (std::getenv("TONARCH_WRITE_GOLDEN") != nullptr) {
        WriteFile(kTestData / "Module.midnam", midnam);
        WriteFile(kTestData / "Module.reabank", reabank);
    }
    EXPECT_EQ(midnam, ReadFile(kTestData / "Module.midnam"));
    EXPECT_EQ(reabank, ReadFile(kTestData / "Module.reabank"));
    // Comparing with an empty vector prints every fault if any are found.
    EXPECT_EQ(StructureFaults(midnam), std::vector<std::string>());
}

TEST_F(SequencerNamesTest, TheStructureCheckFindsABrokenDocument) {
    const std::string midnam = Text(SequencerNameFormat::kMidnam, true);
    struct Case {
        const char* name;
        std::string from;
        std::string to;
    };
    const std::vector<Case> cases = {
        {"a bank without its list", "<UsesPatchNameList Name=\"Audity 0\"/>", ""},
        {"a program out of range", "ProgramChange=\"0\"", "ProgramChange=\"128\""},
        {"a missing note list", "<NoteNameList Name=\"", "<NoteNameList Name=\"x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string broken = midnam;
        // Each case changes the first occurrence only. Dropping the UsesPatchNameList leaves a
        // bank with no list, 128 is one past the MIDI range, and renaming a NoteNameList leaves
        // its users pointing at a name that no longer exists.
        const std::size_t at = broken.find(c.from);
        ASSERT_NE(at, std::string::npos);
        broken.replace(at, c.from.size(), c.to);
        EXPECT_FALSE(StructureFaults(broken).empty());
    }
}

TEST_F(SequencerNamesTest, XmllintFindsTheDocumentWellFormed) {
    // Skips unless the shell can find xmllint.
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "xmllint is not installed (scripts/setup.sh installs it)";
    }
    const std::filesystem::path file = scratch.Path() / "module.midnam";
    WriteFile(file, Text(SequencerNameFormat::kMidnam, true));
    // The path is single-quoted for the shell, and --nonet keeps xmllint from fetching anything.
    EXPECT_EQ(std::system(("xmllint --noout --nonet '" + file.string() + "'").c_str()), 0);
}

TEST_F(SequencerNamesTest, InstallingWritesOurFileIntoEveryArdourAndTouchesNothingElse) {
    const std::filesystem::path home = scratch.Path() / "config";
    // Only folders with a patchfiles folder inside should receive the file; ardourx and other stay
    // empty.
    for (const char* folder : {"ardour6/patchfiles", "ardour8/patchfiles", "ardourx", "other"}) {
        std::filesystem::create_directories(home / folder);
    }
    WriteFile(home / "ardour8/patchfiles/Someone Else.midnam", "theirs");
    SequencerNameExport names(cached->Link(), *cached, cached->KeymapCollection());
    std::vector<std::filesystem::path> written;
    std::string error;
    ASSERT_TRUE(
        names.Install({SequencerNameFormat::kReabank, "Rack/../x", false}, home, written, error))
        << error;
    // The model "Rack/../x" must still give a file name without '/', so no file lands outside
    // patchfiles.
    const std::string file =
        MidnamFileName(SequencerModelName("Rack/../x", GetConfigurations().ConfigurationName()));
    EXPECT_EQ(file.find('/'), std::string::npos);
    // Files go to ardour6 first and then ardour8.
    ASSERT_EQ(written, (std::vector<std::filesystem::path>{home / "ardour6/patchfiles" / file,
                                                           home / "ardour8/patchfiles" / file}));
    const std::string first = ReadFile(written.front());
    // The reabank format was asked for, but what gets installed is still a name document.
    EXPECT_NE(first.find("<MIDINameDocument>"), std::string::npos);  // always a name document

    // A second install replaces ours only.
    cached->SimmMapping().at(kUserBank)->Names(kObjectPreset)->SetName(2, "Renamed Again");
    written.clear();
    ASSERT_TRUE(
        names.Install({SequencerNameFormat::kMidnam, "Rack/../x", false}, home, written, error));
    EXPECT_NE(ReadFile(written.back()).find("Renamed Again"), std::string::npos);
    EXPECT_EQ(ReadFile(home / "ardour8/patchfiles/Someone Else.midnam"), "theirs");
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(home / "ardour8/patchfiles")) {
        // Two regular files: ours, rewritten, and the other one, untouched.
        files += entry.is_regular_file();
    }
    EXPECT_EQ(files, 2u);

    // Without any Ardour yet, the newest one's folder is made.
    const std::filesystem::path fresh = scratch.Path() / "fresh";
    written.clear();
    ASSERT_TRUE(
        names.Install({SequencerNameFormat::kMidnam, "Rack", false}, fresh, written, error));
    ASSERT_EQ(written.size(), 1u);
    // With no Ardour folders under the home, only the newest version's patchfiles folder is
    // created.
    EXPECT_EQ(written.front().parent_path(),
              fresh / Format("ardour%d", kNewestArdour) / "patchfiles");
}

TEST_F(SequencerNamesTest, AFileThatCannotBeWrittenLeavesTheEarlierOneAndSaysWhy) {
    const std::filesystem::path blocker = scratch.Path() / "not-a-folder";
    // A regular file stands where a folder is needed, so the path below it cannot be created.
    WriteFile(blocker, "old");
    SequencerNameExport names(cached->Link(), *cached, cached->KeymapCollection());
    std::string error;
    EXPECT_FALSE(
        names.Write({SequencerNameFormat::kReabank, "Rack", false}, blocker / "x.reabank", error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
    EXPECT_EQ(ReadFile(blocker), "old");
}

TEST(MidnamInstallTest, AConfigurationHomeThatCannotBeReadIsSaidSoAndNothingIsWritten) {
    ScratchFolder scratch;
    const LockedFolder home(scratch.Path() / "config");
    // Skips when the folder could not be made unreadable for the running user.
    if (!home.Locked()) {
        GTEST_SKIP() << "this user reads every folder";
    }
    std::vector<std::filesystem::path> written;
    std::string error;
    // Fails before writing: the error says the home cannot be read, and written stays empty.
    EXPECT_FALSE(InstallMidnam(home.Path(), "Rack", "<MIDINameDocument/>", written, error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
    EXPECT_TRUE(written.empty());
}

}  // namespace
}  // namespace tonarch
