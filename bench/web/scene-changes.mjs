// The longest frames at the scene changes of a newcomer's way in (loading -> title -> menu ->
// equipment shop -> battle), played in headless Chromium in real time from the committed
// frontdoor replay (a measuring tool, not a test): for each change, the longest gap between two
// animation frames from a little before the change to the end of its cross-fade; for each
// screen, the longest gap while it stays up (where images decoded ahead cost their frames); and
// for each, the most work the page's main thread did in one animation frame (the gaps come in
// whole display frames, the work to a fraction of a millisecond).
// Medians over the runs. With several builds, their runs are interleaved, so that the machine's
// load weighs on each alike.
// node bench/web/scene-changes.mjs [--runs N] [--builds DIR,DIR...]   (tools/build-web.sh first;
// BUILD_WEB_DIR=DIR tools/build-web.sh makes another build to compare)
import path from 'node:path';
import { launch } from '../../tests/web/lib/browser.mjs';
import { Game } from '../../tests/web/lib/game.mjs';
import { BUILD, ROOT, startServer } from '../../tests/web/lib/server.mjs';

const option = (name, fallback) => {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const RUNS = Number(option('runs', 3));
const BUILDS = option('builds', BUILD).split(',').map((d) => path.resolve(ROOT, d));
const REPLAY = 'frontdoor';
const FRAMES = 720;
// The change's window: its build can come a frame or two before the new screen runs, and the
// cross-fade after it lasts 17 frames; the frames after the fade count as the new screen's.
const BEFORE_MS = 100;
const AFTER_MS = 300;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// One play of the replay: every animation frame's time and the screen then running.
async function play(browser, server) {
  const context = await browser.newContext({ viewport: { width: 512, height: 768 }, serviceWorkers: 'block' });
  try {
    await context.route('**/replays/**', (route) =>
      route.fulfill({ path: path.join(ROOT, 'tests/replays', path.basename(new URL(route.request().url()).pathname)), contentType: 'text/plain' }));
    await context.addInitScript(() => {
      // The page's own work in each animation frame (the game's step and draw run in its
      // callbacks): timed around every callback, summed per frame, read at the next frame.
      const raf = window.requestAnimationFrame.bind(window);
      let work = 0;
      window.requestAnimationFrame = (cb) => raf((t) => {
        const t0 = performance.now();
        try {
          cb(t);
        } finally {
          work += performance.now() - t0;
        }
      });
      const samples = [];
      window.__frames = samples;
      const look = (t) => {
        const v = window.vornix;
        if (v && v.ready) samples.push([t, v.scene(), work]);
        work = 0;
        if (!(v && v.done)) raf(look);
      };
      raf(look);
    });
    const game = await Game.open(context, server.url, { replay: `replays/${REPLAY}.replay`, frames: String(FRAMES), window: '512x768' });
    await game.waitUntil(() => window.vornix.done === true, `the replay's ${FRAMES} frames`, 120000);
    return await game.page.evaluate(() => window.__frames);
  } finally {
    await context.close();
  }
}

// Per change ("A -> B") the longest gap in its window and the most work a frame in it, per
// screen the same outside every window, in milliseconds.
function longest(samples) {
  const changes = [];
  for (let i = 1; i < samples.length; i++)
    if (samples[i][1] !== samples[i - 1][1]) changes.push({ at: samples[i][0], name: `${samples[i - 1][1]} -> ${samples[i][1]}` });
  const result = new Map();
  const put = (key, ms) => result.set(key, Math.max(result.get(key) || 0, ms));
  for (let i = 1; i < samples.length; i++) {
    const [t, scene] = samples[i];
    const gap = t - samples[i - 1][0];
    // The work read at this frame is the previous frame's.
    const work = samples[i][2];
    const change = changes.find((c) => t >= c.at - BEFORE_MS && t <= c.at + AFTER_MS);
    const key = change ? `change ${change.name}` : `on ${scene}`;
    put(`${key}: gap`, gap);
    put(`${key}: work`, work);
  }
  return result;
}

const servers = await Promise.all(BUILDS.map((dir) => startServer(dir)));
const browser = await launch();
const figures = BUILDS.map(() => new Map()); // per build: key -> [ms per run]
try {
  for (let run = 0; run < RUNS; run++) {
    for (let b = 0; b < BUILDS.length; b++) {
      for (const [key, ms] of longest(await play(browser, servers[b]))) {
        if (!figures[b].has(key)) figures[b].set(key, []);
        figures[b].get(key).push(ms);
      }
    }
  }
} finally {
  await browser.close();
  for (const s of servers) await s.stop();
}

// In the order the way in meets them, as the first build met them.
const keys = [...figures[0].keys()];
for (const f of figures.slice(1)) for (const k of f.keys()) if (!keys.includes(k)) keys.push(k);
const rows = [['longest frame (gap) and most main-thread work (work), ms: median (min-max)', ...BUILDS.map((d) => path.relative(ROOT, d) || d)]];
for (const k of keys) {
  rows.push([k, ...figures.map((f) => {
    const xs = f.get(k);
    const d = k.endsWith('work') ? 1 : 0;
    return xs ? `${median(xs).toFixed(d)} (${Math.min(...xs).toFixed(d)}-${Math.max(...xs).toFixed(d)})` : '-';
  })]);
}
console.log(`${REPLAY}.replay in real time at 512x768, ${RUNS} runs per build, interleaved`);
const width = rows.reduce((w, r) => r.map((c, i) => Math.max(w[i] || 0, String(c).length)), []);
for (const r of rows) console.log(r.map((c, i) => String(c).padEnd(width[i])).join('  ').trimEnd());
