// Serves a built interface folder on loopback, for the browser reference of
// the start-up benchmark. Prints the port when listening.
//   node static_server.mjs FOLDER
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';

const root = path.resolve(process.argv[2] ?? '.');
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png', '.jpg': 'image/jpeg', '.svg': 'image/svg+xml' };

const server = createServer(async (request, response) => {
  const wanted = path.normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
  let file = path.join(root, wanted);
  if (!file.startsWith(root)) file = path.join(root, 'index.html');
  try {
    const body = await readFile(file).catch(() => readFile(path.join(root, 'index.html')));
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'text/html' });
    response.end(body);
  } catch {
    response.writeHead(404).end();
  }
});
server.listen(0, '127.0.0.1', () => console.log(`port ${server.address().port}`));
