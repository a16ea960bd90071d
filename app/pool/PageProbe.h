#pragma once
// What the browser tests ask of the game running in a page, read-only: the
// active scene, where a named button, object or world point is on the canvas,
// where an object stands in the world, what a label reads, where the close
// control of an advert in front is, and how many frames the game has run. The
// tests then tap the canvas there like a player. Nothing here changes the
// game. Exported to the page as Module._pool_probe_*.
namespace pool::app {

class Game;

// The game the probe reads; null when none runs.
void SetProbedGame(Game* game);

}  // namespace pool::app
