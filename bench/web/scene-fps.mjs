// Frames per second of the browser build drawing a scene at 1280x720 in
// headless Chromium with its software rasteriser (SwiftShader), as the native
// bench/sdl/scene-fps.sh does under Xvfb. For each scene named on the command
// line it opens the page at ?scene=NAME, lets it settle, and reads the game's
// own frame counter twice, SECONDS apart. Two rates per scene: paced by the
// browser's animation frame (what a player's page draws, at most the display's
// 60), and unpaced (Chromium's frame-rate limit off), which shows the headroom.
// Prints one line per scene and pacing; asserts nothing.
//   scripts/build-web.sh && node bench/web/scene-fps.mjs AI Main
// Environment as tests/web/harness.mjs (POOL_WEB_DIR, POOL_WEB_CHROMIUM);
// POOL_FPS_SECONDS (default 5).
import { createRequire } from 'node:module';
import path from 'node:path';
import { GamePage, run, servePage } from '../../tests/web/harness.mjs';

const seconds = Number(process.env.POOL_FPS_SECONDS || 5);
const scenes = process.argv.slice(2).length ? process.argv.slice(2) : ['AI', 'Main'];

async function launch(unpaced) {
  const require = createRequire(path.join(process.env.POOL_WEB_NODE_MODULES, 'x.js'));
  const { chromium } = require('playwright-core');
  const args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--autoplay-policy=no-user-gesture-required'];
  if (unpaced) args.push('--disable-frame-rate-limit', '--disable-gpu-vsync');
  return chromium.launch({ executablePath: process.env.POOL_WEB_CHROMIUM || '/usr/bin/chromium', headless: true, args });
}

const frames = (game) => game.page.evaluate(() => Module.ccall('pool_probe_frames', 'number', [], []));

run(async () => {
  const base = await servePage();
  for (const unpaced of [false, true]) {
    const browser = await launch(unpaced);
    for (const scene of scenes) {
      const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
      const game = await GamePage.open(context, base, `?seed=7&scene=${encodeURIComponent(scene)}`, 'fps-' + scene);
      await game.waitScene(scene, 30000);
      await game.page.waitForTimeout(1500);  // past the scene's first frames and its assets
      const f0 = await frames(game), t0 = await game.page.evaluate(() => performance.now());
      await game.page.waitForTimeout(seconds * 1000);
      const f1 = await frames(game), t1 = await game.page.evaluate(() => performance.now());
      const size = await game.page.evaluate(() => `${Module.canvas.width}x${Module.canvas.height}`);
      const renderer = await game.page.evaluate(() => {
        const gl = document.createElement('canvas').getContext('webgl2');
        const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
        return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : 'unknown renderer';
      });
      console.log(`${scene}: ${((f1 - f0) / ((t1 - t0) / 1000)).toFixed(1)} frames/s ` +
                  `${unpaced ? 'unpaced' : 'paced by the animation frame'} (${size}, ${renderer})`);
      await context.close();
    }
    await browser.close();
  }
});
