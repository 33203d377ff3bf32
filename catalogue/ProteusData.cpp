/*
 * Builds the module's parameter records and looks them up. The constructor fills the eight group
 * tables from the catalogue, sets up seven fixed selector records and the dependency sets, and
 * builds the value names when a names document is given. FillAllParameters later composes the
 * combined table at connection from the same catalogue plus three of the selectors. FindParameter
 * resolves a number through the selectors first, then the group tables in a fixed order, and
 * finally a freshly reset dummy record.
 */
#include "catalogue/ProteusData.h"

#include "catalogue/parameters/ParameterCatalogue.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "services/Logger.h"

namespace tonarch {

namespace {

// Only the name, the number and the maximum vary; every other constructor argument is zero or
// false.
Parameter Selector(std::string_view name, std::int32_t number, std::int32_t maximum) {
    return Parameter(name, number, 0, 0, maximum, 0, false, 0);
}

Parameter DummyParameter() {
    return Parameter("DUMMY_PARAMETER", 0, 0, 0, 0, 0, false, 0);
}

}  // namespace

ProteusData::ProteusData(GlobalResources* names)
    : selectors_{{
          Selector("ANY_PARAMETER", ANY_PARAMETER, 1),
          Selector("MULTIMODE_BASIC_CHANNEL", MULTIMODE_BASIC_CHANNEL, 31),
          Selector("PRESET_SELECT", PRESET_SELECT, 511),
          Selector("LAYER_SELECT", LAYER_SELECT, 3),
          Selector("MULTIMODE_PRESET", MULTIMODE_PRESET, 4095),
          Selector("BEAT_LAYER_SELECT", BEAT_LAYER_SELECT, 23),
          Selector("SETUP_RELOAD_NOTIFIER", SETUP_RELOAD_NOTIFIER, 1),
      }},
      dummy_(DummyParameter()),
      namesDocument_(names) {
    master_.AddDefinitions(catalogue::MasterParameters());
    masterArp_.AddDefinitions(catalogue::MasterArpParameters());
    multimode_.AddDefinitions(catalogue::MultimodeParameters());
    beats_.AddDefinitions(catalogue::BeatsParameters());
    arpPattern_.AddDefinitions(catalogue::ArpPatternParameters());
    preset_.AddDefinitions(catalogue::PresetParameters());
    presetArp_.AddDefinitions(catalogue::PresetArpParameters());
    layer_.AddDefinitions(catalogue::LayerParameters());
    // Built once here and kept for the object's lifetime.
    dependencies_ = BuildDependencySets();
    // The built-in names are in place already; the user's names come on top.
    if (namesDocument_ != nullptr) {
        RebuildValueNames();
    }
}

void ProteusData::AddCatalogue(ParameterTable& table, bool includeArp) {
    table.AddDefinitions(catalogue::MasterParameters());
    table.AddDefinitions(catalogue::MultimodeParameters());
    table.AddDefinitions(catalogue::PresetParameters());
    table.AddDefinitions(catalogue::LayerParameters());
    if (includeArp) {
        table.AddDefinitions(catalogue::MasterArpParameters());
        table.AddDefinitions(catalogue::ArpPatternParameters());
        table.AddDefinitions(catalogue::BeatsParameters());
        table.AddDefinitions(catalogue::PresetArpParameters());
    }
}

void ProteusData::FillAllParameters(bool includeArp) {
    AddCatalogue(all_, includeArp);
    // FindSelector is dereferenced without a check because these three numbers are all among the
    // seven entries of selectors_.
    for (const std::int32_t number : {MULTIMODE_BASIC_CHANNEL, PRESET_SELECT, LAYER_SELECT}) {
        all_.PutParameter(*FindSelector(number));
    }
}

// Linear scan over the seven fixed records. It returns null for any other number.
Parameter* ProteusData::FindSelector(std::int32_t number) {
    for (Parameter& selector : selectors_) {
        if (selector.number == number) {
            return &selector;
        }
    }
    return nullptr;
}

// Selectors are checked first, so a number that also sits in a group table returns the selector's
// record.
Parameter& ProteusData::FindParameter(std::int32_t number) {
    if (Parameter* selector = FindSelector(number)) {
        return *selector;
    }
    // The first table in this order that holds the number wins. AllParameters is not searched.
    for (ParameterTable* table : {&master_, &masterArp_, &multimode_, &arpPattern_, &beats_,
                                  &preset_, &presetArp_, &layer_}) {
        if (Parameter* record = table->Find(number)) {
            return *record;
        }
    }
    if (number == MULTIMODE_CHANNEL_SELECT) {
        // The channel's dependency set names it, and no table keeps it: every connection and
        // every channel change looks it up. Expected, so no warning.
        TONARCH_LOG(kLogTrace, "Parameter 0x%x is kept in no parameter cache", number);
    } else {
        TONARCH_LOG(
            kLogWarning,
            "Failed to find parameter 0x%x in any parameter cache - please report this problem",
            number);
    }
    // Handed out as a mutable record like every other; starting each miss afresh keeps one
    // caller's change from showing through the next miss.
    dummy_ = DummyParameter();
    // The reference points to a member, so it stays valid but is reset by the next miss.
    return dummy_;
}

}  // namespace tonarch
