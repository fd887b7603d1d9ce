// The browser engines a player meets, behind one small interface, so that a
// play-through is written once and run in each: Chromium (Debian's
// chromium through playwright-core), Firefox (Debian's firefox-esr over its
// WebDriver BiDi protocol, spoken here over a WebSocket: Debian has no
// geckodriver) and WebKit (Debian's webkit2gtk-driver: WebKitWebDriver
// driving MiniBrowser over classic W3C WebDriver, in an X server of its own).
//
//   const browser = await engineStart('firefox');
//   const tab = await browser.open(url);       // a new tab at url
//   await tab.press('2'); await tab.press('Shift+Tab'); await tab.type('abc\r');
//   await tab.rows();                           // the page's text of the screen
//   await tab.displayedPixels('#screen');       // what the element shows, RGB
//   await tab.evaluate((a, b) => a + b, 1, 2);  // run in the page (JSON in and out)
//   await tab.goto(url); await tab.reload();    // loads the browser starts
//   await browser.setOffline(true);             // where the driver can
//   await tab.violations();                     // securitypolicyviolation events seen
//   await tab.accessible('#screen', { role: 'textbox', name: 'x' });
//                                               // the element's role and name to the engine's accessibility
//   const inner = await tab.frame();            // the page's iframe, as a tab
//   await browser.close();
//
// `browser.cannot` names, per step a driver cannot do, the reason (a test
// skips that step with it).
//
// engineStart(name, { lanHost: true }) makes the browser take LAN_HOST for
// a name of the loopback address, as a machine's LAN name is to a player
// on that network: a page served over plain http under it is not a secure
// context. Every other name resolves nowhere (Chromium, Firefox) or is
// refused by a proxy on the loopback address (WebKit), so nothing leaves
// the machine.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import WebSocket from 'ws';
import { CHROMIUM, CHROMIUM_ARGS, sleep, eventually, endsWithThisProcess } from './harness.mjs';

export const ENGINES = ['chromium', 'firefox', 'webkit'];
export const FIREFOX = process.env.DQ7_FIREFOX || '/usr/bin/firefox-esr';
export const WEBKIT_DRIVER = process.env.DQ7_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
const VIEWPORT = { width: 1280, height: 1000 };
export const LAN_HOST = 'dq7-lan.test';

// Key names as the tests write them (Playwright's), to WebDriver's key
// values, which BiDi and classic WebDriver share.
const KEYS = {
    Enter: '\uE007', Tab: '\uE004', Backspace: '\uE003', Escape: '\uE00C', Pause: '\uE00B', Shift: '\uE008',
    Control: '\uE009', Alt: '\uE00A', ArrowDown: '\uE015', ArrowUp: '\uE013', ArrowLeft: '\uE012',
    ArrowRight: '\uE014', PageDown: '\uE00F', PageUp: '\uE00E', F5: '\uE035', Space: ' ',
};
// "Shift+Tab" as one action sequence: the modifiers down, the key, all up.
export function keyActions(combo) {
    const parts = combo.length > 1 ? combo.split('+') : [combo];
    const values = parts.map((part) => KEYS[part] ?? (part === '' ? '+' : part));
    for (const value of values)
        if ([...value].length !== 1)
            throw new Error(`no key value for "${combo}"`);
    return [...values.map((value) => ({ type: 'keyDown', value })),
        ...values.reverse().map((value) => ({ type: 'keyUp', value }))];
}

// What a function run in the page gets and gives: JSON both ways, a
// promise awaited. Every engine's driver runs the same text.
function pageCall(fn, args) {
    return `return (async () => JSON.stringify(await (${fn.toString()})(...${JSON.stringify(args)}) ?? null))()`;
}
const parsed = (text) => (text === undefined || text === null ? null : JSON.parse(text));

