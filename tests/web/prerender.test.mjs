// The window is painted with the page itself, before the program's script has run: with scripts
// off it is there with one line saying what is missing; while the program is still loading, it
// is shown and a click on one of its buttons is kept; once the program runs, it has taken these
// very elements over, nothing has moved, and the kept click has been carried out once. Both the
// folder's page and the single file.
import * as hooks from "node:test";
import { test } from "node:test";
import assert from "node:assert/strict";
import { createServer } from "node:http";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { clientPlace, element, facts, informationLines, listening, messagesOf, nextBox, readBox, session,
    site, waitIdle } from "./support.mjs";

const state = session(hooks);
const single = process.env.DEMO_WEB_SINGLE ?? path.join(site, "../single/Demoprogramm.html");
const noScripts = "Dieses Programm braucht JavaScript und WebAssembly.";
const buttons = facts.controls.filter(c => c.class === "TButton" || c.class === "TBitBtn");

// The folder's page from a web server, and the single file opened from disk.
const pages = [
    ["the folder's page", () => state.server.url("Demoprogramm.html")],
    ["the single file", () => pathToFileURL(single).href],
];

// The text a person sees on the page, line by line.
async function visibleLines(page) {
    const text = await page.locator("body").innerText();
    return text.split("\n").map(line => line.trim()).filter(Boolean);
}

// Where the window and each of its controls stand on screen.
function boxes(page) {
    return page.evaluate(() => [...document.querySelectorAll("section.window, [data-name]")]
        .map(e => {
            const r = e.getBoundingClientRect();
            return [e.dataset.name ?? "window", r.left, r.top, r.width, r.height].join(" ");
        }));
}

// The program's WebAssembly is held back until `release()` is called in the page, as a slow
// network or a slow machine would hold it; the page goes on loading meanwhile. The layout
// shifts the page reports are summed up in `window.shifts`.
async function holdBack(page) {
    await page.addInitScript(() => {
        let release;
        const released = new Promise(resolve => { release = resolve; });
        window.release = release;
        for (const name of ["compile", "compileStreaming"]) {
            const original = WebAssembly[name];
            WebAssembly[name] = (...args) => released.then(() => original.apply(WebAssembly, args));
        }
        window.shifts = 0;
        new PerformanceObserver(list => {
            for (const entry of list.getEntries())
                window.shifts += entry.value;
        }).observe({ type: "layout-shift", buffered: true });
    });
}

// One click, and the impatient user's second one on a window that seems not to answer: the
// demonstration runs once either way, as where the second click comes while its box is open.
const clickCounts = [1, 2];

for (const [name, url] of pages) {
    test(`${name} with scripts off shows the window and one line that the program needs JavaScript`, async () => {
        const context = await state.browser.newContext({ javaScriptEnabled: false,
            viewport: { width: 1200, height: 800 } });
        try {
            const page = await context.newPage();
            await page.goto(url());
            // The line about a security policy that forbids the scripts must not come up late.
            await page.waitForTimeout(2000);
            const lines = await visibleLines(page);
            assert.equal(lines.filter(line => line === noScripts).length, 1, lines.join("\n"));
            assert.ok(!lines.some(line => /Sicherheitsrichtlinie/.test(line)), lines.join("\n"));
            for (const text of [facts.window.caption, ...facts.controls.map(c => c.caption.replace("&", ""))])
                assert.ok(lines.some(line => line.includes(text)), `"${text}" is not on screen`);
            // Where the core places it, at its outer size, every control at its stored place,
            // the line above it.
            const window = await page.locator("section.window").boundingBox();
            assert.deepEqual(window, facts.views.find(v => v.width === 1200 && v.height === 800).box);
            const client = await page.locator("section.window .client").boundingBox();
            for (const c of facts.controls) {
                const r = await element(page, c.name).boundingBox();
                const place = clientPlace(c.name);
                assert.deepEqual([r.x - client.x, r.y - client.y], [place.left, place.top], c.name);
            }
            const line = await page.evaluate(() => {
                const r = document.querySelector("noscript p").getBoundingClientRect();
                return { y: r.top, height: r.height };
            });
            assert.ok(line.y + line.height <= window.y, `the line ${JSON.stringify(line)} covers the window`);
        } finally {
            await context.close();
        }
    });

    for (const clicks of clickCounts) {
        test(`${name}: before the program runs its window is shown; ${clicks} click(s) then are carried out as one once it runs, on the same elements, nothing moved`, async () => {
            const page = state.page;
            await holdBack(page);
            await page.goto(url(), { waitUntil: "domcontentloaded" });
            const window = page.locator("section.window");
            await window.waitFor();
            assert.equal(await page.evaluate(() => window.demoprogramm.state), "starting");
            assert.equal(await window.locator(".titlebar .caption").textContent(), facts.window.caption);
            const before = await boxes(page);
            // Each of the page's elements is marked, to be found again among the program's.
            await page.evaluate(() => document.querySelectorAll("#desktop *").forEach((e, at) => {
                e.shown = at;
            }));
            const demonstration = "BtnSummeAusDrei3";
            for (let i = 0; i < clicks; ++i)
                await element(page, demonstration).click();
            await page.waitForTimeout(300);
            assert.equal(await page.locator("dialog").count(), 0, "a box before the program runs");

            await page.evaluate(() => window.release());
            const seen = [(await readBox(page)).text];
            for (let next; (await page.keyboard.press("Enter"), next = await nextBox(page)); )
                seen.push(next.text);
            assert.deepEqual(seen, messagesOf(demonstration));
            await waitIdle(page);

            assert.equal(await page.locator("section.window").count(), 1);
            assert.equal(await page.locator("section.window button.control").count(), buttons.length);
            const taken = await page.evaluate(() => {
                const all = [...document.querySelectorAll("#desktop *")];
                return { all: all.length, marked: all.filter(e => e.shown !== undefined).length };
            });
            assert.deepEqual(taken, { all: taken.all, marked: taken.all }, "elements drawn anew");
            assert.deepEqual(await boxes(page), before);
            assert.equal(await page.evaluate(() => window.shifts), 0);
            assert.deepEqual(state.errors, []);
        });
    }
}

