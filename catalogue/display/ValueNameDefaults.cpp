/*
 * Joins the four themed default lists into one vector on the first call. It then returns a span
 * over that static vector, which stays valid for the program's life.
 */
#include "catalogue/display/ValueNameDefaults.h"

#include <vector>

namespace tonarch {

std::span<const ValueNameListDefaults> AllValueNameDefaults() {
    static const std::vector<ValueNameListDefaults> all = [] {
        std::vector<ValueNameListDefaults> lists;
        for (const auto group : {value_names::ModuleLists(), value_names::CordLists(),
                                 value_names::SettingLists(), value_names::ArpLists()}) {
            lists.insert(lists.end(), group.begin(), group.end());
        }
        return lists;
    }();
    return all;
}

}  // namespace tonarch
