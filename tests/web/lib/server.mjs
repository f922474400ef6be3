// The web build served by tools/serve-web.sh on a free loopback port, for one test file.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const BUILD = path.resolve(ROOT, process.env.BUILD_WEB_DIR || 'build-web');

export async function startServer(dir = BUILD) {
  for (const f of ['index.html', 'vornix.js', 'vornix.wasm', 'vornix.data']) {
    if (!fs.existsSync(path.join(dir, f))) throw new Error(`${dir}/${f} is missing: run tools/build-web.sh`);
  }
  const child = spawn(path.join(ROOT, 'tools/serve-web.sh'), ['--port', '0', '--dir', dir], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const requests = [];
  child.stderr.setEncoding('utf8');
  child.stderr.on('data', (chunk) => requests.push(...chunk.split('\n').filter(Boolean)));
  const url = await new Promise((resolve, reject) => {
    let out = '';
    // A bound for a server that never starts, not a measure: a loaded machine may take a while.
    const timer = setTimeout(() => reject(new Error('serve-web.sh printed no address in 60 s')), 60000);
    child.stdout.setEncoding('utf8');
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve(m[0]);
      }
    });
    child.on('exit', (code) => reject(new Error(`serve-web.sh exited with ${code}: ${requests.join('\n')}`)));
  });
  return {
    url,
    requests,
    async stop() {
      if (child.exitCode !== null) return;
      const gone = new Promise((resolve) => child.on('exit', resolve));
      child.kill('SIGTERM');
      await gone;
    },
  };
}
