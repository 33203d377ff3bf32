#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace tonarch {

// One entry of the catalogue: a parameter's name and number.
struct ParameterDefinition {
    std::string_view name;
    std::int32_t number = 0;
};

// What the system knows of one parameter. A value: copied as a whole, by controls, undo and
// documents alike.
struct Parameter {
    // Refers to static text (the catalogue's or a literal): the name outlives every record.
    std::string_view name;
    std::int32_t number = 0;
    std::int32_t romId = 0;  // ROM (SIMM) id of the object the value names, see RomIdCompanion
    std::int32_t value = 0;
    std::string text;  // the value of a parameter that carries a text (a name)
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t defaultValue = 0;
    std::int32_t previousRomId = 0;
    std::int32_t previousValue = 0;
    std::string previousText;
    bool readOnly = false;

    // The empty record: number 0, everything 0 or empty, not read-only.
    Parameter() = default;
    // A catalogue record before the module was asked: all zero and read-only, until the module
    // or the configuration cache tells the range.
    explicit Parameter(const ParameterDefinition& definition)
        : name(definition.name), number(definition.number), readOnly(true) {}
    Parameter(std::string_view parameterName, std::int32_t parameterNumber,
              std::int32_t initialValue, std::int32_t lowest, std::int32_t highest,
              std::int32_t defaultTo, bool isReadOnly, std::int32_t objectRomId)
        : name(parameterName),
          number(parameterNumber),
          romId(objectRomId),
          value(initialValue),
          minimum(lowest),
          maximum(highest),
          defaultValue(defaultTo),
          readOnly(isReadOnly) {}

    // A change keeps what it replaces: value, ROM id and text move to their previous fields
    // before the new ones are written.
    void ChangeValue(std::int32_t newValue) { ChangeValue(newValue, romId); }
    void ChangeValue(std::int32_t newValue, std::int32_t newRomId) {
        KeepPrevious();
        value = newValue;
        romId = newRomId;
    }
    void ChangeText(std::string newText) {
        KeepPrevious();
        text = std::move(newText);
    }
    // Undo and redo: the current and previous pairs trade places.
    void SwapWithPrevious() {
        std::swap(value, previousValue);
        std::swap(romId, previousRomId);
        std::swap(text, previousText);
    }

private:
    void KeepPrevious() {
        previousValue = value;
        previousRomId = romId;
        previousText = text;
    }
};

}  // namespace tonarch
