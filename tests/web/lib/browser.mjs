// Chromium for the web tests: Debian's (or the one CHROMIUM names), headless, WebGL on
// SwiftShader, nothing fetched from the network, a new profile folder for every launch.
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

export function findChromium() {
  const set = process.env.CHROMIUM;
  if (set) {
    if (!fs.existsSync(set)) throw new Error(`CHROMIUM=${set}: no such file`);
    return set;
  }
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error('no chromium on PATH (tools/build-web.sh installs it; or set CHROMIUM=/path)');
}

export const CHROMIUM_ARGS = [
  // WebGL in software: no GPU on a CI machine.
  '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader',
  // This machine's network is closed: no background connections, no updates, no sync.
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  // Keep a hidden test page stepping exactly as a visible one would, so only the page's own
  // visibility events (not Chromium's throttling) decide when the game runs.
  '--disable-background-timer-throttling',
  '--disable-renderer-backgrounding',
  '--disable-backgrounding-occluded-windows',
];

// A phone in portrait: 390x844 CSS pixels, three device pixels to each, touch and mobile layout.
export const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// A browser of its own for one test file. Playwright starts it on a new, empty profile folder
// (and removes it at close); each test then takes a fresh context: its own storage, no cookies.
export function launch() {
  return chromium.launch({ executablePath: findChromium(), headless: true, args: CHROMIUM_ARGS });
}
