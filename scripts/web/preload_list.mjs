// Writes index.html's list of the modules the browser asks for ahead
// (modulepreload), from the bundler's own account of what it wrote (its
// metafile): the one line in index.html that says where the list goes
// becomes a line per module that the page loads.
//   node preload_list.mjs METAFILE OUT_FOLDER INDEX_HTML
import fs from 'node:fs';
import path from 'node:path';

const [metafile, outFolder, index] = process.argv.slice(2);
const meta = JSON.parse(fs.readFileSync(metafile, 'utf8'));
const modules = Object.keys(meta.outputs).filter((file) => file.endsWith('.js'))
    .map((file) => path.relative(outFolder, file).split(path.sep).join('/'));
if (modules.length === 0 || modules.some((file) => file.startsWith('..'))) {
    console.error(`preload_list.mjs: the bundle wrote ${modules.join(', ') || 'no modules'}, not into ${outFolder}`);
    process.exit(1);
}
const marker = /^([ \t]*)<!-- the build lists the page's modules here -->$/m;
const html = fs.readFileSync(index, 'utf8');
const found = marker.exec(html);
if (!found || html.includes('rel="modulepreload"')) {
    console.error(`preload_list.mjs: ${index} should hold the list's one marker line and no modulepreload of its own`);
    process.exit(1);
}
const lines = modules.sort().map((file) => `${found[1]}<link rel="modulepreload" href="${file}">`).join('\n');
fs.writeFileSync(index, html.replace(marker, lines));
