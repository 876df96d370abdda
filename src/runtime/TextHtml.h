#pragma once
// The HTML subset of text fields, parsed into styled runs: <br>, <p>..</p>, <b>..</b>,
// <font color="#RRGGBB">..</font> and the entities &amp; &lt; &gt; &quot; &apos; &nbsp; &#N; &#xN;.
// Line breaks come out as "\n" inside the runs' text. Other tags are dropped with their markup and
// keep their content; text outside tags is kept as written.
#include "TextField.h"

#include <string_view>
#include <vector>

namespace rt {

std::vector<TextRun> parseTextHtml(std::string_view html);

} // namespace rt
