// Frames per second of the browser build drawing a scene at 1280x720 in
// headless Chromium with its software rasteriser (SwiftShader), as the native
// bench/sdl/scene-fps.sh does under Xvfb. For each scene named on the command
// line it opens the page at ?scene=NAME, lets it settle, and reads the game's
// own frame counter twice, SECONDS apart. "AI:break" is the computer table
// just after the player's break, while the balls roll. Two rates per scene:
// paced by the browser's animation frame (what a player's page draws, at most
// the display's 60), and unpaced (Chromium's frame-rate limit off), which shows
// the headroom of a frame that draws anything. Beside each rate, the processor
// time of all of Chromium's processes a frame (SwiftShader's threads spin, so
// it counts more than the work; it is the steadier figure under load).
// Prints one line per scene and pacing; asserts nothing.
//   scripts/build-web.sh && node bench/web/scene-fps.mjs AI AI:break Main
// Environment as tests/web/harness.mjs (POOL_WEB_DIR, POOL_WEB_CHROMIUM);
// POOL_FPS_SECONDS (default 5); POOL_FPS_GAME_ENV, the game's environment
// (NAME=VALUE,...: POOL_CHANGED_PARTS=0 draws every frame whole, to compare).
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { GamePage, run, servePage } from '../../tests/web/harness.mjs';
import { shoot } from '../../tests/web/computer_match.mjs';

const seconds = Number(process.env.POOL_FPS_SECONDS || 5);
const scenes = process.argv.slice(2).length ? process.argv.slice(2) : ['AI', 'AI:break', 'Main'];
const gameEnvironment = Object.fromEntries((process.env.POOL_FPS_GAME_ENV || '').split(',').filter(Boolean)
                                           .map((pair) => pair.split('=')));

async function launch(unpaced) {
  const require = createRequire(path.join(process.env.POOL_WEB_NODE_MODULES, 'x.js'));
  const { chromium } = require('playwright-core');
  const args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--autoplay-policy=no-user-gesture-required'];
  if (unpaced) args.push('--disable-frame-rate-limit', '--disable-gpu-vsync');
  return chromium.launch({ executablePath: process.env.POOL_WEB_CHROMIUM || '/usr/bin/chromium', headless: true, args });
}

// Milliseconds of processor time all Chromium processes have used so far.
function chromiumMilliseconds() {
  let ticks = 0;
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      if (!fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('chromium')) continue;
      const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);  // utime and stime
    } catch {
      // the process ended meanwhile
    }
  }
  return ticks * 10;  // 100 ticks a second
}

// The game's own frame count; a build without that probe counts the page's
// animation frames instead (the game draws one frame in each).
const frames = (game) => game.page.evaluate(() => {
  if (Module._pool_probe_frames) return Module.ccall('pool_probe_frames', 'number', [], []);
  if (window.poolAnimationFrames === undefined) {
    window.poolAnimationFrames = 0;
    const count = () => { ++window.poolAnimationFrames; requestAnimationFrame(count); };
    requestAnimationFrame(count);
  }
  return window.poolAnimationFrames;
});

run(async () => {
  const base = await servePage();
  for (const unpaced of [false, true]) {
    const browser = await launch(unpaced);
    for (const name of scenes) {
      const [scene, moment] = name.split(':');
      const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
      await context.addInitScript((environment) => { window.poolTestEnvironment = environment; }, gameEnvironment);
      const game = await GamePage.open(context, base, `?seed=7&scene=${encodeURIComponent(scene)}`, 'fps-' + scene);
      await game.waitScene(scene, 30000);
      await frames(game);
      await game.page.waitForTimeout(1500);  // past the scene's first frames and its assets
      if (moment === 'break') await shoot(game);
      const c0 = chromiumMilliseconds(), f0 = await frames(game), t0 = await game.page.evaluate(() => performance.now());
      await game.page.waitForTimeout(seconds * 1000);
      const c1 = chromiumMilliseconds(), f1 = await frames(game), t1 = await game.page.evaluate(() => performance.now());
      const size = await game.page.evaluate(() => `${Module.canvas.width}x${Module.canvas.height}`);
      const renderer = await game.page.evaluate(() => {
        const gl = document.createElement('canvas').getContext('webgl2');
        const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
        return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : 'unknown renderer';
      });
      console.log(`${name}: ${((f1 - f0) / ((t1 - t0) / 1000)).toFixed(1)} frames/s, ` +
                  `${((c1 - c0) / Math.max(f1 - f0, 1)).toFixed(1)} ms of processor time a frame, ` +
                  `${unpaced ? 'unpaced' : 'paced by the animation frame'} (${size}, ${renderer})`);
      await context.close();
    }
    await browser.close();
  }
});
