// The window's frame, as on the desktop: moved by its title bar, sized by its edges and corners,
// maximised, minimised to the task bar and restored, and the system menu by mouse and keys; the
// boxes move by their title bars.
import * as hooks from "node:test";
import { test } from "node:test";
import assert from "node:assert/strict";
import { clientPlace, element, facts, readBox, session, start, waitIdle } from "./support.mjs";

const view = { width: 1200, height: 800 };
const state = session(hooks, { viewport: view });

const rectOf = locator => locator.evaluate(e => {
    const r = e.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
});

// Every control stands at its stored place in the client area, whatever the frame did.
async function controlsInPlace(page) {
    const client = await rectOf(page.locator("section.window .client"));
    for (const c of facts.controls) {
        const r = await rectOf(element(page, c.name));
        const place = clientPlace(c.name);
        assert.deepEqual([r.left - client.left, r.top - client.top], [place.left, place.top], c.name);
    }
}

// The view has its new width and the page has answered its resize event, which the browser
// dispatches with the next frame's rendering, before that frame's animation callbacks.
async function viewIs(page, width) {
    await page.waitForFunction(w => innerWidth === w, width);
    await page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => resolve())));
}

async function dragBy(page, from, dx, dy) {
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(from.x + dx / 2, from.y + dy / 2);
    await page.mouse.move(from.x + dx, from.y + dy);
    await page.mouse.up();
}

const captionPoint = async page => {
    const r = await rectOf(page.locator("section.window .titlebar .caption"));
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
};

test("the title bar holds the icon, the caption, Minimieren, Maximieren and the close box", async () => {
    const window = await start(state);
    const bar = window.locator(".titlebar");
    assert.equal(await bar.locator("img.icon").count(), 1);
    const names = await bar.locator("button").evaluateAll(buttons => buttons.map(b => b.getAttribute("aria-label")));
    assert.deepEqual(names, ["Minimieren", "Maximieren", "Fenster schließen"]);
    for (const name of ["Minimieren", "Maximieren"])
        assert.equal(await state.page.getByRole("button", { name, exact: true }).count(), 1, name);
});

test("dragging the title bar moves the window, and only inside the view", async () => {
    const window = await start(state);
    const before = await rectOf(window);
    await dragBy(state.page, await captionPoint(state.page), 120, -60);
    const moved = await rectOf(window);
    assert.deepEqual(moved, { ...before, left: before.left + 120, top: before.top - 60 });
    await controlsInPlace(state.page);
    await dragBy(state.page, await captionPoint(state.page), 2000, 2000);
    const corner = await rectOf(window);
    assert.deepEqual([corner.left + corner.width, corner.top + corner.height, corner.width, corner.height],
        [view.width, view.height, before.width, before.height]);
    await dragBy(state.page, await captionPoint(state.page), -3000, -3000);
    const origin = await rectOf(window);
    assert.deepEqual([origin.left, origin.top], [0, 0]);
});

// Each edge and corner, dragged outwards: how the window's edges move.
const grips = [
    ["se", 60, 40, { right: 60, bottom: 40 }],
    ["nw", -50, -30, { left: -50, top: -30 }],
    ["e", 70, 0, { right: 70 }],
    ["s", 0, 25, { bottom: 25 }],
    ["w", -40, 0, { left: -40 }],
    ["n", 0, -20, { top: -20 }],
    ["ne", 30, -30, { right: 30, top: -30 }],
    ["sw", -30, 30, { left: -30, bottom: 30 }],
];
for (const [grip, dx, dy, moves] of grips) {
    test(`dragging the ${grip} grip sizes the window and moves no control`, async () => {
        const window = await start(state);
        const before = await rectOf(window);
        const r = await rectOf(window.locator(`.grip.${grip}`));
        await dragBy(state.page, { x: r.left + r.width / 2, y: r.top + r.height / 2 }, dx, dy);
        const after = await rectOf(window);
        const edges = rect => ({ left: rect.left, top: rect.top, right: rect.left + rect.width, bottom: rect.top + rect.height });
        const expected = edges(before);
        for (const [edge, by] of Object.entries(moves))
            expected[edge] += by;
        assert.deepEqual(edges(after), expected);
        await controlsInPlace(state.page);
    });
}

test("a window cannot be sized below its title bar's needs, nor beyond the view", async () => {
    const window = await start(state);
    const se = await rectOf(window.locator(".grip.se"));
    await dragBy(state.page, { x: se.left + 5, y: se.top + 5 }, -2000, -2000);
    const small = await rectOf(window);
    assert.ok(small.width >= 100 && small.height >= 30, `shrunk to ${small.width} x ${small.height}`);
    const grown = await rectOf(window.locator(".grip.se"));
    await dragBy(state.page, { x: grown.left + 5, y: grown.top + 5 }, 3000, 3000);
    const large = await rectOf(window);
    assert.deepEqual([large.left + large.width, large.top + large.height], [view.width, view.height]);
});

