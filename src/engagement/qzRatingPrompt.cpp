#include "qzRatingPrompt.h"

#include "content/CellNumber.h"
#include "state/qzAppState.h"

#include <cmath>

namespace qz {

rt::RatingPromptConfig ratingPromptConfig(const std::function<std::string(const std::string&)>& texts, bool android)
{
    rt::RatingPromptConfig config;
    config.daysUntilPrompt = cellWhole(texts("rate days"));
    config.launchesUntilPrompt = cellWhole(texts("rate launches"));
    config.remindPeriodDays = kRatingRemindPeriodDays;
    config.automaticPrompting = true;
    config.title = texts("rate title");
    config.message = texts("rate msg");
    config.laterLabel = texts("rate b remind");
    config.cancelLabel = texts("rate b cancel");
    config.rateLabel = texts("rate b submit");
    config.promptAgainForNewVersion = false;
    config.onlyLatestVersion = false;
    // The store knows the app by a number; leading zeros or a stray space in the cell do not count.
    double storeId = cellNumber(texts("rate appstoreid"));
    config.storeId = shortestNumberText(std::isfinite(storeId) && storeId >= 0 ? std::trunc(storeId) : 0);
    config.storeType = android ? "google" : "apple";
    return config;
}

} // namespace qz
