// The keyboard in a box: Tab and Shift+Tab go round its buttons and never leave it, Enter and
// Space answer it wherever the focus is.
import * as hooks from "node:test";
import { test } from "node:test";
import assert from "node:assert/strict";
import { box, element, faultSite, nextBox, readBox, serve, session, start, waitIdle } from "./support.mjs";

const state = session(hooks);

// The focused element's text, and whether it is inside the open box.
const focus = page => page.evaluate(() => ({
    text: document.activeElement?.textContent ?? null,
    inBox: document.querySelector("dialog[open]")?.contains(document.activeElement) ?? false,
}));

test("in a box with one button, Tab and Shift+Tab keep the focus on it; Enter and Space answer", async () => {
    await start(state);
    await element(state.page, "BtnTextAusgeben1").click();
    for (const answer of ["Enter", " ", "Enter"]) {
        await readBox(state.page);
        for (const key of ["Tab", "Tab", "Shift+Tab", "Shift+Tab", "Shift+Tab"]) {
            await state.page.keyboard.press(key);
            assert.deepEqual(await focus(state.page), { text: "OK", inBox: true }, key);
        }
        await state.page.keyboard.press(answer === " " ? "Space" : answer);
    }
    assert.equal(await nextBox(state.page), null);
});

// Starts the small program; the function returned asks its question by `button` and checks
// the box's text, buttons and focus against `expected`, and returns the box as shown.
async function asker(t, button, expected) {
    const server = await serve(faultSite);
    t.after(() => server.close());
    await start({ ...state, server }, "Fehlerprogramm.html");
    return async () => {
        await element(state.page, button).click();
        const shown = await readBox(state.page);
        assert.deepEqual([shown.text, shown.buttons, shown.focused], expected);
        return shown;
    };
}
// The question box of the small program: "Ja" (the default), "Nein", "Abbrechen"; the program
// then shows the answer it got.
const question = t => asker(t, "BtnFrage", ["Weiter?", ["Ja", "Nein", "Abbrechen"], "Ja"]);
// Its question without Cancel.
const yesOrNo = t => asker(t, "BtnJaNein", ["Ja oder nein?", ["Ja", "Nein"], "Ja"]);

test("in a box with three buttons, Tab and Shift+Tab go round them and Enter presses the focused one", async t => {
    const ask = await question(t);
    await ask();
    const steps = [["Tab", "Nein"], ["Tab", "Abbrechen"], ["Tab", "Ja"], ["Shift+Tab", "Abbrechen"],
        ["Shift+Tab", "Nein"]];
    for (const [key, expected] of steps) {
        await state.page.keyboard.press(key);
        assert.deepEqual(await focus(state.page), { text: expected, inBox: true }, `${key} to ${expected}`);
    }
    await state.page.keyboard.press("Enter");
    assert.equal((await nextBox(state.page)).text, "Nein");
    await state.page.keyboard.press("Enter");
    await waitIdle(state.page);

    await ask();
    await state.page.keyboard.press("Shift+Tab");
    await state.page.keyboard.press("Space");
    assert.equal((await nextBox(state.page)).text, "Abbrechen");
    await state.page.keyboard.press("Enter");
    assert.equal(await nextBox(state.page), null);
});

for (const key of ["Enter", "Space"]) {
    test(`${key} answers a box with its default button when the focus is on none of its buttons`, async t => {
        const ask = await question(t);
        await ask();
        await state.page.keyboard.press("Tab");
        // The focus taken from the box's buttons, as a click on the close box or a script could.
        await box(state.page).locator(".closebox").evaluate(close => {
            close.dispatchEvent(new MouseEvent("mousedown", { bubbles: true, cancelable: true }));
            document.activeElement.blur();
        });
        assert.equal((await focus(state.page)).inBox, false);
        await state.page.keyboard.press(key);
        assert.equal((await nextBox(state.page)).text, "Ja");
        await state.page.keyboard.press("Enter");
        assert.equal(await nextBox(state.page), null);
    });
}

// A question without Cancel wants an answer: Escape and the close box leave it open.
test("a question of Yes and No is answered by neither Escape nor its close box", async t => {
    const asked = await (await yesOrNo(t))();
    await state.page.keyboard.press("Escape");
    await box(state.page).locator(".closebox").click();
    assert.deepEqual(await readBox(state.page), asked);
    await box(state.page).locator(".buttons button", { hasText: "Nein" }).click();
    assert.equal((await nextBox(state.page)).text, "Nein");
    await state.page.keyboard.press("Enter");
    assert.equal(await nextBox(state.page), null);
});

// Only an answer ends a box. The browser closes a modal dialog itself where Escape is pressed
// again and again with nothing else between, and a script may close it: a box with no answer
// for Escape stays open then; one with an answer takes the one the program gives a box closed
// without a button, which is the Escape button's.
const stillOpen = async (page, asked) => {
    await page.evaluate(() => new Promise(resolve => setTimeout(resolve, 100)));
    assert.equal(await box(page).count(), 1, "the box has gone");
    assert.deepEqual(await readBox(page), asked);
};
test("a question of Yes and No stays open however often Escape is pressed, and where a script closes it", async t => {
    const asked = await (await yesOrNo(t))();
    for (let i = 0; i < 4; ++i)
        await state.page.keyboard.press("Escape");
    await stillOpen(state.page, asked);
    await box(state.page).evaluate(dialog => dialog.close());
    await stillOpen(state.page, asked);
    await state.page.keyboard.press("Enter");
    assert.equal((await nextBox(state.page)).text, "Ja");
    await state.page.keyboard.press("Enter");
    assert.equal(await nextBox(state.page), null);
});

test("a box with Cancel that a script closes answers Cancel", async t => {
    const ask = await question(t);
    await ask();
    await box(state.page).evaluate(dialog => dialog.close());
    assert.equal((await nextBox(state.page)).text, "Abbrechen");
    await state.page.keyboard.press("Enter");
    assert.equal(await nextBox(state.page), null);
});
