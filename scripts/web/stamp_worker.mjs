// Stamps the page's service worker with its build: usage
//   node stamp_worker.mjs FOLDER WORKER
// sets the worker's BUILD to a hash of every file in FOLDER (the worker's
// own source included, so that a change to either is a new build) and its
// FILES to the folder's files but the worker, relative to the folder.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const [folder, workerName] = process.argv.slice(2);
const files = [];
(function walk(dir) {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
        const full = path.join(dir, entry.name);
        if (entry.isDirectory())
            walk(full);
        else
            files.push(path.relative(folder, full).split(path.sep).join('/'));
    }
})(folder);
files.sort();

const hash = crypto.createHash('sha256');
for (const file of files) {
    hash.update(file + '\0');
    hash.update(fs.readFileSync(path.join(folder, file)));
}
const build = hash.digest('hex').slice(0, 16);

const workerFile = path.join(folder, workerName);
const source = fs.readFileSync(workerFile, 'utf8');
const stamped = source
    .replace(/^const BUILD = '[^']*';$/m, `const BUILD = '${build}';`)
    .replace(/^const FILES = \[\];$/m, `const FILES = ${JSON.stringify(files.filter((f) => f !== workerName))};`);
if (stamped === source || !stamped.includes(build))
    throw new Error(`${workerFile}: no BUILD and FILES lines to stamp`);
fs.writeFileSync(workerFile, stamped);
console.log(`the service worker keeps build ${build} (${files.length - 1} files)`);
