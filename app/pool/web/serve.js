// A small static server for build-web/: the right types for the page's files
// (a .wasm must be application/wasm to compile while it downloads), no cache
// headers (a rebuilt page is seen at once; the service worker keeps the
// offline copy), and only files inside the folder.
// Usage: node serve.js FOLDER [HOST] [PORT]; prints "serving http://HOST:PORT/".
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const root = path.resolve(process.argv[2] || '.');
const host = process.argv[3] || '127.0.0.1';
const port = Number(process.argv[4] || 8080);
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
};

const server = http.createServer((req, res) => {
  let name;
  try {
    name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  } catch (e) {
    res.writeHead(400).end('bad address');
    return;
  }
  if (name.endsWith('/')) name += 'index.html';
  const file = path.resolve(root, '.' + name);
  if (file !== root && !file.startsWith(root + path.sep)) {
    res.writeHead(403).end('outside the page');
    return;
  }
  fs.readFile(file, (err, body) => {
    if (err) {
      res.writeHead(404).end('not found');
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-cache' });
    res.end(body);
  });
});
server.listen(port, host, () => {
  console.log(`serving http://${host}:${server.address().port}/ from ${root}`);
});
