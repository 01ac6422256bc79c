// The folder as a web app, served as Debian's nginx and Apache serve static files by default:
// with Last-Modified and an ETag, without Cache-Control, answering a revalidation with 304.
// Chromium finds it installable, with the program's icon at the sizes an app needs; after one
// visit it starts without a network at each address of the folder; and a visitor who comes back
// after the site was updated gets the new build at once, although every file carries an old date
// (as the release's zip gives them), never the new page with an old .wasm.
import * as hooks from "node:test";
import { test } from "node:test";
import assert from "node:assert/strict";
import { cp, mkdtemp, readdir, readFile, rm, stat, utimes, writeFile } from "node:fs/promises";
import { createServer } from "node:http";
import os from "node:os";
import path from "node:path";
import { chromium, element, facts, listening, nextBox, rebuildFolder, readBox, serve, session, site, waitIdle } from "./support.mjs";

const state = session(hooks);

const types = {
    ".html": "text/html", ".js": "application/javascript", ".wasm": "application/wasm",
    ".woff2": "font/woff2", ".ico": "image/x-icon", ".css": "text/css", ".png": "image/png",
    ".webmanifest": "application/manifest+json", ".txt": "text/plain",
};

// A static server as nginx's defaults make it: Last-Modified from the file's time, an ETag of
// time and size, no Cache-Control, 304 where the browser's copy is the file's. `asked` collects
// every address asked for, with its answer's status.
async function staticServer(root, asked = [], redirects = {}) {
    const server = createServer(async (request, response) => {
        const url = new URL(request.url, "http://localhost");
        if (redirects[url.pathname]) {
            asked.push(`${url.pathname}${url.search} 301`);
            response.writeHead(301, { location: redirects[url.pathname] }).end();
            return;
        }
        const file = path.join(root, decodeURIComponent(url.pathname).replace(/\/$/, "/index.html"));
        try {
            const info = await stat(file);
            const modified = new Date(Math.floor(info.mtimeMs / 1000) * 1000).toUTCString();
            const tag = `"${Math.floor(info.mtimeMs / 1000).toString(16)}-${info.size.toString(16)}"`;
            const headers = { "content-type": types[path.extname(file)] ?? "application/octet-stream",
                "last-modified": modified, etag: tag };
            const match = request.headers["if-none-match"];
            const since = request.headers["if-modified-since"];
            if ((match && match === tag) || (!match && since === modified)) {
                asked.push(`${url.pathname}${url.search} 304`);
                response.writeHead(304, headers).end();
                return;
            }
            asked.push(`${url.pathname}${url.search} 200`);
            response.writeHead(200, headers).end(await readFile(file));
        } catch {
            asked.push(`${url.pathname}${url.search} 404`);
            response.writeHead(404).end();
        }
    });
    return listening(server);
}

async function inCopy(body) {
    const root = await mkdtemp(path.join(os.tmpdir(), "demoprogramm-app-"));
    try {
        await cp(site, path.join(root, "kurs"), { recursive: true });
        return await body(path.join(root, "kurs"));
    } finally {
        await rm(root, { recursive: true, force: true });
    }
}

// Every file of the folder dated `date`, as a zip unpacked on the server leaves them.
async function dateAll(folder, date) {
    for (const entry of await readdir(folder, { withFileTypes: true, recursive: true }))
        if (entry.isFile())
            await utimes(path.join(entry.parentPath ?? entry.path, entry.name), date, date);
}

// Until the worker has kept the program's files and the page under each of the folder's
// addresses.
async function keptForOffline(page) {
    const keptAll = () => page.evaluate(async () => {
        const kept = new Set((await (await caches.open("demoprogramm")).keys()).map(r => r.url));
        const folder = new URL("./", location.href).href;
        return [folder, folder + "index.html", folder + "Demoprogramm.html"].every(url => kept.has(url))
            && [...kept].some(url => url.includes(".wasm?v="));
    });
    for (let tries = 0; !(await keptAll()); ++tries) {
        assert.ok(tries < 100, "the worker keeps the program's files");
        await new Promise(resolve => setTimeout(resolve, 100));
    }
}

