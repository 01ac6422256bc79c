// Lets the folder's program run without a network after its first visit: every file of the
// folder is asked of the network first, so that an updated site is taken at once, and comes from
// the cache where the network does not answer. The page tells the worker what it loaded on its
// first visit, before the worker was there to see it.
"use strict";
const cacheName = "demoprogramm";

self.addEventListener("install", () => self.skipWaiting());
self.addEventListener("activate", event => event.waitUntil(self.clients.claim()));

// Keeps the answer for `request`, dropping what an earlier version of the same file left.
async function keep(request, response) {
    const cache = await caches.open(cacheName);
    const url = new URL(request.url);
    for (const old of await cache.keys()) {
        const kept = new URL(old.url);
        if (kept.pathname === url.pathname && kept.search !== url.search)
            await cache.delete(old);
    }
    await cache.put(request, response);
}

self.addEventListener("message", event => {
    const urls = Array.isArray(event.data && event.data.files) ? event.data.files : [];
    const own = urls.filter(url => new URL(url).origin === self.location.origin);
    // What the browser's own cache still holds of this visit is not asked for again.
    event.waitUntil(Promise.all(own.map(url => fetch(url, { cache: "force-cache" }).then(response => {
        if (response.ok)
            return keep(new Request(url), response);
        return null;
    }).catch(() => null))).then(() => {
        if (event.source)
            event.source.postMessage({ kept: own.length });
    }));
});

self.addEventListener("fetch", event => {
    const request = event.request;
    if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin)
        return;
    event.respondWith(fetch(request).then(response => {
        if (response.ok)
            // A part of a file (206) cannot be kept; the next whole answer is.
            event.waitUntil(keep(request, response.clone()).catch(() => null));
        return response;
    }).catch(() => caches.match(request).then(kept => kept || Response.error())));
});
