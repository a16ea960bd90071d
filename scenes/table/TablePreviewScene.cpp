// "Table Preview": the bare match table with its HUD and no match on it, for looking
// at the table and its effects on their own.
#include "scenes/SceneCatalog.h"
#include "scenes/table/TableBuilder.h"

namespace pool::scenes {
namespace {

void BuildTablePreviewScene(Scene& scene) { table::BuildTable(scene); }

POOL_SCENE("Table Preview", buildIndex::kNotInBuild, BuildTablePreviewScene);

}  // namespace
}  // namespace pool::scenes