test("Maximieren fills the view and Wiederherstellen, or a double click, brings the window back", async () => {
    const window = await start(state);
    const before = await rectOf(window);
    await state.page.getByRole("button", { name: "Maximieren", exact: true }).click();
    assert.deepEqual(await rectOf(window), { left: 0, top: 0, ...view });
    await controlsInPlace(state.page);
    await state.page.getByRole("button", { name: "Wiederherstellen", exact: true }).click();
    assert.deepEqual(await rectOf(window), before);
    await state.page.mouse.dblclick(...Object.values(await captionPoint(state.page)));
    assert.deepEqual(await rectOf(window), { left: 0, top: 0, ...view });
    await state.page.mouse.dblclick(...Object.values(await captionPoint(state.page)));
    assert.deepEqual(await rectOf(window), before);
    // The controls work in every state.
    await element(state.page, "BtnAufRufenCbR").click();
    assert.equal((await readBox(state.page)).text, "15");
    await state.page.keyboard.press("Enter");
});

test("Minimieren puts the window on the task bar at the page's bottom edge; its button restores it", async () => {
    const window = await start(state);
    const before = await rectOf(window);
    await state.page.getByRole("button", { name: "Minimieren", exact: true }).click();
    assert.equal(await window.isVisible(), false);
    const task = state.page.getByRole("navigation", { name: "Taskleiste" })
        .getByRole("button", { name: facts.window.caption });
    const bar = await rectOf(state.page.locator(".taskbar"));
    assert.equal(bar.top + bar.height, view.height);
    assert.equal(bar.left, 0);
    await task.click();
    assert.equal(await window.isVisible(), true);
    assert.deepEqual(await rectOf(window), before);
    assert.equal(await state.page.locator(".taskbar").count(), 0);
    // Keys reach the window again.
    await state.page.keyboard.press("Alt+I");
    assert.equal((await readBox(state.page)).caption, facts.information.caption);
    await state.page.keyboard.press("Enter");
});

const menuItems = ["Wiederherstellen", "Verschieben", "Größe ändern", "Minimieren", "Maximieren", "Schließen"];

// The open system menu as it reads: each item, whether greyed, and its shortcut.
function readMenu(page) {
    return page.locator("[role=menu]").evaluate(menu => [...menu.querySelectorAll("[role=menuitem]")].map(item => ({
        name: item.querySelector(".label").textContent,
        greyed: item.getAttribute("aria-disabled") === "true",
        shortcut: item.querySelector(".shortcut")?.textContent ?? null,
        colour: getComputedStyle(item).color,
    })));
}

test("a click on the icon opens the system menu, greyed where it does not apply; its items work", async () => {
    const window = await start(state);
    await window.locator(".titlebar img.icon").click();
    const normal = await readMenu(state.page);
    assert.deepEqual(normal.map(i => i.name), menuItems);
    assert.deepEqual(normal.filter(i => i.greyed).map(i => i.name), ["Wiederherstellen"]);
    assert.deepEqual(normal.map(i => i.shortcut), [null, null, null, null, null, "Alt+F4"]);
    // Greyed is drawn in another colour than the items that apply.
    assert.notEqual(normal[0].colour, normal.at(-2).colour);
    await state.page.getByRole("menuitem", { name: "Maximieren" }).click();
    assert.deepEqual(await rectOf(window), { left: 0, top: 0, ...view });
    await window.locator(".titlebar img.icon").click();
    assert.deepEqual((await readMenu(state.page)).filter(i => i.greyed).map(i => i.name),
        ["Verschieben", "Größe ändern", "Maximieren"]);
    await state.page.getByRole("menuitem", { name: "Wiederherstellen" }).click();
    assert.notEqual((await rectOf(window)).width, view.width);
    await window.locator(".titlebar img.icon").click();
    await state.page.getByRole("menuitem", { name: "Minimieren" }).click();
    assert.equal(await window.isVisible(), false);
    await state.page.locator(".taskbar button").click();
    await window.locator(".titlebar img.icon").click();
    await state.page.mouse.click(5, 5);
    assert.equal(await state.page.locator("[role=menu]").count(), 0, "a click beside it closes the menu");
    await window.locator(".titlebar img.icon").click();
    await state.page.getByRole("menuitem", { name: "Schließen" }).click();
    await state.page.waitForFunction(() => window.demoprogramm.state === "ended");
    assert.equal(await state.page.evaluate(() => window.demoprogramm.exitCode), 0);
});

// Opens the system menu by Alt+Space and chooses `item` with the arrow keys and Enter.
async function fromMenu(page, item) {
    await page.keyboard.press("Alt+Space");
    await page.locator("[role=menu]").waitFor();
    for (let i = 0; i < menuItems.length; ++i) {
        if (await page.evaluate(() => document.activeElement.querySelector(".label")?.textContent) === item)
            break;
        await page.keyboard.press("ArrowDown");
    }
    assert.equal(await page.evaluate(() => document.activeElement.querySelector(".label")?.textContent), item);
    await page.keyboard.press("Enter");
    assert.equal(await page.locator("[role=menu]").count(), 0);
}

