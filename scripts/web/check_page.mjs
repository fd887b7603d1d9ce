// Checks the assembled page against the runtime it runs, so that a change
// on one side that the other lacks fails the build rather than the game:
//   node --experimental-vm-modules check_page.mjs PAGE_FOLDER HOOK_CALLS
// PAGE_FOLDER is build/web, HOOK_CALLS the runtime's calls of the page
// (runtime/platform/web/page_hooks.cpp). It checks that
// - the page's modules link from main.js (every name imported is exported:
//   interface.js's, generated from the C++ definitions, included);
// - index.html asks ahead (modulepreload) for exactly the modules of that
//   graph;
// - the hooks the runtime calls, the list in interface.js and the page's
//   table (hooks.js) are the same names;
// - each export of interface.js is a function of both builds, and the page
//   calls the runtime through interface.js alone.
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import vm from 'node:vm';

const [folder, hookCalls] = process.argv.slice(2);
const failures = [];
const fail = (text) => failures.push(text);
const read = (file) => fs.readFileSync(path.join(folder, file), 'utf8');
const sameSet = (a, b) => a.size === b.size && [...a].every((x) => b.has(x));
const listed = (set) => [...set].sort().join(', ');

// The module graph, linked (not run: the page's modules need a document).
const modules = new Map();
const context = vm.createContext({});
function moduleOf(file) {
    if (!modules.has(file))
        modules.set(file, new vm.SourceTextModule(read(file), { identifier: file, context }));
    return modules.get(file);
}
try {
    await moduleOf('main.js').link((specifier, referrer) => {
        const file = path.posix.normalize(path.posix.join(path.posix.dirname(referrer.identifier), specifier));
        if (!specifier.startsWith('./') || !fs.existsSync(path.join(folder, file)))
            throw new Error(`${referrer.identifier} imports ${specifier}, which is not one of the page's files`);
        return moduleOf(file);
    });
} catch (error) {
    fail(`the page's modules do not link: ${error.message}`);
}
const graph = new Set(modules.keys());

const index = read('index.html');
const preloaded = new Set([...index.matchAll(/<link rel="modulepreload" href="([^"]+)">/g)].map((m) => m[1]));
if (!sameSet(graph, preloaded))
    fail(`index.html preloads ${listed(preloaded)}; the modules are ${listed(graph)}`);

const { HOOKS, ...exported } = await import(pathToFileURL(path.resolve(folder, 'interface.js')).href);
const listedHooks = new Set(Object.keys(HOOKS));
const called = new Set([...fs.readFileSync(hookCalls, 'utf8').matchAll(/Module\.dq7\.(\w+)\(/g)].map((m) => m[1]));
if (!sameSet(called, listedHooks))
    fail(`${hookCalls} calls the hooks ${listed(called)}; page_interface.h lists ${listed(listedHooks)}`);
const table = /Object\.freeze\(\{([^}]*)\}\)/.exec(read('hooks.js'));
const given = new Set(table ? table[1].split(',').map((name) => name.trim()).filter(Boolean) : []);
if (!sameSet(given, listedHooks))
    fail(`hooks.js gives the hooks ${listed(given)}; page_interface.h lists ${listed(listedHooks)}`);

const calls = Object.keys(exported).filter((name) => typeof exported[name] === 'function');
for (const build of ['dq7.js', 'dq7-single.js']) {
    const script = read(build);
    for (const name of calls)
        if (!script.includes(`Module["_${name}"]=`))
            fail(`${build} has no export ${name}, which interface.js calls`);
}
for (const file of graph)
    if (file !== 'interface.js' && /\b_web_\w+/.test(read(file)))
        fail(`${file} calls the runtime other than through interface.js`);

if (failures.length) {
    console.error('check_page.mjs: the page and the runtime differ:\n  ' + failures.join('\n  '));
    process.exit(1);
}
console.log(`the page's ${graph.size} modules, ${listedHooks.size} hooks and ${calls.length} exports match the runtime`);
