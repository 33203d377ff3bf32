/*
 * Builds the nested parameter-number sets controls are bound to, and tests a changed number
 * against a set to decide a redraw.
 */
#include "catalogue/parameters/DependencySets.h"

#include <initializer_list>

#include "catalogue/parameters/ParameterNumbers.h"

namespace tonarch {

namespace {

// 129 is a member by number only: no record carries it.
constexpr std::int32_t kMultimodeNumber129 = 129;

// Takes the set by value, so the source set stays as it was; a number already present is ignored.
DependencySet Plus(DependencySet set, std::initializer_list<std::int32_t> numbers) {
    set.insert(numbers);
    return set;
}

}  // namespace

// Each set copies one built before it, so the assignments must stay in this order; filter ends
// with up to nine numbers.
DependencySets BuildDependencySets() {
    DependencySets sets;
    sets.master = {SETUP_RELOAD_NOTIFIER};
    sets.multimode = Plus(sets.master, {MULTIMODE_BASIC_CHANNEL, kMultimodeNumber129});
    sets.preset = Plus(sets.multimode,
                       {PRESET_SELECT, MULTIMODE_PRESET, RANDOMISE_PRESET_BUTTON, UPLOAD_SYSEX});
    sets.audition = Plus(sets.preset, {AUDITION_BUTTON});
    sets.layer = Plus(sets.preset, {LAYER_SELECT});
    sets.filter = Plus(sets.layer, {LAYER_FILT_TYPE});
    sets.arp = Plus(sets.preset, {ARP_PATTERN_SELECT});
    sets.arpStep = Plus(sets.arp, {ARP_PATTERN_STEP_SELECT});
    sets.beat = Plus(sets.master, {BEAT_LAYER_SELECT, BEAT_TRIGGER_SELECT});
    sets.tuning = {PRESET_KBD_TUNE};
    return sets;
}

// kEveryParameterChanged matches every set, even an empty one.
bool DependsOn(const DependencySet& set, std::int32_t changedNumber) {
    return changedNumber == kEveryParameterChanged || set.count(changedNumber) != 0;
}

}  // namespace tonarch
