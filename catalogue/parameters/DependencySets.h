#pragma once

#include <cstdint>
#include <set>

namespace tonarch {

// The parameter numbers whose change must redraw a control besides its own parameter: the
// selectors its shown text depends on.
using DependencySet = std::set<std::int32_t>;

// The sets the editors bind, each built from the one before it.
struct DependencySets {
    DependencySet master;     // the setup reload notifier
    DependencySet multimode;  // + the basic channel (and 129)
    DependencySet preset;     // + the preset selectors, the randomise and upload buttons
    DependencySet audition;   // + the audition button
    DependencySet layer;      // + the layer selector
    DependencySet filter;     // + the filter type
    DependencySet arp;        // + the arp pattern selector
    DependencySet arpStep;    // + the arp step selector
    DependencySet beat;       // master + the beat layer and beat trigger selectors
    DependencySet tuning;     // the preset's keyboard tuning alone
};

DependencySets BuildDependencySets();

// Whether a control bound to set must be redrawn when changedNumber changed: the set holds it, or
// the change concerns every parameter. (The control bound to changedNumber itself takes the new
// value whatever its set.)
bool DependsOn(const DependencySet& set, std::int32_t changedNumber);

}  // namespace tonarch
