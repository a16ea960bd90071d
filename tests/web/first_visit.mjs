// A first visit in the browser: the consent question, an offline login with a
// name typed into the page's text field, the daily reward, and a reload that
// keeps the balance and the consent answer (the profile lives in the page's
// storage). Every press is a tap on the canvas where the button is drawn.
import { GamePage, check, launchBrowser, run, servePage } from './harness.mjs';

run(async () => {
  const base = await servePage();
  const browser = await launchBrowser();
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const game = await GamePage.open(context, base, '?day=6', 'first-visit');

  check(await game.scene() === 'Consent', 'a first visit opens on the consent question');
  check((await game.label('Accept Button')) !== '', 'the question offers its answer buttons');
  await game.screenshot('first-visit-consent.png');
  await game.tap('Accept Button');
  await game.waitScene('Login');
  check((await game.profile()).GDPR === 3, 'the answer is stored in the page\'s storage (GDPR 3)');

  await game.tap('Username Input');
  await game.page.waitForFunction(() => document.activeElement && document.activeElement.id === 'text-entry');
  check(true, 'the name field focuses the page\'s text field (the phone keyboard)');
  await game.page.keyboard.type('Ann');
  await game.waitLabel('Username Input', 'Ann');
  await game.tap('Offline Button');
  await game.waitScene('Main');
  let profile = await game.profile();
  check(profile.USERNAME === 'Ann', 'the typed name is the player\'s name');
  check(profile.COINS === 1200, 'the first login gives 1200 coins');

  await game.tap('Daily Reward Button');
  await game.waitLabel('Reward Text', 'You earned 50000 coins');
  profile = await game.profile();
  check(profile.COINS === 51200 && profile.LAST_DAY_REWARDED === 6, 'the daily reward is paid and stored');
  await game.screenshot('first-visit-reward.png');

  await game.reload();
  await game.page.waitForTimeout(300);
  const scene = await game.scene();
  check(scene !== 'Consent', `a reload does not ask the consent question again (opens on "${scene}")`);
  profile = await game.profile();
  check(profile.COINS === 51200 && profile.GDPR === 3, 'a reload keeps the balance and the answer');
  if (scene === 'Login') {
    await game.tap('Offline Button');
    await game.waitScene('Main');
  }
  await game.waitLabel('Coins Text', '51200');
  check(true, 'the menu shows the kept balance after the reload');
  await browser.close();
});
