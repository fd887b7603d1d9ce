// A static server for the built page (build/web/), on 127.0.0.1 (or the
// network, below), with the two headers that make the page cross-origin
// isolated, which its threads need, and nosniff and a Referrer-Policy.
// Usage: node serve.mjs FOLDER [PORT] [--no-isolation] [--network]
// (PORT 0 takes a free one; --no-isolation leaves the headers out, as a
// host that cannot send them would, so the page's service worker adds
// them; --network listens on every IPv4 address of the machine, for the
// phones and tablets of its network). Prints "serving
// http://127.0.0.1:PORT/" once it listens, after (with --network) one
// "on the network: http://ADDRESS:PORT/" line per network address.
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const args = process.argv.slice(2);
const isolation = !args.includes('--no-isolation');
const network = args.includes('--network');
const [folderArg, portArg] = args.filter((a) => !a.startsWith('--'));
if (!folderArg) {
    console.error('usage: node serve.mjs FOLDER [PORT] [--no-isolation] [--network]');
    process.exit(2);
}
const root = fs.realpathSync(folderArg);
const port = Number(portArg || 8000);

const TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.png': 'image/png',
    '.json': 'application/json',
    '.webmanifest': 'application/manifest+json',
};

const server = http.createServer((request, response) => {
    let pathname;
    try {
        pathname = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
        response.writeHead(400).end();
        return;
    }
    if (pathname.endsWith('/'))
        pathname += 'index.html';
    // Only files inside the folder: a path that climbs out is not found.
    const file = path.join(root, path.normalize(pathname));
    if (file !== root && !file.startsWith(root + path.sep)) {
        response.writeHead(404).end();
        return;
    }
    fs.stat(file, (error, stat) => {
        if (error || !stat.isFile()) {
            response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
            return;
        }
        // Revalidated on every use: a file that has not changed since the
        // browser's copy is answered with 304 and no body (the service
        // worker's copy of a build the page has just loaded is mostly that).
        const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
        const headers = {
            'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
            'Cache-Control': 'no-cache',
            ETag: etag,
            // Files are what their type says (no sniffing a script out of
            // something else), and no page address goes to another origin.
            'X-Content-Type-Options': 'nosniff',
            'Referrer-Policy': 'same-origin',
        };
        if (isolation) {
            headers['Cross-Origin-Opener-Policy'] = 'same-origin';
            headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
        }
        if (request.headers['if-none-match'] === etag) {
            response.writeHead(304, headers).end();
            return;
        }
        headers['Content-Length'] = stat.size;
        response.writeHead(200, headers);
        if (request.method === 'HEAD')
            response.end();
        else
            fs.createReadStream(file).pipe(response);
    });
});
// The machine's own IPv4 addresses on its networks (not the loopback's):
// what another device of the same network opens.
function networkAddresses() {
    return Object.values(os.networkInterfaces()).flat()
        .filter((a) => a.family === 'IPv4' && !a.internal).map((a) => a.address);
}

// The "serving" line comes last: whoever waits for it has the network's
// lines too.
server.listen(port, network ? '0.0.0.0' : '127.0.0.1', () => {
    const listening = server.address().port;
    if (network) {
        const addresses = networkAddresses();
        for (const address of addresses)
            console.log(`on the network: http://${address}:${listening}/`);
        if (addresses.length === 0)
            console.log('on the network: none (this machine has no IPv4 address but the loopback\'s)');
    }
    console.log(`serving http://127.0.0.1:${listening}/`);
});
