#pragma once

#include <QString>
#include <span>
#include <string>

#include "windows/librarian/LibrarianChoices.h"

class QComboBox;
class QFormLayout;
class QWidget;

namespace tonarch {

class ControlHost;
struct Parameter;

// A drop-down list of librarian choices, their texts from the string table.
QComboBox* ChoiceBox(std::span<const LibrarianChoice> choices, QWidget* parent);

// What a preset or arp picker of a librarian dialog shows and opens.
struct PickerSpec {
    int kind = 1;
    bool userOnly = false;
    bool showRom = true;
    const char* popupName = "PresetSelection";
    int captionId = 0;
    int tooltipId = 0;
};
// A picker over one of the dialog's records, made in the dialog's host.
QWidget* AddPicker(ControlHost& host, Parameter& record, const PickerSpec& spec);

// A row of a dialog's form: a label on the host's background and its field.
void AddRow(ControlHost& host, QFormLayout& form, const QString& label, QWidget* field);

}  // namespace tonarch
