#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string_view>

#include "platform/files/OleProps.h"

namespace tonarch {

class ModuleLink;
class ProteusData;
class PresetLoadListener;
class ParameterTable;
class StackedProgress;
class XMLElement;

// The text a preset document is made from, and its element names.
inline constexpr std::string_view kPresetDocumentText =
    "<?xml version='1.0' ?><ProteusSettings></ProteusSettings>";
inline constexpr std::string_view kPresetElement = "PRESET";
inline constexpr std::string_view kPresetArpElement = "PRESETARP";
inline constexpr std::string_view kLayerElement = "LAYER";
inline constexpr std::string_view kLayerIdAttribute = "ID";
inline constexpr std::string_view kTooltipElement = "TOOLTIP";
// Stands for a value the module did not give when the document was written; NAME names the
// parameter, which has no element of its own.
inline constexpr std::string_view kNotReadElement = "NOT_READ";
inline constexpr std::string_view kNotReadNameAttribute = "NAME";

// Preset documents: the edit buffer's preset as parameter values in XML (every preset value,
// the four layers' values, the preset's arp values and a description), written from the module
// and loaded back value by value, over the module link.
class PresetDocuments {
public:
    PresetDocuments(ModuleLink& link, ProteusData& data);

    // Reads the edit buffer from the module and writes the document to path, replacing a file
    // there only when the whole document is written; then gives the file the title and
    // comments of properties. False, reported, on failure. Values the module did not give are
    // left out and named in the file, and the user is told which.
    bool SavePresetDocument(const std::filesystem::path& path, const OleProps& properties);
    // Loads the document into the records; listener (may be null) is told of each value that
    // differs from the module's. The description goes to properties' comment.
    bool LoadPresetDocument(PresetLoadListener* listener, const std::filesystem::path& path,
                            OleProps& properties);

private:
    // Asks the module for each record's value; the numbers of those it did not give.
    std::set<std::int32_t> ReadFromModule(ParameterTable& table, StackedProgress& progress);
    // Reads table's values from parent; with a listener, compares each with the module's.
    bool ReadValues(ParameterTable& table, const XMLElement& parent, PresetLoadListener* listener,
                    StackedProgress& progress);

    ModuleLink& link_;
    ProteusData& data_;
};

}  // namespace tonarch
