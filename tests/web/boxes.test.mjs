// Every button's boxes, one after another, answered by Enter, Escape, a click on "OK" or the
// close box; the information dialog line by line; modality of the boxes.
import * as hooks from "node:test";
import { test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { box, buttonRow, element, faultSite, facts, informationLines, messagesOf, nextBox, outputDir,
    readBox, serve, session, shot, start, waitIdle } from "./support.mjs";

const state = session(hooks);

const answers = {
    Enter: page => page.keyboard.press("Enter"),
    Escape: page => page.keyboard.press("Escape"),
    "a click on OK": page => box(page).getByRole("button", { name: "OK" }).click(),
    "the close box": page => box(page).locator(".closebox").click(),
};

// Clicks `button`, answers each box in turn with `answer`, and returns what the boxes showed.
async function boxesOf(page, button, answer) {
    await element(page, button).click();
    const shown = [];
    for (let seen = await readBox(page); seen; seen = await nextBox(page)) {
        shown.push(seen);
        assert.ok(shown.length <= 10, "boxes without end");
        await answer(page);
    }
    return shown;
}

for (const [how, answer] of Object.entries(answers)) {
    test(`every demonstration shows its boxes, each answered by ${how}`, async () => {
        await start(state);
        for (const { button, boxes } of facts.demonstrations) {
            const shown = await boxesOf(state.page, button, answer);
            assert.deepEqual(shown.map(b => b.text), boxes, button);
            for (const b of shown) {
                assert.equal(b.caption, facts.boxCaption, button);
                assert.deepEqual(b.buttons, ["OK"], button);
                assert.equal(b.icon, null, button);
                assert.equal(b.focused, "OK", button);
            }
        }
        assert.deepEqual(state.errors, []);
    });
}

test("the same button shows the same box however often it is clicked", async () => {
    await start(state);
    for (let i = 0; i < 3; ++i)
        assert.deepEqual((await boxesOf(state.page, "BtnAufRufenCbR", answers.Enter)).map(b => b.text),
            messagesOf("BtnAufRufenCbR"));
});

test("the information dialog: caption, icon, the text line by line, one OK", async () => {
    await start(state);
    await element(state.page, facts.information.button).click();
    const shown = await readBox(state.page);
    await state.page.screenshot({ path: shot("box-informationen.png") });
    assert.equal(shown.caption, facts.information.caption);
    assert.equal(shown.icon, facts.information.icon);
    assert.deepEqual(shown.text.split("\n"), informationLines());
    assert.deepEqual(shown.buttons, ["OK"]);
    // Each line is drawn on a line of its own, the empty ones too.
    const drawnLines = await box(state.page).locator(".text").evaluate(p => {
        const height = parseFloat(getComputedStyle(p).lineHeight) || 14;
        return Math.round(p.getBoundingClientRect().height / height);
    });
    assert.equal(drawnLines, informationLines().length);
    await state.page.keyboard.press("Escape");
    assert.equal(await nextBox(state.page), null);
});

test("a box is modal: clicks and accelerators on the window behind it do nothing", async () => {
    await start(state);
    const behind = await element(state.page, "BtnSummeAusDrei1").boundingBox();
    await element(state.page, "BtnAufRufenCbV").click();
    assert.equal((await readBox(state.page)).text, messagesOf("BtnAufRufenCbV")[0]);
    await state.page.screenshot({ path: shot("box-5.png") });
    await state.page.mouse.click(behind.x + behind.width / 2, behind.y + behind.height / 2);
    await state.page.keyboard.press("Alt+I");
    assert.equal(await box(state.page).count(), 1);
    assert.equal((await readBox(state.page)).text, messagesOf("BtnAufRufenCbV")[0]);
    // The click beside the box took the keyboard from nobody: Enter still answers it.
    await state.page.keyboard.press("Enter");
    assert.equal(await nextBox(state.page), null);
    assert.ok(await state.page.evaluate(() => window.demoprogramm.state === "running"));
});

test("a click beside the box and on its text leaves Enter answering it", async () => {
    await start(state);
    await element(state.page, "BtnTextAusgeben1").click();
    for (let i = 0; i < 3; ++i) {
        await readBox(state.page);
        if (i === 0)
            await state.page.mouse.click(5, 5);
        else
            await box(state.page).locator(".text").click();
        assert.equal(await state.page.evaluate(() => document.activeElement?.textContent), "OK");
        await state.page.keyboard.press("Enter");
    }
    assert.equal(await nextBox(state.page), null);
});

test("the box is centred in the viewport and its text wraps within half its width", async () => {
    await state.page.setViewportSize({ width: 1000, height: 700 });
    await start(state);
    await element(state.page, "BtnTextAusgeben2").click();
    const r = await box(state.page).boundingBox();
    assert.ok(Math.abs(r.x + r.width / 2 - 500) <= 1 && Math.abs(r.y + r.height / 2 - 350) <= 1,
        `box at ${JSON.stringify(r)}`);
    const maxWidth = await box(state.page).locator(".text").evaluate(p => getComputedStyle(p).maxWidth);
    assert.equal(maxWidth, "500px");
});

// As the box's description says: its row of buttons at the bottom right, in the order they
// stand, the message box's and the information dialog's OK as far from the edges alike.
test("every box has its buttons at the bottom right, as far from its edges in each", async t => {
    await start(state);
    const rows = [];
    for (const button of ["BtnAufRufenCbV", facts.information.button]) {
        await element(state.page, button).click();
        await readBox(state.page);
        rows.push(await buttonRow(state.page));
        await state.page.keyboard.press("Enter");
        await waitIdle(state.page);
    }
    const server = await serve(faultSite);
    t.after(() => server.close());
    await start({ ...state, server }, "Fehlerprogramm.html");
    await element(state.page, "BtnFrage").click();
    assert.deepEqual((await readBox(state.page)).buttons, ["Ja", "Nein", "Abbrechen"]);
    rows.push(await buttonRow(state.page));
    for (const row of rows) {
        assert.ok(row.fromCentre > 0 || row.gaps.length > 0, JSON.stringify(row));
        assert.ok(row.right >= 0 && row.right <= 30 && row.bottom >= 0 && row.bottom <= 30,
            JSON.stringify(row));
        assert.ok(Math.abs(row.right - rows[0].right) <= 1 && Math.abs(row.bottom - rows[0].bottom) <= 1,
            `${JSON.stringify(row)} against ${JSON.stringify(rows[0])}`);
        assert.ok(row.gaps.every(gap => gap > 0 && Math.abs(gap - row.gaps[0]) <= 1), JSON.stringify(row));
    }
});

test("Ctrl+C copies the box's caption, text and button", async () => {
    await state.context.grantPermissions(["clipboard-read", "clipboard-write"]);
    await start(state);
    await element(state.page, "BtnSummeAusDrei2").click();
    await readBox(state.page);
    await state.page.keyboard.press("Control+c");
    const copied = await state.page.evaluate(() => navigator.clipboard.readText());
    const [text] = messagesOf("BtnSummeAusDrei2");
    assert.match(copied, new RegExp(`${facts.boxCaption}\n-+\n${text}\n-+\nOK\n`));
    await state.page.keyboard.press("Enter");
    await waitIdle(state.page);
});

test("an exception that leaves a handler shows the error box, and the program goes on", async () => {
    const server = await serve(process.env.DEMO_WEB_FAULT_SITE ?? path.join(outputDir, "fault-site"));
    try {
        await start({ ...state, server }, "Fehlerprogramm.html");
        for (let round = 0; round < 2; ++round) {
            await element(state.page, "BtnFehler").click();
            assert.equal((await readBox(state.page)).text, "vorher");
            await state.page.keyboard.press("Enter");
            const error = await nextBox(state.page);
            assert.deepEqual(error, { caption: "Fehlerprogramm", text: "Absichtlicher Fehler: größer als erlaubt",
                buttons: ["OK"], icon: "Fehler", focused: "OK" });
            if (round === 0)
                await state.page.screenshot({ path: shot("box-fehler.png") });
            await state.page.keyboard.press("Escape");
            assert.equal(await nextBox(state.page), null);
        }
        await element(state.page, "BtnWeiter").click();
        assert.equal((await readBox(state.page)).text, "weiter");
        await state.page.keyboard.press("Enter");
        assert.equal(await nextBox(state.page), null);
        assert.equal(await state.page.evaluate(() => window.demoprogramm.state), "running");
    } finally {
        await server.close();
    }
});

test("in the accessibility tree a box is a dialog named by its caption, its icon named too", async () => {
    await start(state);
    const cdp = await state.page.context().newCDPSession(state.page);
    const dialogs = async () => (await cdp.send("Accessibility.getFullAXTree")).nodes
        .filter(n => !n.ignored && (n.role?.value === "dialog" || n.role?.value === "alertdialog"))
        .map(n => [n.role.value, n.name?.value, n.description?.value]);
    await element(state.page, "BtnAufRufenCbV").click();
    await readBox(state.page);
    assert.deepEqual(await dialogs(), [["dialog", facts.boxCaption, messagesOf("BtnAufRufenCbV")[0]]]);
    await state.page.keyboard.press("Enter");
    await nextBox(state.page);
    await state.page.keyboard.press("Alt+I");
    await readBox(state.page);
    const [[role, name]] = await dialogs();
    assert.deepEqual([role, name], ["dialog", facts.information.caption]);
    const icons = (await cdp.send("Accessibility.getFullAXTree")).nodes
        .filter(n => !n.ignored && n.role?.value === "image").map(n => n.name?.value);
    assert.deepEqual(icons, [facts.information.icon]);
    await state.page.keyboard.press("Escape");
    assert.equal(await nextBox(state.page), null);
});
