#pragma once

#include <functional>

#include "document/Document.h"

class QDialog;

class QWidget;

namespace tonarch {

// The "Configure Device" dialog in Qt: device lists, device id and the four times.
class QtDeviceDialog : public DeviceDialog {
public:
    explicit QtDeviceDialog(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    bool Run(DeviceSettings& settings, const std::vector<std::string>& inputs,
             const std::vector<std::string>& outputs) override;
    // Called once the dialog is on screen, instead of waiting for the user; the dialog is then
    // cancelled (the gallery's pictures).
    void SetShownHook(std::function<void(QDialog&)> hook) { shownHook_ = std::move(hook); }

private:
    QWidget* parent_;
    std::function<void(QDialog&)> shownHook_;
};

}  // namespace tonarch
