// Serves a folder on 127.0.0.1 with the types a browser wants (application/wasm for the .wasm):
//   node web/serve.mjs DIR [PORT]     (PORT 0 picks a free one; the address is printed)
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.json': 'application/json',
  '.pack': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
};

export function serve(dir, port = 0) {
  const root = resolve(dir);
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (!file.startsWith(root)) {
      res.writeHead(403).end();
      return;
    }
    try {
      if (server.hold) await server.hold(path); // the tests hold a file back to see the page wait
      // Revalidated at every load, answered "not modified" while the file stays the same.
      const modified = new Date(Math.floor((await stat(file)).mtimeMs / 1000) * 1000).toUTCString();
      const headers = { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache', 'Last-Modified': modified };
      if (req.headers['if-modified-since'] === modified) {
        res.writeHead(304, headers).end();
        return;
      }
      const body = await readFile(file);
      res.writeHead(200, headers);
      res.end(body);
      server.sent.push({ path, bytes: body.length, at: performance.now() });
    } catch {
      res.writeHead(404).end('not found');
    }
  });
  server.sent = []; // the bodies sent, for the measurements: what a player's connection carries
  return new Promise((ok) => server.listen(port, '127.0.0.1', () => ok(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const server = await serve(process.argv[2] || 'build-web', Number(process.argv[3] || 8080));
  console.log(`http://127.0.0.1:${server.address().port}/`);
}
