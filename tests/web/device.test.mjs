// What the page does with the device: the canvas's pixels for each screen and ratio, the ids of
// several fingers at once (as the game was given them, from the page's record of its input), and
// the sound: the first touch starts the audio context, and music and effects reach it.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { PHONE } from './lib/browser.mjs';
import { Game } from './lib/game.mjs';
import { ROOT } from './lib/server.mjs';
import { servedBrowser } from './lib/session.mjs';

const session = servedBrowser();

const context = (options = {}) => session.browser.newContext({ ...PHONE, serviceWorkers: 'block', ...options });

// The canvas has one pixel per texel of the 512x768 art on both axes (at 390x844 points that is
// 1.31 a CSS pixel), never fewer than the CSS pixels, never more than the device's; ratio=R picks.
const CANVASES = [
  { what: 'a phone at ratio 3', viewport: [390, 844], dpr: 3, query: {}, canvas: [512, 1108] },
  { what: 'the same phone, ratio=3 asked for', viewport: [390, 844], dpr: 3, query: { ratio: '3' }, canvas: [1170, 2532] },
  { what: 'the same phone, ratio=2 asked for', viewport: [390, 844], dpr: 3, query: { ratio: '2' }, canvas: [780, 1688] },
  { what: 'a phone at ratio 1 (the art is denser than the device)', viewport: [390, 844], dpr: 1, query: {}, canvas: [390, 844] },
  { what: 'a small phone at ratio 2', viewport: [320, 568], dpr: 2, query: {}, canvas: [512, 909] },
  { what: 'a tablet at ratio 2 (the art is sparser than its CSS pixels)', viewport: [1024, 1366], dpr: 2, query: {}, canvas: [1024, 1366] },
  { what: 'a 512x768 layout letterboxed on the phone', viewport: [390, 844], dpr: 3, query: { window: '512x768' }, canvas: [512, 1108] },
];

test('the canvas has as many pixels as the art can fill, and fills the page', { timeout: 300000 }, async () => {
  for (const c of CANVASES) {
    const ctx = await context({ viewport: { width: c.viewport[0], height: c.viewport[1] }, deviceScaleFactor: c.dpr });
    try {
      const game = await Game.open(ctx, session.server.url, { scene: 'menu', ...c.query });
      const got = await game.page.evaluate(() => {
        const e = document.getElementById('canvas');
        return [e.width, e.height, e.clientWidth, e.clientHeight];
      });
      assert.deepEqual(got, [...c.canvas, ...c.viewport], c.what);
      if (c.dpr === 3 && !c.query.ratio && !c.query.window) {
        // The menu's labels and digit strips at the phone's real size, to look at.
        await game.waitForState((s) => s.scene === 'MainMenuScene' && !s.transitioning, 'the main menu');
        await game.screenshot('device-menu-ratio3');
      }
    } finally {
      await ctx.close();
    }
  }
});

test('a ratio that does not parse is said in the page', { timeout: 60000 }, async () => {
  const ctx = await context();
  try {
    const page = await ctx.newPage();
    await page.goto(`${session.server.url}?ratio=fast`);
    await page.waitForFunction(() => window.vornixPageError && window.vornixPageError() !== '');
    assert.match(await page.evaluate(() => window.vornixPageError()), /ratio=fast: canvas pixels per CSS pixel/);
  } finally {
    await ctx.close();
  }
});

// The record's touch lines as [kind, id] and as points by id.
function touchLines(record) {
  return record.trim().split('\n').filter((l) => / (down|move|up|cancel) /.test(l)).map((l) => {
    const [frame, kind, id, x, y] = l.split(' ');
    return { frame: Number(frame), kind, id: Number(id), x: Number(x), y: Number(y) };
  });
}

test('several fingers at once: ids from 1, the smallest free, at most ten down; the mouse is 0', { timeout: 180000 }, async () => {
  const ctx = await context();
  try {
    const game = await Game.open(ctx, session.server.url, { scene: 'battle', record: '1' });
    await game.waitForState((s) => s.scene === 'BattleScene' && !s.transitioning, 'the battle');
    // Fingers are the browser's touch identifiers (any numbers); the game numbers them itself.
    const spot = (i) => game.design(120 + 25 * (i % 12), 300 + 20 * (i % 12));
    const step = async (what) => { await what(); await game.frames(1); };
    await step(() => game.down(spot(0), 70));
    await step(() => game.down(spot(1), 71));
    await step(() => game.down(spot(2), 72));
    await step(() => game.up(71));
    await step(() => game.down(spot(3), 73)); // takes 2, freed by 71
    const mouse = await game.css(spot(4));
    await step(() => game.page.mouse.move(mouse.x, mouse.y));
    await step(() => game.page.mouse.down());
    await step(() => game.page.mouse.up());
    await step(() => game.up(70));
    await step(() => game.down(spot(5), 74)); // takes 1, freed by 70
    for (const f of [72, 73, 74]) await step(() => game.up(f));
    let lines = touchLines(await game.page.evaluate(() => window.vornix.record()));
    assert.deepEqual(lines.filter((l) => l.kind !== 'move').map((l) => `${l.kind} ${l.id}`),
                     ['down 1', 'down 2', 'down 3', 'up 2', 'down 2', 'down 0', 'up 0', 'up 1', 'down 1',
                      'up 3', 'up 2', 'up 1']);
    // Each id was given where its finger was, in game points.
    const at = lines.find((l) => l.kind === 'down' && l.id === 2 && l.frame > lines[3].frame);
    const want = spot(3);
    assert.ok(Math.abs(at.x - want.x) < 1 && Math.abs(at.y - want.y) < 1, `finger 73 at ${JSON.stringify(at)}, not ${JSON.stringify(want)}`);

    // Eleven fingers: the first ten are 1..10, the eleventh is not given to the game, nor its
    // moves; a finger lifted frees its id for the next.
    const before = lines.length;
    for (let i = 0; i < 11; i++) await step(() => game.down(spot(i), 100 + i));
    await step(() => game.move(game.design(400, 400), 110));
    await step(() => game.up(103));
    await step(() => game.down(spot(7), 120));
    for (const f of [100, 101, 102, 104, 105, 106, 107, 108, 109, 110, 120]) await step(() => game.up(f));
    lines = touchLines(await game.page.evaluate(() => window.vornix.record())).slice(before);
    assert.deepEqual(lines.filter((l) => l.kind !== 'move').map((l) => `${l.kind} ${l.id}`),
                     ['down 1', 'down 2', 'down 3', 'down 4', 'down 5', 'down 6', 'down 7', 'down 8', 'down 9', 'down 10',
                      'up 4', 'down 4', 'up 1', 'up 2', 'up 3', 'up 5', 'up 6', 'up 7', 'up 8', 'up 9', 'up 10', 'up 4']);
    assert.ok(game.log.some((l) => /10 touches are down already/.test(l)), game.tail());
  } finally {
    await ctx.close();
  }
});

