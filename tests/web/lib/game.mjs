// The game in a page: open it with the host's query options, read its state through
// window.vornix, and touch it with real touch events (Chrome's input domain), in game points.
import fs from 'node:fs';
import path from 'node:path';
import { BUILD } from './server.mjs';

export const SHOTS = path.resolve(process.env.WEB_TEST_SHOTS || path.join(BUILD, 'test-shots'));

// The game's design canvas (512x768 units, y down) and its window (W x H points, y up).
export const DESIGN = { width: 512, height: 768 };

export class Game {
  constructor(page, cdp, layout) {
    this.page = page;
    this.cdp = cdp;
    this.layout = layout;
    this.log = [];
    this.touches = new Map();
    page.on('console', (m) => this.log.push(`${m.type()}: ${m.text()}`));
    page.on('pageerror', (e) => this.log.push(`pageerror: ${e.message}`));
  }

  // Opens url (the page) with query options; resolves once the first frame is drawn.
  static async open(context, url, query = {}, { layout, timeout = 60000 } = {}) {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    const viewport = page.viewportSize();
    const [w, h] = query.window ? query.window.split('x').map(Number) : [viewport.width, viewport.height];
    const game = new Game(page, cdp, layout || { width: w, height: h });
    await game.goto(url, query, timeout);
    return game;
  }

  async goto(url, query = {}, timeout = 60000) {
    const qs = new URLSearchParams(query).toString();
    await this.page.goto(qs ? `${url}?${qs}` : url);
    await this.waitUntil(() => window.vornix && window.vornix.ready === true, 'the first frame', timeout);
  }

  async reload(timeout = 60000) {
    await this.page.reload();
    await this.waitUntil(() => window.vornix && window.vornix.ready === true, 'the first frame', timeout);
  }

  // Waits for a condition evaluated in the page; the failure names it and ends with the log. A
  // failure the page shows (the game stopped) ends the wait at once.
  async waitUntil(fn, what, timeout = 30000, arg = undefined) {
    const source = `(${fn.toString()})(arg)`;
    try {
      await this.page.waitForFunction(
        ({ source, arg }) => (window.vornixPageError && window.vornixPageError() !== '') || eval(source),
        { source, arg }, { timeout, polling: 50 });
    } catch (e) {
      throw new Error(`waiting for ${what}: ${e.message.split('\n')[0]}\n${this.tail()}`);
    }
    const error = await this.page.evaluate(() => window.vornixPageError && window.vornixPageError());
    if (error) throw new Error(`waiting for ${what}, the page says: ${error}\n${this.tail()}`);
  }

  tail(n = 40) {
    return this.log.slice(-n).join('\n');
  }

  frame() {
    return this.page.evaluate(() => window.vornix.frame());
  }

  async state() {
    const text = await this.page.evaluate(() => window.vornix.dumpState());
    return JSON.parse(text);
  }

  // Polls the state dump until pred(dump) holds; returns that dump.
  async waitForState(pred, what, timeout = 30000) {
    const end = Date.now() + timeout;
    let last;
    for (;;) {
      last = await this.state();
      if (pred(last)) return last;
      const error = await this.page.evaluate(() => window.vornixPageError && window.vornixPageError());
      if (error) throw new Error(`waiting for ${what}, the page says: ${error}\n${this.tail()}`);
      if (Date.now() > end) {
        throw new Error(`waiting for ${what}: scene ${last.scene}, frame ${last.frame}\n` +
                        `${JSON.stringify(last.globals)}\n${this.tail()}`);
      }
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  // Waits until the game has stepped n more frames.
  async frames(n) {
    const target = (await this.frame()) + n;
    await this.waitUntil((t) => window.vornix.frame() >= t, `frame ${target}`, 30000, target);
  }

  // A point of the design canvas (y down) in window points (y up), as the game's getX/getY.
  design(x, y) {
    return { x: (x * this.layout.width) / DESIGN.width, y: ((DESIGN.height - y) * this.layout.height) / DESIGN.height };
  }

  // A point at fractions of the window (y up), as the screens place their buttons.
  at(fx, fy) {
    return { x: fx * this.layout.width, y: fy * this.layout.height };
  }

  // Window points to CSS pixels of the page: the launch layout as large as it fits in the
  // canvas, centred (the letterbox), y turned down.
  async css(p) {
    const r = await this.page.evaluate(() => {
      const b = document.getElementById('canvas').getBoundingClientRect();
      return { left: b.left, top: b.top, width: b.width, height: b.height };
    });
    const s = Math.min(r.width / this.layout.width, r.height / this.layout.height);
    const ox = r.left + (r.width - this.layout.width * s) / 2;
    const oy = r.top + (r.height - this.layout.height * s) / 2;
    return { x: ox + p.x * s, y: oy + (this.layout.height - p.y) * s };
  }

  // Chrome's touch events: a start or a move lists every finger down (it presses or moves those
  // that changed); an end lists the fingers lifted.
  async sendTouches(type, touches = this.touches) {
    const touchPoints = [];
    for (const [id, p] of touches) touchPoints.push({ x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1 });
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  }

  async down(p, id = 0) {
    this.touches.set(id, await this.css(p));
    await this.sendTouches('touchStart');
  }

  async move(p, id = 0) {
    this.touches.set(id, await this.css(p));
    await this.sendTouches('touchMove');
  }

  async up(id = 0) {
    const lifted = new Map([[id, this.touches.get(id)]]);
    this.touches.delete(id);
    await this.sendTouches('touchEnd', lifted);
  }

  // The browser takes every finger back (a system gesture); Chrome's cancel names none.
  async cancelAll() {
    this.touches.clear();
    await this.sendTouches('touchCancel', new Map());
  }

  // A finger down and up again a frame later, as a person's tap.
  async tap(p) {
    await this.down(p);
    await this.frames(1);
    await this.up();
    await this.frames(1);
  }

  // A finger drawn from a to b in `steps` moves, a frame apart.
  async drag(a, b, steps = 30) {
    await this.down(a);
    for (let i = 1; i <= steps; i++) {
      await this.frames(1);
      await this.move({ x: a.x + ((b.x - a.x) * i) / steps, y: a.y + ((b.y - a.y) * i) / steps });
    }
    await this.frames(1);
    await this.up();
  }

  // The page hidden (another app in front, the screen off) and shown again. Headless Chromium
  // never hides a page by itself, so the document's visibility is overridden and its events sent
  // as the browser would send them.
  async hide() {
    await this.page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
  }

  async show() {
    await this.page.evaluate(() => {
      delete document.visibilityState;
      delete document.hidden;
      document.dispatchEvent(new Event('visibilitychange'));
    });
  }

  async screenshot(name) {
    fs.mkdirSync(SHOTS, { recursive: true });
    await this.page.screenshot({ path: path.join(SHOTS, `${name}.png`) });
  }
}
