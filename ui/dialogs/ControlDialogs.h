#pragma once

#include "controls/ControlBase.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/MenuCtrl.h"

class QWidget;

namespace tonarch {

// The platform's colour dialog for the colour swatches.
class QtColourPicker : public ColourPicker {
public:
    std::optional<std::uint32_t> Pick(std::uint32_t initial) override;
};

// "Tip Editor": the tooltip of a control, edited in a multi-line field.
class QtTooltipEditor : public TooltipEditor {
public:
    bool Edit(std::string& text) override;
};

// "Other...": a slider dialog over the values a picker has no name for.
class QtOtherValueDialog : public OtherValueDialog {
public:
    std::optional<std::int32_t> Run(Parameter& editTracker, const std::string& caption) override;
};

// Installs the three for the program's controls, and takes them out again.
class ControlDialogs {
public:
    ControlDialogs();
    ~ControlDialogs();
    ControlDialogs(const ControlDialogs&) = delete;
    ControlDialogs& operator=(const ControlDialogs&) = delete;

private:
    QtColourPicker colours_;
    QtTooltipEditor tooltips_;
    QtOtherValueDialog others_;
};

}  // namespace tonarch
