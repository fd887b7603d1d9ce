// The page's service worker: the page offline, and cross-origin isolated
// on any host.
//
// Every file of the page is kept in a cache named for its build, fetched
// when this worker installs; the page is then served from there, so after
// one visit it opens and plays with no network, and a page never mixes two
// builds' files. A new build has a new worker script (its build id below
// differs), which the browser finds on the next visit: it installs beside
// the running one and waits until the page applies it at its next start
// (offline.js), and then the old build's cache goes.
//
// Every response gets the two cross-origin isolation headers that the
// game's threads need (and CORP), whether it comes from the cache or from
// a host that cannot send them. Every file the page loads is its own
// (same origin), so requiring CORP of embedded resources refuses nothing
// the game needs.
'use strict';

// Stamped by scripts/web/build.sh: a hash of the built page, and its files
// relative to this folder. Unstamped (the page served from web/ as it is)
// nothing is kept, and everything comes from the network.
const BUILD = 'unbuilt';
const FILES = [];
const CACHE = 'dq7-' + BUILD;

self.addEventListener('install', (event) => {
    event.waitUntil((async () => {
        const cache = await caches.open(CACHE);
        // The files of this build, each checked with the server: what the
        // browser holds already (the page just loaded it) is not fetched
        // again where the server answers "not modified".
        const files = FILES.length ? ['./'].concat(FILES) : [];
        await cache.addAll(files.map((file) => new Request(file, { cache: 'no-cache' })));
        // The first worker serves at once; a new build waits for the page.
        if (!self.registration.active)
            await self.skipWaiting();
    })());
});

self.addEventListener('activate', (event) => {
    event.waitUntil((async () => {
        for (const name of await caches.keys())
            if (name.startsWith('dq7-') && name !== CACHE)
                await caches.delete(name);
    })());
    // The page of the first visit is served from now on too. Not part of
    // the activation: a page that starts the game's threads meanwhile has
    // their scripts wait for the activation, and Firefox's claim waits for
    // those threads, so the worker would hang until the browser killed it
    // a minute later, refusing the next load of the page on the way.
    self.clients.claim();
});

// The page applies a waiting build when it starts (before the game runs).
self.addEventListener('message', (event) => {
    if (event.data === 'dq7-apply-update')
        event.waitUntil(self.skipWaiting());
});

// A response with the isolation headers, its body streamed as it comes.
function isolated(response) {
    if (response.status === 0)
        return response;  // opaque: nothing to add to
    const headers = new Headers(response.headers);
    headers.set('Cross-Origin-Opener-Policy', 'same-origin');
    headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
    headers.set('Cross-Origin-Resource-Policy', 'same-origin');
    return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

self.addEventListener('fetch', (event) => {
    const request = event.request;
    // A request the cache may not answer from elsewhere than its own origin.
    if (request.cache === 'only-if-cached' && request.mode !== 'same-origin')
        return;
    event.respondWith((async () => {
        if (request.method === 'GET') {
            const kept = await caches.match(request, { cacheName: CACHE, ignoreSearch: true });
            if (kept)
                return isolated(kept);
        }
        return isolated(await fetch(request));
    })());
});
