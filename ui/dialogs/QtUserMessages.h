#pragma once

#include "platform/UserMessages.h"

class QWidget;

namespace tonarch {

// Message boxes with Qt: the box types and answers of the system's messages.
class QtUserMessages : public UserMessages {
public:
    explicit QtUserMessages(QWidget* fallbackOwner = nullptr) : fallbackOwner_(fallbackOwner) {}
    void SetFallbackOwner(QWidget* owner) { fallbackOwner_ = owner; }
    int Show(void* owner, const std::string& caption, const std::string& text,
             std::uint32_t type) override;

private:
    QWidget* fallbackOwner_;
};

}  // namespace tonarch