test("Alt+Space, Verschieben: the arrow keys move the window, Enter keeps it, Escape undoes it", async () => {
    const window = await start(state);
    const before = await rectOf(window);
    await fromMenu(state.page, "Verschieben");
    for (const key of ["ArrowRight", "ArrowRight", "ArrowRight", "ArrowDown", "ArrowDown"])
        await state.page.keyboard.press(key);
    await state.page.keyboard.press("Enter");
    const moved = await rectOf(window);
    const dx = moved.left - before.left, dy = moved.top - before.top;
    assert.ok(dx > 0 && dx / 3 === dy / 2, `moved by ${dx}, ${dy}`);
    assert.deepEqual([moved.width, moved.height], [before.width, before.height]);
    await fromMenu(state.page, "Verschieben");
    await state.page.keyboard.press("ArrowLeft");
    await state.page.keyboard.press("ArrowUp");
    await state.page.keyboard.press("Escape");
    assert.deepEqual(await rectOf(window), moved);
    // The keyboard is the window's again.
    await state.page.keyboard.press("Alt+I");
    assert.equal((await readBox(state.page)).caption, facts.information.caption);
    await state.page.keyboard.press("Enter");
});

test("Alt+Space, Größe ändern: the first arrow picks the edge, the next ones move it; the controls stay", async () => {
    const window = await start(state);
    const before = await rectOf(window);
    await fromMenu(state.page, "Größe ändern");
    for (const key of ["ArrowRight", "ArrowRight", "ArrowRight", "ArrowDown", "ArrowDown"])
        await state.page.keyboard.press(key);
    await state.page.keyboard.press("Enter");
    const sized = await rectOf(window);
    const grownX = sized.width - before.width, grownY = sized.height - before.height;
    assert.deepEqual([sized.left, sized.top], [before.left, before.top]);
    assert.ok(grownX > 0 && grownX === 2 * grownY, `grown by ${grownX}, ${grownY}`);
    await controlsInPlace(state.page);
});

test("Alt+Space, Schließen, and Alt+F4 end the program", async () => {
    await start(state);
    await state.page.keyboard.press("Alt+Space");
    const menu = await readMenu(state.page);
    assert.deepEqual(menu.map(i => i.name), menuItems);
    await state.page.keyboard.press("ArrowUp");
    assert.equal(await state.page.evaluate(() => document.activeElement.querySelector(".label").textContent), "Schließen");
    await state.page.keyboard.press("Enter");
    await state.page.waitForFunction(() => window.demoprogramm.state === "ended");
    await state.page.getByRole("button", { name: "Erneut starten" }).click();
    await waitIdle(state.page);
    await state.page.keyboard.press("Alt+F4");
    await state.page.waitForFunction(() => window.demoprogramm.state === "ended");
    assert.equal(await state.page.evaluate(() => window.demoprogramm.exitCode), 0);
});

test("a box moves by its title bar, inside the view, and still answers Enter", async () => {
    await start(state);
    await element(state.page, "BtnAufRufenCbV").click();
    await readBox(state.page);
    const dialog = state.page.locator("dialog[open]");
    const before = await rectOf(dialog);
    const caption = await rectOf(dialog.locator(".caption"));
    const from = { x: caption.left + 10, y: caption.top + caption.height / 2 };
    await dragBy(state.page, from, 150, 100);
    const moved = await rectOf(dialog);
    assert.deepEqual([moved.left - before.left, moved.top - before.top], [150, 100]);
    await dragBy(state.page, { x: from.x + 150, y: from.y + 100 }, 5000, 5000);
    const corner = await rectOf(dialog);
    assert.ok(Math.abs(corner.left + corner.width - view.width) <= 1
        && Math.abs(corner.top + corner.height - view.height) <= 1, `box at ${JSON.stringify(corner)}`);
    await state.page.keyboard.press("Enter");
    await waitIdle(state.page);
});

test("when the view changes, a moved window is kept inside it and a maximised one fills it", async () => {
    const window = await start(state);
    await dragBy(state.page, await captionPoint(state.page), 2000, 2000);
    await state.page.setViewportSize({ width: 900, height: 650 });
    await viewIs(state.page, 900);
    const kept = await rectOf(window);
    assert.deepEqual([kept.left + kept.width, kept.top + kept.height], [900, 650]);
    await state.page.getByRole("button", { name: "Maximieren", exact: true }).click();
    await state.page.setViewportSize({ width: 500, height: 400 });
    await viewIs(state.page, 500);
    const filled = await rectOf(window);
    assert.ok([filled.left, filled.top].every(v => Math.abs(v) <= 0.5)
        && Math.abs(filled.width - 500) <= 0.5 && Math.abs(filled.height - 400) <= 0.5,
        `maximised at ${JSON.stringify(filled)}`);
    await state.page.setViewportSize(view);
    await viewIs(state.page, 1200);
    assert.deepEqual(await rectOf(window), { left: 0, top: 0, ...view });
});