// Watches a document for securitypolicyviolation events from the moment it
// runs (at the document's start where the driver can run it there), and
// keeps them on the window for violations() to read.
const WATCH_VIOLATIONS = `() => {
    if (window.dq7Violations)
        return;
    window.dq7Violations = [];
    const note = (e) => window.dq7Violations.push(e.violatedDirective + ' ' + (e.blockedURI || '') + ' ' +
                                                  (e.sourceFile || '') + ':' + (e.lineNumber || 0));
    document.addEventListener('securitypolicyviolation', note, true);
    // Ones raised before this ran, where the browser keeps them.
    if (typeof ReportingObserver === 'function') {
        try {
            const observer = new ReportingObserver((reports) => {
                for (const r of reports)
                    window.dq7Violations.push(r.body.effectiveDirective + ' ' + (r.body.blockedURL || '') +
                                              ' (reported)');
            }, { types: ['csp-violation'], buffered: true });
            observer.observe();
        } catch {}
    }
}`;

// PNG (as drivers take screenshots) to raw RGB, through ImageMagick, which
// the test command has for the native game's captures.
function pngToRgb(png) {
    const size = execFileSync('identify', ['-format', '%w %h', 'png:-'], { input: png, encoding: 'utf8' });
    const [width, height] = size.split(' ').map(Number);
    const rgb = execFileSync('convert', ['png:-', '-depth', '8', 'rgb:-'], { input: png, maxBuffer: 64 << 20 });
    return { width, height, rgb };
}

// The page's rows are read often; a page being replaced by a navigation
// has none for a moment.
async function rowsOf(tab) {
    try {
        return (await tab.evaluate(() => Array.from(document.querySelectorAll('#screen-text div'),
                                                    (d) => d.textContent))) || [];
    } catch (error) {
        if (/destroyed|navigat|discarded|no such|unload|stale|detached|JavaScript error|not.*found/i.test(error.message))
            return [];
        throw error;
    }
}

function tabCommon(tab) {
    tab.rows = () => rowsOf(tab);
    tab.type = async (text) => {
        for (const ch of text) {
            await tab.press(ch === '\r' ? 'Enter' : ch);
            await sleep(15);
        }
    };
    tab.focus ??= (selector) => tab.evaluate((s) => { document.querySelector(s).focus(); }, selector);
    tab.violations = async () => (await tab.evaluate(() => window.dq7Violations || null)) || [];
    return tab;
}

// ---- Chromium ----

// LAN_HOST to 127.0.0.1 and nothing else: every other name fails to
// resolve.
const CHROMIUM_LAN = `--host-resolver-rules=MAP ${LAN_HOST} 127.0.0.1, MAP * ~NOTFOUND, EXCLUDE 127.0.0.1`;

async function chromiumStart({ lanHost = false } = {}) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dq7-chromium-'));
    const context = await chromium.launchPersistentContext(profile, {
        executablePath: CHROMIUM, headless: true, args: lanHost ? [...CHROMIUM_ARGS, CHROMIUM_LAN] : CHROMIUM_ARGS,
        viewport: VIEWPORT,
    });
    await context.addInitScript(`(${WATCH_VIOLATIONS})()`);
    for (const blank of context.pages())
        await blank.close();
    const wrap = (page) => tabCommon({
        raw: page,
        goto: async (url) => { await page.goto(url); },
        reload: async () => { await page.reload(); },
        evaluate: async (fn, ...args) => parsed(await page.evaluate(new Function(pageCall(fn, args)))),
        press: (combo) => page.keyboard.press(combo === ' ' ? 'Space' : combo),
        displayedPixels: async (selector) => pngToRgb(await page.locator(selector).screenshot()),
        focus: (selector) => page.focus(selector),
        close: () => page.close(),
        // Chromium's own accessibility tree, through its DevTools protocol.
        async accessible(selector) {
            const cdp = await page.context().newCDPSession(page);
            try {
                const { root } = await cdp.send('DOM.getDocument', { depth: 0 });
                const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector });
                const { nodes: [node] } = await cdp.send('Accessibility.getPartialAXTree', { nodeId, fetchRelatives: false });
                const live = node.properties?.find((p) => p.name === 'live');
                return { role: node.role?.value, name: node.name?.value ?? '', description: node.description?.value ?? '',
                         live: live?.value?.value ?? '' };
            } finally {
                await cdp.detach();
            }
        },
        async frame() {
            const frame = await eventually(() => page.frames().find((f) => f.parentFrame() === page.mainFrame()),
                                           'the page has no frame', 10000);
            return tabCommon({
                evaluate: async (fn, ...args) => parsed(await frame.evaluate(new Function(pageCall(fn, args)))),
                press: (combo) => page.keyboard.press(combo === ' ' ? 'Space' : combo),
                focus: (selector) => frame.focus(selector),
            });
        },
    });
    return {
        name: 'chromium',
        cannot: {},
        open: async (url) => {
            const tab = wrap(await context.newPage());
            if (url)
                await tab.goto(url);
            return tab;
        },
        setOffline: (offline) => context.setOffline(offline),
        async close() {
            await context.close();
            fs.rmSync(profile, { recursive: true, force: true });
        },
    };
}

