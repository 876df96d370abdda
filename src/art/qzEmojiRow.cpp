/*
 * Builds the mood row as a clip of separately named face clips, spaced evenly about the row's
 * origin.
 */
#include "qzEmojiRow.h"

#include "ClipFactory.h"

#include <string>

namespace art {

std::shared_ptr<rt::Clip> makeQzEmojiRow(const ArtLibrary& library)
{
    std::vector<Part> faces;
    for (int k = 1; k <= kEmojiFaces; ++k) {
        std::string name = "e" + std::to_string(k);
        auto face = makeClip(name, { { "face", library.centredImage("face" + std::to_string(k), kEmojiFaceSize, kEmojiFaceSize) } });
        // Counts from the middle face: k = 1 gives (1 - 3) * 122 = -244, k = 3 gives 0.
        face->x = (k - (kEmojiFaces + 1) / 2.0) * kEmojiSpacing;
        face->touchChildren = false; // the screen reads the mood from the touched face's name
        faces.push_back({ name, face });
    }
    return makeClip("qzEmojiRow", std::move(faces));
}

} // namespace art
