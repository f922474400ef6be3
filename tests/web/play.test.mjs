// The game played on a phone-sized page by touch: the whole way from the title through a battle
// to the result and back, a diamond pack from the sandbox store, and progress kept over a reload.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { PHONE } from './lib/browser.mjs';
import { Game } from './lib/game.mjs';
import { servedBrowser } from './lib/session.mjs';

const session = servedBrowser();

// Service workers would answer from their own copy; these tests want every load from the server.
const phone = () => session.browser.newContext({ ...PHONE, serviceWorkers: 'block' });

const sceneIs = (name) => (s) => s.scene === name && !s.transitioning;

// Where the screens take their taps (design units, y down, or fractions of the window, y up).
const TITLE_ANYWHERE = [300, 468];
const MENU_EQUIP = [254, 709]; // the main menu's start area, to the equipment shop
const MENU_NEXT_FIGHTER = [388, 220];
const SHOP_START = [254, 592]; // the equipment shop's start area, into the battle
const PAUSE_RESUME = [169, 430];
const GAMEOVER_END = [327, 418];
const RESULT_GO = [0.5, 0.15];
const HEADER_COINS_ADD = [0.4, 0.96];
const HEADER_DIAMONDS_ADD = [0.9, 0.96];
const STORE_FIRST_PACK = [0.5, 0.75];
const STORE_CLOSE = [0.1, 0.9];

test('title, main menu, equipment shop, a battle by touch, pause when hidden, game over, result, main menu', { timeout: 600000 }, async () => {
  const context = await phone();
  try {
    // In real time, as a person plays: the fighter is shot down about a minute into the battle.
    const game = await Game.open(context, session.server.url);
    assert.equal(await game.page.evaluate(() => document.getElementById('overlay').classList.contains('hidden')), true,
                 'the loading overlay is gone once the game draws');
    // The canvas fills the phone's screen, with a pixel for each texel of the art (device.test.mjs).
    const canvas = await game.page.evaluate(() => {
      const c = document.getElementById('canvas');
      return [c.width, c.height, c.clientWidth, c.clientHeight];
    });
    assert.deepEqual(canvas, [512, 1108, 390, 844]);

    await game.waitForState(sceneIs('SplashScene'), 'the title');
    await game.screenshot('path-1-title');
    await game.tap(game.design(...TITLE_ANYWHERE));
    let s = await game.waitForState(sceneIs('MainMenuScene'), 'the main menu');
    assert.equal(s.globals.g_iSceneType, 1);
    await game.screenshot('path-2-menu');

    await game.tap(game.design(...MENU_EQUIP));
    s = await game.waitForState(sceneIs('EquipShopScene'), 'the equipment shop');
    assert.equal(s.globals.g_iSceneType, 3);
    await game.screenshot('path-3-equip');

    await game.tap(game.design(...SHOP_START));
    s = await game.waitForState(sceneIs('BattleScene'), 'the battle');
    const start = s.main_plane;
    // A drag steers the fighter by the finger's way: 80 design units right and 60 up.
    const from = game.design(256, 600);
    const to = game.design(336, 540);
    await game.drag(from, to);
    s = await game.state();
    assert.equal(s.battle.bMyPlaneDead, false);
    const moved = { x: s.main_plane.x - start.x, y: s.main_plane.y - start.y };
    assert.ok(Math.abs(moved.x - (to.x - from.x)) < 2 && Math.abs(moved.y - (to.y - from.y)) < 2,
              `the fighter followed the finger: moved ${JSON.stringify(moved)}, from ${JSON.stringify(start)}`);
    await game.screenshot('path-4-battle');

    // Another app in front, then back: the battle waits under its pause panel.
    await game.hide();
    // In the background the game stands still: nothing but the frame count moves.
    const still = ({ frame, ...rest }) => rest;
    const hidden = await game.state();
    await new Promise((r) => setTimeout(r, 500));
    assert.deepEqual(still(await game.state()), still(hidden), 'a hidden page does not advance the game');
    await game.show();
    s = await game.waitForState((d) => d.battle?.panel === 'pause', 'the pause panel on return');
    assert.equal(s.battle.bPaused, true);
    assert.equal(s.director_paused, true);
    await game.screenshot('path-5-pause');
    await game.tap(game.design(...PAUSE_RESUME));
    s = await game.waitForState((d) => d.battle?.panel === 'none' && !d.director_paused, 'the battle resumed');

    // Left where it is, the fighter is shot down within a minute of game time.
    s = await game.waitForState((d) => d.battle?.panel === 'gameover', 'the game over panel', 300000);
    assert.equal(s.battle.bMyPlaneDead, true);
    const score = s.battle.iScore;
    await game.screenshot('path-6-gameover');
    await game.tap(game.design(...GAMEOVER_END));
    s = await game.waitForState((d) => d.battle?.panel === 'result', 'the result');
    assert.equal(s.globals.g_iCoins, Math.floor(score / 100), 'the result pays the score in coins');
    assert.equal(s.globals.g_iBestScore, score);
    await game.screenshot('path-7-result');
    await game.tap(game.at(...RESULT_GO));
    s = await game.waitForState(sceneIs('MainMenuScene'), 'the main menu after the result');
    assert.equal(s.globals.g_iCoins, Math.floor(score / 100));
    await game.screenshot('path-8-menu');
  } finally {
    await context.close();
  }
});