// Keys and clicks made while the window stands but the program is not yet live, in the order
// made ("click X" is a click on the control X): once the program runs they act as if made
// then, each key on the control that has the focus then, and the program's rule of one handler
// at a time refuses what comes while a box is open. What the user then sees: the texts of the
// boxes, each answered with Enter, and whether the program has ended.
const byTab = at => facts.tabOrder.at(at);
const early = [
    [["Alt+I"], { boxes: [informationLines().join("\n")] }],
    [["Alt+S"], { boxes: [], ended: true }],
    // The focus starts on the first of the tab sequence, as when the program shows its window.
    [["Enter"], { boxes: messagesOf(byTab(0)) }],
    [["Tab", "Tab", "Enter"], { boxes: messagesOf(byTab(2)) }],
    [["Shift+Tab", "Shift+Tab", "Shift+Tab", "Space"], { boxes: [informationLines().join("\n")] }],
    [["Shift+Tab", "Space"], { boxes: messagesOf(byTab(-1)) }],
    // The second handler would start while the first one's box is open.
    [["Tab", "Enter", "Alt+S"], { boxes: messagesOf(byTab(1)) }],
    [["click BtnAufRufenCbV", "Tab", "Enter"], { boxes: messagesOf("BtnAufRufenCbV") }],
    [["Tab", "Enter", "click BtnAufRufenCbV"], { boxes: messagesOf(byTab(1)) }],
];
for (const [inputs, expected] of early) {
    test(`${inputs.join(", ")} before the program runs act once it runs, in order`, async () => {
        const page = state.page;
        await holdBack(page);
        await page.goto(state.server.url("Demoprogramm.html"), { waitUntil: "domcontentloaded" });
        await page.locator("section.window").waitFor();
        for (const input of inputs) {
            if (input.startsWith("click "))
                await element(page, input.slice("click ".length)).click();
            else
                await page.keyboard.press(input);
        }
        await page.waitForTimeout(300);
        assert.equal(await page.locator("dialog").count(), 0, "a box before the program runs");
        assert.equal(await page.evaluate(() => window.demoprogramm.state), "starting");

        await page.evaluate(() => window.release());
        const settled = () => page.waitForFunction(() => {
            const program = window.demoprogramm;
            return document.querySelector("dialog[open]") || program.state === "ended"
                || (program.state === "running" && program.module.toolkit.idle());
        });
        const seen = [];
        for (await settled(); await page.locator("dialog[open]").count(); await settled()) {
            seen.push((await readBox(page)).text);
            await page.keyboard.press("Enter");
        }
        assert.deepEqual(seen, expected.boxes);
        assert.equal(await page.evaluate(() => window.demoprogramm.state),
            expected.ended ? "ended" : "running");
        assert.deepEqual(state.errors, []);
    });
}

// The window stands where the core places it, in every view of the table: as the page is
// written, before the program runs, by the style sheet the build wrote from the core's rules;
// taken over, by the program, which asks the core, with nothing moved; and where the view then
// changes while the program waits for input, where the core places it in the new view.
const near = (seen, expected) => ["x", "y", "width", "height"].every(side =>
    Math.abs(seen[side] - expected[side]) < 0.05);
