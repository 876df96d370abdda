#pragma once
// libcurl, loaded when HTTP is first used instead of with the program. With TLS, Kerberos, LDAP,
// SSH and the rest it brings some thirty shared libraries, whose loading and binding took about
// a sixth of a start; the launcher loads it on a thread of its own while it opens SDL and builds
// the app (preloadCurlLibrary), so a first frame seldom waits for it. Only the desktop build: the
// browser build fetches through the browser (HttpFetch.cpp).
#include <curl/curl.h>

#include <string>

namespace rt {

struct CurlLibrary {
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_multi_init) multi_init;
    decltype(&::curl_multi_cleanup) multi_cleanup;
    decltype(&::curl_multi_add_handle) multi_add_handle;
    decltype(&::curl_multi_remove_handle) multi_remove_handle;
    decltype(&::curl_multi_perform) multi_perform;
    decltype(&::curl_multi_poll) multi_poll;
    decltype(&::curl_multi_info_read) multi_info_read;
    decltype(&::curl_multi_strerror) multi_strerror;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
};

// Starts loading the library (and curl_global_init) on a thread of its own; at most once a
// process, and only worth it when HTTP will be used soon.
void preloadCurlLibrary();
// Loads the library once per process (or waits for the preload); null when it cannot be loaded,
// with the reason in `error`.
const CurlLibrary* loadCurlLibrary(std::string* error = nullptr);

} // namespace rt
