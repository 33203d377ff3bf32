#pragma once

#include <cstdint>

namespace tonarch {

// One musician's session, the same in every picture: the channel plays one preset of the
// virtual module's core ROM throughout, and the musician's backup has one name.
inline constexpr std::int32_t kSessionRom = 3;
inline constexpr const char* kSessionBackup = "Before the gig";

// The session's preset: the first of the core ROM with a third layer and a riff that plays the
// beats, so that the preset editor, the sub-editors and the controllers' trigger pads all have
// something to show; the first with a third layer when none has both.
std::int32_t SessionPreset();

}  // namespace tonarch
