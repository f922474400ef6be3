// The page around the game: the data file's progress, failures said in the page, the manifest
// and its icons, and the service worker's offline copy (a second visit with no network).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { PHONE } from './lib/browser.mjs';
import { Game } from './lib/game.mjs';
import { servedBrowser } from './lib/session.mjs';
import { BUILD, ROOT, startServer } from './lib/server.mjs';

const session = servedBrowser();

const shown = (page) => page.evaluate(() => {
  const overlay = document.getElementById('overlay');
  return { hidden: overlay.classList.contains('hidden'), error: document.getElementById('error').textContent,
           errorShown: getComputedStyle(document.getElementById('error')).display !== 'none' };
});

test('the page shows the data file loading, then the game', { timeout: 120000 }, async () => {
  const context = await session.browser.newContext({ ...PHONE, serviceWorkers: 'block' });
  try {
    // Every width the progress bar takes, from the first script on.
    await context.addInitScript(() => {
      window.__bar = [];
      document.addEventListener('DOMContentLoaded', () => {
        const fill = document.querySelector('#bar > div');
        new MutationObserver(() => window.__bar.push(fill.style.width)).observe(fill, { attributes: true });
      });
    });
    const game = await Game.open(context, session.server.url);
    const bar = await game.page.evaluate(() => window.__bar);
    assert.ok(bar.includes('100%'), `the bar reached 100%: ${bar.join(' ')}`);
    assert.deepEqual(await shown(game.page), { hidden: true, error: '', errorShown: false });
    await game.screenshot('page-first-frame');
  } finally {
    await context.close();
  }
});

// Each way the game cannot run, made in the page before it loads, and what the page says.
const FAILURES = [
  {
    what: 'no WebAssembly',
    init: () => { delete window.WebAssembly; },
    says: /no WebAssembly/,
  },
  {
    what: 'no WebGL',
    init: () => {
      const real = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return /webgl/.test(kind) ? null : real.call(this, kind, ...rest);
      };
    },
    says: /WebGL is off or missing/,
  },
  {
    what: 'a damaged module',
    route: ['**/vornix.wasm', (r) => r.fulfill({ status: 200, contentType: 'application/wasm', body: Buffer.from('not a module') })],
    says: /Vornix could not start: CompileError/,
  },
  {
    what: 'a missing script',
    route: ['**/vornix.js', (r) => r.fulfill({ status: 404, body: 'gone' })],
    says: /could not be loaded/,
  },
  {
    what: 'a missing data file',
    route: ['**/vornix.data', (r) => r.fulfill({ status: 404, body: 'gone' })],
    says: /could not be loaded \(vornix.data: Not Found\)/,
  },
];

for (const f of FAILURES) {
  test(`the page says what is wrong: ${f.what}`, { timeout: 60000 }, async () => {
    const context = await session.browser.newContext({ ...PHONE, serviceWorkers: 'block' });
    try {
      if (f.init) await context.addInitScript(f.init);
      if (f.route) await context.route(...f.route);
      const page = await context.newPage();
      await page.goto(session.server.url);
      await page.waitForFunction(() => window.vornixPageError && window.vornixPageError() !== '', null, { timeout: 30000 });
      const s = await shown(page);
      assert.equal(s.hidden, false);
      assert.equal(s.errorShown, true);
      assert.match(s.error, f.says);
      assert.notEqual(await page.evaluate(() => window.vornix && window.vornix.ready), true);
      fs.mkdirSync(path.join(BUILD, 'test-shots'), { recursive: true });
      await page.screenshot({ path: path.join(BUILD, 'test-shots', `page-error-${f.what.replace(/ /g, '-')}.png`) });
    } finally {
      await context.close();
    }
  });
}

// The size a PNG says it is, from its header.
function pngSize(buf) {
  assert.equal(buf.subarray(1, 4).toString('latin1'), 'PNG');
  return [buf.readUInt32BE(16), buf.readUInt32BE(20)];
}

