// The file dialogs without windows: their type lists in Qt's form, the extension a saved name
// takes, the description pane's text, and which paths are SysEx files.
#include <gtest/gtest.h>

#include "services/StringTable.h"
#include "windows/filedialogs/FileDlg.h"
#include "windows/instrumentdefinition/InstrumentDefinitionPresenter.h"

namespace tonarch {
namespace {

// Each dialog's first argument picks saving (true) or opening (false): the opened preset dialog
// lists presets, both SysEx extensions and all files, while the SysEx dialog adds the MIDI
// extensions only when opening.
TEST(FileDialogsTest, TheTypeListsAreInQtsFormWithBothSysExExtensions) {
    EXPECT_EQ(FileDlg(false, {}).filters,
              (std::vector<std::string>{"Preset Files (*.xml)", "Sysex Files (*.sysex *.syx)",
                                        "All Files (*.*)"}));
    EXPECT_EQ(SysexFileDlg(true, {}).filters,
              (std::vector<std::string>{"Sysex Files (*.sysex *.syx)", "All Files (*.*)"}));
    // Opened, a SysEx file may be a standard MIDI file recorded from a sequencer.
    EXPECT_EQ(
        SysexFileDlg(false, {}).filters,
        (std::vector<std::string>{"Sysex Files (*.sysex *.syx *.mid *.midi)", "All Files (*.*)"}));
    // Each pair of fields gives a description and semicolon-separated patterns, which become
    // space-separated in brackets; the empty field between the two bars ends the list, so the pair
    // after it is dropped.
    EXPECT_EQ(QtFileFilters("Odd|*.a;*.b|Bare|*.c||ignored|*.d"),
              (std::vector<std::string>{"Odd (*.a *.b)", "Bare (*.c)"}));
    // Only the presenter's name and its two capability flags are given, and its request saves,
    // points back at the presenter as its panel and lists instrument files.
    InstrumentDefinitionPresenter ins("Rack", true, true);
    const FileRequest request = ins.Request();
    EXPECT_TRUE(request.save);
    EXPECT_EQ(request.panel, &ins);
    EXPECT_EQ(request.filters,
              (std::vector<std::string>{"Instrument Files (*.ins)", "All Files (*.*)"}));
}

// An out-of-range type such as 9 falls back to the dialog's default in the same way as the
// any-file type, so a preset dialog gives xml and the SysEx type gives the first of its two
// extensions.
TEST(FileDialogsTest, ASavedNameTakesTheExtensionOfItsTypeOrTheDialogsDefault) {
    const FileRequest presets = FileDlg(true, {});
    EXPECT_EQ(ExtensionForType(presets, kPresetFileType), "xml");
    EXPECT_EQ(ExtensionForType(presets, kSysExFileType), "sysex");
    EXPECT_EQ(ExtensionForType(presets, kAnyFileType), "xml");
    EXPECT_EQ(ExtensionForType(presets, 9), "xml");
    EXPECT_EQ(ExtensionForType(SysexFileDlg(true, {}), 2), "sysex");
}

TEST(FileDialogsTest, ThePaneDescribesTheTypedName) {
    const std::string preset = StringText(134);
    const std::string sysex = StringText(138);
    const std::string choose = StringText(141);
    ASSERT_FALSE(preset.empty());
    ASSERT_FALSE(sysex.empty());
    struct Case {
        const char* name;
        std::string presetDialog;
        std::string sysexDialog;
    };
    for (const Case& c : {Case{"song.xml", preset, choose}, Case{"song.SYSEX", sysex, sysex},
                          Case{"song.syx", sysex, sysex}, Case{"x.sysex/song", sysex, sysex},
                          Case{"song.txt", choose, choose}, Case{"", choose, choose}}) {
        EXPECT_EQ(FileDlg(false, {}).description(c.name), c.presetDialog) << c.name;
        EXPECT_EQ(SysexFileDlg(false, {}).description(c.name), c.sysexDialog) << c.name;
    }
}

// Only the last extension of the file decides, so song.syx.xml is no SysEx file, while a folder
// with the extension anywhere on the path makes one; a bare name sysex without a dot does not
// count.
TEST(FileDialogsTest, SysExPathsAreKnownByTheirExtensionOrFolder) {
    struct Case {
        const char* path;
        bool sysex;
    };
    for (const Case& c : {Case{"/home/a/song.sysex", true}, Case{"/home/a.sysex/song.xml", true},
                          Case{"SONG.SYX", true}, Case{"song.syx.xml", false},
                          Case{"song.xml", false}, Case{"sysex", false}}) {
        EXPECT_EQ(IsSysExPath(c.path), c.sysex) << c.path;
    }
}

// The keymaps box is enabled only when the module can take dumps, and the beats box is shown only
// when it has arps. SetBeats before keymaps are ticked is dropped, and the second SetBeats takes
// effect only once keymaps are ticked and enabled on a module with arps.
TEST(InstrumentDefinitionPresenterTest, TheBoxesFollowTheModulesCapabilitiesAndTheKeymapsBox) {
    struct Case {
        bool arps;
        bool dumps;
        bool keymapsEnabled;
        bool beatsShown;
    };
    for (const Case& c : {Case{true, true, true, true}, Case{false, true, true, false},
                          Case{true, false, false, true}}) {
        InstrumentDefinitionPresenter dialog("Rack", c.arps, c.dumps);
        EXPECT_TRUE(dialog.Options().onlyUniqueUserPresets);
        EXPECT_FALSE(dialog.Options().includeNoCategory);
        EXPECT_EQ(dialog.KeymapsEnabled(), c.keymapsEnabled);
        EXPECT_EQ(dialog.BeatsShown(), c.beatsShown);
        // Beats wait for keymaps.
        EXPECT_FALSE(dialog.BeatsEnabled());
        dialog.SetBeats(true);
        EXPECT_FALSE(dialog.Options().includeBeats);
        dialog.SetKeymaps(true);
        EXPECT_EQ(dialog.Options().includeKeymaps, c.keymapsEnabled);
        EXPECT_EQ(dialog.BeatsEnabled(), c.keymapsEnabled && c.arps);
        dialog.SetBeats(true);
        EXPECT_EQ(dialog.Options().includeBeats, c.keymapsEnabled && c.arps);
    }
}

}  // namespace
}  // namespace tonarch
