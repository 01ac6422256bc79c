// The browser rows of the benchmark: navigation to the first painted window of the program's
// page against a floor page that draws the same window in static HTML and CSS, without script;
// and the bytes a browser transfers for the program's page, gzipped as a web server sends them.
//
//     node bench/web/bench.mjs [runs] [results.md]
//
// Both pages are served from 127.0.0.1 to headless Chromium, each run in a fresh browser context
// (nothing cached), the two alternating. "Painted" is the Element Timing API's render time of
// the last of the window's texts (the caption and every control carry elementtiming="window"),
// counted from the start of the navigation; the floor page is the program's own window, taken
// from the page once it is drawn, with every script removed.
import { cp, mkdtemp, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { launch, serve, site } from "../../tests/web/support.mjs";

const runs = Number(process.argv[2] ?? 30);
const output = process.argv[3];

const median = values => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = sorted.length >> 1;
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1,
    Math.ceil(p / 100 * values.length) - 1)];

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

// Milliseconds from the navigation's start to the paint of the last of the window's texts.
async function firstPaintedWindow(browser, url, expected) {
    const context = await browser.newContext({ viewport: { width: 1200, height: 800 } });
    const page = await context.newPage();
    await page.addInitScript(() => {
        window.windowPaints = [];
        new PerformanceObserver(list => {
            for (const entry of list.getEntries())
                if (entry.identifier === "window")
                    window.windowPaints.push(entry.renderTime || entry.loadTime);
        }).observe({ type: "element", buffered: true });
    });
    await page.goto(url);
    await page.waitForFunction(n => window.windowPaints.length >= n, expected, { timeout: 10000 });
    const paints = await page.evaluate(() => window.windowPaints);
    await context.close();
    return Math.max(...paints);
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
        const expected = 1 + 18; // the caption and the eighteen controls
        const times = { program: [], floor: [] };
        for (let i = 0; i < runs; ++i) {
            const order = i % 2 ? ["floor", "program"] : ["program", "floor"];
            for (const which of order) {
                const file = which === "program" ? "Demoprogramm.html" : "floor.html";
                times[which].push(await firstPaintedWindow(browser, server.url(file), expected));
            }
        }
        const files = await transferred(browser, server.url("Demoprogramm.html"));
        const total = [...files.values()].reduce((a, b) => a + b, 0);
        const ms = v => v.toFixed(1) + " ms";
        const kb = v => (v / 1024).toFixed(1) + " KiB";
        const lines = [
            `| measure (${runs} runs, headless Chromium, 127.0.0.1) | program's page | floor page | program / floor |`,
            "| --- | ---: | ---: | ---: |",
            `| navigation to the first painted window, median | ${ms(median(times.program))} | ${ms(median(times.floor))} | ${(median(times.program) / median(times.floor)).toFixed(2)} |`,
            `| the same, 90th percentile | ${ms(percentile(times.program, 90))} | ${ms(percentile(times.floor, 90))} | ${(percentile(times.program, 90) / percentile(times.floor, 90)).toFixed(2)} |`,
            `| bytes transferred (gzip where it is smaller), fonts included | ${kb(total)} | | |`,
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
