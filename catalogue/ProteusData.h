#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/SimmData.h"
#include "catalogue/display/ValueNameTables.h"
#include "catalogue/parameters/DependencySets.h"
#include "catalogue/parameters/Parameter.h"
#include "catalogue/parameters/ParameterTable.h"

namespace tonarch {

class GlobalResources;

// The module's data as the system keeps it: a table of parameter records per catalogue group,
// the combined table of every parameter whose range is known (AllParameters), the selector
// records that say what the group parameters refer to, and the dependency sets the editors bind.
// Nothing here talks to the module. User-interface thread only.
class ProteusData {
public:
    // names: the document with the user's value names, which receives the built-in names it
    // lacks; null for the built-in names only. It must outlive this object.
    explicit ProteusData(GlobalResources* names = nullptr);
    virtual ~ProteusData() = default;
    ProteusData(const ProteusData&) = delete;
    ProteusData& operator=(const ProteusData&) = delete;

    ParameterTable& MasterParameters() { return master_; }
    ParameterTable& MasterArpParameters() { return masterArp_; }
    ParameterTable& MultimodeParameters() { return multimode_; }
    ParameterTable& BeatsParameters() { return beats_; }
    ParameterTable& ArpPatternParameters() { return arpPattern_; }
    ParameterTable& PresetParameters() { return preset_; }
    ParameterTable& PresetArpParameters() { return presetArp_; }
    ParameterTable& LayerParameters() { return layer_; }
    // Empty until the module connects (FillAllParameters).
    ParameterTable& AllParameters() { return all_; }
    const ParameterTable& AllParameters() const { return all_; }

    // Adds the catalogue to table: the master, multimode, preset and layer groups, then with
    // includeArp the master arp, arp pattern, beats and preset arp groups. Records already in the
    // table stay as they are.
    static void AddCatalogue(ParameterTable& table, bool includeArp);

    // At each connection: the catalogue into AllParameters (the arp groups only for a module with
    // the arpeggiator, capability 0x80), then the basic channel, preset and layer selectors, whose
    // ranges are learnt with the rest.
    void FillAllParameters(bool includeArp);

    // The record kept for number: a selector's own record, else the first group table holding
    // it. A number in none of them is logged as a warning and answered with a fresh
    // "DUMMY_PARAMETER" record (number 0, everything 0), which a caller may change without
    // affecting the next miss.
    Parameter& FindParameter(std::int32_t number);

    const DependencySet& MasterDependencies() const { return dependencies_.master; }
    const DependencySet& MultimodeDependencies() const { return dependencies_.multimode; }
    const DependencySet& PresetDependencies() const { return dependencies_.preset; }
    const DependencySet& AuditionDependencies() const { return dependencies_.audition; }
    const DependencySet& LayerDependencies() const { return dependencies_.layer; }
    const DependencySet& FilterDependencies() const { return dependencies_.filter; }
    const DependencySet& ArpDependencies() const { return dependencies_.arp; }
    const DependencySet& ArpStepDependencies() const { return dependencies_.arpStep; }
    const DependencySet& BeatDependencies() const { return dependencies_.beat; }
    const DependencySet& TuningDependencies() const { return dependencies_.tuning; }

    // What the module said of itself, its ROMs and their names.
    HardwareConfig& Hardware() { return hardware_; }
    SimmTable& Simms() { return simms_; }
    const SimmTable& Simms() const { return simms_; }
    SimmMap& SimmMapping() { return simmMap_; }
    const SimmMap& SimmMapping() const { return simmMap_; }
    std::string LookupObjectName(int kind, std::int32_t romId, std::int32_t index) const {
        return tonarch::LookupObjectName(simmMap_, kind, romId, index);
    }
    void SetUserObjectName(int kind, std::int32_t index, std::string_view name) {
        tonarch::SetUserObjectName(simmMap_, kind, index, name);
    }
    std::int32_t RomHash() const { return tonarch::RomHash(simmMap_); }
    // The ROM's name as the module shows it; empty for an unknown id.
    std::string RomName(std::int32_t romId) const;
    // The module's name for a family member; empty for an unknown member.
    std::string MemberName(int member) const;

    // The text of value under a display format (see DisplayFormats.h).
    std::string FormatValue(int format, std::int32_t value) const;
    // A whole value-name table, for a menu of its entries; the traditional wording of note values
    // when the option UseTradNames is on at the time of the call.
    const ValueNameTable& ValueNames(ValueNameList list) const { return valueNames_.Table(list); }
    // Uses another names document (null: none) and builds the value names again with it.
    void SetNamesDocument(GlobalResources* names);
    // The resource documents given with the names document; null when there are none.
    GlobalResources* NamesDocument() const { return namesDocument_; }
    // Builds the value names again from the built-in names and the names document, after the
    // user has edited the names.
    void RebuildValueNames();

    // Keeps the rows read at identification (the user bank last, at most the table's capacity)
    // and creates the name sets of each ROM not yet known; a known ROM keeps its names.
    void StoreSimmTable(std::span<const SimmEntry> rows);

private:
    Parameter* FindSelector(std::int32_t number);

    ParameterTable master_;
    ParameterTable masterArp_;
    ParameterTable multimode_;
    ParameterTable beats_;
    ParameterTable arpPattern_;
    ParameterTable preset_;
    ParameterTable presetArp_;
    ParameterTable layer_;
    ParameterTable all_;

    // ANY_PARAMETER, MULTIMODE_BASIC_CHANNEL, PRESET_SELECT, LAYER_SELECT, MULTIMODE_PRESET,
    // BEAT_LAYER_SELECT, SETUP_RELOAD_NOTIFIER.
    std::array<Parameter, 7> selectors_;
    Parameter dummy_;
    HardwareConfig hardware_;
    SimmTable simms_;
    SimmMap simmMap_;

    DependencySets dependencies_;

    GlobalResources* namesDocument_ = nullptr;
    ValueNameTables valueNames_;
};

}  // namespace tonarch
