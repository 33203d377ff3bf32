/*
 * Builds, on first use, the one table that pairs each system number with its name, and looks names
 * up in it by binary search. The builder adds single entries and numbered series; each generated
 * name is kept in a deque so that the table's string_views keep pointing at live text. The static
 * table lasts until the process ends. SystemParameter wraps a looked-up name in a fresh record.
 */
#include "controls/SystemParameters.h"

#include <algorithm>
#include <deque>
#include <string>

#include "platform/text/Format.h"

namespace tonarch {
namespace {

// Builds the table once; numbered series get their names written out.
class TableBuilder {
public:
    // Only the view is stored, so the name must outlive the table: a literal or a string in names.
    void Add(std::int32_t number, std::string_view name) { entries.push_back({number, name}); }
    // count names from first, "prefix" n "suffix" with n from 1.
    void Series(std::int32_t first, int count, std::string_view prefix,
                std::string_view suffix = {}) {
        // Series(9030, 16, "PRESET_PARAMETER", "_BUTTON") gives PRESET_PARAMETER1_BUTTON at 9030
        // through PRESET_PARAMETER16_BUTTON at 9045.
        for (int n = 1; n <= count; ++n) {
            names.push_back(Format("%s%d%s", std::string(prefix), n, std::string(suffix)));
            // Pushing onto a deque's end leaves references to earlier elements valid, so the views
            // already added stay usable.
            Add(first + n - 1, names.back());
        }
    }
    void Letters(std::int32_t first, char from, char to, std::string_view prefix,
                 std::string_view suffix) {
        // Letters(9050, 'A', 'P', "CONTROLLER_", "_CTRL") gives CONTROLLER_A_CTRL at 9050 through
        // CONTROLLER_P_CTRL at 9065.
        for (char letter = from; letter <= to; ++letter) {
            names.push_back(std::string(prefix) + letter + std::string(suffix));
            Add(first + (letter - from), names.back());
        }
    }