test('the manifest makes a portrait, standalone app with icons of the sizes it names; the build is stamped', async () => {
  const res = await fetch(new URL('manifest.webmanifest', session.server.url));
  assert.equal(res.status, 200);
  assert.match(res.headers.get('content-type'), /application\/manifest\+json/);
  const manifest = await res.json();
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.orientation, 'portrait');
  const sizes = [];
  for (const icon of manifest.icons) {
    const png = Buffer.from(await (await fetch(new URL(icon.src, session.server.url))).arrayBuffer());
    assert.deepEqual(pngSize(png).join('x'), icon.sizes, icon.src);
    sizes.push(icon.sizes);
  }
  // What a phone needs to offer "add to home screen".
  assert.ok(sizes.includes('192x192') && sizes.includes('512x512'), sizes.join(' '));
  const wasm = await fetch(new URL('vornix.wasm', session.server.url));
  assert.equal(wasm.headers.get('content-type'), 'application/wasm');
  // The build named its offline copy after itself, so that browsers replace an older one.
  const sw = await (await fetch(new URL('sw.js', session.server.url))).text();
  assert.match(sw, /^const BUILD = '[0-9a-f]{16}';$/m);
});

// Polls an asynchronous condition in the page (waitForFunction takes a promise for true).
async function until(page, fn, what, timeout = 60000) {
  const end = Date.now() + timeout;
  while (!(await page.evaluate(fn).catch(() => false))) {
    if (Date.now() > end) throw new Error(`waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Every cache of the page's origin, with the paths it holds.
function cacheContents(page) {
  return page.evaluate(async () => {
    const out = {};
    for (const name of await caches.keys()) {
      out[name] = (await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname.slice(1));
    }
    return out;
  });
}

// A copy of the build whose service worker carries the given build stamp and whose page a marker.
function stampedCopy(dir, stamp) {
  // The site is the page's files and the game's three; the build folder holds more.
  const page = fs.readdirSync(path.join(ROOT, 'src/web/page'));
  for (const f of [...page, 'vornix.js', 'vornix.wasm', 'vornix.data']) {
    fs.cpSync(path.join(BUILD, f), path.join(dir, f), { recursive: true });
  }
  const sw = path.join(dir, 'sw.js');
  fs.writeFileSync(sw, fs.readFileSync(sw, 'utf8').replace(/^const BUILD = .*;$/m, `const BUILD = '${stamp}';`));
  const index = path.join(dir, 'index.html');
  fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<title>', `<meta name="build" content="${stamp}"><title>`));
}

test('a second visit starts offline, and a new build replaces the offline copy', { timeout: 180000 }, async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vornix-site-'));
  const site = path.join(dir, 'site');
  stampedCopy(site, 'first');
  const own = await startServer(site);
  const context = await session.browser.newContext({ ...PHONE });
  try {
    const game = await Game.open(context, own.url);
    // The worker has installed and holds the build.
    await until(game.page, () => navigator.serviceWorker.ready.then((r) => r.active?.state === 'activated'),
                'the service worker active');
    const cached = await cacheContents(game.page);
    assert.deepEqual(Object.keys(cached), ['vornix-first']);
    for (const f of ['', 'vornix.js', 'vornix.wasm', 'vornix.data']) {
      assert.ok(cached['vornix-first'].includes(f), `${f || 'the page'} cached: ${cached['vornix-first']}`);
    }

    await context.setOffline(true);
    const served = own.requests.length;
    await game.reload();
    assert.equal(await game.page.evaluate(() => document.querySelector('meta[name=build]').content), 'first');
    await game.waitForState((s) => s.frame > 0, 'the game running offline');
    assert.equal(own.requests.length, served, 'nothing reached the server while offline');
    await game.screenshot('page-offline');
    await context.setOffline(false);

    // A new build on the server: the next visit finds the new worker, which fetches the new
    // build into a cache of its own and drops the old one; the visit after starts the new build.
    stampedCopy(site, 'second');
    await game.reload();
    await until(game.page, () => caches.keys().then((k) => k.length === 1 && k[0] === 'vornix-second'),
                'the new build cached, the old dropped');
    assert.deepEqual((await cacheContents(game.page))['vornix-second'].sort(), cached['vornix-first'].sort());
    await context.setOffline(true);
    await game.reload();
    assert.equal(await game.page.evaluate(() => document.querySelector('meta[name=build]').content), 'second');
  } finally {
    await context.close();
    await own.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
