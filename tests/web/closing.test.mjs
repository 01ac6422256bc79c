// Every road that closes the window ends the program with exit code 0; the page says so in
// German and starts the program again on request.
import * as hooks from "node:test";
import { test } from "node:test";
import assert from "node:assert/strict";
import { element, facts, messagesOf, readBox, session, start, waitIdle } from "./support.mjs";

const state = session(hooks);

const roads = {
    "the close box": page => page.locator("section.window .closebox").click(),
    "Alt+S": page => page.keyboard.press("Alt+S"),
    "a click on Schließen": page => element(page, facts.closeButton).click(),
    "Enter on the focused Schließen": async page => {
        const steps = facts.tabOrder.indexOf(facts.closeButton);
        for (let i = 0; i < steps; ++i)
            await page.keyboard.press("Tab");
        assert.equal(await page.evaluate(() => document.activeElement.dataset.name), facts.closeButton);
        await page.keyboard.press("Enter");
    },
};

async function ended(page) {
    await page.waitForFunction(() => window.demoprogramm.state === "ended");
    return page.evaluate(() => ({
        windows: document.querySelectorAll("section.window").length,
        text: document.getElementById("ended").hidden ? null
            : document.getElementById("ended-text").textContent,
        exitCode: window.demoprogramm.exitCode,
        attribute: document.documentElement.dataset.exitCode,
    }));
}

for (const [road, close] of Object.entries(roads)) {
    test(`${road} ends the program with exit code 0`, async () => {
        await start(state);
        await close(state.page);
        assert.deepEqual(await ended(state.page),
            { windows: 0, text: "Das Programm wurde beendet.", exitCode: 0, attribute: "0" });
        assert.deepEqual(state.errors, []);
    });
}

test("while a box is open the window's close box and Alt+S do not close it", async () => {
    await start(state);
    const closeBox = await state.page.locator("section.window .closebox").boundingBox();
    await element(state.page, "BtnSummeAusDrei1").click();
    await readBox(state.page);
    await state.page.mouse.click(closeBox.x + closeBox.width / 2, closeBox.y + closeBox.height / 2);
    await state.page.keyboard.press("Alt+S");
    await state.page.keyboard.press("Enter");
    await waitIdle(state.page);
    assert.equal(await state.page.locator("section.window").count(), 1);
    assert.equal(await state.page.evaluate(() => window.demoprogramm.state), "running");
});

test("the page starts the program again, and the new one works as the first", async () => {
    await start(state);
    await element(state.page, facts.closeButton).click();
    await ended(state.page);
    await state.page.getByRole("button", { name: "Erneut starten" }).click();
    await waitIdle(state.page);
    assert.equal(await state.page.locator("section.window").count(), 1);
    assert.equal(await state.page.evaluate(() => window.demoprogramm.starts), 2);
    await element(state.page, "BtnAufRufenCbR").click();
    assert.equal((await readBox(state.page)).text, messagesOf("BtnAufRufenCbR")[0]);
    await state.page.keyboard.press("Enter");
    await state.page.keyboard.press("Alt+S");
    assert.equal((await ended(state.page)).exitCode, 0);
});
