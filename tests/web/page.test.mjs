// The page itself: German, titled, its favicon the program's icon, relative paths only, so that
// a renamed copy in any folder works and takes its title from its new name.
import * as hooks from "node:test";
import { test } from "node:test";
import assert from "node:assert/strict";
import { cp, mkdtemp, readFile, rm } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { element, facts, nextBox, readBox, rebuildFolder, serve, session, site, start, waitIdle } from "./support.mjs";

const state = session(hooks);
const here = path.dirname(fileURLToPath(import.meta.url));

// The program's icon as the sources draw it: the XPM picture app/MAINICON.xpm, as RGBA.
async function mainIcon() {
    return xpmPixels("app/MAINICON.xpm");
}

// An XPM picture of the sources (a path from the top of the tree), as RGBA.
async function xpmPixels(file) {
    const source = await readFile(path.join(here, "../..", file), "utf8");
    const lines = [...source.match(/\[\]\s*=\s*\{([\s\S]*?)\};/)[1].matchAll(/"((?:[^"\\]|\\.)*)"/g)]
        .map(m => m[1]);
    const [width, height, count, perPixel] = lines[0].split(/\s+/).map(Number);
    const colours = new Map(lines.slice(1, 1 + count).map(line => {
        const value = line.slice(perPixel).trim().split(/\s+/).at(-1);
        return [line.slice(0, perPixel), value.toLowerCase() === "none" ? [0, 0, 0, 0]
            : [1, 3, 5].map(i => parseInt(value.slice(i, i + 2), 16)).concat(255)];
    }));
    const pixels = [];
    for (const row of lines.slice(1 + count, 1 + count + height))
        for (let x = 0; x < width; ++x)
            pixels.push(...colours.get(row.substr(x * perPixel, perPixel)));
    return { width, height, pixels };
}

// The pixels of a picture as the browser decodes it.
function pixelsOf(page, url) {
    return page.evaluate(async src => {
        const image = new Image();
        image.src = src;
        await image.decode();
        const canvas = document.createElement("canvas");
        canvas.width = image.naturalWidth;
        canvas.height = image.naturalHeight;
        const context = canvas.getContext("2d");
        context.drawImage(image, 0, 0);
        const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
        // Transparent pixels carry no colour.
        const pixels = [];
        for (let i = 0; i < data.length; i += 4)
            pixels.push(...(data[i + 3] === 0 ? [0, 0, 0, 0] : [data[i], data[i + 1], data[i + 2], data[i + 3]]));
        return { width: canvas.width, height: canvas.height, pixels };
    }, url);
}

test("the page is German, names the program, and its favicon and title-bar icon are MAINICON", async () => {
    await start(state);
    assert.equal(await state.page.getAttribute("html", "lang"), "de");
    assert.match(await state.page.title(), /^Demoprogramm/);
    const favicon = await state.page.locator('link[rel="icon"]').evaluate(l => l.href);
    const icon = await mainIcon();
    assert.deepEqual(await pixelsOf(state.page, favicon), icon);
    const titleBarIcon = await state.page.locator("section.window .titlebar img").evaluate(i => i.src);
    assert.deepEqual(await pixelsOf(state.page, titleBarIcon), icon);
});

// The glyphs are the core's pictures, as on the desktop: the information button shows the help
// glyph, the close button the close glyph.
test("the bit buttons show the core's glyphs, pixel for pixel", async () => {
    await start(state);
    const glyphs = [[facts.information.button, "help"], [facts.closeButton, "close"]];
    for (const [button, glyph] of glyphs) {
        const markup = await element(state.page, button).locator("svg").evaluate(svg => svg.outerHTML);
        assert.deepEqual(await pixelsOf(state.page, "data:image/svg+xml," + encodeURIComponent(markup)),
            await xpmPixels(`components/core/glyphs/${glyph}.xpm`), button);
    }
});

test("the page asks only its own folder for files, all of them relative", async () => {
    const requests = [];
    state.page.on("request", request => requests.push(request.url()));
    await start(state);
    const base = state.server.url("");
    assert.ok(requests.length > 0);
    for (const url of requests)
        assert.ok(url.startsWith(base) || url.startsWith("data:"), url);
    // The icon is asked for twice, as the favicon and for the title bar.
    const files = [...new Set(requests.filter(u => u.startsWith(base))
        .map(u => u.slice(base.length).replace(/\?.*$/, "")))].sort();
    assert.deepEqual(files, ["Demoprogramm.html", "Demoprogramm.js", "Demoprogramm.wasm",
        "MAINICON.ico", "fonts/DemoSans-Bold.woff2", "fonts/DemoSans-Italic.woff2",
        "fonts/DemoSans-Regular.woff2", "page/page.css", "page/start.js"]);
});

// The files the window and the program need are asked for with the page's version, one for
// all of them, so that a cache never answers with another build's and the worker's cache may
// answer them without asking the server; only the icon, which a browser asks for by itself,
// is not versioned.
test("the page asks for its .js, .wasm, style sheet, script and fonts with its version", async () => {
    const requests = [];
    state.page.on("request", request => requests.push(request.url()));
    await start(state);
    const version = await state.page.evaluate(() => document.documentElement.dataset.version);
    assert.match(version, /^[0-9a-f]{16}$/);
    const base = state.server.url("");
    const asked = [...new Set(requests.filter(u => /\.(js|wasm|css|woff2)(\?|$)/.test(u))
        .map(u => u.slice(base.length)))].sort();
    assert.deepEqual(asked, ["Demoprogramm.js", "Demoprogramm.wasm", "fonts/DemoSans-Bold.woff2",
        "fonts/DemoSans-Italic.woff2", "fonts/DemoSans-Regular.woff2", "page/page.css", "page/start.js"]
        .map(file => file + "?v=" + version));
});