async function demonstrates(page) {
    await waitIdle(page);
    assert.equal(await page.locator("section.window .caption").textContent(), facts.window.caption);
    await element(page, "BtnSummeAusDrei3").click();
    assert.equal((await readBox(page)).caption, "Demoprogramm");
    await page.keyboard.press("Enter");
    assert.equal(await nextBox(page), null);
}

// A profile of its own: a browser context without one is a private window, where nothing can
// be installed.
test("Chromium finds the folder installable, as the app the manifest describes", async () => {
    await inCopy(async folder => {
        const server = await staticServer(folder);
        const profile = await mkdtemp(path.join(os.tmpdir(), "demoprogramm-profile-"));
        const context = await chromium.launchPersistentContext(profile, {
            executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium" });
        try {
            const page = context.pages()[0] ?? await context.newPage();
            await page.goto(server.url(""));
            await waitIdle(page);
            await page.evaluate(() => navigator.serviceWorker.ready);
            const cdp = await context.newCDPSession(page);
            const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
            assert.deepEqual(installabilityErrors, []);
            const manifest = await page.evaluate(async () =>
                (await fetch(document.querySelector('link[rel="manifest"]').href)).json());
            assert.deepEqual([manifest.id, manifest.start_url, manifest.scope, manifest.display],
                ["Demoprogramm", "./", "./", "standalone"]);
            const png = manifest.icons.filter(icon => icon.type === "image/png");
            assert.deepEqual(png.map(icon => [icon.src, icon.sizes]),
                [["MAINICON-192.png", "192x192"], ["MAINICON-512.png", "512x512"]]);
        } finally {
            await context.close();
            await server.close();
            await rm(profile, { recursive: true, force: true });
        }
    });
});

// Drawn by the icon tool as every other size: the program's 32 x 32 picture, each pixel an equal
// square. Compared pixel by pixel with the favicon, the Windows icon drawn from the same picture.
test("the app's icons are the program's icon enlarged six and sixteen times", async () => {
    await state.page.goto(state.server.url("Demoprogramm.html"));
    const differences = await state.page.evaluate(async () => {
        const pixels = async (src, size) => {
            const image = new Image();
            image.src = src;
            await image.decode();
            const canvas = new OffscreenCanvas(size, size);
            const context = canvas.getContext("2d");
            context.drawImage(image, 0, 0);
            return [image.naturalWidth, context.getImageData(0, 0, size, size).data];
        };
        const [, icon] = await pixels("MAINICON.ico", 32);
        const found = {};
        for (const size of [192, 512]) {
            const [width, big] = await pixels(`MAINICON-${size}.png`, size);
            const scale = size / 32;
            let wrong = width === size ? 0 : -1;
            for (let y = 0; y < size && wrong >= 0; ++y)
                for (let x = 0; x < size; ++x) {
                    const at = (y * size + x) * 4;
                    const from = (Math.floor(y / scale) * 32 + Math.floor(x / scale)) * 4;
                    const same = big[at + 3] === 0 && icon[from + 3] === 0
                        || [0, 1, 2, 3].every(i => big[at + i] === icon[from + i]);
                    if (!same)
                        ++wrong;
                }
            found[size] = wrong;
        }
        return found;
    });
    assert.deepEqual(differences, { 192: 0, 512: 0 });
});

// The addresses students may be given: the folder's, index.html and the program's own name.
const entries = ["", "index.html", "Demoprogramm.html"];
for (const first of ["", "Demoprogramm.html"]) {
    test(`after one visit at "${first || "the folder's address"}", every address of the folder starts without a network`, async () => {
        await inCopy(async folder => {
            const server = await staticServer(folder);
            try {
                await state.page.goto(server.url(first));
                await waitIdle(state.page);
                await keptForOffline(state.page);
                await state.context.setOffline(true);
                for (const entry of entries) {
                    await state.page.goto(server.url(entry));
                    await demonstrates(state.page);
                }
                assert.deepEqual(state.errors, []);
            } finally {
                await server.close();
            }
        });
    });
}

// Some hosts send a folder's index.html on to the folder's address; through the worker too, the
// browser follows, and the program starts there.
test("where the server redirects index.html to the folder's address, the page follows and starts", async () => {
    await inCopy(async folder => {
        const asked = [];
        const server = await staticServer(folder, asked, { "/index.html": "/" });
        try {
            await state.page.goto(server.url("Demoprogramm.html"));
            await waitIdle(state.page);
            await state.page.evaluate(() => navigator.serviceWorker.ready);
            await state.page.waitForFunction(() => navigator.serviceWorker.controller);
            await state.page.goto(server.url("index.html"));
            assert.equal(state.page.url(), server.url(""));
            await demonstrates(state.page);
            assert.ok(asked.includes("/index.html 301"), asked.join(", "));
            assert.deepEqual(state.errors, []);
        } finally {
            await server.close();
        }
    });
});

// The folder, its files dated as an old release's, on a server as nginx serves it by default,
// visited once and kept for offline use: the server, which notes in `asked` what it was asked.
async function visitedOnce(folder, asked) {
    const server = await staticServer(folder, asked);
    try {
        await dateAll(folder, new Date("2026-11-02T10:00:00Z"));
        await state.page.goto(server.url(""));
        await waitIdle(state.page);
        await keptForOffline(state.page);
    } catch (error) {
        await server.close();
        throw error;
    }
    return server;
}

// The release's zip dates every file by its commit; nginx and Apache send that date and no
// Cache-Control, and a browser keeps such files for a tenth of their age without asking (days,
// for a build some weeks old). The page must not be one of them.
test("a returning visitor gets the new build at once, though its files carry old dates", async () => {
    await inCopy(async folder => {
        const asked = [];
        const server = await visitedOnce(folder, asked);
        try {
            const before = await state.page.evaluate(() => document.documentElement.dataset.version);

            // The new build differs in its .js; its page is written again, as the build does,
            // and the new files are dated by their (later, but still old) commit.
            await rebuildFolder(folder);
            await dateAll(folder, new Date("2026-12-20T10:00:00Z"));

            asked.length = 0;
            const page = await state.context.newPage();
            await page.goto(server.url(""));
            await waitIdle(page);
            const after = await page.evaluate(() => document.documentElement.dataset.version);
            assert.notEqual(after, before);
            assert.equal(await page.evaluate(() => window.updatedBuild ?? null), "neu");
            // Everything versioned that was asked for is the new build's.
            const versions = new Set(asked.map(line => line.match(/\?v=([0-9a-f]+)/)?.[1]).filter(Boolean));
            assert.deepEqual([...versions], [after]);
            await element(page, "BtnSummeAusDrei3").click();
            assert.equal((await readBox(page)).caption, "Demoprogramm");
        } finally {
            await server.close();
        }
    });
});

// An unchanged site costs a returning visitor revalidations of the unversioned files, which the
// server answers with 304, and nothing versioned.
test("a returning visitor of an unchanged site downloads no file again", async () => {
    await inCopy(async folder => {
        const asked = [];
        const server = await visitedOnce(folder, asked);
        try {
            asked.length = 0;
            const page = await state.context.newPage();
            await page.goto(server.url(""));
            await demonstrates(page);
            assert.deepEqual(asked.filter(line => line.endsWith(" 200") && !line.startsWith("/service-worker.js")), []);
            assert.ok(asked.includes("/ 304"), asked.join(", "));
        } finally {
            await server.close();
        }
    });
});

// The worker keeps its build's versioned files as it is installed, not only those a page tells it
// of: a page of the folder that only registers the worker (no program, no message) leaves them
// all in its cache. Kept then, a script is kept with its compiled code.
test("the worker keeps its build's files as it is installed", async () => {
    await inCopy(async folder => {
        await writeFile(path.join(folder, "register.html"), "<!DOCTYPE html>\n<title>x</title>\n");
        const server = await serve(folder);
        try {
            await state.page.goto(server.url("register.html"));
            const version = (await readFile(path.join(folder, "index.html"), "utf8"))
                .match(/data-version="([0-9a-f]+)"/)[1];
            const kept = await state.page.evaluate(async () => {
                await navigator.serviceWorker.register("service-worker.js");
                await navigator.serviceWorker.ready;
                return (await (await caches.open("demoprogramm")).keys())
                    .map(r => r.url.slice(new URL("./", location.href).href.length)).sort();
            });
            assert.deepEqual(kept, ["Demoprogramm.js", "Demoprogramm.wasm", "fonts/DemoSans-Bold.woff2",
                "fonts/DemoSans-Italic.woff2", "fonts/DemoSans-Regular.woff2", "page/page.css",
                "page/start.js"].map(file => file + "?v=" + version));
        } finally {
            await server.close();
        }
    });
});

// A server that has the browser revalidate every file (Cache-Control: no-cache) costs a returning
// visitor no request for a versioned file: the worker answers each one it kept, which never
// changes. The page itself is asked for again. Chromium takes them from the worker's cache by
// the routes the worker gave it, without running the worker's script; a browser without such
// routes (here Chromium with the worker's call for them taken away) has the fetch handler answer
// them from the same cache.
const withoutRoutes = "delete InstallEvent.prototype.addRoutes;\n";
for (const routed of [true, false]) {
    test(`a returning visitor's versioned files come from the worker's cache, though the server has every file revalidated (${routed ? "with" : "without"} static routes)`, async () => {
        await inCopy(async folder => {
            if (!routed) {
                const worker = path.join(folder, "service-worker.js");
                await writeFile(worker, withoutRoutes + await readFile(worker, "utf8"));
            }
            const asked = [];
            const server = await serve(folder, { headers: { "cache-control": "no-cache" }, asked });
            try {
                await state.page.goto(server.url(""));
                await waitIdle(state.page);
                const keptAll = () => state.page.evaluate(async () => {
                    const kept = new Set((await (await caches.open("demoprogramm")).keys()).map(r => r.url));
                    return performance.getEntriesByType("resource").map(e => e.name)
                        .filter(url => url.includes("?v=")).every(url => kept.has(url));
                });
                for (let tries = 0; !(await keptAll()); ++tries) {
                    assert.ok(tries < 100, "the worker keeps the program's files");
                    await new Promise(resolve => setTimeout(resolve, 100));
                }
                asked.length = 0;
                const page = await state.context.newPage();
                await page.goto(server.url(""));
                await demonstrates(page);
                assert.deepEqual(asked.filter(url => url.includes("?v=")), []);
                assert.ok(asked.includes("/"), asked.join(", "));
                // Which way each file came: a route to the cache, or none (the fetch handler).
                const ways = await page.evaluate(() => performance.getEntriesByType("resource")
                    .filter(e => e.name.includes("?v=")).map(e => e.name.replace(/^.*\//, "") + " "
                        + (e.workerMatchedSourceType || "-") + "/" + (e.workerFinalSourceType || "-")));
                assert.equal(ways.length, 7, ways.join(", "));
                assert.deepEqual(ways.filter(way => !way.endsWith(routed ? " cache/cache" : " -/-")), []);
                // The page itself is the fetch handler's, which revalidates it.
                const navigation = await page.evaluate(() =>
                    performance.getEntriesByType("navigation")[0].workerMatchedSourceType || "-");
                assert.notEqual(navigation, "cache");
            } finally {
                await server.close();
            }
        });
    });
}
