// Where a page's time goes before its window is painted: a Chromium trace of the renderer's main
// thread, taken through the DevTools protocol (Tracing.start on the page's session, as bench.mjs
// opens a page), summed up from the navigation's start to the window painted (the Element Timing
// of the last of its texts, as bench.mjs takes it). Pages are loaded in turn, run by run.
//
//     node bench/web/trace.mjs [--cpu N] [--runs N] FOLDER PAGE...
//         FOLDER is served as bench.mjs serves a site (gzip); each PAGE is a path inside it, for
//         example single/Demoprogramm.html and floor.html (bench.mjs writes no floor to keep:
//         save one from a page of the program with its scripts removed). Prints, for each page,
//         the median paint and the main thread's milliseconds a load in the trace's main events
//         (a nested event is counted in its own row too).
import path from "node:path";
import { launch, serve } from "../../tests/web/support.mjs";

const args = process.argv.slice(2);
const option = (name, fallback) => {
    const at = args.indexOf(name);
    return at < 0 ? fallback : Number(args.splice(at, 2)[1]);
};
const cpu = option("--cpu", 1);
const runs = option("--runs", 4);
const [folder, ...pages] = args;
const expected = 1 + 18; // the caption and the eighteen controls
const shown = ["ParseHTML", "TextResourceDecoder::Decode", "HTMLDocumentParser::ScanAndPreload",
    "CSSParserImpl::parseStyleSheet", "EvaluateScript", "v8.compile", "v8.run", "UpdateLayoutTree",
    "Layout", "FontCache::GetFontPlatformData", "DecodeFont", "Paint"];

function observe(expected) {
    const seen = (window.seen = { paints: [], window: null });
    new PerformanceObserver(list => {
        for (const entry of list.getEntries()) {
            if (entry.identifier === "window" && seen.window === null) {
                seen.paints.push(entry.renderTime || entry.loadTime);
                if (seen.paints.length === expected)
                    seen.window = Math.max(...seen.paints);
            }
        }
    }).observe({ type: "element", buffered: true });
}

async function traced(browser, url) {
    const context = await browser.newContext({ viewport: { width: 1200, height: 800 } });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    if (cpu > 1)
        await cdp.send("Emulation.setCPUThrottlingRate", { rate: cpu });
    await page.addInitScript(observe, expected);
    const events = [];
    cdp.on("Tracing.dataCollected", e => events.push(...e.value));
    const complete = new Promise(resolve => cdp.once("Tracing.tracingComplete", resolve));
    await cdp.send("Tracing.start", { transferMode: "ReportEvents", traceConfig: {
        includedCategories: ["devtools.timeline", "disabled-by-default-devtools.timeline",
            "blink", "blink.user_timing", "loading", "v8", "v8.execute", "fonts"] } });
    await page.goto(url, { waitUntil: "commit" });
    await page.waitForFunction(() => window.seen?.window !== null, null, { polling: 50 });
    const paint = await page.evaluate(() => window.seen.window);
    await cdp.send("Tracing.end");
    await complete;
    await context.close();
    const start = events.find(e => e.name === "navigationStart" && e.args?.data?.isLoadingMainFrame
        && e.args.data.documentLoaderURL?.startsWith("http"));
    const main = events.find(e => e.name === "thread_name" && e.args.name === "CrRendererMain"
        && e.pid === start.pid);
    const end = start.ts + paint * 1000;
    const sums = new Map();
    for (const e of events) {
        if (e.pid !== main.pid || e.tid !== main.tid || e.ph !== "X" || e.ts >= end
            || e.ts + e.dur <= start.ts)
            continue;
        const ms = (Math.min(e.ts + e.dur, end) - Math.max(e.ts, start.ts)) / 1000;
        sums.set(e.name, (sums.get(e.name) ?? 0) + ms);
    }
    return { paint, sums };
}

const median = values => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = sorted.length / 2;
    return sorted.length % 2 ? sorted[Math.floor(middle)] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const browser = await launch();
const server = await serve(path.resolve(folder), { compress: true });
try {
    const loads = new Map(pages.map(p => [p, []]));
    for (let i = 0; i < runs; ++i)
        for (const p of i % 2 ? [...pages].reverse() : pages)
            loads.get(p).push(await traced(browser, server.url(p)));
    for (const [p, list] of loads) {
        console.log(`${p}: painted at ${median(list.map(l => l.paint)).toFixed(1)} ms (${cpu} x CPU, ${runs} loads)`);
        for (const name of shown)
            console.log(`  ${median(list.map(l => l.sums.get(name) ?? 0)).toFixed(1).padStart(7)}  ${name}`);
    }
} finally {
    await browser.close();
    await server.close();
}
