#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace tonarch {

class GlobalResources;

// The enumerated settings whose values have names, one table each. The names are the keys the
// names document keeps the tables' texts under, except PRESET_ARP_SYNC_SECOND, the second table
// kept under PRESET_ARP_SYNC. Each _TRAD table holds the traditional wording of the one before
// it. In the order the tables are built.
enum class ValueNameList : int {
    MODULE_NAME,
    SIMM_NAME,
    FILTER_NAME,
    LAYER_NAME,
    PRESET_FXA_ALGORITHM,
    PRESET_FXB_ALGORITHM,
    MASTER_FXA_ALGORITHM,
    MASTER_FXB_ALGORITHM,
    PRESET_CORD_SOURCE,
    PRESET_CORD_DESTINATION,
    LAYER_CORD_SOURCE,
    LAYER_CORD_SOURCE_TRAD,
    LAYER_CORD_DESTINATION,
    MULTIMODE_ARP_NAME,
    MIX_OUTPUT,
    MASTER_TRANSPOSE_NAME,
    MASTER_OUTPUT_FORMAT,
    MASTER_MIDI_MODE,
    MASTER_VELOCITY_CURVE,
    MASTER_ARP_PATTERN,
    MASTER_ARP_SONG_START,
    MASTER_ARP_STEP_KEY_OFFSET,
    BEAT_MODE,
    BEAT_LATCH,
    BEAT_GROUP,
    LAYER_SUBMIX,
    LAYER_SOLO,
    LAYER_GROUP,
    LAYER_LFO_SHAPE,
    LAYER_LFO_RATE,
    LAYER_LFO_RATE_TRAD,
    LAYER_ENVELOPE_MODE,
    LAYER_VOLUME_ENVELOPE_MODE,
    LAYER_LFO_SYNC,
    LAYER_GLIDE_CURVE,
    PRESET_TEMPO_OFFSET,
    PRESET_TUNING_NAME,
    PRESET_ARP_SYNC,
    PRESET_ARP_MODE,
    PRESET_ARP_NOTE,
    PRESET_ARP_NOTE_TRAD,
    PRESET_ARP_SYNC_SECOND,
    PRESET_ARP_DURATION,
    PRESET_ARP_DURATION_TRAD,
    ARP_SPEED,
    ARP_XMIT_MIDI,
    PRESET_ARP_SONG_STARTS,
    PRESET_ARP_RECYCLE,
};

inline constexpr std::size_t kValueNameListCount =
    static_cast<std::size_t>(ValueNameList::PRESET_ARP_RECYCLE) + 1;

// The names of the values of one setting, in ascending value. A value absent from the table has
// no name.
struct ValueNameTable {
    // The key of the table in the names document.
    std::string_view key;
    std::map<std::int32_t, std::string> names;

    // The name of value; empty when it has none.
    std::string NameOf(std::int32_t value) const;
};

// Every value-name table, built from the built-in names and the user's names document. The user's
// name of a value wins; a built-in name the document lacks is added to it, so that the user finds
// every name there to change. User-interface thread only.
class ValueNameTables {
public:
    // The built-in names only.
    ValueNameTables();

    // Builds every table again from the built-in names and document (null: the built-in names
    // only). Run again after the user edited the names.
    void Rebuild(GlobalResources* document);

    // The table of list; for LAYER_CORD_SOURCE, LAYER_LFO_RATE, PRESET_ARP_NOTE and
    // PRESET_ARP_DURATION its traditional wording when the option UseTradNames is on. The option
    // is read at every call, so switching it changes the next text shown.
    const ValueNameTable& Table(ValueNameList list) const;
    // The table of list itself, whatever the option says. An empty table for a number that is no
    // list.
    const ValueNameTable& StoredTable(ValueNameList list) const;
    // The name of value in Table(list); empty when it has none.
    std::string Name(ValueNameList list, std::int32_t value) const;

private:
    std::array<ValueNameTable, kValueNameListCount> tables_;
};

}  // namespace tonarch
