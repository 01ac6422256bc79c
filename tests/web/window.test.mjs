// The main window in the page: caption, size and centring, every control where the description
// puts it with its caption, the fonts, the tab order and the accessibility tree.
import * as hooks from "node:test";
import { test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { clientPlace, control, element, facts, session, shot, site, start, waitIdle } from "./support.mjs";

const state = session(hooks);
const single = process.env.DEMO_WEB_SINGLE ?? path.join(site, "../single/Demoprogramm.html");

async function rect(locator) {
    return locator.evaluate(e => {
        const r = e.getBoundingClientRect();
        return { left: r.left, top: r.top, width: r.width, height: r.height };
    });
}

test("one window, captioned, at its outer size, centred in a larger viewport; no box before a click", async () => {
    const window = await start(state);
    assert.equal(await state.page.locator("section.window").count(), 1);
    assert.equal(await window.locator(".titlebar .caption").textContent(), facts.window.caption);
    const outer = await rect(window);
    assert.equal(outer.width, facts.window.outerWidth);
    assert.equal(outer.height, facts.window.outerHeight);
    assert.ok(Math.abs(outer.left - (1200 - outer.width) / 2) <= 1, `left ${outer.left}`);
    assert.ok(Math.abs(outer.top - (800 - outer.height) / 2) <= 1, `top ${outer.top}`);
    assert.equal(await state.page.locator("dialog").count(), 0);
    assert.deepEqual(state.errors, []);
    await state.page.screenshot({ path: shot("window.png") });
});

test("in a viewport smaller than the window the whole window is shown scaled down, its stored size kept inside", async () => {
    await state.page.setViewportSize({ width: 500, height: 400 });
    const window = await start(state);
    const { outerWidth, outerHeight } = facts.window;
    const scale = Math.min(500 / outerWidth, 400 / outerHeight);
    const outer = await rect(window);
    assert.ok(outer.left >= 0 && outer.top >= 0 && outer.left + outer.width <= 500.5
        && outer.top + outer.height <= 400.5, `window at ${JSON.stringify(outer)}`);
    assert.ok(Math.abs(outer.width - outerWidth * scale) <= 1 && Math.abs(outer.height - outerHeight * scale) <= 1,
        `drawn ${outer.width} x ${outer.height}`);
    assert.deepEqual(await window.evaluate(e => [e.offsetWidth, e.offsetHeight]), [outerWidth, outerHeight]);
    const scroll = await state.page.evaluate(() =>
        [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight]);
    assert.deepEqual(scroll, [500, 400]);
    const { button, boxes } = facts.demonstrations.find(d => d.button === "BtnAufRufenCbR");
    await state.page.getByRole("button", { name: control(button).accessibleName }).click();
    assert.equal(await state.page.locator("dialog[open] .text").textContent(), boxes[0]);
});

test("every control stands at its stored place with its stored size and caption", async () => {
    const window = await start(state);
    const client = await rect(window.locator(".client"));
    for (const c of facts.controls) {
        const e = element(state.page, c.name);
        assert.equal(await e.count(), 1, c.name);
        const r = await rect(e);
        const place = clientPlace(c.name);
        assert.equal(r.left - client.left, place.left, `${c.name} left`);
        assert.equal(r.top - client.top, place.top, `${c.name} top`);
        if (c.class === "TLabel") {
            // Labels take the size of their text: the stored size is what it took at design.
            assert.ok(Math.abs(r.width - c.width) <= 3, `${c.name} width ${r.width}`);
            assert.ok(Math.abs(r.height - c.height) <= 2, `${c.name} height ${r.height}`);
        } else {
            assert.equal(r.width, c.width, `${c.name} width`);
            assert.equal(r.height, c.height, `${c.name} height`);
        }
        const caption = c.class === "TGroupBox"
            ? await e.locator(".legend").textContent() : await e.textContent();
        assert.equal(caption, c.accessibleName, c.name);
    }
});

test("every caption fits its control; long button captions wrap, the CbV and CbR ones do not", async () => {
    await start(state);
    const lines = name => element(state.page, name).evaluate(e => {
        const text = e.querySelector("span:not(.legend)") ?? e;
        const range = document.createRange();
        range.selectNodeContents(text);
        const tops = new Set([...range.getClientRects()].map(r => Math.round(r.top)));
        const box = e.getBoundingClientRect();
        const inside = [...range.getClientRects()].every(r => r.left >= box.left - 0.5
            && r.right <= box.right + 0.5 && r.top >= box.top - 0.5 && r.bottom <= box.bottom + 0.5);
        return { lines: tops.size, inside };
    });
    for (const c of facts.controls) {
        if (c.class === "TGroupBox")
            continue;
        const measured = await lines(c.name);
        assert.ok(measured.inside, `${c.name}: caption leaves its control`);
    }
    assert.equal((await lines("BtnSummeAusDrei3")).lines, 2);
    assert.equal((await lines("BtnSummeAusDrei1")).lines, 2);
    assert.equal((await lines("BtnTextAusgeben1")).lines, 1);
    assert.equal((await lines("BtnAufRufenCbV")).lines, 1);
    assert.equal((await lines("BtnAufRufenCbR")).lines, 1);
});

test("the page's own fonts draw the window: regular, bold and italic faces", async () => {
    await start(state);
    // The faces the browser really drew each text with, as its DevTools protocol reports them.
    const cdp = await state.page.context().newCDPSession(state.page);
    await cdp.send("DOM.enable");
    await cdp.send("CSS.enable");
    const { root } = await cdp.send("DOM.getDocument", { depth: -1 });
    const drawnWith = async selector => {
        const { nodeId } = await cdp.send("DOM.querySelector", { nodeId: root.nodeId, selector });
        const { fonts } = await cdp.send("CSS.getPlatformFontsForNode", { nodeId });
        return fonts.map(f => `${f.familyName} ${f.postScriptName}`);
    };
    assert.deepEqual(await drawnWith('[data-name="PnlUeberschrift"]'), ["Demo Sans Demo-Sans-Bold"]);
    assert.deepEqual(await drawnWith('[data-name="LblKapitel1"]'), ["Demo Sans Demo-Sans-Italic"]);
    assert.deepEqual(await drawnWith('[data-name="BtnSummeAusDrei3"] span'), ["Demo Sans Demo-Sans-Regular"]);
    assert.deepEqual(await drawnWith('[data-name="BitBtnSchliessen"] span'), ["Demo Sans Demo-Sans-Regular"]);
    // The heading's font as the description gives it: Arial 16 px bold, navy.
    const heading = await element(state.page, "PnlUeberschrift").evaluate(e => {
        const s = getComputedStyle(e);
        return [s.fontSize, s.fontWeight, s.color];
    });
    assert.deepEqual(heading, ["16px", "700", "rgb(0, 0, 128)"]);
});

// The window's texts need only a part of each face; a text with any other character a
// Windows-1252 text can hold is still drawn with the page's own font, in every face: in the
// folder's page and in the single file, whose start-up script adds those faces once its window
// is painted.
const pages = [
    ["the folder's page", () => start(state)],
    ["the single file", async () => {
        await state.page.goto(pathToFileURL(single).href);
        await waitIdle(state.page);
    }],
];
for (const [name, open] of pages) {
    test(`${name}: every Windows-1252 character is drawn with the page's own font, in each face`, async () => {
        await open();
        const cdp = await state.page.context().newCDPSession(state.page);
        await cdp.send("DOM.enable");
        await cdp.send("CSS.enable");
        const faces = { Regular: "normal 12px", Bold: "bold 12px", Italic: "italic 12px" };
        await state.page.evaluate(faces => {
            const bytes = [];
            for (let b = 0x20; b <= 0xff; ++b)
                if (b !== 0x7f && ![0x81, 0x8d, 0x8f, 0x90, 0x9d].includes(b))
                    bytes.push(b);
            const text = new TextDecoder("windows-1252").decode(new Uint8Array(bytes));
            for (const [face, font] of Object.entries(faces)) {
                const span = document.createElement("span");
                span.id = `all-${face}`;
                span.textContent = text;
                span.style.font = `${font} "Demo Sans", "Liberation Sans", Arial, sans-serif`;
                document.body.append(span);
            }
            return document.fonts.ready;
        }, faces);
        const { root } = await cdp.send("DOM.getDocument", { depth: -1 });
        for (const face of Object.keys(faces)) {
            const { nodeId } = await cdp.send("DOM.querySelector", { nodeId: root.nodeId, selector: `#all-${face}` });
            const { fonts } = await cdp.send("CSS.getPlatformFontsForNode", { nodeId });
            assert.deepEqual([...new Set(fonts.map(f => `${f.familyName} ${f.postScriptName}`))],
                [`Demo Sans Demo-Sans-${face}`], face);
        }
    });
}

test("Tab goes round the buttons in tab order, Shift+Tab back", async () => {
    await start(state);
    const focused = () => state.page.evaluate(() => document.activeElement?.dataset.name ?? null);
    assert.equal(await focused(), facts.tabOrder[0]);
    const forward = [];
    for (let i = 0; i < facts.tabOrder.length; ++i) {
        await state.page.keyboard.press("Tab");
        forward.push(await focused());
    }
    assert.deepEqual(forward, [...facts.tabOrder.slice(1), facts.tabOrder[0]]);
    await state.page.keyboard.press("Shift+Tab");
    assert.equal(await focused(), facts.tabOrder.at(-1));
});

test("the accelerators are underlined and named: I of Information, S of Schließen", async () => {
    await start(state);
    // A click beside the window leaves the keyboard with it, as with an active desktop window.
    await state.page.mouse.click(5, 5);
    await state.page.keyboard.press("Alt+I");
    assert.equal(await state.page.locator("dialog[open] .caption").textContent(), facts.information.caption);
    await state.page.keyboard.press("Enter");
    // The accelerator moved the focus to its button, as it does on the desktop.
    await state.page.keyboard.press("Tab");
    const afterInformation = facts.tabOrder[facts.tabOrder.indexOf("BitBtnInformation") + 1];
    assert.equal(await state.page.evaluate(() => document.activeElement?.dataset.name), afterInformation);
    for (const c of facts.controls.filter(c => c.accelerator)) {
        const e = element(state.page, c.name);
        assert.equal((await e.locator("u").textContent()).toLowerCase(), c.accelerator);
        const underline = await e.locator("u").evaluate(u => getComputedStyle(u).textDecorationLine);
        assert.equal(underline, "underline");
        assert.equal(await e.getAttribute("aria-keyshortcuts"), "Alt+" + c.accelerator.toUpperCase());
    }
});

// The browser's own accessibility tree, read over the DevTools protocol.
async function accessibilityTree(page) {
    const cdp = await page.context().newCDPSession(page);
    const { nodes } = await cdp.send("Accessibility.getFullAXTree");
    const byId = new Map(nodes.map(n => [n.nodeId, n]));
    return { nodes, byId, cdp };
}

test("the accessibility tree holds the window, the heading, the groups and the buttons by name", async () => {
    await start(state);
    const { nodes, byId } = await accessibilityTree(state.page);
    const named = (role, name) => nodes.filter(n => !n.ignored && n.role?.value === role
        && n.name?.value === name);
    assert.equal(named("region", facts.window.caption).length, 1, "the window");
    const roles = { TButton: "button", TBitBtn: "button", TGroupBox: "group", TPanel: "heading" };
    for (const c of facts.controls) {
        if (c.class === "TLabel") {
            assert.ok(nodes.some(n => !n.ignored && n.role?.value === "StaticText"
                && n.name?.value === c.accessibleName), c.name);
            continue;
        }
        const found = named(roles[c.class], c.accessibleName);
        assert.equal(found.length, 1, `${c.name} as ${roles[c.class]} "${c.accessibleName}"`);
        if (c.parent !== facts.window.name) {
            // Inside the group of its box.
            let n = found[0];
            const group = control(c.parent).accessibleName;
            while (n && !(n.role?.value === "group" && n.name?.value === group))
                n = byId.get(n.parentId);
            assert.ok(n, `${c.name} within ${c.parent}`);
        }
    }
    assert.ok(!nodes.some(n => !n.ignored && n.role?.value === "button" && n.name?.value.includes("&")));
});
