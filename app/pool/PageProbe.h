#pragma once
// What the browser tests ask of the game running in a page, read-only: the
// active scene, where a named button or object is on the canvas, and what a
// label reads. The tests then tap the canvas there like a player. Nothing here
// changes the game. Exported to the page as Module._pool_probe_*.
namespace pool {
class Engine;
}

namespace pool::app {

// The engine the probe reads; null when no game runs.
void SetProbedEngine(Engine* engine);

}  // namespace pool::app
