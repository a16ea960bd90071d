// A browser whose storage for the page is full: every write is refused (as
// localStorage does with a QuotaExceededError). The game carries on, stores
// nothing it cannot keep, and tells the player: the daily reward is not paid
// and says "Progress cannot be saved: ..." instead, and no coin changes.
import { GamePage, check, launchBrowser, run, servePage } from './harness.mjs';

run(async () => {
  const base = await servePage();
  const browser = await launchBrowser();
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  await context.addInitScript(() => {
    Storage.prototype.setItem = function () { throw new DOMException('the quota has been exceeded', 'QuotaExceededError'); };
  });
  const game = await GamePage.open(context, base, '?day=6', 'storage-full');
  await game.tap('Accept Button');
  await game.waitScene('Login');
  check(true, 'a refused write of the consent answer does not stop the game');
  await game.tap('Username Input');
  await game.page.keyboard.type('Ann');
  await game.waitLabel('Username Input', 'Ann');
  await game.tapFor('Offline Button', 'Main');
  const coins = await game.label('Coins Text');
  await game.tap('Daily Reward Button');
  const said = await game.waitFor('the cannot-save line', async () => {
    const t = await game.label('Error Text');
    return t.startsWith('Progress cannot be saved') ? t : null;
  }, 10000);
  check(/storage for this page is full/.test(said), `the player is told: "${said}"`);
  await game.page.waitForTimeout(300);
  check((await game.label('Coins Text')) === coins, `no coin is paid that could not be kept (still ${coins})`);
  check(await game.page.evaluate(() => localStorage.getItem('eightball-pool.profile')) === null, 'nothing was stored');
  await game.screenshot('storage-full.png');
  await browser.close();
});
