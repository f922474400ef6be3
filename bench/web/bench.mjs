// The web build's figures, measured in headless Chromium on loopback (a measuring tool, not a
// test): the download (raw and gzip), page load to the first frame and to the title, a battle's
// frame rate and CPU per frame, and the wasm heap's peak, each against its goal.
// node bench/web/bench.mjs [--runs N] [--seconds S] [--dpr R] [--ratio R]   (tools/build-web.sh
// first; --ratio sets the canvas's pixels per CSS pixel, as ratio=R in the address)
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { PHONE, launch } from '../../tests/web/lib/browser.mjs';
import { Game } from '../../tests/web/lib/game.mjs';
import { BUILD, ROOT, startServer } from '../../tests/web/lib/server.mjs';

const arg = (name, fallback) => {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? Number(process.argv[i + 1]) : fallback;
};
const RUNS = arg('runs', 5);
const SECONDS = arg('seconds', 10);
const DPR = arg('dpr', PHONE.deviceScaleFactor);
const RATIO = arg('ratio', 0);

const MB = 1024 * 1024;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const rows = [];
const row = (what, value, goal = '', met = null) =>
  rows.push([what, value, goal, met === null ? '' : met ? 'ok' : 'MISSED']);

// Download: what a first visit fetches (the service worker's copy takes every icon too).
const icons = fs.readdirSync(path.join(BUILD, 'icons')).map((f) => `icons/${f}`);
const files = ['vornix.wasm', 'vornix.js', 'vornix.data', 'index.html', 'manifest.webmanifest', 'sw.js', ...icons];
let raw = 0;
let gz = 0;
for (const f of files) {
  const bytes = fs.readFileSync(path.join(BUILD, f));
  const packed = zlib.gzipSync(bytes, { level: 9 }).length;
  raw += bytes.length;
  gz += packed;
  if (f.startsWith('vornix.')) row(`download ${f}`, `${(bytes.length / MB).toFixed(2)} MB raw, ${(packed / MB).toFixed(2)} MB gzip`);
}
row('download, whole page', `${(raw / MB).toFixed(2)} MB raw, ${(gz / MB).toFixed(2)} MB gzip`, '< 8 MB gzip', gz < 8 * MB);

// CPU seconds so far of every process started below this one (the browser and its helpers).
function descendantsCpu() {
  const tick = 100; // USER_HZ on Linux
  const parent = new Map();
  const cpu = new Map();
  for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(pid, f[1]);
      cpu.set(pid, (Number(f[11]) + Number(f[12])) / tick);
    } catch {
      // gone
    }
  }
  let total = 0;
  for (const [pid, seconds] of cpu) {
    for (let p = parent.get(pid); p && p !== '0'; p = parent.get(p)) {
      if (p === String(process.pid)) {
        total += seconds;
        break;
      }
    }
  }
  return total;
}

const server = await startServer();
const browser = await launch();
const phone = { ...PHONE, deviceScaleFactor: DPR, serviceWorkers: 'block' };
try {
  // Load times: a fresh context each run (nothing cached), the page's own clock from navigation.
  const first = [];
  const title = [];
  for (let i = 0; i < RUNS; i++) {
    const context = await browser.newContext(phone);
    await context.addInitScript(() => {
      const seen = {};
      window.__seen = seen;
      const look = () => {
        const v = window.vornix;
        if (v && v.ready && seen.first === undefined) seen.first = performance.now();
        if (v && v.ready && v.scene() === 'SplashScene' && seen.title === undefined) seen.title = performance.now();
        if (seen.title === undefined) requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    });
    const game = await Game.open(context, server.url);
    await game.page.waitForFunction(() => window.__seen.title !== undefined, null, { timeout: 60000 });
    const seen = await game.page.evaluate(() => window.__seen);
    first.push(seen.first);
    title.push(seen.title);
    await context.close();
  }
  const ms = (xs) => `${median(xs).toFixed(0)} ms (median of ${xs.length}; ${Math.min(...xs).toFixed(0)} to ${Math.max(...xs).toFixed(0)})`;
  row('page load to the first frame', ms(first), '< 1500 ms', median(first) < 1500);
  row('page load to the title', ms(title));

  // A battle steered by the committed sweep replay, in real time on a phone-sized page: RUNS
  // battles, each measured for SECONDS once under way, the medians reported. The wasm heap only
  // grows (memory growth on), so its size after the last sweep's whole run is its peak.
  const battles = [];
  let canvas = '';
  let heap = 0;
  for (let i = 0; i < RUNS; i++) {
    const context = await browser.newContext(phone);
    await context.route('**/replays/**', (route) =>
      route.fulfill({ path: path.join(ROOT, 'tests/replays', path.basename(new URL(route.request().url()).pathname)) }));
    const game = await Game.open(context, server.url, { scene: 'battle', replay: 'replays/sweep.replay', ...(RATIO ? { ratio: RATIO } : {}) });
    await game.waitForState((s) => s.scene === 'BattleScene' && s.frame > 200, 'the battle under way', 60000);
    const cdp = game.cdp;
    await cdp.send('Performance.enable');
    const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    await game.page.evaluate(() => {
      window.__drawn = 0;
      const count = () => { window.__drawn++; requestAnimationFrame(count); };
      requestAnimationFrame(count);
    });
    const t0 = Date.now();
    const [f0, d0, c0, m0] = [await game.frame(), await game.page.evaluate(() => window.__drawn), descendantsCpu(), await task()];
    await new Promise((r) => setTimeout(r, SECONDS * 1000));
    const [f1, d1, c1, m1] = [await game.frame(), await game.page.evaluate(() => window.__drawn), descendantsCpu(), await task()];
    const secs = (Date.now() - t0) / 1000;
    battles.push({ steps: (f1 - f0) / secs, drawn: (d1 - d0) / secs,
                   main: (1000 * (m1 - m0)) / (f1 - f0), all: (1000 * (c1 - c0)) / (f1 - f0) });
    canvas = await game.page.evaluate(() => { const c = document.getElementById('canvas'); return `${c.width}x${c.height}`; });
    if (i === RUNS - 1) {
      await game.screenshot('bench-battle');
      await game.waitForState((s) => s.frame >= 6000 || s.battle?.panel === 'gameover', 'the sweep played out', 300000);
      heap = await game.page.evaluate(() => window.Module.HEAPU8.length);
    }
    await context.close();
  }
  const of = (key, digits = 1) => {
    const xs = battles.map((b) => b[key]);
    return `${median(xs).toFixed(digits)} (median of ${xs.length}; ${Math.min(...xs).toFixed(digits)} to ${Math.max(...xs).toFixed(digits)})`;
  };
  const steps = median(battles.map((b) => b.steps));
  const drawn = median(battles.map((b) => b.drawn));
  row(`battle at 390x844 CSS px, ${DPR}x (canvas ${canvas}): game frames per second`, of('steps'), '60', steps >= 59);
  row('battle: animation frames per second', of('drawn'), '60', drawn >= 59);
  row('battle: CPU per game frame, the page\'s main thread, ms', of('main', 2));
  row('battle: CPU per game frame, every browser process, ms', of('all', 2));
  row('wasm heap, peak', `${(heap / MB).toFixed(1)} MB`, '< 64 MB', heap < 64 * MB);
} finally {
  await browser.close();
  await server.stop();
}

const width = rows.reduce((w, r) => r.map((c, i) => Math.max(w[i] || 0, String(c).length)), []);
for (const r of rows) console.log(r.map((c, i) => String(c).padEnd(width[i])).join('  ').trimEnd());