test('a touch the browser takes back presses nothing: the menu stays, the record keeps the cancel', { timeout: 120000 }, async () => {
  const ctx = await context();
  try {
    const game = await Game.open(ctx, session.server.url, { scene: 'menu', record: '1' });
    await game.waitForState((s) => s.scene === 'MainMenuScene' && !s.transitioning, 'the menu');
    await game.frames(30);
    await game.down(game.design(254, 59), 5); // the start area
    await game.frames(1);
    await game.cancelAll();
    await game.frames(60);
    const state = await game.state();
    assert.equal(state.scene, 'MainMenuScene', game.tail());
    const lines = touchLines(await game.page.evaluate(() => window.vornix.record()));
    assert.deepEqual(lines.map((l) => `${l.kind} ${l.id}`), ['down 1', 'cancel 1']);
  } finally {
    await ctx.close();
  }
});

const audio = (game) => game.page.evaluate(() => window.vornix.audio());

// A phone's browser starts a page's sound only in a touch's or a key's handler; headless Chromium
// (muted) lets any start at once. Each context the page makes starts suspended here, as there.
const phoneAutoplay = () => {
  const Real = window.AudioContext;
  window.AudioContext = class extends Real {
    constructor(...args) {
      super(...args);
      this.suspend();
    }
  };
};

test('the first touch starts the sound: the title music reaches the context, and plays', { timeout: 120000 }, async () => {
  const ctx = await context();
  try {
    await ctx.addInitScript(phoneAutoplay);
    const game = await Game.open(ctx, session.server.url);
    await game.waitForState((s) => s.scene === 'SplashScene' && !s.transitioning, 'the title');
    let a = await audio(game);
    // Browsers let a page's sound start only in a touch's or a key's handler.
    assert.equal(a.state, 'suspended');
    assert.equal(a.started.music, 1);
    assert.deepEqual(a.recent, ['music sound/titlemusic.mp3']);
    await game.down(game.design(300, 468));
    await game.waitUntil(() => window.vornix.audio().state === 'running', 'the context running after the touch');
    await game.waitUntil(() => window.vornix.audio().level.music > 0.01, 'the music sounding at its gain');
    await game.up();
    a = await audio(game);
    assert.equal(a.started.effects, 0);
  } finally {
    await ctx.close();
  }
});

test('in a battle the effects reach the context; with the sound off (M) none start and the music stops', { timeout: 240000 }, async () => {
  const ctx = await context();
  try {
    await ctx.route('**/replays/**', (route) =>
      route.fulfill({ path: path.join(ROOT, 'tests/replays', path.basename(new URL(route.request().url()).pathname)) }));
    await ctx.addInitScript(phoneAutoplay);
    const game = await Game.open(ctx, session.server.url, { scene: 'battle', replay: 'replays/sweep.replay' });
    await game.waitForState((s) => s.scene === 'BattleScene' && !s.transitioning, 'the battle');
    assert.equal((await audio(game)).state, 'suspended');
    await game.tap(game.design(256, 400)); // starts the sound; a tap on the field steers by nothing
    await game.waitUntil(() => window.vornix.audio().state === 'running', 'the context running after the touch');
    const a = await audio(game);
    assert.ok(a.recent.includes('music sound/shot.mp3'), JSON.stringify(a));
    // An enemy shot down plays its explosion.
    await game.waitUntil(() => window.vornix.audio().started.effects > 0, 'an explosion', 120000);
    await game.waitUntil(() => window.vornix.audio().level.effects > 0.01, 'an explosion sounding', 120000);
    assert.match((await audio(game)).recent.filter((r) => r.startsWith('effects')).join(), /sound\/explode\d\.mp3/);

    await game.page.keyboard.press('m');
    let s = await game.waitForState((d) => d.globals.bOptionMusic === false, 'the sound off');
    const off = (await audio(game)).started.effects;
    const score = s.battle.iScore;
    s = await game.waitForState((d) => d.battle.iScore > score + 300, 'more enemies shot down', 120000);
    const later = await audio(game);
    assert.equal(later.started.effects, off, 'no effect starts with the sound off');
    await game.waitUntil(() => window.vornix.audio().level.music === 0, 'the music silent');
  } finally {
    await ctx.close();
  }
});
