#include "CurlLibrary.h"

#include <dlfcn.h>

#include <future>
#include <mutex>

namespace rt {

namespace {

struct Loaded {
    CurlLibrary library {};
    bool ok = false;
    std::string error;
};

template <typename Function>
bool bind(void* object, const char* name, Function& function, std::string& error)
{
    function = reinterpret_cast<Function>(dlsym(object, name));
    if (!function && error.empty())
        error = std::string("no ") + name + " in " + QZ_CURL_SONAME;
    return function != nullptr;
}

// Its libraries look their symbols up among themselves before the program's: nearly all they
// need are their own, and each lookup had gone through the program's seventy-odd libraries first
// (3 of the 8 ms of the load). Data the program holds copies of (stdout, stderr,
// __libc_single_threaded) is then the C library's own for them: the same streams, and curl is
// used from one thread. The sanitizers' runtime refuses RTLD_DEEPBIND.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QZ_SANITIZER_RUNTIME 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(QZ_SANITIZER_RUNTIME)
constexpr int kOwnSymbolsFirst = 0;
#else
constexpr int kOwnSymbolsFirst = RTLD_DEEPBIND;
#endif

// The library stays loaded until the process ends, and binds lazily, as a linked one would.
Loaded load()
{
    Loaded l;
    void* object = dlopen(QZ_CURL_SONAME, RTLD_LAZY | RTLD_LOCAL | kOwnSymbolsFirst);
    if (!object) {
        const char* why = dlerror();
        l.error = why ? why : "cannot load " QZ_CURL_SONAME;
        return l;
    }
    CurlLibrary& c = l.library;
    decltype(&::curl_global_init) globalInit = nullptr;
    bool ok = bind(object, "curl_global_init", globalInit, l.error);
    ok &= bind(object, "curl_easy_init", c.easy_init, l.error);
    ok &= bind(object, "curl_easy_cleanup", c.easy_cleanup, l.error);
    ok &= bind(object, "curl_easy_setopt", c.easy_setopt, l.error);
    ok &= bind(object, "curl_easy_getinfo", c.easy_getinfo, l.error);
    ok &= bind(object, "curl_easy_strerror", c.easy_strerror, l.error);
    ok &= bind(object, "curl_multi_init", c.multi_init, l.error);
    ok &= bind(object, "curl_multi_cleanup", c.multi_cleanup, l.error);
    ok &= bind(object, "curl_multi_add_handle", c.multi_add_handle, l.error);
    ok &= bind(object, "curl_multi_remove_handle", c.multi_remove_handle, l.error);
    ok &= bind(object, "curl_multi_perform", c.multi_perform, l.error);
    ok &= bind(object, "curl_multi_poll", c.multi_poll, l.error);
    ok &= bind(object, "curl_multi_info_read", c.multi_info_read, l.error);
    ok &= bind(object, "curl_multi_strerror", c.multi_strerror, l.error);
    ok &= bind(object, "curl_slist_append", c.slist_append, l.error);
    ok &= bind(object, "curl_slist_free_all", c.slist_free_all, l.error);
    // Not thread-safe against other curl calls, and there are none before the load is done.
    if (ok && globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        l.error = "curl_global_init failed";
        ok = false;
    }
    l.ok = ok;
    return l;
}

std::shared_future<Loaded>& loading()
{
    static std::shared_future<Loaded> future;
    return future;
}

std::once_flag& started()
{
    static std::once_flag once;
    return once;
}

} // namespace

void preloadCurlLibrary()
{
    std::call_once(started(), [] { loading() = std::async(std::launch::async, load).share(); });
}

const CurlLibrary* loadCurlLibrary(std::string* error)
{
    std::call_once(started(), [] { loading() = std::async(std::launch::deferred, load).share(); });
    const Loaded& l = loading().get();
    if (!l.ok && error)
        *error = l.error;
    return l.ok ? &l.library : nullptr;
}

} // namespace rt
