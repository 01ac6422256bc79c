// The browser rows of the benchmark: what a person notices of the program's page, against the
// same page with its scripts removed (the static floor) and that floor with four lines of script
// that open a copy of the program's "17" box (the floor with its box), in headless Chromium from
// a static server on 127.0.0.1 that sends gzip, as hosts do.
//
//     node bench/web/bench.mjs [options] [runs] [results.md]
//         --conditions fast,cpu4,cpu6,slow,slow4   which of the conditions below (all)
//         --offsets 0,100,250,500,2000             clicks, ms after the window appears (these)
//         --build DIR                              a build's folder with site/ and single/
//                                                  (build/web); given twice or more, each is
//                                                  measured in turn, run by run, the first one's
//                                                  window making the floor pages
//
// For each condition, run by run, the pages alternate (the program, the floor, the program, ...,
// the order reversed every other run), so that the machine's load hits both alike:
//   - the first visit, each in a fresh browser context (nothing cached): the window painted
//     (the Element Timing render time of the last of its texts: the caption and every control
//     carry elementtiming="window"), from the navigation's start; the program going live (its
//     mark demoprogramm:live, main waiting for its first input); the layout shift;
//   - a click on the button that opens the "17" box, made `offset` ms after the window appeared
//     (0: in the animation frame after the one that drew the button with the page's fonts), to
//     the paint of the box's text: the time a person waits for the answer;
//   - the return visit: the same page opened again in the same context, once the program's
//     worker has kept its files (the floor has no worker; the server says no-store, so both
//     fetch what the worker does not answer);
//   - the single file, served, its first paint (the first two conditions that have no network
//     throttling).
// Then the bytes a first visit transfers. Each figure is a median with its 95 % interval by the
// percentile bootstrap over runs (2,000 draws), and each goal is met, missed or undecided from
// its interval (bench/README.md).
import { cp, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { execFileSync } from "node:child_process";
import os from "node:os";
import path from "node:path";
import { gzipSync } from "node:zlib";
import { launch, serve, site } from "../../tests/web/support.mjs";
import { differenceOf, interval, ratioOf, verdict } from "./stats.mjs";

const args = process.argv.slice(2);
const option = (name, fallback) => {
    const values = [];
    for (let i = args.indexOf(name); i >= 0; i = args.indexOf(name))
        values.push(args.splice(i, 2)[1]);
    return values.length ? values : fallback;
};
// Lighthouse's "Slow 4G": 150 ms round trip, 1.6 Mbit/s down, 750 kbit/s up, as DevTools
// emulates it (each request waits the latency, the bytes share the throughput).
const slow4g = { offline: false, latency: 150, downloadThroughput: 1.6 * 1024 * 1024 / 8,
    uploadThroughput: 750 * 1024 / 8 };
const allConditions = {
    fast: { label: "unthrottled", cpu: 1 },
    cpu4: { label: "4 × CPU", cpu: 4 },
    cpu6: { label: "6 × CPU", cpu: 6 },
    slow: { label: "Slow 4G", cpu: 1, network: slow4g },
    slow4: { label: "Slow 4G, 4 × CPU", cpu: 4, network: slow4g },
};
const conditionNames = option("--conditions", [Object.keys(allConditions).join(",")])[0].split(",");
const offsets = option("--offsets", ["0,100,250,500,2000"])[0].split(",").map(Number);
const builds = option("--build", [path.dirname(site)]).map(b => path.resolve(b));
const runs = Number(args[0] ?? 12);
const output = args[1];
for (const name of conditionNames)
    if (!allConditions[name])
        throw new Error("no condition " + name);

const click = "BtnSummeAusDrei2"; // opens one box, "17"
const expected = 1 + 18; // the caption and the eighteen controls

// The floor page: the program's window, taken from the page once it is drawn, with every script
// removed; and the floor with its box: the same with a copy of the box the click opens.
async function writeFloors(browser, server, folder) {
    const page = await browser.newPage();
    await page.goto(server.url("Demoprogramm.html"));
    await page.waitForFunction(() => window.demoprogramm?.module?.toolkit.idle());
    const html = await page.evaluate(() => {
        const copy = document.documentElement.cloneNode(true);
        copy.querySelectorAll("script, noscript, #ended").forEach(e => e.remove());
        copy.querySelector("title").textContent = "Demoprogramm (statisch)";
        return "<!DOCTYPE html>\n" + copy.outerHTML;
    });
    await page.evaluate(name => document.querySelector(`[data-name="${name}"]`).click(), click);
    await page.waitForSelector("dialog[open]");
    const box = await page.evaluate(() => {
        const copy = document.querySelector("dialog[open]").cloneNode(true);
        copy.removeAttribute("open");
        return copy.outerHTML;
    });
    await page.close();
    await writeFile(path.join(folder, "floor.html"), html);
    // In the head, so that no click on the window comes before it.
    const script = `<script>
document.addEventListener("click", event => event.target.closest('[data-name="${click}"]')
    && (document.body.insertAdjacentHTML("beforeend", ${JSON.stringify(box)}),
        document.body.lastElementChild.showModal()));
</script>`;
    await writeFile(path.join(folder, "floorbox.html"), html.replace("</head>", script + "\n</head>"));
}

// What the page reports of itself, set up before any of its own scripts runs.
function observe({ click, offset, expected }) {
    const seen = (window.seen = { paints: [], window: null, box: null, clicked: null, shift: 0,
        windowShift: 0 });
    const button = () => document.querySelector(`[data-name="${click}"]`);
    const press = () => {
        seen.clicked = performance.now();
        button().click();
    };
    new PerformanceObserver(list => {
        for (const entry of list.getEntries()) {
            const time = entry.renderTime || entry.loadTime;
            if (entry.identifier === "window" && seen.window === null) {
                seen.paints.push(time);
                if (seen.paints.length === expected) {
                    seen.window = Math.max(...seen.paints);
                    if (click && offset > 0)
                        setTimeout(press, Math.max(0, seen.window + offset - performance.now()));
                }
            } else if (entry.identifier === "box" && seen.box === null) {
                seen.box = time;
            }
        }
    }).observe({ type: "element", buffered: true });
    new PerformanceObserver(list => {
        for (const entry of list.getEntries()) {
            seen.shift += entry.value;
            // Before the click, only the window is on the page.
            if (seen.clicked === null || entry.startTime < seen.clicked)
                seen.windowShift += entry.value;
        }
    }).observe({ type: "layout-shift", buffered: true });
    if (click && offset === 0) {
        const drawn = () => button() && document.fonts.status === "loaded";
        const watch = () => requestAnimationFrame(() => drawn() ? requestAnimationFrame(press) : watch());
        watch();
    }
    // The box's text is marked as it comes, before it is painted.
    new MutationObserver(() => {
        const text = document.querySelector("dialog .text:not([elementtiming])");
        if (text)
            text.setAttribute("elementtiming", "box");
    }).observe(document, { childList: true, subtree: true });
}

async function open(context, condition, url, { click: name = null, offset = 0, program = false } = {}) {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    if (condition.cpu > 1)
        await cdp.send("Emulation.setCPUThrottlingRate", { rate: condition.cpu });
    if (condition.network) {
        await cdp.send("Network.enable");
        await cdp.send("Network.emulateNetworkConditions", condition.network);
    }
    await page.addInitScript(observe, { click: name, offset, expected });
    await page.goto(url, { waitUntil: "commit" });
    try {
        await page.waitForFunction(([name, program]) => window.seen?.window !== null
            && (!name || window.seen.box !== null)
            && (!program || performance.getEntriesByName("demoprogramm:live").length > 0),
        [name, program], { timeout: 30000, polling: 50 });
    } catch (error) {
        const seen = await page.evaluate(() => JSON.stringify({ ...window.seen,
            marks: performance.getEntriesByType("mark").map(m => m.name),
            state: window.demoprogramm?.state })).catch(() => "?");
        throw new Error(`${url} (click ${name} +${offset}): ${seen}`);
    }
    const result = await page.evaluate(() => ({
        window: window.seen.window, box: window.seen.box, clicked: window.seen.clicked,
        shift: window.seen.shift, windowShift: window.seen.windowShift,
        // Where the time up to live goes: the program's files arriving, its marks.
        steps: Object.fromEntries([
            ...performance.getEntriesByType("resource").filter(e => /\.(wasm|js)\?/.test(e.name)
                && !e.name.includes("/page/")).map(e => [e.name.match(/\.(wasm|js)\?/)[1] + " received", e.responseEnd]),
            ...performance.getEntriesByType("mark").map(m => [m.name.replace("demoprogramm:", ""), m.startTime])]),
        live: performance.getEntriesByName("demoprogramm:live")[0]?.startTime ?? null }));
    return { page, result };
}

// Until the program's worker has kept its files: then a return visit may come from it.
async function kept(page) {
    for (let tries = 0; tries < 300; ++tries) {
        if (await page.evaluate(async () => (await (await caches.open("demoprogramm")).keys())
            .some(r => r.url.includes(".wasm?v="))))
            return;
        await page.waitForTimeout(100);
    }
    throw new Error("the worker kept nothing");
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
const browser = await launch();
const servers = [];
const loads = [];
const sample = () => loads.push({ time: new Date().toISOString(), load: os.loadavg()[0] });
try {
    // Each build's site, and its single file in single/ of the site.
    const variants = [];
    for (const [k, build] of builds.entries()) {
        const root = path.join(folder, "v" + k);
        await cp(path.join(build, "site"), root, { recursive: true });
        await cp(path.join(build, "single"), path.join(root, "single"), { recursive: true });
        const server = await serve(root, { compress: true });
        servers.push(server);
        variants.push({ name: builds.length > 1 ? path.basename(build) || build : "program", build,
            root, server, data: {} });
    }
    await writeFloors(browser, variants[0].server, variants[0].root);
    const floor = { name: "floor", server: variants[0].server, data: {} };
    const record = (who, condition, measure, value) => {
        if (value === null || value === undefined)
            throw new Error(`${who.name}: no ${measure} under ${condition}`);
        const at = (who.data[condition] ??= {});
        (at[measure] ??= []).push(value);
    };
    sample();
    for (let i = 0; i < runs; ++i) {
        for (const name of conditionNames) {
            const condition = allConditions[name];
            const turn = (k, list) => (i + k) % 2 ? [...list].reverse() : list;
            // The clicks, the program's and the floor's with its box in turn.
            for (const [k, offset] of offsets.entries()) {
                for (const who of turn(k, [...variants, floor])) {
                    const context = await browser.newContext({ viewport: { width: 1200, height: 800 } });
                    const program = who !== floor;
                    let result;
                    try {
                        ({ result } = await open(context, condition,
                            who.server.url(program ? "Demoprogramm.html" : "floorbox.html"),
                            { click, offset, program }));
                    } catch (error) {
                        // A click never answered: counted, and said.
                        console.error(`${who.name}, ${name}: ${error.message}`);
                        record(who, name, `click +${offset} never answered`, 1);
                        await context.close();
                        continue;
                    }
                    record(who, name, "first paint", result.window);
                    record(who, name, `click +${offset} answered`, result.box - result.clicked);
                    record(who, name, `click +${offset} made`, result.clicked - result.window);
                    record(who, name, "layout shift", result.shift);
                    record(who, name, "layout shift before the click", result.windowShift);
                    if (program) {
                        record(who, name, "painted to live", result.live - result.window);
                        for (const [step, at] of Object.entries(result.steps))
                            if (step !== "live")
                                record(who, name, `painted to ${step}`, at - result.window);
                        record(who, name, "main called to live", result.live - result.steps.main);
                    }
                    await context.close();
                }
            }
            // The return visits, and the single file.
            for (const who of turn(1, [...variants, floor])) {
                const context = await browser.newContext({ viewport: { width: 1200, height: 800 } });
                const program = who !== floor;
                const url = who.server.url(program ? "Demoprogramm.html" : "floor.html");
                const first = await open(context, condition, url, { program });
                record(who, name, "first paint", first.result.window);
                record(who, name, "layout shift before the click", first.result.windowShift);
                if (program) {
                    record(who, name, "painted to live", first.result.live - first.result.window);
                    await kept(first.page);
                }
                await first.page.close();
                const again = await open(context, condition, url, { program });
                record(who, name, "return paint", again.result.window);
                if (program)
                    record(who, name, "return painted to live", again.result.live - again.result.window);
                await context.close();
                if (program && !condition.network) {
                    const single = await browser.newContext({ viewport: { width: 1200, height: 800 } });
                    const { result } = await open(single, condition,
                        who.server.url("single/Demoprogramm.html"), { program });
                    record(who, name, "single file's first paint", result.window);
                    await single.close();
                }
            }
        }
        sample();
        console.error(`run ${i + 1} of ${runs}, load ${os.loadavg()[0].toFixed(1)}`);
    }

    const ms = v => v.toFixed(1);
    const withInterval = ({ median, low, high }, unit = " ms") =>
        `${ms(median)}${unit} (${ms(low)}–${ms(high)})`;
    const lines = [];
    const chromium = execFileSync(process.env.CHROMIUM ?? "/usr/bin/chromium", ["--version"],
        { encoding: "utf8" }).trim();
    const load = loads.map(l => l.load);
    lines.push(`Measured ${loads[0].time.slice(0, 16).replace("T", " ")} to ` +
        `${loads.at(-1).time.slice(11, 16)} UTC by \`node bench/web/bench.mjs ${process.argv.slice(2).join(" ")}\`: ` +
        `${runs} runs, ${chromium}, headless, 127.0.0.1, on ${os.cpus().length} cores shared with other ` +
        `builds (load average ${Math.min(...load).toFixed(1)} to ${Math.max(...load).toFixed(1)}).`,
    "Each figure: median (95 % interval). Times in ms; \"first paint\" from the navigation's " +
        "start; a click's answer from the click to its box painted.", "");

    // The goals, each from its interval.
    const goals = [];
    const has = (who, c, m) => who.data[c]?.[m]?.length > 0;
    for (const v of variants) {
        const prefix = variants.length > 1 ? `${v.name}: ` : "";
        for (const c of ["fast", "cpu6"]) {
            for (const [m, visit] of [["first paint", "first"], ["return paint", "return"]]) {
                if (!has(v, c, m))
                    continue;
                const d = differenceOf(v.data[c][m], floor.data[c][m]);
                goals.push([`${prefix}1. first paint, ${visit} visit, ${allConditions[c].label}: program − floor ≤ 16.7 ms`,
                    withInterval(d), verdict(d, 16.7)]);
            }
            if (has(v, c, "single file's first paint")) {
                const d = differenceOf(v.data[c]["single file's first paint"], floor.data[c]["first paint"]);
                goals.push([`${prefix}4. the single file's first paint, ${allConditions[c].label}: single − floor ≤ 16.7 ms`,
                    withInterval(d), verdict(d, 16.7)]);
            }
        }
        for (const c of ["cpu6", "slow"]) {
            if (has(v, c, "click +250 answered")) {
                const s = interval(v.data[c]["click +250 answered"]);
                goals.push([`${prefix}2. a click 250 ms after the window appears, ${allConditions[c].label}: answered ≤ 100 ms`,
                    withInterval(s), verdict(s, 100)]);
            }
        }
        if (has(v, "cpu6", "click +2000 answered")) {
            const r = ratioOf(v.data.cpu6["click +2000 answered"], floor.data.cpu6["click +2000 answered"]);
            goals.push([`${prefix}2. the steady click (+2000 ms), 6 × CPU: program / floor with its box ≤ 1.5`,
                withInterval(r, ""), verdict(r, 1.5)]);
        }
        const lost = Object.entries(v.data).flatMap(([c, d]) => Object.entries(d)
            .filter(([m]) => m.endsWith("never answered")).map(([m, list]) => `${list.length} × ${m.replace(" never answered", "")}, ${allConditions[c].label}`));
        goals.push([`${prefix}clicks never answered (each load waits 30 s)`, lost.join("; ") || "none",
            lost.length ? "missed" : "met"]);
        if (has(v, "slow4", "painted to live")) {
            const s = interval(v.data.slow4["painted to live"]);
            goals.push([`${prefix}3. painted to live, Slow 4G with 4 × CPU: ≤ 250 ms`, withInterval(s), verdict(s, 250)]);
        }
        // The window's own shift is 0; once the box is open, the program's may be no more than the
        // floor's with the same box (Chromium reports a shift of the modal box under a slowed CPU
        // on the static page too).
        const largest = (who, m) => Math.max(...Object.values(who.data).flatMap(d => d[m] ?? []));
        const windowShift = largest(v, "layout shift before the click");
        const boxShift = largest(v, "layout shift"), floorShift = largest(floor, "layout shift");
        goals.push([`${prefix}4. layout shift, the largest of a load: the window's; with the box open (the floor's with its box)`,
            `${windowShift.toFixed(5)}; ${boxShift.toFixed(5)} (${floorShift.toFixed(5)})`,
            windowShift === 0 && boxShift <= floorShift ? "met" : "missed"]);
        v.files = await transferred(browser, v.server.url("Demoprogramm.html"));
        v.total = [...v.files.values()].reduce((a, b) => a + b, 0);
        v.single = gzipSync(await readFile(path.join(v.root, "single", "Demoprogramm.html")), { level: 9 }).length;
        goals.push([`${prefix}4. bytes of the first visit ≤ 95.6 KiB`, `${(v.total / 1024).toFixed(1)} KiB`,
            v.total / 1024 <= 95.6 ? "met" : "missed"]);
    }
    lines.push("| goal | measured | verdict |", "| --- | ---: | --- |",
        ...goals.map(g => `| ${g.join(" | ")} |`), "");

    // Every measure under every condition.
    for (const c of conditionNames) {
        const whos = [...variants, floor];
        lines.push(`### ${allConditions[c].label}`, "",
            `| measure | ${whos.map(w => w.name === "floor" ? "floor (with its box for the clicks)" : w.name).join(" | ")} |`,
            `| --- |${whos.map(() => " ---: |").join("")}`);
        const measures = [...new Set(whos.flatMap(w => Object.keys(w.data[c] ?? {})))];
        for (const m of measures) {
            if (m.startsWith("layout shift"))
                continue;
            lines.push(`| ${m} | ${whos.map(w => has(w, c, m) ? withInterval(interval(w.data[c][m]), "") : "").join(" | ")} |`);
        }
        lines.push("");
    }

    lines.push("| file (first visit, gzip where the server sends it) | " +
        variants.map(v => v.name).join(" | ") + " |", `| --- |${variants.map(() => " ---: |").join("")}`);
    const names = [...new Set(variants.flatMap(v => [...v.files.keys()]))].sort();
    for (const n of names)
        lines.push(`| ${n} | ${variants.map(v => v.files.has(n) ? (v.files.get(n) / 1024).toFixed(1) + " KiB" : "").join(" | ")} |`);
    lines.push(`| all | ${variants.map(v => (v.total / 1024).toFixed(1) + " KiB").join(" | ")} |`,
        `| the single file, gzip -9 | ${variants.map(v => (v.single / 1024).toFixed(1) + " KiB").join(" | ")} |`);
    console.log(lines.join("\n"));
    if (output)
        await writeFile(output, lines.join("\n") + "\n");
    await writeFile(path.join(os.tmpdir(), "demoprogramm-bench-runs.json"), JSON.stringify(
        { loads, variants: variants.map(v => ({ name: v.name, data: v.data })), floor: floor.data }));
} finally {
    await browser.close();
    await Promise.all(servers.map(s => s.close()));
    await rm(folder, { recursive: true, force: true });
}
