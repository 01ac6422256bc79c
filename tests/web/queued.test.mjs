// One handler at a time, as on the desktop: input that reaches the page while a handler runs
// (queued behind a click in the same task, or sent to the window behind an open box) starts no
// second handler and closes nothing.
import * as hooks from "node:test";
import { test } from "node:test";
import assert from "node:assert/strict";
import { element, facts, nextBox, readBox, session, start } from "./support.mjs";

const state = session(hooks);

const boxesOf = name => facts.demonstrations.find(d => d.button === name).boxes;

// Answers every box by Enter until the program waits for input again; returns their texts.
async function answerAll(page, whileOpen = async () => {}) {
    const texts = [];
    for (let seen = await readBox(page); seen; seen = await nextBox(page)) {
        texts.push(seen.text);
        assert.ok(texts.length <= 20, "boxes without end");
        await whileOpen();
        await page.keyboard.press("Enter");
    }
    return texts;
}

// Clicks, in one task of the page, on each element that `selectors` name.
function clickAtOnce(page, selectors) {
    return page.evaluate(list => list.forEach(s => document.querySelector(s).click()), selectors);
}

const named = name => `[data-name="${name}"]`;
const cases = [
    ["the same button twice", [named("BtnTextAusgeben1"), named("BtnTextAusgeben1")], boxesOf("BtnTextAusgeben1")],
    ["a button, then another", [named("BtnTextAusgeben2"), named("BtnAufRufenCbR")], boxesOf("BtnTextAusgeben2")],
    ["a button, then the window's close box", [named("BtnAufRufenCbV"), "section.window .closebox"], boxesOf("BtnAufRufenCbV")],
    ["a button, then the close button", [named("BtnSummeAusDrei1"), named(facts.closeButton)], boxesOf("BtnSummeAusDrei1")],
];
for (const [what, selectors, boxes] of cases) {
    test(`two clicks in one task, ${what}: only the first runs`, async () => {
        await start(state);
        await clickAtOnce(state.page, selectors);
        assert.deepEqual(await answerAll(state.page), boxes);
        assert.equal(await state.page.evaluate(() => window.demoprogramm.state), "running");
        // And the window goes on as before.
        await element(state.page, "BtnAufRufenCbR").click();
        assert.deepEqual(await answerAll(state.page), boxesOf("BtnAufRufenCbR"));
        assert.deepEqual(state.errors, []);
    });
}

test("clicks sent to the window while a box is open start nothing and close nothing", async () => {
    await start(state);
    await element(state.page, "BtnTextAusgeben1").click();
    const texts = await answerAll(state.page, () => clickAtOnce(state.page,
        [named("BtnAufRufenCbR"), named(facts.information.button), "section.window .closebox"]));
    assert.deepEqual(texts, boxesOf("BtnTextAusgeben1"));
    assert.equal(await state.page.evaluate(() => window.demoprogramm.state), "running");
    assert.equal(await state.page.locator("section.window").count(), 1);
});
