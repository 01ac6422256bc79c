// The page's toolkit against its protocol (components/web/protocol.json): the joined script the
// program is built with loads as it is, and stops, naming what differs, where the protocol names a
// kind of control or a call that the page does not have. Run on Debian's jsdom, without a browser.
import { test } from "node:test";
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { readFileSync } from "node:fs";
import path from "node:path";
import { site } from "./support.mjs";

// Debian's jsdom, which the build writes the page with too (NODE_PATH).
const { JSDOM } = createRequire(import.meta.url)("jsdom");
const toolkit = readFileSync(path.join(site, "..", "components", "web", "toolkit.js"), "utf8");

// Loads `script` as the program does, before its main runs; returns the toolkit's calls.
function load(script) {
    const { window } = new JSDOM("<main id=\"desktop\"></main>", { runScripts: "outside-only" });
    window.Module = {};
    window.PagePictures = {};
    window.eval(script);
    return Object.keys(window.Module.toolkit);
}

// The protocol's list of names, with `name` added to its `list`.
const withName = (list, name) => {
    const marker = `"${list}":[`;
    assert.equal(toolkit.split(marker).length, 2, `one ${marker} in the script`);
    return toolkit.replace(marker, `${marker}"${name}",`);
};

test("the toolkit the program is built with has every call of its protocol", () => {
    const calls = load(toolkit);
    for (const name of ["createWindow", "createControl", "openBox", "nextInput", "idle", "press"])
        assert.ok(calls.includes(name), name);
});

const strangers = [
    ["kinds", "checkbox", /controls and its protocol differ in checkbox/],
    ["calls", "flash", /toolkit and its protocol differ in flash/],
];
for (const [list, name, message] of strangers) {
    test(`a protocol whose ${list} name ${name}, which the page lacks, stops the toolkit as it loads`, () => {
        assert.throws(() => load(withName(list, name)), message);
    });
}
