// What the browser tests share: the built page served from loopback, Debian's Chromium driven
// by playwright-core, and the facts of the window, which every suite of every toolkit reads from
// tests/facts/window.json.
import { createRequire } from "node:module";
import { readFileSync } from "node:fs";
import { createServer } from "node:http";
import { mkdirSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { appendFile, readFile } from "node:fs/promises";
import { execFileSync } from "node:child_process";
import { gzipSync } from "node:zlib";

const here = path.dirname(fileURLToPath(import.meta.url));
// playwright-core is installed into the build tree (npm ci there); an ordinary import would look
// for it beside the sources.
const require = createRequire(path.join(process.env.DEMO_WEB_NODE_MODULES ?? here, "node_modules", "x"));
export const { chromium } = require("playwright-core");

// The window's facts in the shape the browser suites use: the outer size by name, each control
// with the name assistive technology reads for it and its accelerator key, the demonstrations
// that show message boxes apart from the information dialog.
export const facts = (() => {
    const all = JSON.parse(readFileSync(path.join(here, "..", "facts", "window.json"), "utf8"));
    const accelerators = new Map(all.accelerators.map(a => [a.button, a.letter.toLowerCase()]));
    return {
        window: { ...all.window, outerWidth: all.window.width, outerHeight: all.window.height },
        boxCaption: all.boxCaption,
        pageRefusals: all.pageRefusals,
        fonts: all.fonts,
        controls: all.controls.map(c => ({
            ...c,
            accessibleName: c.caption.replace(/&(.)/g, "$1"),
            wordWrap: c.wordWrap ?? false,
            ...(accelerators.has(c.name) ? { accelerator: accelerators.get(c.name) } : {}),
        })),
        tabOrder: all.tabSequence,
        demonstrations: all.demonstrations.filter(d => !d.information)
            .map(d => ({ button: d.button, boxes: d.messages })),
        information: all.information,
        closeButton: all.closeButton,
        // Where the core places the window in a view of each size: the desktop's scale as a
        // number, and the window's box in the view's pixels.
        views: all.views.cases.map(v => {
            const scale = v.scale[0] / v.scale[1];
            return { width: v.view[0], height: v.view[1], scale, box: { x: v.left * scale,
                y: v.top * scale, width: all.window.width * scale, height: all.window.height * scale } };
        }),
    };
})();
export const site = process.env.DEMO_WEB_SITE ?? path.join(here, "../../build/web/site");
export const outputDir = process.env.DEMO_WEB_OUTPUT ?? path.join(here, "../../build/web/tests/web");
mkdirSync(outputDir, { recursive: true });
// The site of the small program whose handlers fail or ask (tests/web/fault).
export const faultSite = process.env.DEMO_WEB_FAULT_SITE ?? path.join(outputDir, "fault-site");

export function informationLines() {
    const author = process.env.DEMO_INFO_AUTHOR ?? "Das Autorenteam, 2026";
    const contact = process.env.DEMO_INFO_CONTACT ?? "kontakt@example.org";
    return facts.information.lines.map(line =>
        line.replace("{author}", author).replace("{contact}", contact));
}

// The texts of the message boxes a click on `button` shows, in order.
export function messagesOf(button) {
    const found = facts.demonstrations.find(d => d.button === button);
    if (!found)
        throw new Error("no message boxes from " + button);
    return found.boxes;
}

export function control(name) {
    const found = facts.controls.find(c => c.name === name);
    if (!found)
        throw new Error("no control " + name);
    return found;
}

// The control's place in the window's client area: its stored place plus its parents'.
export function clientPlace(name) {
    let { left, top } = control(name);
    for (let c = control(name); c.parent !== facts.window.name; ) {
        c = control(c.parent);
        left += c.left;
        top += c.top;
    }
    return { left, top };
}

const types = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".mjs": "text/javascript",
    ".wasm": "application/wasm",
    ".woff2": "font/woff2",
    ".ico": "image/x-icon",
    ".css": "text/css",
};

// A static file server on 127.0.0.1 for `root`, as any web server would serve the folder: a
// folder's address gives its index.html. With `compress`, it sends what gzip makes smaller
// gzipped, as web servers are set up to, and keeps what it made for each file while the file
// stays the same, as a static host serves files compressed once: no answer waits for gzip at
// its highest level (the .wasm's came 6 ms sooner). `headers` go with every answer (a security
// policy), or are made for each file's path where `headers` is a function. `asked` collects the
// addresses asked for, whoever asked: the page or its service worker.
export async function serve(root = site, { compress = false, headers: extra = {}, asked = [] } = {}) {
    const zippedFiles = new Map();
    const zip = (file, body) => {
        const kept = zippedFiles.get(file);
        if (kept && kept.body.equals(body))
            return kept.zipped;
        const zipped = gzipSync(body, { level: 9 });
        zippedFiles.set(file, { body, zipped });
        return zipped;
    };
    const server = createServer(async (request, response) => {
        const url = new URL(request.url, "http://localhost");
        asked.push(url.pathname + url.search);
        const file = path.join(root, decodeURIComponent(url.pathname).replace(/\/$/, "/index.html"));
        if (!file.startsWith(path.resolve(root))) {
            response.writeHead(403).end();
            return;
        }
        try {
            let body = await readFile(file);
            const headers = {
                "content-type": types[path.extname(file)] ?? "application/octet-stream",
                "cache-control": "no-store",
                ...(typeof extra === "function" ? extra(file) : extra),
            };
            if (compress && /\bgzip\b/.test(request.headers["accept-encoding"] ?? "")) {
                const zipped = zip(file, body);
                if (zipped.length < body.length) {
                    body = zipped;
                    headers["content-encoding"] = "gzip";
                }
            }
            response.writeHead(200, headers);
            response.end(body);
        } catch {
            response.writeHead(404).end();
        }
    });
    return listening(server);
}