// ---- Firefox over WebDriver BiDi ----

// Preferences for a test profile: nothing fetched from any other address
// than the page's (updates, telemetry, safe browsing, captive portal
// checks), no first-run pages. The remote agent sets its own recommended
// ones on top.
const FIREFOX_PREFS = {
    'app.update.disabledForTesting': true,
    'app.update.auto': false,
    'browser.shell.checkDefaultBrowser': false,
    'browser.startup.homepage_override.mstone': 'ignore',
    'browser.startup.page': 0,
    'browser.newtabpage.enabled': false,
    'browser.safebrowsing.malware.enabled': false,
    'browser.safebrowsing.phishing.enabled': false,
    'browser.safebrowsing.downloads.enabled': false,
    'browser.safebrowsing.blockedURIs.enabled': false,
    'browser.search.update': false,
    'datareporting.policy.dataSubmissionEnabled': false,
    'datareporting.healthreport.uploadEnabled': false,
    'toolkit.telemetry.enabled': false,
    'toolkit.telemetry.server': '',
    'network.captive-portal-service.enabled': false,
    'network.connectivity-service.enabled': false,
    'network.proxy.type': 0,
    'extensions.update.enabled': false,
    'extensions.getAddons.cache.enabled': false,
    'extensions.blocklist.enabled': false,
    'services.settings.server': 'http://127.0.0.1:9/',
    'dom.push.connection.enabled': false,
    'browser.download.useDownloadDir': true,
    'browser.download.folderList': 2,
    'remote.active-protocols': 1,
};

class BidiConnection {
    constructor(socket) {
        this.socket = socket;
        this.next = 1;
        this.waiting = new Map();
        this.listeners = [];
        socket.on('message', (data) => {
            const message = JSON.parse(data);
            if (message.id && this.waiting.has(message.id)) {
                const { resolve, reject } = this.waiting.get(message.id);
                this.waiting.delete(message.id);
                if (message.type === 'error')
                    reject(new Error(`${message.error}: ${message.message}`));
                else
                    resolve(message.result);
            } else if (message.type === 'event') {
                for (const listener of this.listeners)
                    listener(message);
            }
        });
        socket.on('close', () => {
            for (const { reject } of this.waiting.values())
                reject(new Error('the browser\'s connection closed'));
            this.waiting.clear();
        });
    }
    send(method, params = {}) {
        const id = this.next++;
        return new Promise((resolve, reject) => {
            this.waiting.set(id, { resolve, reject });
            this.socket.send(JSON.stringify({ id, method, params }));
        });
    }
}

// LAN_HOST, and every other name, resolved to 127.0.0.1; no lookup over
// DNS-over-HTTPS, and plain http not tried over https first (which would
// make the page's first request another one).
const FIREFOX_LAN_PREFS = {
    'network.dns.forceResolve': '127.0.0.1',
    'network.trr.mode': 5,
    'dom.security.https_first': false,
    'dom.security.https_first_schemeless': false,
};

