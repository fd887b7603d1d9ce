// Checks the assembled page against the runtime it runs, from the code
// itself (parsed: the page's modules, the built scripts and the wasm
// module), so that a change on one side that the other lacks fails the
// build rather than the game:
//   node check_page.mjs PAGE_FOLDER OBJECT_FOLDER...
// PAGE_FOLDER holds the page's modules as written (interface.js,
// generated from the C++ definitions, among them) with both builds'
// scripts and modules; the OBJECT_FOLDERs hold the runtime's compiled
// objects of both builds. It checks that
// - the page's modules link from main.js: every name imported is exported;
// - the page reaches the runtime only through interface.js: nowhere else a
//   member of Module that is computed, an underscore export or ccall /
//   cwrap, nor any _web_ name; and Emscripten's internals (FS, the run
//   dependencies, ExitStatus, the heaps) not at all: the runtime's
//   Module.pageRuntime (emscripten_internals.js) offers what the page needs;
// - hooks.js has one frozen table, `hooks`, whose names are the hooks of
//   page_interface.h and whose functions take the arguments listed there,
//   by name;
// - the runtime calls each hook with as many arguments as listed, by its
//   name (no computed member of Module.dq7), and only from the objects of
//   page_hooks.cpp; no object names Emscripten's internals (ExitStatus,
//   'unwind', FS, the run dependencies);
// - each function of interface.js is an export of both builds, taking as
//   many arguments in the wasm module as interface.js passes;
// - index.html's canvas starts at the runtime's window size.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

// Debian's node-acorn (build.sh sets NODE_PATH to its folder).
const require = createRequire(import.meta.url);
const acorn = require('acorn');
const walk = require('acorn-walk');

const [folder, ...objectFolders] = process.argv.slice(2);
if (!folder || objectFolders.length === 0) {
    console.error('usage: node check_page.mjs PAGE_FOLDER OBJECT_FOLDER...');
    process.exit(2);
}
const failures = [];
const fail = (text) => failures.push(text);
const read = (file) => fs.readFileSync(path.join(folder, file), 'utf8');
const sameSet = (a, b) => a.size === b.size && [...a].every((x) => b.has(x));
const listed = (set) => [...set].sort().join(', ');
const parse = (source, sourceType) => acorn.parse(source, { ecmaVersion: 'latest', sourceType, locations: true });
const argumentNames = (text) => text.split(',').map((a) => a.trim()).filter((a) => a !== '');
const at = (file, node) => `${file}:${node.loc.start.line}`;

// The value of a member's name where it is written out (a.b or a['b']);
// null where it is computed.
function memberName(node) {
    if (!node.computed)
        return node.property.name;
    return node.property.type === 'Literal' && typeof node.property.value === 'string' ? node.property.value : null;
}

// --- The page's modules, parsed, and their graph from main.js. ---
const modules = new Map();  // file -> {tree, imports: [{from, names, node}], exports: Map name -> node}
function moduleOf(file) {
    if (modules.has(file))
        return modules.get(file);
    const record = { tree: null, imports: [], exports: new Map() };
    modules.set(file, record);
    try {
        record.tree = parse(read(file), 'module');
    } catch (error) {
        fail(`${file} does not parse: ${error.message}`);
        return record;
    }
    for (const node of record.tree.body) {
        if (node.type === 'ImportDeclaration') {
            const specifier = node.source.value;
            const target = path.posix.normalize(path.posix.join(path.posix.dirname(file), specifier));
            if (!specifier.startsWith('./') || !fs.existsSync(path.join(folder, target))) {
                fail(`${at(file, node)} imports ${specifier}, which is not one of the page's files`);
                continue;
            }
            record.imports.push({ from: target, node,
                                  names: node.specifiers.filter((s) => s.type === 'ImportSpecifier')
                                      .map((s) => ({ imported: s.imported.name, local: s.local.name })) });
        } else if (node.type === 'ExportNamedDeclaration' && node.declaration) {
            const declaration = node.declaration;
            if (declaration.type === 'VariableDeclaration')
                for (const item of declaration.declarations)
                    record.exports.set(item.id.name, item);
            else
                record.exports.set(declaration.id.name, declaration);
        } else if (node.type === 'ExportNamedDeclaration' || node.type === 'ExportAllDeclaration' ||
                   node.type === 'ExportDefaultDeclaration') {
            fail(`${at(file, node)}: the page's modules export declarations by name, nothing else`);
        }
    }
    for (const { from } of record.imports)
        moduleOf(from);
    return record;
}
moduleOf('main.js');
for (const [file, record] of modules)
    for (const { from, names, node } of record.imports)
        for (const { imported } of names)
            if (!modules.get(from).exports.has(imported))
                fail(`${at(file, node)} imports ${imported} from ${from}, which does not export it`);

