// The browser rows of the benchmark: navigation to the first painted window of the program's
// page against a floor page that draws the same window in static HTML and CSS, without script;
// a click made the moment the window is painted, to the paint of the box it opens; the layout
// shifts on the way; and the bytes a browser transfers for the program's page, gzipped as a web
// server sends them. The page without the window written into it (its desktop emptied, so that
// the program draws the window itself, as before) is measured beside them, for that lever's share.
//
//     node bench/web/bench.mjs [runs] [results.md]
//
// Both pages are served from 127.0.0.1 to headless Chromium, each run in a fresh browser context
// (nothing cached), the two alternating. "Painted" is the Element Timing API's render time of
// the last of the window's texts (the caption and every control carry elementtiming="window"),
// counted from the start of the navigation; the floor page is the program's own window, taken
// from the page once it is drawn, with every script removed. Each ratio comes with its 95 %
// interval by the percentile bootstrap over runs (2,000 draws), as in bench/README.md.
import { cp, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { launch, serve, site } from "../../tests/web/support.mjs";
import { median, percentile, ratio } from "./stats.mjs";

const runs = Number(process.argv[2] ?? 30);
const output = process.argv[3];

async function writeFloor(browser, server, folder) {
    const page = await browser.newPage();
    await page.goto(server.url("Demoprogramm.html"));
    await page.waitForFunction(() => window.demoprogramm?.module?.toolkit.idle());
    const html = await page.evaluate(() => {
        const copy = document.documentElement.cloneNode(true);
        copy.querySelectorAll("script, noscript, #ended").forEach(e => e.remove());
        copy.querySelector("title").textContent = "Demoprogramm (statisch)";
        return "<!DOCTYPE html>\n" + copy.outerHTML;
    });
    await page.close();
    await writeFile(path.join(folder, "floor.html"), html);
}

// Milliseconds from the navigation's start to the paint of the last of the window's texts; with
// `click`, also to the paint of the box that a click on that button opens, made the moment the
// window is painted: in the first animation frame after the one that drew the button with the
// page's fonts loaded (the Element Timing report itself comes some frames later). `shift` sums
// the layout shifts up to the end.
async function firstPaintedWindow(browser, url, expected, click) {
    const context = await browser.newContext({ viewport: { width: 1200, height: 800 } });
    const page = await context.newPage();
    await page.addInitScript(([expected, click]) => {
        window.windowPaints = [];
        window.boxPaint = null;
        window.shift = 0;
        new PerformanceObserver(list => {
            for (const entry of list.getEntries()) {
                if (entry.identifier === "window")
                    window.windowPaints.push(entry.renderTime || entry.loadTime);
                else if (entry.identifier === "box") {
                    window.boxPaint = entry.renderTime || entry.loadTime;
                }
            }
        }).observe({ type: "element", buffered: true });
        new PerformanceObserver(list => {
            for (const entry of list.getEntries())
                window.shift += entry.value;
        }).observe({ type: "layout-shift", buffered: true });
        window.clickTime = null;
        const drawn = () => document.querySelector(`[data-name="${click}"]`) && document.fonts.status === "loaded";
        const watch = () => requestAnimationFrame(() => drawn()
            ? requestAnimationFrame(() => {
                window.clickTime = performance.now();
                document.querySelector(`[data-name="${click}"]`).click();
            })
            : watch());
        if (click)
            watch();
        // The box's text is marked as it comes, before it is painted.
        new MutationObserver(() => {
            const text = document.querySelector("dialog .text:not([elementtiming])");
            if (text)
                text.setAttribute("elementtiming", "box");
        }).observe(document, { childList: true, subtree: true });
    }, [expected, click]);
    await page.goto(url);
    await page.waitForFunction(([n, click]) => window.windowPaints.length >= n
        && (!click || window.boxPaint !== null), [expected, click], { timeout: 10000 });
    const result = await page.evaluate(() => ({ window: Math.max(...window.windowPaints),
        box: window.boxPaint, clicked: window.clickTime, shift: window.shift }));
    await context.close();
    return result;
}

async function transferred(browser, url) {
    const context = await browser.newContext();
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send("Network.enable");
    await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
    const files = new Map();
    const names = new Map();
    cdp.on("Network.requestWillBeSent", e => names.set(e.requestId, e.request.url));
    cdp.on("Network.loadingFinished", e => {
        if (names.get(e.requestId)?.startsWith("http"))
            files.set(new URL(names.get(e.requestId)).pathname.slice(1), e.encodedDataLength);
    });
    await page.goto(url);
    await page.waitForFunction(() => window.demoprogramm?.module?.toolkit.idle());
    await page.waitForTimeout(300);
    await context.close();
    return files;
}

const folder = await mkdtemp(path.join(os.tmpdir(), "demoprogramm-bench-"));
try {
    await cp(site, folder, { recursive: true });
    const server = await serve(folder, { compress: true });
    const browser = await launch();
    try {
        await writeFloor(browser, server, folder);
        // The same page without the window written into it: the program draws it, as before. As
        // the folder's index.html, it runs the program of the page's data-module.
        const page = await readFile(path.join(folder, "Demoprogramm.html"), "utf8");
        await writeFile(path.join(folder, "index.html"),
            page.replace(/<main id="desktop">[\s\S]*?<\/main>/, '<main id="desktop"></main>'));
        const expected = 1 + 18; // the caption and the eighteen controls
        const click = "BtnSummeAusDrei2"; // opens one box, "17"
        const pages = { program: "Demoprogramm.html", drawn: "index.html", floor: "floor.html" };
        const times = { program: [], drawn: [], floor: [], click: [], drawnClick: [], clicked: [],
            drawnClicked: [] };
        const shifts = { program: [], drawn: [] };
        for (let i = 0; i < runs; ++i) {
            const order = i % 2 ? ["floor", "drawn", "program"] : ["program", "drawn", "floor"];
            for (const which of order) {
                const url = server.url(pages[which]);
                times[which].push((await firstPaintedWindow(browser, url, expected)).window);
                if (which === "floor")
                    continue;
                const clicked = await firstPaintedWindow(browser, url, expected, click);
                times[which === "program" ? "click" : "drawnClick"].push(clicked.box);
                times[which === "program" ? "clicked" : "drawnClicked"].push(clicked.clicked);
                shifts[which].push(clicked.shift);
            }
        }
        const files = await transferred(browser, server.url("Demoprogramm.html"));
        const total = [...files.values()].reduce((a, b) => a + b, 0);
        const ms = v => v.toFixed(1) + " ms";
        const kb = v => (v / 1024).toFixed(1) + " KiB";
        const lines = [
            `| measure (${runs} runs, headless Chromium, 127.0.0.1) | program's page | floor page | program / floor (95 % interval) | page drawn by the program | drawn / floor (95 % interval) |`,
            "| --- | ---: | ---: | ---: | ---: | ---: |",
            `| navigation to the first painted window, median | ${ms(median(times.program))} | ${ms(median(times.floor))} | ${ratio(times.program, times.floor)} | ${ms(median(times.drawn))} | ${ratio(times.drawn, times.floor)} |`,
            `| the same, 90th percentile | ${ms(percentile(times.program, 90))} | ${ms(percentile(times.floor, 90))} | ${(percentile(times.program, 90) / percentile(times.floor, 90)).toFixed(2)} | ${ms(percentile(times.drawn, 90))} | ${(percentile(times.drawn, 90) / percentile(times.floor, 90)).toFixed(2)} |`,
            `| a click the moment the window is painted, to its box painted, median (against the floor's first paint) | ${ms(median(times.click))} | ${ms(median(times.floor))} | ${ratio(times.click, times.floor)} | ${ms(median(times.drawnClick))} | ${ratio(times.drawnClick, times.floor)} |`,
            `| the click made, median | ${ms(median(times.clicked))} | | | ${ms(median(times.drawnClicked))} | |`,
            `| layout shift, largest sum of a run | ${Math.max(...shifts.program).toFixed(4)} | | | ${Math.max(...shifts.drawn).toFixed(4)} | |`,
            `| bytes transferred (gzip where it is smaller), fonts included | ${kb(total)} | | | | |`,
            "",
            "| file | transferred |",
            "| --- | ---: |",
            ...[...files].sort().map(([name, bytes]) => `| ${name} | ${kb(bytes)} |`),
        ];
        console.log(lines.join("\n"));
        if (output)
            await writeFile(output, lines.join("\n") + "\n");
    } finally {
        await browser.close();
        await server.close();
    }
} finally {
    await rm(folder, { recursive: true, force: true });
}
