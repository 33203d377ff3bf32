#pragma once

#include <map>
#include <span>
#include <string_view>

class QLayout;
class QVBoxLayout;
class QWidget;

namespace tonarch {

class ControlHost;
class MasterControlSet;
struct MasterControlGroup;

using MasterWidgets = std::map<int, QWidget*>;

// A widget over each control of a master window, named by its item, in the host.
MasterWidgets PlaceMasterWidgets(const MasterControlSet& controls, ControlHost& host);

// A group under its heading: its controls in table order, columns to a row; menus and the
// numeric field with their captions beside them.
QVBoxLayout* MasterGroupBox(const MasterControlGroup& group, int columns,
                            const MasterWidgets& widgets, QWidget* host);

// The group of heading in a table.
const MasterControlGroup& MasterGroup(std::span<const MasterControlGroup> table,
                                      std::string_view heading);

// Shows only the controls the window shows.
void ShowMasterWidgets(const MasterControlSet& controls, const MasterWidgets& widgets);

}  // namespace tonarch
