/*
 * Maps the ids that screens pass to playSound to sound files, as a table fixed at compile time.
 */
#pragma once
// Every sound effect the app plays, by id, with its file relative to the assets directory. All are
// loaded at start; screens play them by id only.
#include <array>
#include <string_view>

namespace qz {

// Both views only point at their text and do not own it, so an entry must be built from string
// literals or other text that outlives the table.
struct SoundEntry {
    std::string_view id;
    std::string_view file;
};

// The array's length is deduced from the list, so a new sound needs only a new line, with
// SoundEntry spelled out for the deduction to work. An id need not resemble its file: "approach"
// plays sucktap.mp3, so a file can be swapped without touching the screens.
inline constexpr std::array kSoundTable{
    SoundEntry{"touch", "sfx/touch.mp3"},
    SoundEntry{"touchrev", "sfx/touch-reverse.mp3"},
    SoundEntry{"hay", "sfx/hay.mp3"},
    SoundEntry{"blip", "sfx/guitar-st-uppy.mp3"},
    SoundEntry{"strum-1", "sfx/guitar-st-1.mp3"},
    SoundEntry{"strum-2", "sfx/guitar-st-2.mp3"},
    SoundEntry{"strum-3", "sfx/guitar-st-3.mp3"},
    SoundEntry{"strum-4", "sfx/guitar-st-4.mp3"},
    SoundEntry{"bubble", "sfx/bubble.mp3"},
    SoundEntry{"approach", "sfx/sucktap.mp3"},
    SoundEntry{"reject", "sfx/explosion.mp3"},
    SoundEntry{"clearall", "sfx/marimba.mp3"},
    SoundEntry{"mutedring", "sfx/click.mp3"},
    SoundEntry{"star1", "sfx/star-1.mp3"},
    SoundEntry{"star2", "sfx/star-2.mp3"},
    SoundEntry{"star3", "sfx/star-3.mp3"},
    SoundEntry{"star1n", "sfx/star-1n.mp3"},
    SoundEntry{"star2n", "sfx/star-2n.mp3"},
    SoundEntry{"star3n", "sfx/star-3n.mp3"},
    SoundEntry{"crown-win", "sfx/crown-win.mp3"},
    SoundEntry{"fail", "sfx/fail.mp3"},
    SoundEntry{"toolbox-add", "sfx/toolbox-add.mp3"},
    SoundEntry{"relevant", "sfx/relevant.mp3"},
    SoundEntry{"as-over", "sfx/magnetik.mp3"},
    SoundEntry{"harp", "sfx/harp.mp3"},
    SoundEntry{"alert", "sfx/alert.mp3"},
    SoundEntry{"bell", "sfx/bell.mp3"},
    SoundEntry{"drop", "sfx/drop.mp3"},
    SoundEntry{"wave", "sfx/wave.mp3"},
};

} // namespace qz
