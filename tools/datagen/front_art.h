/** @file front_art.h The front-end pictures: briefings (tent, scenes, portraits, hands, markers, overview maps) and the screens before a battle (side, generals, options, preferences, hall of fame). */
#pragma once
#include <string>

#include "battlefield.h"

namespace datagen {

/// The briefing pictures into dir and dir/dialogs; PNG previews into `preview` when not empty.
bool write_briefing_art(const battlefield& field, const std::string& dir, const std::string& preview);
/// The screens' pictures (three languages where they carry words) into dir and dir/flags.
bool write_screen_art(const std::string& dir, const std::string& preview);
/// The session browser's background and silhouette sheet into dir.
bool write_session_art(const std::string& dir, const std::string& preview);
/// The briefings' sounds: each script's narration with a cue point after every spoken line,
/// its answer lines, the fly-over's words and the three ambient loops. `scripts` is the
/// folder of the authored scripts.
bool write_briefing_sounds(const std::string& scripts, const std::string& dir);

}  // namespace datagen