// --- The page calls the runtime through interface.js alone. ---
const moduleObjects = new Set(['Module']);
const emscriptenGlobals = new Set(['FS', 'addRunDependency', 'removeRunDependency', 'ExitStatus', 'Asyncify', 'PThread',
                                   'HEAP8', 'HEAPU8', 'HEAP32', 'HEAPU32', 'HEAPF32', 'HEAPF64', 'UTF8ToString',
                                   'stringToUTF8', 'UTF8ArrayToString']);
const globalObjects = new Set(['window', 'globalThis', 'self']);
for (const [file, { tree }] of modules) {
    if (file === 'interface.js' || !tree)
        continue;
    walk.fullAncestor(tree, (node, ancestors) => {
        if (node.type === 'Identifier' && (/^_web_/.test(node.name) || node.name === 'ccall' || node.name === 'cwrap' ||
                                           emscriptenGlobals.has(node.name))) {
            const parent = ancestors[ancestors.length - 2];
            const isKey = parent && ((parent.type === 'MemberExpression' && parent.property === node && !parent.computed) ||
                                     (parent.type === 'Property' && parent.key === node && !parent.computed));
            if (!isKey && emscriptenGlobals.has(node.name))
                fail(`${at(file, node)} names Emscripten's ${node.name}: the runtime's Module.pageRuntime offers what the page needs`);
            else if (!isKey)
                fail(`${at(file, node)} names ${node.name}: the page calls the runtime through interface.js`);
        }
        if (node.type !== 'MemberExpression')
            return;
        const object = node.object;
        // window.Module, window['Module'], Module: the runtime's module object.
        const isModule = (object.type === 'Identifier' && moduleObjects.has(object.name)) ||
            (object.type === 'MemberExpression' && object.object.type === 'Identifier' &&
             globalObjects.has(object.object.name) && memberName(object) === 'Module');
        if (object.type === 'Identifier' && globalObjects.has(object.name) && node.computed && memberName(node) === null)
            fail(`${at(file, node)} reaches ${object.name} by a computed name`);
        if (!isModule)
            return;
        const name = memberName(node);
        if (name === null)
            fail(`${at(file, node)} reaches the runtime's Module by a computed name`);
        else if (name.startsWith('_') || name === 'ccall' || name === 'cwrap' || name === 'asm')
            fail(`${at(file, node)} calls the runtime (Module.${name}) other than through interface.js`);
    });
}

// --- interface.js: the hooks and exports as page_interface.h lists them. ---
const { HOOKS, ...exported } = await import(pathToFileURL(path.resolve(folder, 'interface.js')).href);
const listedHooks = new Set(Object.keys(HOOKS));

// --- index.html's canvas: the window's size when it opens. ---
const canvas = /<canvas\b[^>]*\bid="screen"[^>]*>/.exec(read('index.html'));
const canvasSize = (name) => (canvas && new RegExp(`\\b${name}="(\\d+)"`).exec(canvas[0]) || [])[1];
if (!canvas || Number(canvasSize('width')) !== exported.WINDOW_SIZE.WIDTH ||
    Number(canvasSize('height')) !== exported.WINDOW_SIZE.HEIGHT)
    fail(`index.html's canvas is ${canvasSize('width')} x ${canvasSize('height')}; the window opens at ` +
         `${exported.WINDOW_SIZE.WIDTH} x ${exported.WINDOW_SIZE.HEIGHT}`);