// `webAssembly: false` starts the browser with WebAssembly turned off,
// as a player or an administrator may have it; `sharedArrayBuffer: false`
// with shared memory turned off, as a browser without SharedArrayBuffer.
async function firefoxStart({ webAssembly = true, sharedArrayBuffer = true, lanHost = false } = {}) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dq7-firefox-'));
    const prefs = { ...FIREFOX_PREFS, ...(lanHost ? FIREFOX_LAN_PREFS : {}) };
    if (!webAssembly)
        prefs['javascript.options.wasm'] = false;
    if (!sharedArrayBuffer)
        prefs['javascript.options.shared_memory'] = false;
    fs.writeFileSync(path.join(profile, 'user.js'), Object.entries(prefs)
        .map(([key, value]) => `user_pref(${JSON.stringify(key)}, ${JSON.stringify(value)});\n`).join(''));
    const child = spawn(FIREFOX, ['--headless', '--no-remote', '--profile', profile, '--remote-debugging-port', '0',
                                  'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, MOZ_CRASHREPORTER_DISABLE: '1' } });
    endsWithThisProcess(child, 'SIGKILL');
    let ended = false;
    child.on('exit', () => { ended = true; });
    const endpoint = await new Promise((resolve, reject) => {
        let err = '';
        child.stderr.on('data', (chunk) => {
            err += chunk;
            const match = /WebDriver BiDi listening on (ws:\/\/\S+)/.exec(err);
            if (match)
                resolve(match[1]);
        });
        child.on('exit', (code) => reject(new Error(`firefox ended with ${code}: ${err}`)));
    });
    const socket = new WebSocket(endpoint + '/session');
    await new Promise((resolve, reject) => { socket.once('open', resolve); socket.once('error', reject); });
    const bidi = new BidiConnection(socket);
    await bidi.send('session.new', { capabilities: { alwaysMatch: { unhandledPromptBehavior: { default: 'ignore' } } } });
    await bidi.send('script.addPreloadScript', { functionDeclaration: WATCH_VIOLATIONS });
    // Offline where this Firefox's BiDi has network emulation.
    const cannot = {
        buttonKeys: 'a headless Firefox\'s document never has the focus (document.hasFocus() is false, and stays so ' +
            'in a window of an X server with no window manager): key events reach the page, but Enter and Space do ' +
            'not activate a focused button',
    };
    const { contexts } = await bidi.send('browsingContext.getTree', { maxDepth: 0 });
    try {
        await bidi.send('emulation.setNetworkConditions', { networkConditions: null, contexts: [contexts[0].context] });
    } catch (error) {
        cannot.offline = `this Firefox's WebDriver BiDi has no network emulation (${error.message.split('\n')[0]})`;
    }
    const tabs = new Set(contexts.map((c) => c.context));
    const wrap = (context) => tabCommon({
        context,
        goto: async (url) => { await bidi.send('browsingContext.navigate', { context, url, wait: 'complete' }); },
        reload: async () => { await bidi.send('browsingContext.reload', { context, wait: 'complete' }); },
        async evaluate(fn, ...args) {
            const result = await bidi.send('script.callFunction', {
                functionDeclaration: `function () { ${pageCall(fn, args)} }`, target: { context },
                awaitPromise: true, resultOwnership: 'none',
            });
            if (result.type === 'exception')
                throw new Error(`JavaScript error in the page: ${result.exceptionDetails.text}`);
            return parsed(result.result.value);
        },
        press: (combo) => bidi.send('input.performActions', {
            context, actions: [{ type: 'key', id: 'keyboard', actions: keyActions(combo) }],
        }),
        // BiDi finds nodes by their accessible role and name but does not
        // tell an element's: the role and name wanted, as far as Firefox's
        // accessibility finds the element by them.
        async accessible(selector, wanted) {
            const id = selector.replace(/^#/, '');
            const found = async (value) => (await bidi.send('browsingContext.locateNodes', {
                context, locator: { type: 'accessibility', value },
            })).nodes.some((node) => node.value?.attributes?.id === id);
            if (await found({ role: wanted.role, name: wanted.name }))
                return { role: wanted.role, name: wanted.name };
            if (await found({ role: wanted.role }))
                return { role: wanted.role, name: '(another name)' };
            return { role: '(another role)', name: '' };
        },
        async displayedPixels(selector) {
            const box = await this.evaluate((s) => {
                const r = document.querySelector(s).getBoundingClientRect();
                return { x: r.x, y: r.y, width: r.width, height: r.height };
            }, selector);
            const { data } = await bidi.send('browsingContext.captureScreenshot', {
                context, origin: 'viewport', clip: { type: 'box', ...box },
            });
            return pngToRgb(Buffer.from(data, 'base64'));
        },
        async close() {
            tabs.delete(context);
            await bidi.send('browsingContext.close', { context });
        },
        // The frame's document runs the function; the keys go to the tab,
        // which sends them to the focused element, in the frame or not.
        async frame() {
            const child = await eventually(async () => {
                const { contexts: [top] } = await bidi.send('browsingContext.getTree', { root: context, maxDepth: 1 });
                return top.children?.[0]?.context;
            }, 'the page has no frame', 10000);
            const inner = wrap(child);
            inner.press = this.press;
            return inner;
        },
    });
    let first = contexts[0].context;
    return {
        name: 'firefox',
        cannot,
        async open(url) {
            // The window's first tab, then new ones.
            let context = first;
            first = null;
            if (!context)
                context = (await bidi.send('browsingContext.create', { type: 'tab' })).context;
            tabs.add(context);
            await bidi.send('browsingContext.setViewport', { context, viewport: VIEWPORT });
            await bidi.send('browsingContext.activate', { context });
            const tab = wrap(context);
            if (url)
                await tab.goto(url);
            return tab;
        },
        async setOffline(offline) {
            if (cannot.offline)
                throw new Error(cannot.offline);
            await bidi.send('emulation.setNetworkConditions', {
                networkConditions: offline ? { type: 'offline' } : null, contexts: [...tabs],
            });
        },
        async close() {
            try {
                await bidi.send('browser.close');
            } catch {}
            socket.close();
            if (!ended)
                await eventually(() => ended, 'firefox did not end', 10000).catch(() => child.kill('SIGKILL'));
            fs.rmSync(profile, { recursive: true, force: true });
        },
    };
}

// ---- WebKit over classic WebDriver ----

// An X server of the browser's own: the next free display, told back by
// Xvfb itself.
export async function xvfbStart() {
    const child = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1400x1100x24', '-nolisten', 'tcp'],
                        { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    endsWithThisProcess(child);
    const display = await new Promise((resolve, reject) => {
        let out = '';
        child.stdio[3].on('data', (chunk) => {
            out += chunk;
            if (out.includes('\n'))
                resolve(':' + out.trim());
        });
        child.on('exit', (code) => reject(new Error(`Xvfb ended with ${code}`)));
    });
    return { display, stop: () => child.kill() };
}

function freePort() {
    return new Promise((resolve) => {
        import('node:net').then(({ default: net }) => {
            const server = net.createServer();
            server.listen(0, '127.0.0.1', () => {
                const { port } = server.address();
                server.close(() => resolve(port));
            });
        });
    });
}

// MiniBrowser: Debian ships it beside WebKitGTK's library.
export function miniBrowserPath() {
    for (const dir of ['/usr/lib/x86_64-linux-gnu', '/usr/lib/aarch64-linux-gnu', '/usr/lib'])
        for (const api of ['webkit2gtk-4.1', 'webkitgtk-6.0', 'webkit2gtk-4.0'])
            if (fs.existsSync(path.join(dir, api, 'MiniBrowser')))
                return path.join(dir, api, 'MiniBrowser');
    throw new Error('no MiniBrowser found (package webkit2gtk-driver)');
}

// An http proxy on the loopback address that sends what is asked of
// LAN_HOST or of the loopback address to the same port of 127.0.0.1, and
// refuses everything else (and every tunnel): WebKitWebDriver has no
// mapping of names, but takes a proxy for every request of the browser.
async function loopbackProxy() {
    const loopback = new Set([LAN_HOST, '127.0.0.1', 'localhost']);
    const server = http.createServer((request, response) => {
        let url;
        try {
            url = new URL(request.url);
        } catch {
            response.writeHead(400).end();
            return;
        }
        if (url.protocol !== 'http:' || !loopback.has(url.hostname)) {
            response.writeHead(502, { 'Content-Type': 'text/plain' }).end('refused: not the loopback address\n');
            return;
        }
        const upstream = http.request({
            host: '127.0.0.1', port: url.port || 80, path: url.pathname + url.search, method: request.method,
            headers: request.headers,
        }, (answer) => {
            response.writeHead(answer.statusCode, answer.headers);
            answer.pipe(response);
        });
        upstream.on('error', () => response.destroy());
        request.pipe(upstream);
    });
    server.on('connect', (request, socket) => socket.destroy());
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return { address: `127.0.0.1:${server.address().port}`, stop: () => server.close() };
}

// `sharedArrayBuffer`: turns on JavaScriptCore's SharedArrayBuffer, which
// Safari exposes to cross-origin isolated pages and WebKitGTK as shipped
// does not, so that WebKit plays as Safari does (false: WebKitGTK as it is).
async function webkitStart({ sharedArrayBuffer = true, lanHost = false } = {}) {
    const x = await xvfbStart();
    const port = await freePort();
    const env = { ...process.env, DISPLAY: x.display, GDK_BACKEND: 'x11', WEBKIT_DISABLE_COMPOSITING_MODE: '1',
        LIBGL_ALWAYS_SOFTWARE: '1', NO_AT_BRIDGE: '1' };
    delete env.WAYLAND_DISPLAY;
    if (sharedArrayBuffer)
        env.JSC_useSharedArrayBuffer = '1';
    else
        delete env.JSC_useSharedArrayBuffer;
    const driver = spawn(WEBKIT_DRIVER, [`--port=${port}`, '--host=127.0.0.1'], { env, stdio: ['ignore', 'ignore', 'pipe'] });
    endsWithThisProcess(driver);
    let driverLog = '';
    driver.stderr.on('data', (chunk) => { driverLog = (driverLog + chunk).slice(-4000); });
    const base = `http://127.0.0.1:${port}`;
    const call = async (method, url, body) => {
        const response = await fetch(base + url, {
            method, headers: { 'Content-Type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body),
        });
        const json = await response.json();
        if (!response.ok || (json.value && json.value.error))
            throw new Error(`WebKitWebDriver ${method} ${url}: ${json.value?.error}: ${json.value?.message}`);
        return json.value;
    };
    await eventually(async () => {
        try {
            return (await fetch(base + '/status')).ok;
        } catch {
            return false;
        }
    }, `WebKitWebDriver did not start: ${driverLog}`, 15000, 100);
    const capabilities = { 'webkitgtk:browserOptions': { binary: miniBrowserPath(), args: ['--automation'] } };
    const proxy = lanHost ? await loopbackProxy() : null;
    if (proxy)
        capabilities.proxy = { proxyType: 'manual', httpProxy: proxy.address, sslProxy: proxy.address };
    const { sessionId } = await call('POST', '/session', { capabilities: { alwaysMatch: capabilities } });
    const s = (url) => `/session/${sessionId}${url}`;
    await call('POST', s('/window/rect'), { width: VIEWPORT.width, height: VIEWPORT.height });
    // Classic WebDriver runs everything in one current tab, and in one
    // document of it (the tab's or its frame's): a command for another
    // switches to it first. A load of the tab's page leaves the frame.
    let current = await call('GET', s('/window'));
    let first = current;
    let inFrame = false;
    const on = async (handle, frame = false) => {
        if (current !== handle) {
            await call('POST', s('/window'), { handle });
            current = handle;
            inFrame = false;
        }
        if (frame && !inFrame) {
            const element = await call('POST', s('/element'), { using: 'css selector', value: 'iframe' });
            await call('POST', s('/frame'), { id: element });
            inFrame = true;
        } else if (!frame && inFrame) {
            await call('POST', s('/frame'), { id: null });
            inFrame = false;
        }
    };
    const execute = async (handle, fn, args, frame = false) => {
        await on(handle, frame);
        return parsed(await call('POST', s('/execute/sync'), { script: pageCall(fn, args), args: [] }));
    };
    const watch = (handle, frame = false) => execute(handle, new Function(`(${WATCH_VIOLATIONS})()`), [], frame);
    const wrap = (handle) => tabCommon({
        handle,
        async goto(url) {
            await on(handle);
            await call('POST', s('/url'), { url });
            inFrame = false;
            await watch(handle).catch(() => {});
        },
        async reload() {
            await on(handle);
            await call('POST', s('/refresh'), {});
            inFrame = false;
            await watch(handle).catch(() => {});
        },
        evaluate: (fn, ...args) => execute(handle, fn, args),
        async press(combo) {
            await on(handle);
            await call('POST', s('/actions'), { actions: [{ type: 'key', id: 'keyboard', actions: keyActions(combo) }] });
            await call('DELETE', s('/actions'));
        },
        async displayedPixels(selector) {
            await on(handle);
            const element = await call('POST', s('/element'), { using: 'css selector', value: selector });
            const id = element['element-6066-11e4-a52e-4f735466cecf'];
            return pngToRgb(Buffer.from(await call('GET', s(`/element/${id}/screenshot`)), 'base64'));
        },
        // WebDriver's computed role and label: WebKit's accessibility's.
        async accessible(selector) {
            await on(handle);
            const element = await call('POST', s('/element'), { using: 'css selector', value: selector });
            const id = element['element-6066-11e4-a52e-4f735466cecf'];
            return { role: await call('GET', s(`/element/${id}/computedrole`)),
                     name: await call('GET', s(`/element/${id}/computedlabel`)) };
        },
        // The session's last window is kept, blank, for the next open():
        // a session without windows takes no more commands.
        async close() {
            await on(handle);
            if ((await call('GET', s('/window/handles'))).length === 1) {
                await call('POST', s('/url'), { url: 'about:blank' });
                first = handle;
                return;
            }
            await call('DELETE', s('/window'));
            current = null;
        },
        // The page's iframe: its document runs the function (watched for
        // policy violations from the moment it is first reached); the keys
        // go to the focused element, in the frame or not.
        async frame() {
            await eventually(() => execute(handle, () => document.querySelector('iframe') !== null, []),
                             'the page has no frame', 10000);
            await watch(handle, true);
            const tab = this;
            return tabCommon({
                evaluate: (fn, ...args) => execute(handle, fn, args, true),
                press: (combo) => tab.press(combo),
            });
        },
    });
    return {
        name: 'webkit',
        cannot: {
            offline: 'WebKitWebDriver has no network emulation: the server is stopped instead',
        },
        async open(url) {
            let handle = first;
            first = null;
            if (!handle) {
                // A new window is opened from an open one.
                if (current === null)
                    await on((await call('GET', s('/window/handles')))[0]);
                handle = (await call('POST', s('/window/new'), { type: 'tab' })).handle;
            }
            const tab = wrap(handle);
            if (url)
                await tab.goto(url);
            return tab;
        },
        async setOffline() {
            throw new Error(this.cannot.offline);
        },
        async close() {
            try {
                await call('DELETE', s(''));
            } catch {}
            driver.kill();
            x.stop();
            proxy?.stop();
        },
    };
}

// Starts a browser of the engine named (one of ENGINES).
export async function engineStart(name, options = {}) {
    if (name === 'chromium')
        return chromiumStart(options);
    if (name === 'firefox')
        return firefoxStart(options);
    if (name === 'webkit')
        return webkitStart(options);
    throw new Error(`no engine "${name}"`);
}

// Whether this machine has the engine's browser and driver (its package
// installed), so that a test of it can run.
export function engineInstalled(name) {
    if (name === 'chromium')
        return fs.existsSync(CHROMIUM);
    if (name === 'firefox')
        return fs.existsSync(FIREFOX);
    if (name === 'webkit') {
        try {
            miniBrowserPath();
            return fs.existsSync(WEBKIT_DRIVER);
        } catch {
            return false;
        }
    }
    return false;
}

// No network for the browser's tabs where its driver can cut it (the test
// says so where it cannot), and the page's server gone in any case: a
// player with no network.
export async function networkGone(t, browser, server) {
    if (browser.cannot.offline)
        t.diagnostic(`${browser.name}: ${browser.cannot.offline}`);
    else
        await browser.setOffline(true);
    server.stop();
}

// Waits for the page's title screen in `tab`.
export async function titleShown(tab, ms = 30000) {
    await eventually(async () => (await tab.rows())[2] === '2 - new save play data', 'the title screen never showed', ms);
}
