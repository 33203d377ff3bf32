/*
 * Renders a SequencerNameModel either as a MIDNAM XML document or as a plain bank file. MidnamText
 * writes the header and gives one channel name set to all 16 channels. It then writes the bank
 * list, the patch name lists, the note name lists and the controller list. NoteListNames is
 * computed once, so each patch refers to exactly the note list that is written. Both formats leave
 * out banks with no named program, and the channel name set and the patch name lists use the same
 * test, so every UsesPatchNameList has a matching list.
 */
#include "module/librarian/sequencernames/SequencerNameFiles.h"

#include <set>

#include "platform/text/Format.h"

namespace tonarch {

namespace {

// Channels 1 to 16, all assigned the same name set.
constexpr int kChannels = 16;
constexpr std::string_view kChannelNameSet = "Presets";
constexpr std::string_view kControlNameList = "Controllers";

// Text for an attribute or an element: markup characters escaped, and the control characters
// XML 1.0 cannot hold at all left out.
std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                // Bytes below 0x20 other than tab are dropped, including CR and LF. Bytes from
                // 0x80 up pass through unchanged, so multi-byte UTF-8 characters survive.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') {
                    out += c;
                }
        }
    }
    return out;
}

// One line of the document at its depth.
class MidnamLines {
public:
    void Line(int depth, std::string_view text) {
        // Two spaces of indentation for each level of depth.
        text_.append(static_cast<std::size_t>(depth) * 2, ' ');
        text_ += text;
        text_ += '\n';
    }
    // Moves the text out; call this once, after the last line.
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

// The names of the note name lists, one for each preset with a keymap; a name that two presets
// would share takes the preset's place after it.
std::vector<std::string> NoteListNames(const SequencerNameModel& model) {
    std::vector<std::string> names;
    std::set<std::string> used;
    for (const SequencerNoteNames& notes : model.noteNames) {
        std::string name = notes.name;
        // Only a repeated name gets the suffix. For example, the second preset named "Drums", with
        // romId 2 and preset 5, becomes "Drums (2:005)", while the first keeps "Drums".
        if (used.contains(name)) {
            name = Format("%s (%d:%03d)", notes.name, notes.romId, notes.preset);
        }
        used.insert(name);
        names.push_back(std::move(name));
    }
    return names;
}

// An empty string means the program has no name.
bool HasNamedProgram(const SequencerBank& bank) {
    for (const std::string& name : bank.programs) {
        if (!name.empty()) {
            return true;
        }
    }
    return false;
}

void WriteChannelNameSet(MidnamLines& lines, const SequencerNameModel& model) {
    lines.Line(2, Format("<ChannelNameSet Name=\"%s\">", kChannelNameSet));
    lines.Line(3, "<AvailableForChannels>");
    for (int channel = 1; channel <= kChannels; ++channel) {
        lines.Line(4, Format("<AvailableChannel Channel=\"%d\" Available=\"true\"/>", channel));
    }
    lines.Line(3, "</AvailableForChannels>");
    lines.Line(3, Format("<UsesControlNameList Name=\"%s\"/>", kControlNameList));
    for (const SequencerBank& bank : model.banks) {
        if (!HasNamedProgram(bank)) {
            continue;
        }
        lines.Line(3, Format("<PatchBank Name=\"%s\">", Escaped(bank.name)));
        lines.Line(4, "<MIDICommands>");
        // Bank select is sent as controller 0 (MSB) and controller 32 (LSB).
        lines.Line(5, Format("<ControlChange Control=\"0\" Value=\"%d\"/>", bank.BankSelectMsb()));
        lines.Line(5, Format("<ControlChange Control=\"32\" Value=\"%d\"/>", bank.BankSelectLsb()));
        lines.Line(4, "</MIDICommands>");
        lines.Line(4, Format("<UsesPatchNameList Name=\"%s\"/>", Escaped(bank.name)));
        lines.Line(3, "</PatchBank>");
    }
    lines.Line(2, "</ChannelNameSet>");
}

void WritePatchNameLists(MidnamLines& lines, const SequencerNameModel& model,
                         const std::vector<std::string>& noteLists) {
    for (const SequencerBank& bank : model.banks) {
        if (!HasNamedProgram(bank)) {
            continue;
        }
        lines.Line(2, Format("<PatchNameList Name=\"%s\">", Escaped(bank.name)));
        for (std::size_t program = 0; program < bank.programs.size(); ++program) {
            const std::string& name = bank.programs[program];
            if (name.empty()) {
                continue;
            }
            const int number = static_cast<int>(program);
            const std::string patch =
                Format("<Patch Number=\"%d\" Name=\"%s\" ProgramChange=\"%d\"", number,
                       Escaped(name), number);
            // The preset number is bank * 128 + program. For example, bank 1 and program 5 give
            // 133. It is matched against note names with the same romId, and the last match found
            // wins.
            const std::int32_t preset = bank.bank * 128 + number;
            std::string noteList;
            for (std::size_t i = 0; i < model.noteNames.size(); ++i) {
                if (model.noteNames[i].romId == bank.romId && model.noteNames[i].preset == preset) {
                    noteList = noteLists[i];
                }
            }
            // A patch without a note list is written as a self-closing element. Otherwise it gets
            // a child element naming its list.
            if (noteList.empty()) {
                lines.Line(3, patch + "/>");
            } else {
                lines.Line(3, patch + ">");
                lines.Line(4, Format("<UsesNoteNameList Name=\"%s\"/>", Escaped(noteList)));
                lines.Line(3, "</Patch>");
            }
        }
        lines.Line(2, "</PatchNameList>");
    }
}

void WriteNoteNameLists(MidnamLines& lines, const SequencerNameModel& model,
                        const std::vector<std::string>& noteLists) {
    // noteLists[i] belongs to model.noteNames[i] because NoteListNames builds them in the same
    // order.
    for (std::size_t i = 0; i < model.noteNames.size(); ++i) {
        lines.Line(2, Format("<NoteNameList Name=\"%s\">", Escaped(noteLists[i])));
        for (const auto& [key, name] : model.noteNames[i].keys) {
            lines.Line(3, Format("<Note Number=\"%d\" Name=\"%s\"/>", key, Escaped(name)));
        }
        lines.Line(2, "</NoteNameList>");
    }
}

// A name on one line of a bank file: control characters become blanks.
std::string OneLine(std::string_view text) {
    // Tabs and line breaks also become blanks, so one name can never split a line.
    std::string line(text);
    for (char& c : line) {
        if (static_cast<unsigned char>(c) < 0x20) {
            c = ' ';
        }
    }
    return line;
}

}  // namespace

