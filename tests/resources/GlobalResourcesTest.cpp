/*
 * Checks how the global resources find, load and save their four XML documents and how they read
 * colours and setup names. The tests use the fixture's Start, its data and installed folders, its
 * recorded message boxes and its file identities. A typical test starts the resources, reads or
 * edits, calls SaveAll, then compares file contents or identities to tell whether a save rewrote
 * anything.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ResourcesFixture.h"
#include "resources/DataFiles.h"
#include "xml/XMLDocument.h"

namespace tonarch {
namespace {

// Pairs each default document with the root element it must have after a first save.
const std::vector<std::pair<std::string, std::string>> kDocumentRoots = {
    {"Tooltips.xml", "Proteus"},
    {"Keymaps.xml", "KeyMaps"},
    {"Mappings.xml", "Mappings"},
    {"Names.xml", "Proteus"},
};

// With no files present, a first save writes all four documents plus Configurations.txt without
// any message box. Each document is reloaded to prove it parses and has the right root.
TEST_F(ResourcesTest, FirstStartWritesTheFourDefaultDocuments) {
    auto resources = Start();
    resources->SaveAll();
    EXPECT_TRUE(boxes.Texts().empty());
    for (const auto& [file, root] : kDocumentRoots) {
        SCOPED_TRACE(file);
        XMLDocument document;
        ASSERT_TRUE(document.Create());
        ASSERT_TRUE(document.Load(Data() / file)) << document.DescribeError("load");
        EXPECT_EQ(document.GetDocumentElement().GetNodeName(), root);
    }
    EXPECT_TRUE(std::filesystem::exists(Data() / "Configurations.txt"));
}

TEST_F(ResourcesTest, LaterStartsRewriteOnlyWhatChanged) {
    Start()->SaveAll();
    std::map<std::string, FileIdentity> before;
    for (const auto& [file, root] : kDocumentRoots) {
        before[file] = Identity(Data() / file);
    }

    auto second = Start();
    std::map<int, std::string> names;
    std::vector<KeyRange> ranges;
    second->GetNames("Filter", names);
    second->GetKeymap(1, 2, ranges);
    second->GetControlTooltip(141);
    second->SetControlTooltip(141, second->GetControlTooltip(141));
    second->SaveAll();
    for (const auto& [file, root] : kDocumentRoots) {
        EXPECT_EQ(Identity(Data() / file), before[file]) << file;
    }

    auto third = Start();
    EXPECT_TRUE(third->SetName("Filter", 3, "Three"));
    third->SaveAll();
    for (const auto& [file, root] : kDocumentRoots) {
        EXPECT_EQ(Identity(Data() / file) == before[file], file != "Names.xml") << file;
    }
    EXPECT_TRUE(boxes.Texts().empty());
}

struct LookUpCase {
    const char* what;
    bool inData;
    bool installed;
    bool forWriting;
    const char* expected;  // "data", "installed" or ""
};

// For reading, the data-folder copy beats the installed one, and having no copy gives an empty
// path. For writing, the data-folder path comes back even when no file is there. Each case starts
// with both folders removed.
TEST_F(ResourcesTest, DataFilesAreLookedUpInTheUsersFolderFirst) {
    const std::vector<LookUpCase> cases = {
        {"only in the data folder", true, false, false, "data"},
        {"only installed", false, true, false, "installed"},
        {"in both", true, true, false, "data"},
        {"nowhere", false, false, false, ""},
        {"to write, installed", false, true, true, "data"},
        {"to write, nowhere", false, false, true, "data"},
    };
    for (const LookUpCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(Data());
        std::filesystem::remove_all(Installed());
        if (c.inData) {
            Write(Data() / "Mappings.xml", "<Mappings/>");
        }
        if (c.installed) {
            Write(Installed() / "Mappings.xml", "<Mappings/>");
        }
        const std::string expected = c.expected;
        const std::filesystem::path wanted = expected == "data" ? Data() / "Mappings.xml"
                                             : expected == "installed"
                                                 ? Installed() / "Mappings.xml"
                                                 : std::filesystem::path();
        EXPECT_EQ(GlobalResources::FindDataFile("Mappings.xml", c.forWriting), wanted);
        EXPECT_TRUE(std::filesystem::is_directory(Data()));  // made on the way
    }
    // Names that could leave the data folder or name no file are refused for writing.
    for (const char* name : {"../Mappings.xml", "sub/Mappings.xml", "", ".", ".."}) {
        EXPECT_TRUE(GlobalResources::FindDataFile(name, true).empty()) << name;
    }
}

// After the user's data folder: the program's folder, its parent and the parent's "Install"
// folder, then our install folder.
TEST_F(ResourcesTest, InstalledCopiesAreLookedUpBesideTheProgramFirst) {
    const std::filesystem::path program = "/opt/tonarch/bin/tonarch";
    EXPECT_EQ(InstalledDataFolders(program),
              (std::vector<std::filesystem::path>{"/opt/tonarch/bin", "/opt/tonarch",
                                                  "/opt/tonarch/Install", Installed(),
                                                  "/opt/tonarch/share/tonarch"}));
    // Unsetting this variable removes the fixture's installed folder from the list.
    environment.Set("TONARCH_INSTALL_DATA", std::nullopt);
    EXPECT_EQ(
        InstalledDataFolders(program),
        (std::vector<std::filesystem::path>{"/opt/tonarch/bin", "/opt/tonarch",
                                            "/opt/tonarch/Install", "/opt/tonarch/share/tonarch"}));
}

// A plain file where a parent folder should be keeps the data folder from being made. Reads still
// find the installed copy, but a path for writing comes back empty.
TEST_F(ResourcesTest, WithoutADataFolderNothingIsWrittenButInstalledFilesAreRead) {
    Write(scratch.Path() / "blocked", "a file where the folder should be");
    environment.Set("TONARCH_DATA_DIR", (scratch.Path() / "blocked" / "Tonarch").string());
    Write(Installed() / "Mappings.xml", "<Mappings/>");
    EXPECT_EQ(GlobalResources::FindDataFile("Mappings.xml", false), Installed() / "Mappings.xml");
    EXPECT_TRUE(GlobalResources::FindDataFile("Mappings.xml", true).empty());
}

// While unedited, the installed copy is only read, and saving writes nothing to the data folder.
// After an edit, the save goes to the data folder and the installed file keeps its text.
TEST_F(ResourcesTest, AnInstalledDocumentIsSavedIntoTheDataFolderOnceEdited) {
    const std::string installed =
        "<Mappings><DEVICE ID='Studio'><CONTROLLERS><CONTROLLER ID='1'>Mod</CONTROLLER>"
        "</CONTROLLERS></DEVICE></Mappings>";
    Write(Installed() / "Mappings.xml", installed);
    {
        auto resources = Start();
        std::map<std::string, std::string> names;
        EXPECT_TRUE(resources->GetControllerNames("Studio", names));
        EXPECT_EQ(names, (std::map<std::string, std::string>{{"1", "Mod"}}));
        resources->SaveAll();
        EXPECT_FALSE(std::filesystem::exists(Data() / "Mappings.xml"));  // unchanged
    }
    auto resources = Start();
    const std::string edited = "<Mappings><DEVICE ID='Studio'/></Mappings>";
    EXPECT_TRUE(resources->SetMappingsXML(edited));
    // The text is serialized from the parsed document, so single-quoted attributes come back
    // double-quoted.
    EXPECT_EQ(resources->GetMappingsXML(), "<Mappings><DEVICE ID=\"Studio\"/></Mappings>");
    resources->SaveAll();
    EXPECT_EQ(Read(Data() / "Mappings.xml"), "<Mappings><DEVICE ID=\"Studio\"/></Mappings>");
    EXPECT_EQ(Read(Installed() / "Mappings.xml"), installed);
    // Once released, the default text stands for the document.
    EXPECT_EQ(resources->GetMappingsXML(), "<?xml version='1.0' ?><Mappings></Mappings>");
}

TEST_F(ResourcesTest, ABrokenDocumentIsReportedAndNeverOverwritten) {
    const std::string broken = "<?xml version='1.0' ?>\n<Proteus>\n<FUNCTIONS>\n</Proteus>\n";
    // The unclosed FUNCTIONS element makes loading fail with one box giving the error's line.
    Write(Data() / "Names.xml", broken);
    CapturedLog log;
    auto resources = Start();
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0].rfind("Failed to load NAMES document. Parse Error. ", 0), 0u);
    EXPECT_NE(boxes.Texts()[0].find("\nLine: 4\n"), std::string::npos);

    // Each of these four calls meets the missing root, and all four are logged but only the first
    // is shown. SetName still returns true.
    std::map<int, std::string> names;
    EXPECT_FALSE(resources->GetNames("Filter", names));
    EXPECT_TRUE(resources->SetName("Filter", 1, "One"));
    EXPECT_TRUE(resources->SetName("Filter", 2, "Two"));
    EXPECT_FALSE(resources->GetNames("Filter", names));
    // The missing root is shown once, and logged every time.
    ASSERT_EQ(boxes.Texts().size(), 2u);
    EXPECT_EQ(boxes.Texts()[1].rfind("Failed to get root element of NAMES document", 0), 0u);
    EXPECT_EQ(log.Count("Failed to get root element of NAMES document"), 4);

    // An edited text that does not parse changes nothing either.
    EXPECT_FALSE(resources->SetNamesXML("<Proteus><FUNCTIONS></Proteus>"));
    EXPECT_EQ(boxes.Texts().size(), 3u);
    EXPECT_EQ(resources->GetNamesXML(), "<?xml version='1.0' ?><Proteus></Proteus>");
    // The broken file stays byte for byte as it was, while the other documents are still saved.
    resources->SaveAll();
    EXPECT_EQ(Read(Data() / "Names.xml"), broken);
    EXPECT_TRUE(std::filesystem::exists(Data() / "Tooltips.xml"));  // the others go on as usual

    // A whole new document from the editor is the user's choice, and replaces the file.
    auto next = Start();
    EXPECT_TRUE(next->SetNamesXML("<Proteus><FUNCTIONS/></Proteus>"));
    next->SaveAll();
    EXPECT_EQ(Read(Data() / "Names.xml"), "<Proteus><FUNCTIONS/></Proteus>");
}

// After ReloadStyle, the focus colour keeps only its low 24 bits (0xFF123456 reads as 0x123456).
// Options left unchanged keep their defaults.
TEST_F(ResourcesTest, ColoursComeFromTheOptions) {
    auto resources = Start();
    const ColourScheme defaults = resources->Colours();
    EXPECT_EQ(defaults.background, 6840665u);
    EXPECT_EQ(defaults.group, 0xFFFFFFu);
    configurations.SetNumber(ConfigOption::ConfigFocusColour, 0xFF123456u);
    configurations.SetNumber(ConfigOption::ConfigShadowColour, 0x010203u);
    resources->ReloadStyle();
    EXPECT_EQ(resources->Colours().focus, 0x123456u);
    EXPECT_EQ(resources->Colours().shadow, 0x010203u);
    EXPECT_EQ(resources->Colours().background, defaults.background);
}

// Setup names are values under one settings key, named by configuration number, and a later
// SetSetupName replaces the earlier one. When read, a number value gives an empty name and a
// multi-text value gives its first string. A value whose name is not a number is skipped.
TEST_F(ResourcesTest, SetupNamesAreKeptPerConfiguration) {
    auto resources = Start();
    resources->SetSetupName(3, "Live");
    resources->SetSetupName(12, "Studio A");
    resources->SetSetupName(3, "Live set");
    const std::string key = "Software\\Quillmarsh\\Tonarch\\Studio\\Setups";
    EXPECT_EQ(settings.Read(key, "3"), SettingValue::Text("Live set"));
    settings.Write(key, "4", SettingValue::Number(7));
    settings.Write(key, "7", SettingValue::MultiText({"First", "Second"}));
    settings.Write(key, "notes", SettingValue::Text("not a setup"));
    std::map<int, std::string> names;
    resources->GetSetupNames(names);
    EXPECT_EQ(names, (std::map<int, std::string>{
                         {3, "Live set"}, {4, ""}, {7, "First"}, {12, "Studio A"}}));
}

}  // namespace
}  // namespace tonarch