    std::deque<std::string> names;  // a deque keeps every name where it is
    // The entries must be in ascending number order because SystemParameterName searches with
    // lower_bound. Every Add, Series and Letters call in Build follows that order.
    std::vector<SystemParameterEntry> entries;
};

TableBuilder Build() {
    TableBuilder t;
    t.Add(9000, "SHORT_MIDI_MSG");
    t.Add(9001, "START_UNDO");
    t.Add(9002, "END_UNDO");
    t.Add(9003, "UPLOAD_SYSEX");
    t.Add(9004, "RANDOMISE_PRESET_BUTTON");
    t.Add(9005, "BEAT_LAYER_SELECT");
    t.Add(9006, "EDIT_TRACKER");
    t.Add(9007, "PREV_PARAMETER_BUTTON");
    t.Add(9008, "NEXT_PARAMETER_BUTTON");
    t.Add(9009, "UNDO_PARAMETER_BUTTON");
    t.Add(9010, "REDO_PARAMETER_BUTTON");
    t.Add(9011, "APPLY_PARAMETER_BUTTON");
    t.Add(9012, "EDIT_TOOLTIP_BUTTON");
    t.Add(9013, "EDIT_TOOLTIP");
    t.Add(9014, "PAGE_SELECT");
    t.Add(9015, "MULTIMODE_PRESET");
    // Ten names, at 9016 to 9025, directly before CLEAR_ARP_BUTTON at 9026.
    const std::string_view panel[] = {"EDIT_PRESET_BUTTON",     "AUDITION_BUTTON",
                                      "SOUNDS_OFF_BUTTON",      "EDIT_CONTROLLER_BUTTON",
                                      "EDIT_ARP_BUTTON",        "KEYBOARD_LATCH_BUTTON",
                                      "KEYBOARD_REPEAT_BUTTON", "KEYBOARD_CHORD_BUTTON",
                                      "KEYBOARD_CLEAR_BUTTON",  "EDIT_SETUP_BUTTON"};
    for (std::size_t i = 0; i < std::size(panel); ++i) {
        t.Add(9016 + static_cast<std::int32_t>(i), panel[i]);
    }
    t.Add(9026, "CLEAR_ARP_BUTTON");
    t.Add(9027, "COPY_ARP_BUTTON");
    // 9028 is left without a name, like 9046 and 9047 and other gaps below; SystemParameterName
    // gives an empty view for them.
    t.Add(9029, "BEAT_TRIGGER_SELECT");
    t.Series(9030, 16, "PRESET_PARAMETER", "_BUTTON");
    t.Add(9048, "IMPORT_MIDI_FILE_BUTTON");
    t.Add(9049, "EXPORT_MIDI_FILE_BUTTON");
    t.Letters(9050, 'A', 'P', "CONTROLLER_", "_CTRL");
    // Seven names at 9066 to 9072, continuing right after the lettered controllers end at 9065.
    const std::string_view controllers[] = {
        "CONTROLLER_FS1_CTRL",        "CONTROLLER_FS2_CTRL",
        "CONTROLLER_FS3_CTRL",        "CONTROLLER_MODULATION_CTRL",
        "CONTROLLER_EXPRESSION_CTRL", "CONTROLLER_PORTAMENTO_TIME_CTRL",
        "RESET_CONTROLLERS_BUTTON"};
    for (std::size_t i = 0; i < std::size(controllers); ++i) {
        t.Add(9066 + static_cast<std::int32_t>(i), controllers[i]);
    }
    // No suffix: TRIGGER_BEAT_PART_1 to TRIGGER_BEAT_PART_16 at 9073 to 9088, then the four groups
    // at 9089 to 9092.
    t.Series(9073, 16, "TRIGGER_BEAT_PART_");
    t.Series(9089, 4, "TRIGGER_BEAT_GROUP");
    t.Add(9093, "TRIGGER_BEAT_STARTSTOP");
    t.Add(9094, "TRIGGER_BEAT_CLEAR");
    t.Add(9095, "TRIGGER_BEAT_MUTE");
    t.Add(9096, "TRIGGER_VELOCITY");
    t.Add(9100, "COPY_PRESET_SRC_BUTTON");
    t.Add(9101, "COPY_PRESET_DST_BUTTON");
    t.Add(9110, "DUMP_PRESET_BUTTON");
    t.Add(9111, "INSERT_BUTTON");
    t.Add(9112, "DELETE_BUTTON");
    t.Series(9120, 4, "MUTELAYER", "_BUTTON");
    t.Add(9130, "EXPORT_PRESET_BUTTON");
    t.Add(9131, "CLOSED_LOOP_BUTTON");
    t.Add(9135, "PRESET_LINK_1_OFF");
    t.Add(9136, "PRESET_LINK_2_OFF");
    t.Add(9160, "SAVE_PRESET_BUTTON");
    t.Add(9180, "CHORD_DIATONIC");
    t.Series(9181, 4, "CHORD_NOTE_");
    t.Add(9185, "REPEAT_SPEED");
    t.Add(9186, "SENDCLOCK");
    t.Series(9187, 6, "MACRO_");
    t.Add(9195, "SELECT_SETUP_BUTTON");
    t.Add(9200, "LOAD_SETUP");
    t.Add(9201, "SAVE_SETUP");
    t.Add(9202, "STORE_SETUP");
    t.Add(9203, "RESTORE_SETUP");
    // Seven columns of eight rows each, filling 9210 to 9265 without a gap.
    t.Series(9210, 8, "SETUP_VOLUME_");
    t.Series(9218, 8, "SETUP_PAN_");
    t.Series(9226, 8, "SETUP_PRESET_");
    t.Series(9234, 8, "SETUP_MIX_OUTPUT_");
    t.Series(9242, 8, "SETUP_CHANNEL_ENABLE_");
    t.Series(9250, 8, "SETUP_RECV_PROG_CHANGE_");
    t.Series(9258, 8, "SETUP_ARP_");
    t.Add(9280, "TUNING_REPLICATE");
    // Three series of twelve, from 9281 to 9316.
    t.Series(9281, 12, "TUNING_BASE");
    t.Series(9293, 12, "TUNING_COARSE");
    t.Series(9305, 12, "TUNING_FINE");
    t.Add(9317, "IMPORT_SCALA_SCALE");
    t.Add(9318, "LOAD_TUNING");
    t.Add(9319, "SAVE_TUNING");
    // Eighteen names, numbered 9330 to 9347 by the loop below.
    const std::string_view options[] = {"OPTIONS_SCREEN_READER_FRIENDLY",
                                        "OPTIONS_SKIP_LCD",
                                        "OPTIONS_BACKGROUND",
                                        "OPTIONS_FOREGROUND",
                                        "OPTIONS_GROUP",
                                        "OPTIONS_HIGHLIGHT",
                                        "OPTIONS_SHADOW",
                                        "OPTIONS_DISABLED",
                                        "OPTIONS_FOREGROUND_ON",
                                        "OPTIONS_BACKGROUND_ON",
                                        "OPTIONS_FOCUS",
                                        "OPTIONS_CREATE_INIT_FILE",
                                        "OPTIONS_EDIT_MAPPINGS",
                                        "OPTIONS_CACHE_USER_DATA",
                                        "OPTIONS_USE_TRAD_NAMES",
                                        "OPTIONS_EDIT_NAMES",
                                        "OPTIONS_BACKGROUND_BITMAP",
                                        "OPTIONS_BACKGROUND_BITMAP_BROWSE"};
    for (std::size_t i = 0; i < std::size(options); ++i) {
        t.Add(9330 + static_cast<std::int32_t>(i), options[i]);
    }
    t.Add(10000, "SETUP_RELOAD_NOTIFIER");
    t.Add(10001, "POPUP_RELOAD_NOTIFIER");
    t.Add(10002, "ANY_PARAMETER");
    return t;
}

const TableBuilder& Table() {
    // A function-local static is built once, on the first call, even when several threads call at
    // the same time.
    static const TableBuilder table = Build();
    return table;
}

}  // namespace

const std::vector<SystemParameterEntry>& SystemParameterTable() {
    return Table().entries;
}

std::string_view SystemParameterName(std::int32_t number) {
    const auto& entries = Table().entries;
    // lower_bound finds the first entry not below number. For 9028 it lands on 9029, whose number
    // differs, so the result is empty.
    const auto found = std::lower_bound(
        entries.begin(), entries.end(), number,
        [](const SystemParameterEntry& entry, std::int32_t n) { return entry.number < n; });
    return found != entries.end() && found->number == number ? found->name : std::string_view();
}

Parameter SystemParameter(std::int32_t number) {
    // A number that has no entry still gets a record carrying that number.
    return Parameter(SystemParameterName(number), number, 0, 0, 1, 0, false, 0);
}

}  // namespace tonarch