std::string SequencerModelName(std::string_view moduleName, std::string_view configurationName) {
    // For example, "Audity 2000" gives "Audity 2000 (Tonarch)", or "Audity 2000 (Tonarch, Studio)"
    // when the configuration is named "Studio".
    if (configurationName.empty()) {
        return Format("%s (Tonarch)", moduleName);
    }
    return Format("%s (Tonarch, %s)", moduleName, configurationName);
}

std::string MidnamText(const SequencerNameModel& model, std::string_view modelName) {
    MidnamLines lines;
    lines.Line(0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    lines.Line(0,
               "<!DOCTYPE MIDINameDocument PUBLIC \"-//MIDI Manufacturers Association//DTD "
               "MIDINameDocument 1.0//EN\" \"http://www.midi.org/dtds/MIDINameDocument10.dtd\">");
    lines.Line(0, "<MIDINameDocument>");
    lines.Line(1, "<Author>Tonarch, from the module's own names</Author>");
    lines.Line(1, "<MasterDeviceNames>");
    lines.Line(2, Format("<Manufacturer>%s</Manufacturer>", Escaped(kSequencerManufacturer)));
    lines.Line(2, Format("<Model>%s</Model>", Escaped(modelName)));
    lines.Line(2, "<CustomDeviceMode Name=\"Default\">");
    lines.Line(3, "<ChannelNameSetAssignments>");
    for (int channel = 1; channel <= kChannels; ++channel) {
        lines.Line(4, Format("<ChannelNameSetAssign Channel=\"%d\" NameSet=\"%s\"/>", channel,
                             kChannelNameSet));
    }
    lines.Line(3, "</ChannelNameSetAssignments>");
    lines.Line(2, "</CustomDeviceMode>");
    WriteChannelNameSet(lines, model);
    // Computed once and shared, so the patch references and the list names always match.
    const std::vector<std::string> noteLists = NoteListNames(model);
    WritePatchNameLists(lines, model, noteLists);
    WriteNoteNameLists(lines, model, noteLists);
    lines.Line(2, Format("<ControlNameList Name=\"%s\">", kControlNameList));
    for (const SequencerController& controller : model.controllers) {
        lines.Line(3, Format("<Control Type=\"7bit\" Number=\"%d\" Name=\"%s\"/>",
                             controller.number, Escaped(controller.name)));
    }
    lines.Line(2, "</ControlNameList>");
    lines.Line(1, "</MasterDeviceNames>");
    lines.Line(0, "</MIDINameDocument>");
    return lines.Take();
}

std::string ReabankText(const SequencerNameModel& model, std::string_view modelName) {
    // The first line is a comment, with control characters in the model name turned into blanks.
    std::string text = Format("// %s: %s, from the module's own names (Tonarch)\n",
                              kSequencerManufacturer, OneLine(modelName));
    for (const SequencerBank& bank : model.banks) {
        if (!HasNamedProgram(bank)) {
            continue;
        }
        // Each bank starts with "Bank MSB LSB name" after an empty line, followed by one "program
        // name" line for each named program, with empty programs left out.
        text += Format("\nBank %d %d %s\n", bank.BankSelectMsb(), bank.BankSelectLsb(),
                       OneLine(bank.name));
        for (std::size_t program = 0; program < bank.programs.size(); ++program) {
            if (!bank.programs[program].empty()) {
                text +=
                    Format("%d %s\n", static_cast<int>(program), OneLine(bank.programs[program]));
            }
        }
    }
    return text;
}

}  // namespace tonarch
