// The committed golden replays played in the browser: each, from its saved profile and on its
// screen, must end in the very state dump the desktop build ends in (tests/replays/*.expected.json).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { Game } from './lib/game.mjs';
import { servedBrowser } from './lib/session.mjs';
import { ROOT } from './lib/server.mjs';

const REPLAYS = path.join(ROOT, 'tests/replays');

// The rest of the replay's first line that starts with prefix ('' when none does), as the
// desktop replay test reads its '# frames N' and '# scene NAME' lines.
function header(text, prefix) {
  const line = text.split('\n').find((l) => l.startsWith(prefix));
  return line ? line.slice(prefix.length).trim() : '';
}

// The first path at which two documents differ ('' when they are equal).
export function firstDifference(a, b, at = '') {
  const type = (v) => (v === null ? 'null' : Array.isArray(v) ? 'array' : typeof v);
  if (type(a) !== type(b)) return `${at} (type ${type(a)} vs ${type(b)})`;
  if (type(a) === 'object') {
    for (const k of Object.keys(a)) {
      if (!(k in b)) return `${at}/${k} (missing in actual)`;
      const d = firstDifference(a[k], b[k], `${at}/${k}`);
      if (d) return d;
    }
    for (const k of Object.keys(b)) if (!(k in a)) return `${at}/${k} (not expected)`;
    return '';
  }
  if (type(a) === 'array') {
    for (let i = 0; i < Math.min(a.length, b.length); i++) {
      const d = firstDifference(a[i], b[i], `${at}/${i}`);
      if (d) return d;
    }
    return a.length === b.length ? '' : `${at} (size ${a.length} vs ${b.length})`;
  }
  return a === b ? '' : `${at} (${JSON.stringify(a)} vs ${JSON.stringify(b)})`;
}

const names = fs.readdirSync(REPLAYS).filter((f) => f.endsWith('.replay')).map((f) => f.slice(0, -7)).sort();

const session = servedBrowser();

test('the replays are found', () => {
  // Found by listing: an empty list is a broken checkout, not a passing suite.
  assert.ok(names.length > 0, `no replays in ${REPLAYS}`);
});

for (const name of names) {
  test(`replay ${name} ends in the desktop's state`, { timeout: 600000 }, async () => {
    const text = fs.readFileSync(path.join(REPLAYS, `${name}.replay`), 'utf8');
    const frames = Number(header(text, '# frames '));
    assert.ok(frames > 0, "no '# frames N' line");
    const expected = JSON.parse(fs.readFileSync(path.join(REPLAYS, `${name}.expected.json`), 'utf8'));
    // The replays were recorded in the headless default window, 512x768 points.
    const context = await session.browser.newContext({ viewport: { width: 512, height: 768 }, serviceWorkers: 'block' });
    try {
      // The replay and its profile come from the test, beside the served build.
      await context.route('**/replays/**', (route) => {
        const file = path.join(REPLAYS, path.basename(new URL(route.request().url()).pathname));
        if (fs.existsSync(file)) route.fulfill({ path: file, contentType: 'text/plain' });
        else route.fulfill({ status: 404, body: 'no such replay file' });
      });
      const query = { replay: `replays/${name}.replay`, frames: String(frames), fast: '1', window: '512x768' };
      const scene = header(text, '# scene ');
      if (scene) query.scene = scene;
      if (fs.existsSync(path.join(REPLAYS, `${name}.settings.json`))) query.settings = `replays/${name}.settings.json`;
      const game = await Game.open(context, session.server.url, query);
      await game.waitUntil(() => window.vornix.done === true, `the replay's ${frames} frames`, 540000);
      const actual = await game.state();
      assert.equal(actual.frame, frames);
      const diff = firstDifference(expected, actual);
      assert.equal(diff, '', `first difference at ${diff}`);
      await game.screenshot(`replay-${name}`);
    } finally {
      await context.close();
    }
  });
}
