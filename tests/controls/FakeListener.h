#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ControlInput.h"
#include "controls/ControlListener.h"
#include "controls/SystemParameters.h"

namespace tonarch {

// An owner that keeps every edit it is asked for, refuses the numbers it is told to, and holds
// the undo markers.
class FakeListener : public ControlListener {
public:
    struct Edit {
        std::int32_t number = 0;
        std::int32_t value = 0;
        std::string text;
        // The defaulted equality lets tests compare whole vectors of edits at once.
        bool operator==(const Edit&) const = default;
    };

    FakeListener() {
        RegisterParameter(startUndo);
        RegisterParameter(endUndo);
    }

    bool ParameterRequest(Parameter& parameter) override {
        // The number is logged even when the request then fails.
        requests.push_back(parameter.number);
        const auto found = moduleValues.find(parameter.number);
        // An unknown number returns false and leaves the parameter untouched.
        if (found == moduleValues.end()) {
            return false;
        }
        // For example, value 5 and a map entry of 9 give previousValue 5 and value 9.
        parameter.previousValue = parameter.value;
        parameter.value = found->second;
        return true;
    }
    bool ParameterRequestWithMinMax(Parameter& parameter) override {
        // Answered like a plain request; the minimum and maximum are left as they are.
        return ParameterRequest(parameter);
    }
    bool ParameterEdit(Parameter& parameter) override {
        // Matching either set is enough. A refused edit lands only in refused, never in edits, so
        // the two lists together keep the order of every attempt.
        if (refuse.count(parameter.number) != 0 || refuseValues.count(parameter.value) != 0) {
            refused.push_back({parameter.number, parameter.value, parameter.text});
            return false;
        }
        edits.push_back({parameter.number, parameter.value, parameter.text});
        return true;
    }
    std::string GetObjectName(int, std::int32_t, std::int32_t) override { return {}; }
    Parameter* GetParameter(std::int32_t number) override {
        // The listener's own parameters are searched first, then others; a number found in neither
        // gives null.
        if (Parameter* own = OwnParameter(number)) {
            return own;
        }
        const auto found = others.find(number);
        return found == others.end() ? nullptr : found->second;
    }
    Proteus* GetProteus() override { return nullptr; }
    MidiPort* GetAltPort() override { return nullptr; }
    bool IsEnabled() override { return enabled; }
    void AddPopup(const std::string&, ControlNotification*) override {}
    ControlNotification* FindPopup(const std::string&) override { return nullptr; }
    void RemovePopup(const std::string&) override {}
    void OnTrackingValue(Parameter& parameter, std::int32_t value) override {
        // Tracking values are kept apart from edits and have no text.
        tracked.push_back({parameter.number, value, {}});
    }

    std::vector<std::int32_t> EditedNumbers() const {
        std::vector<std::int32_t> numbers;
        for (const Edit& edit : edits) {
            // Numbers are listed in the order the edits were accepted, with duplicates kept.
            numbers.push_back(edit.number);
        }
        return numbers;
    }

    Parameter startUndo = SystemParameter(START_UNDO);
    Parameter endUndo = SystemParameter(END_UNDO);
    // Not owned: the pointed-to parameters must outlive the listener's use.
    std::map<std::int32_t, Parameter*> others;
    std::map<std::int32_t, std::int32_t> moduleValues;
    std::set<std::int32_t> refuse;
    std::set<std::int32_t> refuseValues;
    std::vector<Edit> edits;
    std::vector<Edit> refused;
    std::vector<Edit> tracked;
    std::vector<std::int32_t> requests;
    bool enabled = true;
};

// A record of the module's kind: range and default given.
inline Parameter Record(std::string_view name, std::int32_t number, std::int32_t value,
                        std::int32_t minimum, std::int32_t maximum, std::int32_t defaultValue = 0) {
    return Parameter(name, number, value, minimum, maximum, defaultValue, false, 0);
}

// Every character 7 pixels wide, lines 13 high.
class FixedMeasure : public TextMeasure {
public:
    int TextWidth(std::string_view text) const override {
        // Width counts bytes, so "Preset" is 6 × 7 = 42 pixels, and a multibyte character counts
        // once per byte.
        return static_cast<int>(text.size()) * 7;
    }
    int LineHeight() const override { return 13; }
};

}  // namespace tonarch
