#pragma once

#include "document/Document.h"

class QWidget;

namespace tonarch {

// The "Configure Device" dialog in Qt: device lists, device id and the four times.
class QtDeviceDialog : public DeviceDialog {
public:
    explicit QtDeviceDialog(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    bool Run(DeviceSettings& settings, const std::vector<std::string>& inputs,
             const std::vector<std::string>& outputs) override;

private:
    QWidget* parent_;
};

}  // namespace tonarch
