// The computer table drawn by the browser next to the native game's picture of
// the same scene at the same size: the cloth lies in the same rectangle (each
// edge within 4 px) and, over a 64 x 36 grid, nearly every cell has the same
// mean colour. Both pictures are kept in the test's output folder.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { GamePage, check, launchBrowser, outDir, repo, run, servePage } from './harness.mjs';

// Decodes PNGs in the browser and measures them: the cloth's bounding box and the grid's cell means.
async function measure(page, files) {
  const pictures = files.map((f) => 'data:image/png;base64,' + fs.readFileSync(f).toString('base64'));
  return page.evaluate(async (sources) => {
    const out = [];
    for (const src of sources) {
      const img = new Image();
      img.src = src;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const d = g.getImageData(0, 0, c.width, c.height).data;
      let x0 = c.width, y0 = c.height, x1 = -1, y1 = -1;
      const cells = new Float64Array(64 * 36 * 3), counts = new Float64Array(64 * 36);
      for (let y = 0; y < c.height; ++y)
        for (let x = 0; x < c.width; ++x) {
          const i = (y * c.width + x) * 4, r = d[i], gr = d[i + 1], b = d[i + 2];
          if (b > 120 && b > r + 60 && b > gr + 30) {  // the blue cloth (the page around it is a darker navy)
            x0 = Math.min(x0, x); x1 = Math.max(x1, x); y0 = Math.min(y0, y); y1 = Math.max(y1, y);
          }
          const cell = Math.floor(y * 36 / c.height) * 64 + Math.floor(x * 64 / c.width);
          cells[cell * 3] += r; cells[cell * 3 + 1] += gr; cells[cell * 3 + 2] += b; counts[cell] += 1;
        }
      for (let k = 0; k < counts.length; ++k) for (let j = 0; j < 3; ++j) cells[k * 3 + j] /= counts[k];
      out.push({ width: c.width, height: c.height, cloth: [x0, y0, x1, y1], cells: Array.from(cells) });
    }
    return out;
  }, pictures);
}

run(async () => {
  const native = path.join(outDir, 'layout-native.png'), web = path.join(outDir, 'layout-web.png');
  const profile = path.join(outDir, 'layout-native-profile');
  fs.rmSync(profile, { recursive: true, force: true });
  const bin = process.env.POOL_BIN || path.join(repo, 'build/app/pool/pool');
  const made = spawnSync(bin, ['--scene', 'AI', '--size', '1280x720', '--frames', '30', '--screenshot', native,
                               '--profile', profile],
                         { env: { ...process.env, SDL_VIDEODRIVER: process.env.DISPLAY ? undefined : 'offscreen',
                                  SDL_AUDIODRIVER: 'dummy', POOL_NO_LOCAL_SERVER: '1' }, encoding: 'utf8' });
  check(made.status === 0, 'the native game saves its picture of the table' + (made.status ? ': ' + made.stderr : ''));

  const base = await servePage();
  const browser = await launchBrowser();
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const game = await GamePage.open(context, base, '?scene=AI&fixed-dt', 'layout');
  await game.waitScene('AI');
  await game.page.waitForTimeout(1500);
  await game.screenshot('layout-web.png');

  const [a, b] = await measure(game.page, [native, web]);
  check(a.width === b.width && a.height === b.height, `both pictures are ${a.width}x${a.height}`);
  const edges = a.cloth.map((v, i) => Math.abs(v - b.cloth[i]));
  console.log(`cloth native ${a.cloth.join(',')}, browser ${b.cloth.join(',')}`);
  check(a.cloth[2] - a.cloth[0] > a.width / 2, 'the native picture shows the cloth');
  check(Math.max(...edges) <= 4, `the cloth's edges agree within 4 px (largest difference ${Math.max(...edges)})`);
  let same = 0;
  const cellCount = a.cells.length / 3;
  for (let k = 0; k < cellCount; ++k) {
    const diff = [0, 1, 2].reduce((s, j) => s + Math.abs(a.cells[k * 3 + j] - b.cells[k * 3 + j]), 0);
    if (diff < 45) ++same;
  }
  const share = same / cellCount;
  check(share >= 0.9, `${(share * 100).toFixed(1)} % of the grid's cells have the same colour (at least 90 %)`);
  await browser.close();
});