facts.views.forEach((view, at) => {
    const next = facts.views[(at + 1) % facts.views.length];
    test(`in a view of ${view.width} x ${view.height} the window stands where the core places it, before and after the program takes it over, and in ${next.width} x ${next.height} after`, async () => {
        const page = state.page;
        await page.setViewportSize({ width: view.width, height: view.height });
        await holdBack(page);
        await page.goto(state.server.url("Demoprogramm.html"), { waitUntil: "domcontentloaded" });
        const window = page.locator("section.window");
        await window.waitFor();
        const written = await window.boundingBox();
        assert.ok(near(written, view.box), `written at ${JSON.stringify(written)}`);
        const before = await boxes(page);
        await page.evaluate(() => window.release());
        await waitIdle(page);
        assert.deepEqual(await boxes(page), before);
        assert.equal(await page.evaluate(() => window.shifts), 0);

        await page.setViewportSize({ width: next.width, height: next.height });
        await page.evaluate(() => new Promise(resolve => requestAnimationFrame(resolve)));
        const moved = await window.boundingBox();
        assert.ok(near(moved, next.box), `in ${next.width} x ${next.height} at ${JSON.stringify(moved)}`);
        assert.deepEqual(state.errors, []);
    });
});

// The start-up script arrives late, as on a slow network where the program's files fill the
// line: the window is not shown before the script runs, so a click made as soon as a person
// sees it is kept, and answered once the program runs.
test("the folder's page shows its window only once the start-up script runs: a click as soon as it is shown is answered", async () => {
    const page = state.page;
    await page.route(/\/page\/start\.js/, async route => {
        await new Promise(resolve => setTimeout(resolve, 1500));
        await route.continue();
    });
    await page.goto(state.server.url("Demoprogramm.html"), { waitUntil: "commit" });
    await element(page, "BtnSummeAusDrei2").click();
    assert.deepEqual([(await readBox(page)).text], messagesOf("BtnSummeAusDrei2").slice(0, 1));
});

// The page arrives in two parts, the second 400 ms after the first, the cut inside the window, as
// a slow network delivers it, or as a slowed CPU's parser, which yields and lets the browser
// paint what it has, leaves it (at 6 x CPU a tenth of the loads moved): nothing of the window is
// shown before the whole of it, so nothing moves when the rest comes.
const cuts = [
    ["in the title bar, before its close box", 'aria-label="Maximieren"></button>'],
    ["in the first bit button, after its glyph", "</svg>"],
];
for (const [where, cut] of cuts) {
    test(`the folder's page cut ${where} shows no part of the window on its own: no layout shift`, async () => {
        const page = state.page;
        let parts = 1;
        const server = await listening(createServer(async (request, response) => {
            const answer = await fetch(state.server.url(request.url.slice(1)));
            const body = Buffer.from(await answer.arrayBuffer());
            response.writeHead(answer.status, { "content-type": answer.headers.get("content-type") ?? "",
                "cache-control": "no-store" });
            const at = body.indexOf(cut);
            if (!new URL(request.url, "http://localhost").pathname.endsWith(".html") || at < 0) {
                response.end(body);
                return;
            }
            parts = 2;
            response.write(body.subarray(0, at + cut.length));
            setTimeout(() => response.end(body.subarray(at + cut.length)), 400);
        }));
        try {
            await holdBack(page);
            await page.goto(server.url("Demoprogramm.html"));
            assert.equal(parts, 2);
            await page.evaluate(() => window.release());
            await waitIdle(page);
            assert.equal(await page.evaluate(() => window.shifts), 0);
            assert.deepEqual(state.errors, []);
        } finally {
            await server.close();
        }
    });
}

// The single file holds its program after the window, read once the window is painted: a click
// made on the window the moment it is in the page, while the rest is still being parsed and
// before the program's script has run, is kept and answered once the program runs.
test("the single file keeps a click made on its window as soon as the window is in the page, before its program is read", async () => {
    const page = state.page;
    await page.addInitScript(button => {
        new MutationObserver((records, observer) => {
            const target = document.querySelector(`[data-name="${button}"]`);
            if (!target)
                return;
            observer.disconnect();
            window.early = { programRead: typeof window.createProgram === "function",
                parsed: document.readyState !== "loading" };
            target.click();
        }).observe(document, { childList: true, subtree: true });
    }, "BtnSummeAusDrei2");
    await page.goto(pathToFileURL(single).href);
    assert.deepEqual([(await readBox(page)).text], messagesOf("BtnSummeAusDrei2").slice(0, 1));
    assert.deepEqual(await page.evaluate(() => window.early), { programRead: false, parsed: false });
    assert.deepEqual(state.errors, []);
});
