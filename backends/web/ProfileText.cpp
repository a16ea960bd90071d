/*
 * Converts a profile to lines of text and back. Escaping leaves raw tabs and line breaks only as
 * separators, so the decoder can split first and unescape each field afterwards. Each line is
 * judged by itself, so a bad one does not stop the lines after it from loading.
 */
#include "backends/web/ProfileText.h"

#include <algorithm>
#include <charconv>
#include <vector>
#include <string_view>

#include "common/Log.h"

namespace pool::web {
namespace {

void Escape(std::string_view text, std::string& out) {
    for (char c : text) {
        // The backslash is doubled so that a literal backslash followed by t does not read back as
        // a tab.
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
}

// On false, `out` may hold the part decoded before the bad escape, so the caller must check the
// result before using it.
bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps onto the escaped character; a backslash that ends the text has none.
        if (++i == text.size()) return false;
        if (text[i] == '\\') out += '\\';
        else if (text[i] == 't') out += '\t';
        else if (text[i] == 'n') out += '\n';
        else return false;
    }
    return true;
}

}  // namespace

std::string EncodeProfile(const sqlite::MemorySettingsStore& store) {
    std::vector<std::string> keys;
    store.ForEach([&](const std::string& key, const sqlite::SettingValue&) { keys.push_back(key); });
    // Sorting makes the text independent of the order in which ForEach visits the keys.
    std::sort(keys.begin(), keys.end());
    std::string out;
    for (const std::string& key : keys) {
        const sqlite::SettingValue* value = store.Find(key);
        if (!value) continue;
        const int32_t* number = std::get_if<int32_t>(value);
        out += number ? "i\t" : "s\t";
        Escape(key, out);
        out += '\t';
        if (number) out += std::to_string(*number);
        else Escape(std::get<std::string>(*value), out);
        out += '\n';
    }
    return out;
}

int DecodeProfile(const std::string& text, sqlite::MemorySettingsStore& store) {
    int skipped = 0;
    std::string_view rest = text;
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // A last line without a line break is still read: substr with npos takes all that is left,
        // and `rest` becomes empty to end the loop.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty()) continue;
        size_t tab1 = line.find('\t');
        size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        std::string key, value;
        // For "i<TAB>COINS<TAB>250", tab1 is 1 and tab2 is 7, so the key is the 5 characters from
        // index 2 and the value starts at index 8. The tab2 test comes first because the substr
        // length depends on it.
        bool ok = tab2 != std::string_view::npos && tab1 == 1 && (line[0] == 'i' || line[0] == 's') &&
                  Unescape(line.substr(2, tab2 - 2), key) && !key.empty();
        if (ok && line[0] == 'i') {
            std::string_view digits = line.substr(tab2 + 1);
            int32_t number = 0;
            auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
            // from_chars stops at the first character that does not fit, so the whole field must
            // be consumed: "12x" is refused, as are an empty field and 2147483648, which overflows
            // int32_t.
            ok = ec == std::errc() && p == digits.data() + digits.size();
            if (ok) store.Set(key, number);
        } else if (ok) {
            ok = Unescape(line.substr(tab2 + 1), value);
            if (ok) store.Set(key, std::move(value));
        }
        if (!ok) ++skipped;
    }
    if (skipped > 0) LogError("profile: skipped " + std::to_string(skipped) + " unreadable stored line(s)");
    return skipped;
}

}  // namespace pool::web