// The sandbox store: `store=` in the address decides whether the purchase goes through.
for (const { store, gained } of [{ store: 'accept', gained: 50 }, { store: 'decline', gained: 0 }]) {
  test(`a diamond pack from the sandbox store (store=${store})`, { timeout: 120000 }, async () => {
    const context = await phone();
    try {
      const game = await Game.open(context, session.server.url, { scene: 'menu', store });
      let s = await game.waitForState(sceneIs('MainMenuScene'), 'the main menu');
      const before = s.globals.g_iDiamonds;
      await game.tap(game.at(...HEADER_DIAMONDS_ADD));
      s = await game.waitForState((d) => d.shop?.bOpen && d.shop.sMenu === 'diamonds', 'the diamond shop');
      assert.equal(s.shop.arrPacks[0].iAmount, 50);
      await game.tap(game.at(...STORE_FIRST_PACK));
      const asked = await game.waitForState((d) => d.platform_calls.some((c) => c.op === 'sendBuy50Diamond'),
                                            'the purchase request');
      // The store answers half a second of game time after the request.
      await game.frames(40);
      s = await game.state();
      assert.equal(s.globals.g_iDiamonds, before + gained);
      assert.equal(asked.platform_calls.filter((c) => c.op === 'sendBuy50Diamond').length, 1);
      await game.screenshot(`store-${store}`);
      if (gained) assert.ok(game.log.some((l) => /no money was charged/.test(l)), game.tail());
    } finally {
      await context.close();
    }
  });
}

test('progress survives a reload and a closed tab: coins, diamonds and the fighter chosen', { timeout: 120000 }, async () => {
  const context = await phone();
  try {
    const game = await Game.open(context, session.server.url, { scene: 'menu' });
    let s = await game.waitForState(sceneIs('MainMenuScene'), 'the main menu');
    const fresh = s.globals;
    // Fifty diamonds from the store, five of them into 5000 coins, the next fighter.
    await game.tap(game.at(...HEADER_DIAMONDS_ADD));
    await game.waitForState((d) => d.shop?.bOpen, 'the diamond shop');
    await game.tap(game.at(...STORE_FIRST_PACK));
    await game.waitForState((d) => d.globals.g_iDiamonds === fresh.g_iDiamonds + 50, 'the diamonds bought');
    await game.tap(game.at(...STORE_CLOSE));
    await game.waitForState((d) => !d.shop?.bOpen, 'the shop closed');
    await game.tap(game.at(...HEADER_COINS_ADD));
    await game.waitForState((d) => d.shop?.bOpen && d.shop.sMenu === 'coins', 'the coin shop');
    await game.tap(game.at(...STORE_FIRST_PACK));
    await game.waitForState((d) => d.globals.g_iCoins === fresh.g_iCoins + 5000, 'the coins bought');
    await game.tap(game.at(...STORE_CLOSE));
    await game.waitForState((d) => !d.shop?.bOpen, 'the shop closed');
    await game.tap(game.design(...MENU_NEXT_FIGHTER));
    s = await game.waitForState((d) => d.globals.g_iPlayerType !== fresh.g_iPlayerType, 'the next fighter');
    const kept = {
      g_iCoins: fresh.g_iCoins + 5000,
      g_iDiamonds: fresh.g_iDiamonds + 45,
      g_iPlayerType: s.globals.g_iPlayerType,
    };
    const pick = (g) => ({ g_iCoins: g.g_iCoins, g_iDiamonds: g.g_iDiamonds, g_iPlayerType: g.g_iPlayerType });
    assert.deepEqual(pick(s.globals), kept);

    await game.reload();
    s = await game.waitForState(sceneIs('MainMenuScene'), 'the main menu after the reload');
    assert.deepEqual(pick(s.globals), kept);

    // The tab closed straight after a change, and the game opened in a new one.
    await game.tap(game.design(...MENU_NEXT_FIGHTER));
    s = await game.waitForState((d) => d.globals.g_iPlayerType !== kept.g_iPlayerType, 'another fighter');
    kept.g_iPlayerType = s.globals.g_iPlayerType;
    await game.page.close();
    const again = await Game.open(context, session.server.url, { scene: 'menu' });
    s = await again.waitForState(sceneIs('MainMenuScene'), 'the main menu in a new tab');
    assert.deepEqual(pick(s.globals), kept);
  } finally {
    await context.close();
  }
});
