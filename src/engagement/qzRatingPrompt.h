#pragma once
// The settings that the device's rating service is set up with: when it may ask (days and
// launches since the install, a reminder period), what it shows and which store it sends to.
// From then on the service counts and decides by itself.
#include "runtime/PlatformServices.h"

#include <functional>
#include <string>

namespace qz {

inline constexpr int kRatingRemindPeriodDays = 3;

// `texts` answers app texts as stored. A threshold that is not a number counts as 0.
rt::RatingPromptConfig ratingPromptConfig(const std::function<std::string(const std::string&)>& texts, bool android);

} // namespace qz
