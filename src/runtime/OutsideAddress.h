#pragma once
// The form in which an address from the content is handed to the system's opener (browser, mail
// program). Only http, https and mailto addresses are opened at all. A web address is
// percent-encoded: everything but the characters that give it its structure (letters, digits,
// "-._~", ":/?#[]@", and "&=+," in its query) and valid %XX escapes, so quotes, "$()", "`", ";",
// spaces and bytes beyond ASCII reach the opener as escapes, never as text some program could act
// on. A mail address keeps only its "subject" and "body" fields, the only ones a mail to a friend
// needs: "attach", "cc", "bcc" and the rest would let a sheet make the mail program attach a
// local file or write to someone the user never chose.
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// The address as it may be opened, or none when it is no http, https or mailto address.
std::optional<std::string> outsideAddress(std::string_view address);

} // namespace rt
