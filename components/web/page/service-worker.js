// Lets the folder's program run without a network after its first visit, at each address of the
// folder, and brings a returning visitor the newest build. A file named with its build's version
// ("?v=") comes from the worker's cache where it holds it, and from any other cache, as its
// content never changes. Every other file is asked of the network first and comes from the
// cache where the network does not answer; it, the page above all, is revalidated with the
// server ("no-cache"), so that neither the browser's heuristic cache (a file with an old
// Last-Modified and no Cache-Control) nor a proxy hands out an old page. The worker keeps its
// build's files as it is installed, and the page tells it what it loaded on its first visit,
// before the worker was there to see it (a renamed copy's files too).
"use strict";
const cacheName = "demoprogramm";
// Written by the build: the build's version, so that each build is a new worker, and the
// folder's addresses that start the program.
const build = "dev";
const entries = ["./", "index.html", "Demoprogramm.html"];
// Written by the build: the build's versioned files, which the page asks for, under the names it
// has in the folder.
const files = [];

// Where the browser routes requests itself (Chromium's static routes), a versioned file is
// taken from the worker's cache, or from the network where the cache does not hold it, without
// this script being run for it: on a return visit only the page itself waits for the worker.
// Elsewhere the fetch handler below answers it the same way.
const routes = [{ condition: { urlPattern: { pathname: "*", search: "v=*" }, requestMethod: "GET" },
    source: { cacheName } }];
// The build's files are kept as the worker is installed, which is after the page has loaded them
// (the browser's cache gives them): a script kept then is kept with its compiled code, so that
// the next visit runs it without compiling it again. What the page was renamed to is kept from
// its message below.
function keepBuild() {
    return Promise.all(files.map(file => new URL(file, self.registration.scope).href)
        .map(url => keepLoaded(url).catch(() => null)));
}
self.addEventListener("install", event => {
    self.skipWaiting();
    event.waitUntil(Promise.all([keepBuild(), event.addRoutes && event.addRoutes(routes).catch(error =>
        console.warn("Ohne feste Wege:", error.message))]));
});
self.addEventListener("activate", event => event.waitUntil(self.clients.claim()));

function versioned(url) {
    return new URL(url).searchParams.has("v");
}

// Keeps the answer for `request`, dropping what an earlier version of the same file left.
async function keep(request, response) {
    const cache = await caches.open(cacheName);
    const url = new URL(request.url);
    // Only the file's own entries, whatever their version, not the whole cache.
    for (const old of await cache.keys(request, { ignoreSearch: true })) {
        if (new URL(old.url).search !== url.search)
            await cache.delete(old);
    }
    await cache.put(request, response);
}

// Keeps the file at `url` as the browser's cache holds it from the page's loading, without asking
// the server again; a redirected or failed answer is not kept.
function keepLoaded(url) {
    return fetch(url, { cache: "force-cache" }).then(response =>
        response.ok && !response.redirected ? keep(new Request(url), response) : null);
}

// The folder's addresses that start the program are one page, which the build writes under each
// name: what was kept of the page visited is kept for the others too, so that each starts
// without a network. A page of another name (a renamed copy) stands for itself alone.
async function keepForEveryEntry(page) {
    const addresses = entries.map(entry => new URL(entry, self.registration.scope).href);
    if (!addresses.includes(page))
        return;
    const cache = await caches.open(cacheName);
    const kept = await cache.match(page);
    if (kept)
        await Promise.all(addresses.filter(address => address !== page)
            .map(address => cache.put(address, kept.clone())));
}

self.addEventListener("message", event => {
    const urls = Array.isArray(event.data && event.data.files) ? event.data.files : [];
    const own = urls.filter(url => new URL(url).origin === self.location.origin);
    // The page and its files have just been loaded: what the browser's cache holds of this
    // visit is not asked for again. A versioned file kept already is the same file: a returning
    // visitor's page tells of files that are all kept, and nothing is fetched or written again.
    event.waitUntil(Promise.all(own.map(url => (versioned(url) ? caches.match(url) : Promise.resolve(null))
        .then(kept => kept || keepLoaded(url)).catch(() => null)))
        .then(() => own.length && keepForEveryEntry(own[0]))
        .catch(() => null).then(() => {
            if (event.source)
                event.source.postMessage({ kept: own.length, build });
        }));
});

self.addEventListener("fetch", event => {
    const request = event.request;
    if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin)
        return;
    // A navigation's mode cannot be given to a new Request; its address can, with no-cache and
    // its handling of redirects (a redirect goes back to the browser, which follows it).
    const asked = versioned(request.url) ? request
        : request.mode === "navigate" ? new Request(request.url, {
            cache: "no-cache", redirect: request.redirect, credentials: request.credentials })
        : new Request(request, { cache: "no-cache" });
    const fromNetwork = () => fetch(asked).then(response => {
        if (response.ok && !response.redirected)
            // A part of a file (206) cannot be kept; the next whole answer is.
            event.waitUntil(keep(request, response.clone()).catch(() => null));
        return response;
    });
    // A versioned file kept here is the one asked for: it is answered at once, without waiting
    // for the network, and the network is asked only for what is not kept.
    event.respondWith(versioned(request.url)
        ? caches.match(request).then(kept => kept || fromNetwork())
        : fromNetwork().catch(() => caches.match(request).then(kept => kept || Response.error())));
});
