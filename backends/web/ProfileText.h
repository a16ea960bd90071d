#pragma once
// The profile as one text, the form the browser's storage keeps: one line per
// key, "i<TAB>KEY<TAB>NUMBER" or "s<TAB>KEY<TAB>TEXT", with backslash, tab and
// line break escaped in keys and texts. One text means one storage write per
// change, so a change is stored whole or not at all.
//
// The text comes back from storage that the page's own scripts (or the player,
// through the browser's tools) can change: a line that does not parse is
// skipped with one log line, never trusted.
#include <string>

#include "backends/sqlite/MemorySettingsStore.h"

namespace pool::web {

// Keys in sorted order, so one profile always gives one text.
std::string EncodeProfile(const sqlite::MemorySettingsStore& store);
// Reads every well-formed line into `store`; returns how many lines were skipped.
int DecodeProfile(const std::string& text, sqlite::MemorySettingsStore& store);

}  // namespace pool::web