// A site updated on a server that lets browsers keep its files for a year: the next visit runs
// the new program, not the .js the browser kept from the first.
test("after the site is updated, a browser that keeps files runs the new program", async () => {
    const root = await mkdtemp(path.join(os.tmpdir(), "demoprogramm-update-"));
    const keep = file => file.endsWith(".html") ? {} : { "cache-control": "public, max-age=31536000" };
    const server = await serve(root, { headers: keep });
    try {
        await cp(site, root, { recursive: true });
        await start({ ...state, server });
        assert.equal(await state.page.evaluate(() => window.updatedBuild ?? null), null);
        // The new build differs in its .js; its page is written again, as the build does.
        await rebuildFolder(root);
        await start({ ...state, server });
        assert.equal(await state.page.evaluate(() => window.updatedBuild ?? null), "neu");
        await element(state.page, "BtnSummeAusDrei3").click();
        assert.equal((await readBox(state.page)).caption, "Demoprogramm");
    } finally {
        await server.close();
        await rm(root, { recursive: true, force: true });
    }
});

// Installed from the folder, or only visited once: the next start needs no network. The single
// file has no worker; the hand-out suite runs it from disk.
test("after one visit, the program starts and demonstrates without a network", async () => {
    await start(state);
    const manifest = await state.page.evaluate(async () =>
        (await fetch(document.querySelector('link[rel="manifest"]').href)).json());
    assert.equal(manifest.name, "Demoprogramm");
    // The worker has kept the program's files of this visit.
    const keptAll = () => state.page.evaluate(async () => {
        const kept = await (await caches.open("demoprogramm")).keys();
        return kept.some(r => r.url.includes(".wasm?v=")) && kept.some(r => r.url.includes(".woff2"));
    });
    for (let tries = 0; !(await keptAll()); ++tries) {
        assert.ok(tries < 100, "the worker keeps the program's files");
        await new Promise(resolve => setTimeout(resolve, 100));
    }
    await state.context.setOffline(true);
    await state.page.reload();
    await waitIdle(state.page);
    assert.equal(await state.page.locator("section.window .caption").textContent(), facts.window.caption);
    const fonts = await state.page.evaluate(() => document.fonts.check('bold 11px "Demo Sans"'));
    assert.ok(fonts);
    await element(state.page, "BtnSummeAusDrei3").click();
    assert.equal((await readBox(state.page)).caption, "Demoprogramm");
    await state.page.keyboard.press("Enter");
    assert.equal(await nextBox(state.page), null);
    assert.deepEqual(state.errors, []);
});

// Where the server lets the browser keep its files, if only to ask again, the worker takes the
// first visit's files from the browser's cache: the server is asked for nothing more than the
// page itself asked for.
test("the first visit asks the server for the program's files no more often than the page does", async () => {
    const asked = [];
    const server = await serve(site, { headers: { "cache-control": "no-cache" }, asked });
    const base = server.url("").slice(0, -1);
    const requested = [];
    state.page.on("request", request => requested.push(request.url().slice(base.length)));
    try {
        await start({ ...state, server });
        // Until the worker has kept every file the page loaded.
        const keptAll = () => state.page.evaluate(async () => {
            const kept = new Set((await (await caches.open("demoprogramm")).keys()).map(r => r.url));
            return [location.href].concat(performance.getEntriesByType("resource").map(e => e.name))
                .every(url => kept.has(url));
        });
        for (let tries = 0; !(await keptAll()); ++tries) {
            assert.ok(tries < 100, "the worker keeps the program's files");
            await new Promise(resolve => setTimeout(resolve, 100));
        }
        const count = (list, url) => list.filter(u => u === url).length;
        // The worker's own script is asked for by the browser, once.
        assert.equal(count(asked, "/service-worker.js"), 1);
        const more = [...new Set(asked)].filter(url => url !== "/service-worker.js"
            && count(asked, url) > count(requested, url));
        assert.deepEqual(more, []);
        assert.ok(asked.some(url => url.startsWith("/Demoprogramm.wasm?v=")), asked.join(" "));
    } finally {
        await server.close();
    }
});

// The three files renamed together in a folder deep below the server's root: the page loads
// its own .js and .wasm, and the title rule gives the boxes' caption from the new name.
const renamings = [
    ["DEMO.zwei.html", "Demo"],
    ["kursDemo.html", "kursdemo"],
    ["Übung.html", "Übung"],
];
for (const [file, caption] of renamings) {
    test(`renamed to ${file}, in a sub-folder, the boxes are captioned "${caption}"`, async () => {
        const root = await mkdtemp(path.join(os.tmpdir(), "demoprogramm-web-"));
        try {
            const folder = path.join(root, "kurs", "kapitel 4");
            const name = file.replace(/\.html$/, "");
            await cp(site, folder, { recursive: true });
            for (const extension of [".html", ".js", ".wasm"])
                await cp(path.join(site, "Demoprogramm" + extension), path.join(folder, name + extension));
            for (const extension of [".html", ".js", ".wasm"])
                await rm(path.join(folder, "Demoprogramm" + extension));
            const server = await serve(root);
            try {
                await start({ ...state, server }, `kurs/${encodeURIComponent("kapitel 4")}/${encodeURIComponent(file)}`);
                assert.equal(await state.page.locator("section.window .caption").textContent(), facts.window.caption);
                await element(state.page, "BtnSummeAusDrei3").click();
                assert.equal((await readBox(state.page)).caption, caption);
                await state.page.keyboard.press("Enter");
                assert.equal(await nextBox(state.page), null);
            } finally {
                await server.close();
            }
        } finally {
            await rm(root, { recursive: true, force: true });
        }
    });
}