// --- hooks.js: one frozen table whose functions take the listed arguments. ---
const hooksModule = modules.get('hooks.js');
if (!hooksModule || !hooksModule.tree) {
    fail('hooks.js is not among the page\'s modules');
} else {
    const tables = [];
    walk.simple(hooksModule.tree, {
        CallExpression(node) {
            const callee = node.callee;
            if (callee.type === 'MemberExpression' && callee.object.type === 'Identifier' && callee.object.name === 'Object' &&
                memberName(callee) === 'freeze')
                tables.push(node);
        },
    });
    const table = hooksModule.exports.get('hooks');
    if (tables.length !== 1)
        fail(`hooks.js freezes ${tables.length} objects; it has one table, hooks`);
    if (!table || !table.init || table.init.type !== 'CallExpression' || !tables.includes(table.init) ||
        table.init.arguments.length !== 1 || table.init.arguments[0].type !== 'ObjectExpression') {
        fail('hooks.js does not export its table as const hooks = Object.freeze({ ... })');
    } else {
        const imported = new Map();
        for (const { from, names } of hooksModule.imports)
            for (const { imported: name, local } of names)
                imported.set(local, { from, name });
        const given = new Set();
        for (const property of table.init.arguments[0].properties) {
            const name = property.type === 'Property' && !property.computed ? property.key.name || property.key.value : null;
            if (!name || property.value.type !== 'Identifier') {
                fail(`${at('hooks.js', property)}: each hook is named and given as an imported function`);
                continue;
            }
            given.add(name);
            const source = imported.get(property.value.name);
            const declaration = source && modules.get(source.from).exports.get(source.name);
            if (!declaration || declaration.type !== 'FunctionDeclaration') {
                fail(`${at('hooks.js', property)}: the hook ${name} is no function exported by a page module`);
                continue;
            }
            if (!(name in HOOKS))
                continue;
            const params = declaration.params.map((p) => (p.type === 'Identifier' ? p.name : '?')).join(', ');
            const wanted = argumentNames(HOOKS[name]).join(', ');
            if (params !== wanted)
                fail(`${at(source.from, declaration)}: the hook ${name} takes (${params}); page_interface.h lists (${wanted})`);
        }
        if (!sameSet(given, listedHooks))
            fail(`hooks.js gives the hooks ${listed(given)}; page_interface.h lists ${listed(listedHooks)}`);
    }
}

// --- The built scripts: the runtime's calls of the hooks and its exports. ---
const calls = Object.keys(exported).filter((name) => typeof exported[name] === 'function');
// The wasm module's exports with their parameter counts, from its type,
// import, function and export sections.
function wasmExportArities(bytes) {
    let offset = 8;
    const u32 = () => {
        let result = 0, shift = 0, byte;
        do {
            byte = bytes[offset++];
            result |= (byte & 0x7f) << shift;
            shift += 7;
        } while (byte & 0x80);
        return result >>> 0;
    };
    const name = () => {
        const length = u32();
        const text = Buffer.from(bytes.subarray(offset, offset + length)).toString('utf8');
        offset += length;
        return text;
    };
    const types = [], functionTypes = [], arities = new Map();
    while (offset < bytes.length) {
        const id = bytes[offset++];
        const size = u32();
        const end = offset + size;
        if (id === 1) {
            for (let n = u32(); n > 0; --n) {
                offset++;  // 0x60
                const params = u32();
                offset += params;
                const results = u32();
                offset += results;
                types.push(params);
            }
        } else if (id === 2) {
            for (let n = u32(); n > 0; --n) {
                name();
                name();
                const kind = bytes[offset++];
                if (kind === 0) {
                    functionTypes.push(types[u32()]);
                } else if (kind === 1 || kind === 2) {
                    if (kind === 1)
                        offset++;  // the table's element type
                    const flags = bytes[offset++];
                    u32();
                    if (flags & 1)
                        u32();
                } else if (kind === 3) {
                    offset += 2;
                } else {
                    offset++;
                    u32();
                }
            }
        } else if (id === 3) {
            for (let n = u32(); n > 0; --n)
                functionTypes.push(types[u32()]);
        } else if (id === 7) {
            for (let n = u32(); n > 0; --n) {
                const exportName = name();
                const kind = bytes[offset++];
                const index = u32();
                if (kind === 0)
                    arities.set(exportName, functionTypes[index]);
            }
        }
        offset = end;
    }
    return arities;
}