// A test server started on a free port of the loopback: the address of each of its files, and
// its end.
export async function listening(server) {
    await new Promise(resolve => server.listen(0, "127.0.0.1", resolve));
    return {
        url: file => `http://127.0.0.1:${server.address().port}/${file}`,
        // The browser may still hold a connection open; a closing server drops it instead of
        // waiting for it.
        close: () => new Promise(resolve => {
            server.close(resolve);
            server.closeAllConnections();
        }),
    };
}

export async function launch() {
    return chromium.launch({ executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium" });
}

// A browser, a server and a fresh page for each test of a suite.
export function session(t, { viewport = { width: 1200, height: 800 } } = {}) {
    const state = {};
    t.before(async () => {
        state.server = await serve();
        state.browser = await launch();
    });
    t.after(async () => {
        await state.browser?.close();
        await state.server?.close();
    });
    t.beforeEach(async () => {
        state.context = await state.browser.newContext({ viewport });
        state.page = await state.context.newPage();
        state.errors = [];
        state.page.on("pageerror", error => state.errors.push(error.message));
        state.page.on("console", message => {
            if (message.type() === "error")
                state.errors.push(message.text());
        });
    });
    t.afterEach(async () => {
        await state.context?.close();
    });
    return state;
}

// Opens the program's page and waits until its window is painted and the program waits for input.
export async function start(state, file = "Demoprogramm.html") {
    await state.page.goto(state.server.url(file));
    await waitIdle(state.page);
    return state.page.locator("section.window");
}

export async function waitIdle(page) {
    await page.waitForFunction(() => window.demoprogramm?.state === "running"
        && window.demoprogramm.module.toolkit.idle());
}

export const box = page => page.locator("dialog[open]");
export const element = (page, name) => page.locator(`[data-name="${name}"]`);

// The open box as a user reads it.
export async function readBox(page) {
    const dialog = box(page);
    await dialog.waitFor();
    return dialog.evaluate(d => ({
        caption: d.querySelector(".caption").textContent,
        text: d.querySelector(".text").textContent,
        buttons: [...d.querySelectorAll(".buttons button")].map(b => b.textContent),
        icon: d.querySelector(".body [role=img]")?.getAttribute("aria-label") ?? null,
        focused: document.activeElement?.textContent ?? null,
    }));
}

// After an answer: the next box, or null once the program waits for input again.
export async function nextBox(page) {
    await page.waitForFunction(() => document.querySelector("dialog[open]")
        || window.demoprogramm.module.toolkit.idle());
    return (await box(page).count()) ? readBox(page) : null;
}

// Where the open box's buttons stand in it, in the view's pixels: how far the row's last button is
// from the box's right and bottom edges, where its first button starts from the box's centre,
// and the gaps between the buttons, left to right. On a page of `frame` (a page or a frame).
export function buttonRow(frame) {
    return frame.locator("dialog[open]").evaluate(dialog => {
        const r = dialog.getBoundingClientRect();
        const buttons = [...dialog.querySelectorAll(".buttons button")].map(b => b.getBoundingClientRect());
        const last = buttons.at(-1);
        return {
            right: r.right - last.right,
            bottom: r.bottom - last.bottom,
            fromCentre: buttons[0].left - (r.left + r.width / 2),
            gaps: buttons.slice(1).map((b, at) => b.left - buttons[at].right),
        };
    });
}

export function shot(name) {
    return path.join(outputDir, name);
}

// Makes the folder `folder` a new build, as the build does: its .js differs (it sets
// window.updatedBuild to "neu"), and its page is written again with the new version.
export async function rebuildFolder(folder) {
    await appendFile(path.join(folder, "Demoprogramm.js"), '\nwindow.updatedBuild = "neu";\n');
    const web = path.join(here, "../../components/web");
    // The build's own Python, which has the page's style sheet minifier.
    execFileSync(process.env.DEMO_WEB_PYTHON ?? "python3", [path.join(web, "make_page.py"), "folder",
        path.join(web, "page/page.html"), path.join(web, "page/page.css"),
        path.join(web, "page/start.js"), path.join(web, "page/service-worker.js"), folder,
        "Demoprogramm"]);
}
