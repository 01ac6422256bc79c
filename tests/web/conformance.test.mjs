// The conformance rows, which every toolkit runs, here on the page in Chromium: each control of
// the facts shown at its place with its caption and font, every button's boxes answered in each
// way, nothing started while a box is open, the roads that close the window, the keyboard's
// rows. The rows' steps, answers and keys come from tests/conformance/rows.json; each row is a
// test of its own, named as the C++ suite names it.
import * as hooks from "node:test";
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { box, clientPlace, element, facts, informationLines, nextBox, readBox, session, start,
    waitIdle } from "./support.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const rows = JSON.parse(readFileSync(path.join(here, "..", "conformance", "rows.json"), "utf8"));

const state = session(hooks);

const keys = { Tab: "Tab", Space: "Space", AltI: "Alt+I", AltS: "Alt+S" };
const answers = {
    Enter: page => page.keyboard.press("Enter"),
    Escape: page => page.keyboard.press("Escape"),
    Ok: page => box(page).getByRole("button", { name: "OK" }).click(),
    CloseBox: page => box(page).locator(".closebox").click(),
};

const focused = page => page.evaluate(() => document.activeElement?.dataset.name ?? null);

function named(target) {
    switch (target) {
    case "closeButton": return facts.closeButton;
    case "information": return facts.information.button;
    case "firstTabStop": return facts.tabOrder[0];
    }
    throw new Error("no one control for " + target);
}

// The boxes a click on `button` shows, as the user reads them.
function expectedBoxes(button) {
    if (button === facts.information.button)
        return [{ caption: facts.information.caption, text: informationLines().join("\n") }];
    return facts.demonstrations.find(d => d.button === button).boxes
        .map(text => ({ caption: facts.boxCaption, text }));
}

// A click where the user sees the control, whatever lies over it: a box in front takes it.
async function clickAt(page, locator) {
    const r = await locator.boundingBox();
    await page.mouse.click(r.x + r.width / 2, r.y + r.height / 2);
}

async function perform(page, steps) {
    for (const [kind, what] of steps) {
        if (kind === "click") {
            for (const name of what === "tabSequence" ? facts.tabOrder : [named(what)])
                await clickAt(page, element(page, name));
        } else if (kind === "closeBox") {
            await clickAt(page, page.locator("section.window .closebox"));
        } else if (kind === "key") {
            await page.keyboard.press(keys[what]);
        } else if (kind === "tabTo") {
            for (let i = 0; i < facts.tabOrder.length && await focused(page) !== named(what); ++i)
                await page.keyboard.press("Tab");
            assert.equal(await focused(page), named(what));
        } else {
            throw new Error("no step " + kind);
        }
    }
}

// Answers each box that opens with `answer` until the program waits for input again; `whileOpen`
// runs at the first box. Returns the boxes seen and the most open at once.
async function answerBoxes(page, answer, whileOpen = async () => {}) {
    const seen = [];
    let mostOpen = 0;
    for (let shown = await readBox(page); shown; shown = await nextBox(page)) {
        if (seen.length === 0)
            await whileOpen();
        mostOpen = Math.max(mostOpen, await page.locator("dialog[open]").count());
        seen.push({ caption: shown.caption, text: shown.text });
        assert.ok(seen.length <= 10, "boxes without end");
        await answers[answer](page);
    }
    return { seen, mostOpen };
}

const running = page => page.evaluate(() => window.demoprogramm.state === "running"
    && document.querySelectorAll("section.window").length === 1);

// A road that does not close the window fails its row, not the whole file by the runner's timeout.
async function ended(page) {
    await page.waitForFunction(() => window.demoprogramm.state === "ended", null, { timeout: 10000 });
    return page.evaluate(() => ({ windows: document.querySelectorAll("section.window").length,
        exitCode: window.demoprogramm.exitCode, boxes: document.querySelectorAll("dialog[open]").length }));
}

for (const c of facts.controls) {
    test(`NativeControl/${c.name}`, async () => {
        const window = await start(state);
        const e = element(state.page, c.name);
        assert.equal(await e.count(), 1);
        const caption = c.class === "TGroupBox" ? await e.locator(".legend").textContent()
            : await e.textContent();
        assert.equal(caption, c.accessibleName);
        const font = facts.fonts[c.font];
        const shown = await (c.class === "TGroupBox" ? e.locator(".legend") : e).evaluate(n => {
            const s = getComputedStyle(n);
            return { pixels: parseFloat(s.fontSize), bold: Number(s.fontWeight) >= 600,
                italic: s.fontStyle === "italic" };
        });
        assert.deepEqual(shown, { pixels: -font.height, bold: font.bold, italic: font.italic });
        const client = await window.locator(".client").boundingBox();
        const r = await e.boundingBox();
        const place = clientPlace(c.name);
        assert.equal(r.x - client.x, place.left);
        assert.equal(r.y - client.y, place.top);
        if (c.class === "TLabel") {
            // A label takes the size of its text in its font.
            assert.ok(r.width > 0 && r.height > 0);
        } else {
            assert.deepEqual([r.width, r.height], [c.width, c.height]);
        }
    });
}

for (const { button } of [...facts.demonstrations, { button: facts.information.button }]) {
    for (const answer of rows.answers) {
        test(`Boxes/${button}_${answer}`, async () => {
            await start(state);
            for (let round = 0; round < 2; ++round) {
                // Answered, the box leaves the window working: the same button shows the same again.
                await element(state.page, button).click();
                const { seen, mostOpen } = await answerBoxes(state.page, answer);
                assert.deepEqual(seen, expectedBoxes(button), `round ${round}`);
                assert.equal(mostOpen, 1);
                assert.ok(await running(state.page));
            }
            assert.deepEqual(state.errors, []);
        });
    }
}

for (const { button } of [...facts.demonstrations, { button: facts.information.button }]) {
    test(`WhileABoxIsOpen/${button}`, async () => {
        await start(state);
        let tried = false;
        await element(state.page, button).click();
        const { seen, mostOpen } = await answerBoxes(state.page, "Ok", async () => {
            tried = true;
            await perform(state.page, rows.whileABoxIsOpen);
        });
        assert.ok(tried);
        assert.deepEqual(seen, expectedBoxes(button));
        assert.equal(mostOpen, 1);
        await waitIdle(state.page);
        assert.ok(await running(state.page));
    });
}

for (const road of rows.closing) {
    test(`Closing/${road.name}`, async () => {
        await start(state);
        await perform(state.page, road.steps);
        assert.deepEqual(await ended(state.page), { windows: 0, exitCode: 0, boxes: 0 });
        assert.deepEqual(state.errors, []);
    });
}

for (const row of rows.keyboard) {
    test(`Keyboard/${row.name}`, async () => {
        await start(state);
        if (row.walk) {
            assert.equal(await focused(state.page), facts.tabOrder[0]);
            for (let step = 1; step <= facts.tabOrder.length; ++step) {
                await state.page.keyboard.press("Tab");
                assert.equal(await focused(state.page), facts.tabOrder[step % facts.tabOrder.length], `${step}`);
            }
        }
        await perform(state.page, row.steps ?? []);
        if (row.shows) {
            const { seen } = await answerBoxes(state.page, row.answer);
            assert.deepEqual(seen, expectedBoxes(named(row.shows)));
            assert.ok(await running(state.page));
        }
    });
}