const hookCallsSeen = new Set();
for (const build of ['dq7.js', 'dq7-single.js']) {
    let tree;
    try {
        tree = parse(read(build), 'script');
    } catch (error) {
        fail(`${build} does not parse: ${error.message}`);
        continue;
    }
    const wasm = wasmExportArities(fs.readFileSync(path.join(folder, build.replace(/\.js$/, '.wasm'))));
    const exportOf = new Map();  // _web_name -> the wasm export it calls
    walk.fullAncestor(tree, (node, ancestors) => {
        if (node.type === 'AssignmentExpression' && node.left.type === 'MemberExpression' &&
            node.left.object.type === 'Identifier' && node.left.object.name === 'Module') {
            const name = memberName(node.left);
            // Module["_web_x"] = function () { return (... = Module["asm"]["y"]).apply(...) }
            if (name && name.startsWith('_web_')) {
                let target = null;
                walk.simple(node.right, {
                    MemberExpression(inner) {
                        if (inner.object.type === 'MemberExpression' && memberName(inner.object) === 'asm')
                            target = memberName(inner);
                    },
                });
                exportOf.set(name.slice(1), target);
            }
        }
        if (node.type !== 'MemberExpression' || node.object.type !== 'Identifier' || node.object.name !== 'Module')
            return;
        const name = memberName(node);
        if (name !== 'dq7')
            return;
        const parent = ancestors[ancestors.length - 2];
        // Module.dq7 alone: whether the page is there.
        if (!parent || parent.type !== 'MemberExpression' || parent.object !== node)
            return;
        const hook = memberName(parent);
        const call = ancestors[ancestors.length - 3];
        if (hook === null) {
            fail(`${build}: the runtime calls a hook by a computed name (${at(build, parent)})`);
            return;
        }
        if (!call || call.type !== 'CallExpression' || call.callee !== parent) {
            fail(`${build}: the runtime takes the hook ${hook} other than by calling it (${at(build, parent)})`);
            return;
        }
        hookCallsSeen.add(hook);
        if (!(hook in HOOKS))
            fail(`${build}: the runtime calls the hook ${hook}, which page_interface.h does not list`);
        else if (call.arguments.length !== argumentNames(HOOKS[hook]).length)
            fail(`${build}: the runtime calls ${hook} with ${call.arguments.length} arguments; ` +
                 `page_interface.h lists (${HOOKS[hook]})`);
    });
    // The C++'s EM_ASM blocks: none reaches Module by a computed name.
    walk.simple(tree, {
        VariableDeclarator(node) {
            if (node.id.name !== 'ASM_CONSTS' || !node.init)
                return;
            walk.simple(node.init, {
                MemberExpression(inner) {
                    if (inner.object.type === 'Identifier' && inner.object.name === 'Module' && memberName(inner) === null)
                        fail(`${build}: the runtime's C++ reaches Module by a computed name (${at(build, inner)})`);
                },
            });
        },
    });
    for (const name of calls) {
        if (!exportOf.has(name)) {
            fail(`${build} has no export ${name}, which interface.js calls`);
            continue;
        }
        const arity = wasm.get(exportOf.get(name));
        const passed = exported[name].length;
        if (arity === undefined)
            fail(`${build}: ${name} calls no function of the wasm module`);
        else if (arity !== passed)
            fail(`${build}: the runtime's ${name} takes ${arity} arguments; interface.js passes ${passed}`);
    }
}
if (!sameSet(hookCallsSeen, listedHooks))
    fail(`the runtime calls the hooks ${listed(hookCallsSeen)}; page_interface.h lists ${listed(listedHooks)}`);

// --- The hooks are called from page_hooks.cpp alone, and Emscripten's
// internals named by none. ---
// Each object holds the JavaScript of its EM_ASM and EM_JS blocks as text.
const hookUse = /Module\s*(\.\s*dq7\b|\[\s*["']dq7["']\s*\])/;
const internalsUse = /\bExitStatus\b|["']unwind["']|\bFS\s*\.|\b(add|remove)RunDependency\b/;
let objectsRead = 0;
const objectWalk = (dir) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
        const file = path.join(dir, entry.name);
        if (entry.isDirectory()) {
            objectWalk(file);
        } else if (entry.name.endsWith('.o')) {
            objectsRead++;
            const text = fs.readFileSync(file, 'latin1');
            if (entry.name !== 'page_hooks.cpp.o' && hookUse.test(text))
                fail(`${file} calls the page's hooks; every call is in page_hooks.cpp`);
            const internal = internalsUse.exec(text);
            if (internal)
                fail(`${file} names Emscripten's ${internal[0]}: emscripten_internals.js is where the runtime reaches them`);
        }
    }
};
for (const dir of objectFolders)
    objectWalk(dir);
if (objectsRead === 0)
    fail(`no objects in ${objectFolders.join(', ')}`);

if (failures.length) {
    console.error('check_page.mjs: the page and the runtime differ:\n  ' + failures.join('\n  '));
    process.exit(1);
}
console.log(`the page's ${modules.size} modules, ${listedHooks.size} hooks and ${calls.length} exports match the runtime ` +
            `(${objectsRead} objects read)`);
