#pragma once
// The match table's HUD and spin pad, as BuildTable puts them on every match
// table: the spin pad's enlarged cue-ball face, its backdrop, finger and mark
// (pictures and animations only); the HUD canvas with the seat panels and
// ball rows, the prize, the info line, the leave button, the power slider,
// the launch button, the spin icon and the hidden pocket buttons. Neither
// attaches a match's components: each match's scene adds its own through the
// parts. BuildHud reads the spin pad's parts, so the spin pad comes first.
#include <string>
#include <string_view>

#include "scenes/table/TableBuilder.h"

namespace pool {
class Scene;
}

namespace pool::scenes::table {

void BuildSpinPad(Scene& scene, TableParts& parts);
void BuildHud(Scene& scene, const TableSettings& settings, TableParts& parts);

// A lower-case word (a ball colour's name) with its first letter in capitals,
// as the table's object names spell it: "red" -> "Red".
std::string Capitalised(std::string_view word);

}  // namespace pool::scenes::table
