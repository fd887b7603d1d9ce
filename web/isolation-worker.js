// Adds the two cross-origin isolation headers to every response for this
// folder's pages, for hosts that cannot send them. Every file the page loads
// is its own (same origin), so requiring CORP of embedded resources refuses
// nothing the game needs.
self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
    const request = event.request;
    // A request the cache may not answer from elsewhere than its own origin.
    if (request.cache === 'only-if-cached' && request.mode !== 'same-origin')
        return;
    event.respondWith(fetch(request).then((response) => {
        if (response.status === 0)
            return response;  // opaque: nothing to add to
        const headers = new Headers(response.headers);
        headers.set('Cross-Origin-Opener-Policy', 'same-origin');
        headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
        headers.set('Cross-Origin-Resource-Policy', 'same-origin');
        return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
    }));
});
