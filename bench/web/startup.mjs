// Where the time goes from the navigation to the box of a click made the moment the window is
// painted: the page's own marks (performance.mark "demoprogramm:..."), the requests' timings, the
// click, its replay once the program runs, the box's element and the paint of its text, each as
// a median with its 95 % interval. Given several built site folders, it measures them in turn,
// run by run, so that a change and its base are compared under the same load.
//
//     node bench/web/startup.mjs [runs] [site folder[@chromium flag]]...
//
// Without a folder it measures build/web/site. A flag after "@" starts that folder's Chromium
// with it (e.g. @--js-flags=--no-wasm-lazy-compilation, for the share of compiling on first call).
import { chromium, serve, site } from "../../tests/web/support.mjs";
import { interval } from "./stats.mjs";

const runs = Number(process.argv[2] ?? 20);
const variants = (process.argv.length > 3 ? process.argv.slice(3) : [site]).map(given => {
    const [folder, flag] = given.split("@");
    return { given, folder, flag, times: new Map() };
});
const click = "BtnSummeAusDrei2"; // opens one box, "17"

async function measure(browser, url) {
    const context = await browser.newContext({ viewport: { width: 1200, height: 800 } });
    const page = await context.newPage();
    // The click is made as bench.mjs makes it: in the animation frame after the one that drew
    // the button with the page's fonts loaded.
    await page.addInitScript(click => {
        const seen = (window.seen = { clicks: [] });
        new PerformanceObserver(list => {
            for (const entry of list.getEntries())
                if (entry.identifier === "box")
                    seen.box = entry.renderTime || entry.loadTime;
        }).observe({ type: "element", buffered: true });
        document.addEventListener("click", () => seen.clicks.push(performance.now()), true);
        const button = () => document.querySelector(`[data-name="${click}"]`);
        const watch = () => requestAnimationFrame(() => button() && document.fonts.status === "loaded"
            ? requestAnimationFrame(() => button().click())
            : watch());
        watch();
        new MutationObserver(() => {
            const text = document.querySelector("dialog .text:not([elementtiming])");
            if (text) {
                text.setAttribute("elementtiming", "box");
                seen.dialog = performance.now();
            }
        }).observe(document, { childList: true, subtree: true });
    }, click);
    await page.goto(url);
    await page.waitForFunction(() => window.seen.box !== undefined, null, { timeout: 10000 });
    const times = await page.evaluate(() => {
        const found = { "click made": window.seen.clicks[0], "box element": window.seen.dialog,
            "box painted": window.seen.box };
        // The program's own click, the kept one carried out, where the user's came too early.
        if (window.seen.clicks.length > 1)
            found["click carried out"] = window.seen.clicks[1];
        for (const mark of performance.getEntriesByType("mark"))
            found[mark.name] = mark.startTime;
        for (const entry of performance.getEntriesByType("resource")) {
            const file = new URL(entry.name).pathname.split("/").pop();
            found[file + " asked"] = entry.startTime;
            found[file + " received"] = entry.responseEnd;
        }
        return found;
    });
    await context.close();
    return times;
}

const servers = await Promise.all(variants.map(v => serve(v.folder, { compress: true })));
const browsers = await Promise.all(variants.map(v => chromium.launch({
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium", args: v.flag ? [v.flag] : [] })));
try {
    for (let i = 0; i < runs; ++i) {
        // Each folder in turn, the order reversed every other run.
        const order = variants.map((_, k) => (i % 2 ? variants.length - 1 - k : k));
        for (const k of order) {
            const times = await measure(browsers[k], servers[k].url("Demoprogramm.html"));
            for (const [name, ms] of Object.entries(times))
                variants[k].times.set(name, [...(variants[k].times.get(name) ?? []), ms]);
        }
    }
    for (const variant of variants) {
        console.log(`\n${variant.given} (${runs} runs; ms from the navigation's start, median and 95 % interval)`);
        const rows = [...variant.times].map(([name, values]) => [name, interval(values)]);
        rows.sort((a, b) => a[1].median - b[1].median);
        for (const [name, { median, low, high }, count = variant.times.get(name).length] of rows)
            console.log(`${name.padEnd(40)} ${median.toFixed(1).padStart(7)}  (${low.toFixed(1)}-${high.toFixed(1)})` +
                (count < runs ? `  in ${count} runs` : ""));
    }
} finally {
    await Promise.all(browsers.map(b => b.close()));
    await Promise.all(servers.map(s => s.close()));
}
