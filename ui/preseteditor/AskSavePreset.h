#pragma once

#include <cstdint>
#include <optional>

class QWidget;

namespace tonarch {

class Proteus;

// Asks which user preset the edit buffer is saved into, starting at proposed; none when the
// user cancels. The one place the preset editor's save asks its question.
std::optional<std::int32_t> AskSavePreset(QWidget* parent, std::int32_t proposed, Proteus& proteus);

}  // namespace tonarch
