/*
 * Carries strings between C++ and the page's JavaScript. The EM_JS bodies run in the browser and
 * return malloc'd UTF-8 copies, which Take turns into std::string and frees. Exceptions thrown by
 * localStorage are caught on the JavaScript side and come back as a state number or a reason.
 */
#include "backends/web/Page.h"

#include <emscripten.h>

#include <cstdlib>

// Each call returns a string from malloc (the caller frees it) or null.
// clang-format off
EM_JS(char*, pool_page_host_name, (), {
    if (typeof location === 'undefined') return 0;
    return allocateUTF8(location.hostname);
});
EM_JS(int, pool_page_is_secure, (), {
    return typeof location !== 'undefined' && location.protocol === 'https:' ? 1 : 0;
});
// A parameter that is present but has no value gives an empty string, not null, so callers can
// tell it from an absent one.
EM_JS(char*, pool_page_query, (const char* name), {
    if (typeof location === 'undefined') return 0;
    var value = new URLSearchParams(location.search).get(UTF8ToString(name));
    return value === null ? 0 : allocateUTF8(value);
});
// *state: 0 read, 1 absent, 2 blocked.
EM_JS(char*, pool_storage_read, (const char* key, int* state), {
    try {
        // Merely touching window.localStorage can throw when storage is denied, so the access
        // itself sits inside the try.
        var value = window.localStorage.getItem(UTF8ToString(key));
        // The pointer is a byte address while HEAP32 counts 4-byte elements: address 4096 is
        // element 1024.
        HEAP32[state >> 2] = value === null ? 1 : 0;
        return value === null ? 0 : allocateUTF8(value);
    } catch (e) {
        HEAP32[state >> 2] = 2;
        return 0;
    }
});
// Null when stored, else the browser's reason.
EM_JS(char*, pool_storage_write, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 0;
    } catch (e) {
        // The exception's name is what BrowserSettingsStore::Store compares with
        // "QuotaExceededError"; a thrown value without a name is turned into text instead.
        return allocateUTF8(String(e && e.name ? e.name : e));
    }
});
EM_JS(void, pool_page_notice, (const char* text), {
    var message = UTF8ToString(text);
    if (typeof Module !== 'undefined' && Module.showNotice) Module.showNotice(message);
    else console.warn(message);
});
// clang-format on

namespace pool::web {
namespace {

// Takes ownership of `text`, which must come from malloc and must not be used afterwards.
std::optional<std::string> Take(char* text) {
    if (!text) return std::nullopt;
    std::string copy(text);
    std::free(text);
    return copy;
}

}  // namespace

std::string PageHostName() { return Take(pool_page_host_name()).value_or(""); }

bool PageIsSecure() { return pool_page_is_secure() != 0; }

std::optional<std::string> PageQueryParameter(const std::string& name) { return Take(pool_page_query(name.c_str())); }

std::optional<std::string> StorageRead(const std::string& key, bool* blocked) {
    int state = 0;
    std::optional<std::string> text = Take(pool_storage_read(key.c_str(), &state));
    // Absent and blocked both return nullopt; only this flag tells them apart.
    if (blocked) *blocked = state == 2;
    return text;
}

bool StorageWrite(const std::string& key, const std::string& text, std::string* reason) {
    std::optional<std::string> failure = Take(pool_storage_write(key.c_str(), text.c_str()));
    // Here a null pointer means success, so `reason` is left untouched when the text was stored.
    if (failure && reason) *reason = *failure;
    return !failure;
}

void ShowPageNotice(const std::string& text) { pool_page_notice(text.c_str()); }

}  // namespace pool::web
