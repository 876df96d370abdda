/*
 * Builds one clip from a text field and a panel that is handed that same field, the field's top
 * set to the panel's own padding.
 */
#include "qzQuizRow.h"

#include "ArtText.h"
#include "ClipFactory.h"
#include "TextPanel.h"

namespace art {

std::shared_ptr<rt::Clip> makeQzQuizRow(const ArtLibrary&)
{
    PanelStyle card;
    TextStyle style { .font = rt::TextField::kStatementFont, .size = 30, .color = 0x2F2933, .multiline = true };
    auto statement = makeText(style, -270, card.padding, 540);
    return makeClip("qzQuizRow", { { "card", rt::make<TextPanel>(statement, card) }, { "statement", statement } });
}

} // namespace art
