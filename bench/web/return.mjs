// Return visits alone, for levers of the page's worker: each built folder's page opened in a fresh
// browser context, its worker left to keep the files, then opened again in the same context; the
// floor page (the first folder's window without its scripts, as bench.mjs makes it) likewise,
// the pages alternating run by run. Prints, for each CPU slowdown, each folder's return paint
// (the Element Timing of the last of the window's texts, from the navigation's start) less the
// floor's and less the first folder's of the same run (paired: the machine's load within a run
// hits all alike), medians with 95 % intervals.
//
//     DEMO_WEB_NODE_MODULES=$PWD/build/web/tests/web/npm node bench/web/return.mjs RUNS RATES DIR...
//         RATES: CPU slowdowns, as 1,6; DIR: a build's folder with site/ (build/web)
import path from "node:path";
import { cp, mkdtemp, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import { launch, serve } from "../../tests/web/support.mjs";
import { interval } from "./stats.mjs";

const [runs, rates, ...builds] = process.argv.slice(2);
if (!builds.length)
    throw new Error("usage: return.mjs RUNS RATES DIR...");
const folder = await mkdtemp(path.join(os.tmpdir(), "demoprogramm-return-"));
const browser = await launch();
const variants = [];
const expected = 1 + 18; // the caption and the eighteen controls

function observe() {
    window.seen = { paints: [] };
    new PerformanceObserver(list => {
        for (const entry of list.getEntries())
            if (entry.identifier === "window")
                window.seen.paints.push(entry.renderTime || entry.loadTime);
    }).observe({ type: "element", buffered: true });
}

async function open(context, url, rate, program) {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    if (rate > 1)
        await cdp.send("Emulation.setCPUThrottlingRate", { rate });
    await page.addInitScript(observe);
    await page.goto(url, { waitUntil: "commit" });
    await page.waitForFunction(([expected, program]) => window.seen?.paints.length === expected
        && (!program || performance.getEntriesByName("demoprogramm:live").length > 0),
    [expected, program], { polling: 50, timeout: 30000 });
    return { page, paint: await page.evaluate(() => Math.max(...window.seen.paints)) };
}

// Until the worker has kept every file the page loaded: a returning visitor comes later.
async function keptAll(page) {
    for (let tries = 0; tries < 300; ++tries) {
        if (await page.evaluate(async () => {
            const kept = new Set((await (await caches.open("demoprogramm")).keys()).map(r => r.url));
            return [location.href, ...performance.getEntriesByType("resource").map(e => e.name)
                .filter(url => url.includes("?v="))].every(url => kept.has(url));
        }))
            return;
        await page.waitForTimeout(100);
    }
    throw new Error("the worker kept nothing");
}

try {
    for (const [k, build] of builds.entries()) {
        const root = path.join(folder, "v" + k);
        await cp(path.join(build, "site"), root, { recursive: true });
        variants.push({ name: path.basename(path.resolve(build)), server: await serve(root, { compress: true }),
            root, data: {} });
    }
    const page = await browser.newPage();
    await page.goto(variants[0].server.url("Demoprogramm.html"));
    await page.waitForFunction(() => window.demoprogramm?.module?.toolkit.idle());
    await writeFile(path.join(variants[0].root, "floor.html"), await page.evaluate(() => {
        const copy = document.documentElement.cloneNode(true);
        copy.querySelectorAll("script, noscript, #ended").forEach(e => e.remove());
        return "<!DOCTYPE html>\n" + copy.outerHTML;
    }));
    await page.close();
    const floor = { name: "floor", server: variants[0].server, data: {} };
    const cpu = rates.split(",").map(Number);
    for (let i = 0; i < Number(runs); ++i) {
        for (const rate of cpu) {
            const list = [...variants, floor];
            for (const who of i % 2 ? list.reverse() : list) {
                const context = await browser.newContext({ viewport: { width: 1200, height: 800 } });
                const program = who !== floor;
                const url = who.server.url(program ? "Demoprogramm.html" : "floor.html");
                const first = await open(context, url, rate, program);
                if (program)
                    await keptAll(first.page);
                await first.page.close();
                (who.data[rate] ??= []).push((await open(context, url, rate, program)).paint);
                await context.close();
            }
        }
        console.error(`run ${i + 1} of ${runs}, load ${os.loadavg()[0].toFixed(1)}`);
    }
    const ms = ({ median, low, high }) => `${median.toFixed(1)} (${low.toFixed(1)}–${high.toFixed(1)})`;
    for (const rate of cpu) {
        console.log(`${rate} × CPU: floor ${ms(interval(floor.data[rate]))} ms`);
        for (const v of variants) {
            const less = other => interval(v.data[rate].map((x, k) => x - other.data[rate][k]));
            console.log(`  ${v.name}: ${ms(interval(v.data[rate]))}, − floor ${ms(less(floor))}` +
                (v === variants[0] ? "" : `, − ${variants[0].name} ${ms(less(variants[0]))}`));
        }
    }
} finally {
    await browser.close();
    await Promise.all(variants.map(v => v.server.close()));
    await rm(folder, { recursive: true, force: true });
}
