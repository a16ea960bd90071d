// The game on a phone-sized page: 851 x 393 CSS pixels at a device pixel ratio
// of 2.75, with touch. The canvas draws at the device's pixels, the whole
// table is on the screen (all six pockets inside the canvas), a match is
// played by touches to a shot, and turning the phone upright shows the "turn
// your phone" hint and turning it back carries on with the same match.
// (The menus by touch are the same taps; first_visit.mjs plays them.)
import { GamePage, check, launchBrowser, run, servePage } from './harness.mjs';
import { shoot } from './computer_match.mjs';

run(async () => {
  const base = await servePage();
  const browser = await launchBrowser();
  const context = await browser.newContext({ viewport: { width: 851, height: 393 }, deviceScaleFactor: 2.75,
                                             isMobile: true, hasTouch: true });
  const game = await GamePage.open(context, base, '?seed=6&scene=AI', 'phone');
  await game.waitScene('AI');
  const size = await game.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  check(Math.abs(size[0] - 851 * 2.75) <= 2 && Math.abs(size[1] - 393 * 2.75) <= 2,
        `the canvas draws at the device's pixels (${size[0]}x${size[1]})`);
  // A phone-sized canvas at 2.75 device pixels draws slowly in the software
  // rasteriser: each touch move waits for a frame, so the drags take few moves.
  await shoot(game, { touch: true, steps: 2 });

  // The pockets are the table's corners and side middles: each must be on the screen.
  const pockets = [];
  for (const name of ['Pocket 1', 'Pocket 2', 'Pocket 3', 'Pocket 4', 'Pocket 5', 'Pocket 6']) {
    const p = await game.position(name);
    if (p) pockets.push(await game.locateWorld(p.x, p.y, p.z));
  }
  check(pockets.length === 6, 'the table has its six pockets');
  check(pockets.every((p) => p.x > 0 && p.x < 851 && p.y > 0 && p.y < 393),
        'every pocket is inside the phone\'s screen: ' + pockets.map((p) => `(${p.x.toFixed(0)}, ${p.y.toFixed(0)})`).join(' '));
  await game.screenshot('phone-table.png');

  await game.page.setViewportSize({ width: 393, height: 851 });
  await game.page.waitForFunction(() => Module.canvas.width < Module.canvas.height, null, { timeout: 10000 }).catch(() => {});
  const hint = await game.page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
  const upright = await game.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  check(hint, `an upright phone shows the "turn your phone" hint (canvas ${upright[0]}x${upright[1]})`);
  await game.screenshot('phone-portrait.png');
  await game.page.setViewportSize({ width: 851, height: 393 });
  // A busy page sees the resize on its next free turn: wait for it, at most 10 s.
  await game.page.waitForFunction((w) => Math.abs(Module.canvas.width - w) <= 2, size[0], { timeout: 10000 }).catch(() => {});
  const back = await game.page.evaluate(() => [getComputedStyle(document.getElementById('turn')).display,
                                               Module.canvas.width, Module.canvas.height]);
  check(back[0] === 'none' && Math.abs(back[1] - size[0]) <= 2 && Math.abs(back[2] - size[1]) <= 2,
        `turned back, the hint goes and the canvas has its landscape size again (${back[1]}x${back[2]})`);
  check(await game.scene() === 'AI', 'the match goes on');
  await browser.close();
});
