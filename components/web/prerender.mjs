// Writes the program's window as the page's HTML, so that a browser paints it with the page,
// before the program's script has run.
//
//     node prerender.mjs PAGE.html PROGRAM.js PROGRAM.wasm PLACEMENT_CSS.js OUT.json
//
// Runs the built program itself (its .js and .wasm, with the page side of the toolkit inside)
// on PAGE.html in jsdom, a document without a screen, until it waits for input: what stands in
// #desktop then is what the program builds in a browser. OUT.json holds that HTML, the page's
// title, and a style sheet with what the toolkit set on the elements' style: a site's security
// policy may forbid style attributes, never the page's own style sheet. The window's place, which
// the toolkit asks the core for at run time, is said in CSS by the core's same rules (centred,
// scaled down to fit a smaller view), as PLACEMENT_CSS.js (PlacementCss.cpp) writes them, so
// that nothing moves when the program takes it over.
import { createRequire } from "node:module";
import { readFile, writeFile } from "node:fs/promises";
import { execFileSync } from "node:child_process";

const require = createRequire(import.meta.url);
const { JSDOM } = require("jsdom");

const [pagePath, scriptPath, wasmPath, placementPath, outPath] = process.argv.slice(2);
if (!outPath) {
    console.error("usage: node prerender.mjs PAGE.html PROGRAM.js PROGRAM.wasm PLACEMENT_CSS.js OUT.json");
    process.exit(2);
}
const base = "http://localhost/";
const dom = new JSDOM(await readFile(pagePath, "utf8"), {
    runScripts: "outside-only",
    url: base + "Demoprogramm.html",
});
const { window } = dom;
const { document } = window;
window.performance.mark = () => undefined;
// What the toolkit sets on an element's style, kept as it was written: jsdom's own style objects
// do not keep every shorthand (font) as a browser reads it.
const styles = new WeakMap();
const kebab = name => name.replace(/[A-Z]/g, c => "-" + c.toLowerCase());
Object.defineProperty(window.HTMLElement.prototype, "style", {
    get() {
        if (!styles.has(this))
            styles.set(this, new Map());
        const own = styles.get(this);
        return new Proxy({}, {
            get: (_, name) => name === "setProperty" ? (key, value) => own.set(key, String(value))
                : name === "removeProperty" ? key => own.delete(key)
                : own.get(kebab(String(name))) ?? "",
            set: (_, name, value) => {
                own.set(kebab(String(name)), String(value));
                return true;
            },
        });
    },
});
const styleOf = element => [...(styles.get(element) ?? [])].filter(([, value]) => value !== "")
    .map(([name, value]) => `${name}: ${value}`).join("; ");
// A view larger than any window: the windows keep their own size, and their place is left to
// the style sheet below.
for (const side of ["clientWidth", "clientHeight"])
    Object.defineProperty(window.HTMLElement.prototype, side, { get: () => 100000 });

// The program's script decodes its strings with TextDecoder, which jsdom's window lacks.
window.TextDecoder = TextDecoder;
window.eval(await readFile(scriptPath, "utf8"));
const wasm = await readFile(wasmPath);
const program = await window.createProgram({
    instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(wasm, imports).then(result => receive(result.instance));
        return {};
    },
    onAbort: what => {
        console.error("prerender.mjs: the program aborted:", what);
        process.exit(1);
    },
});
// main runs until it waits for the first input; it never returns here.
program.ccall("main", "number", [], [], { async: true });
for (let waited = 0; !program.toolkit.idle(); waited += 10) {
    if (waited > 10000) {
        console.error("prerender.mjs: the program did not come to wait for input");
        process.exit(1);
    }
    await new Promise(resolve => setTimeout(resolve, 10));
}

const desktop = document.getElementById("desktop");
const windows = [...desktop.children].filter(e => e.matches("section.window"));
if (!windows.length) {
    console.error("prerender.mjs: the program showed no window");
    process.exit(1);
}
const px = value => parseFloat(value) + "px";
const rules = [];
const path = element => {
    const steps = [];
    for (let e = element; e.parentElement !== desktop; e = e.parentElement)
        steps.unshift(":nth-child(" + ([...e.parentElement.children].indexOf(e) + 1) + ")");
    return steps;
};
const sizes = windows.map(w => ({ width: px(w.style.width), height: px(w.style.height) }));
// The core's scale and place of a window of each size, in CSS.
const placements = sizes.map(s => {
    const [scale, place] = execFileSync(process.execPath, [placementPath, parseFloat(s.width),
        parseFloat(s.height)], { encoding: "utf8" }).trim().split("\n");
    return { scale, place };
});
for (const element of [desktop, ...desktop.querySelectorAll("*")])
    if (element.hasAttribute("style"))
        throw new Error("prerender.mjs: a style attribute the page's policy may refuse");
windows.forEach((w, at) => {
    const self = `#desktop > .window[data-prerendered]:nth-child(${at + 1})`;
    for (const element of w.querySelectorAll("*"))
        if (styleOf(element))
            rules.push(`${[self, ...path(element)].join(" > ")} { ${styleOf(element)}; }`);
    // Centred on the desktop by the core's rule, as the toolkit places a window not moved.
    const { width, height } = sizes[at];
    rules.unshift(`${self} { width: ${width}; height: ${height}; ` +
        `${placements[at].place}; }`);
    w.setAttribute("data-prerendered", "");
    // Shown by the page's style sheet: where a site's policy refuses it and the scripts too,
    // the page's one line says why instead of a window that does nothing.
    w.setAttribute("hidden", "");
    // The page's files are named as the page names them, relative to it.
    for (const element of w.querySelectorAll("[src]"))
        if (element.getAttribute("src").startsWith(base))
            element.setAttribute("src", element.getAttribute("src").slice(base.length));
});
// Where the view is smaller than the windows, the desktop is larger and shown scaled down, by
// the core's rule, the least scale of the windows'; a browser that cannot divide lengths in CSS
// shows the window 1 : 1.
const fits = placements.map(p => p.scale);
rules.unshift(`@supports (width: calc(1px / 1px * 1px)) { ` +
    `#desktop:has(> .window[data-prerendered]) { --prescale: min(${fits.join(", ")}); ` +
    "width: calc(100vw / var(--prescale)); height: calc(100vh / var(--prescale)); " +
    "transform: scale(var(--prescale)); } }");

await writeFile(outPath, JSON.stringify({
    title: document.title,
    html: desktop.innerHTML,
    css: "/* The window as the program builds it, until the program has taken it over. */\n" +
        rules.join("\n") + "\n",
}, null, 1) + "\n");
process.exit(0);
