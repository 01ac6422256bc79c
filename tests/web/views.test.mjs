// The window in every view a user brings: a phone, a desktop at 200 %, a course page's small
// iframe. Wherever the view is smaller than the window, the whole window is in view, drawn
// scaled down, and a tap on a button works; the end notice stands in the middle of the view.
import * as hooks from "node:test";
import { test } from "node:test";
import assert from "node:assert/strict";
import { buttonRow, facts, session, waitIdle } from "./support.mjs";

const state = session(hooks);

const views = {
    "a phone (390 x 844)": { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    "200 % zoom (640 x 400)": { viewport: { width: 640, height: 400 }, deviceScaleFactor: 2, hasTouch: true },
    "a small iframe (480 x 320)": { viewport: { width: 1000, height: 700 }, hasTouch: true, frame: { width: 480, height: 320 } },
};

// Opens the program in a context of `view` and returns the frame it runs in and that frame's
// view size.
async function open(view, t) {
    const { frame: frameSize, ...options } = view;
    const context = await state.browser.newContext(options);
    t.after(() => context.close());
    const page = await context.newPage();
    page.on("pageerror", error => state.errors.push(error.message));
    if (!frameSize) {
        await page.goto(state.server.url("Demoprogramm.html"));
        await waitIdle(page);
        return { page, frame: page.mainFrame(), size: options.viewport };
    }
    // A course page that embeds the program in an iframe smaller than its window.
    const course = state.server.url("kurs.html");
    await page.route(course, route => route.fulfill({ contentType: "text/html", body:
        `<!DOCTYPE html><title>Kurs</title><h1>Kapitel 4</h1><iframe src="Demoprogramm.html" ` +
        `style="width:${frameSize.width}px;height:${frameSize.height}px;border:0"></iframe>` }));
    await page.goto(course);
    const frame = page.frames().find(f => f.url().endsWith("Demoprogramm.html"));
    await waitIdle(frame);
    return { page, frame, size: frameSize };
}

// Whether the element lies wholly in the frame's view and is the one hit at its centre, that is,
// on screen and not covered.
function inView(frame, selector) {
    return frame.evaluate(selector => {
        const element = document.querySelector(selector);
        const r = element.getBoundingClientRect();
        const view = document.documentElement;
        const inside = r.left >= -0.5 && r.top >= -0.5 && r.right <= view.clientWidth + 0.5
            && r.bottom <= view.clientHeight + 0.5;
        const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
        return { inside, hit: element.contains(hit), rect: [r.left, r.top, r.right, r.bottom] };
    }, selector);
}

for (const [name, view] of Object.entries(views)) {
    test(`${name}: the whole window is in view, scaled down, and a tap is a click`, async t => {
        const { frame, size } = await open(view, t);
        const { outerWidth, outerHeight } = facts.window;
        const window = await inView(frame, "section.window");
        assert.ok(window.inside, `window at ${window.rect}`);
        const drawn = window.rect[2] - window.rect[0];
        const scale = Math.min(1, size.width / outerWidth, size.height / outerHeight);
        assert.ok(Math.abs(drawn - outerWidth * scale) <= 1, `window drawn ${drawn} wide`);
        for (const selector of ["section.window .closebox", ...facts.controls
            .filter(c => c.class.endsWith("Btn") || c.class === "TButton").map(c => `[data-name="${c.name}"]`)]) {
            const seen = await inView(frame, selector);
            assert.ok(seen.inside && seen.hit, `${selector} at ${seen.rect}, hit: ${seen.hit}`);
        }
        assert.deepEqual(await frame.evaluate(() =>
            [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight]),
            [size.width, size.height]);

        await frame.locator('[data-name="BtnAufRufenCbR"]').tap();
        await frame.locator("dialog[open]").waitFor();
        assert.equal(await frame.locator("dialog[open] .text").textContent(), "15");
        const box = await inView(frame, "dialog[open] .buttons button");
        assert.ok(box.inside && box.hit, `OK at ${box.rect}`);
        // At the box's bottom right, as its description says, at every scale.
        const row = await buttonRow(frame);
        assert.ok(row.fromCentre > 0 && row.right >= 0 && row.right <= 30 && row.bottom >= 0
            && row.bottom <= 30, `OK in the box at ${JSON.stringify(row)}`);
        await frame.locator("dialog[open] .buttons button").tap();
        await waitIdle(frame);
        assert.deepEqual(state.errors, []);
    });
}

const endViews = { "a desktop (1200 x 800)": { viewport: { width: 1200, height: 800 } }, ...views };
for (const [name, view] of Object.entries(endViews)) {
    test(`${name}: the end notice stands in the middle of the view, nothing scrolled, as a heading`, async t => {
        const { page, frame, size } = await open(view, t);
        await frame.locator(`[data-name="${facts.closeButton}"]`).click();
        await frame.waitForFunction(() => window.demoprogramm.state === "ended");
        const placed = await frame.evaluate(() => {
            const r = document.getElementById("ended").getBoundingClientRect();
            const scroller = document.scrollingElement;
            return { centre: [r.left + r.width / 2, r.top + r.height / 2],
                scroll: [scrollX, scrollY, scroller.scrollWidth, scroller.scrollHeight] };
        });
        assert.ok(Math.abs(placed.centre[0] - size.width / 2) <= 1
            && Math.abs(placed.centre[1] - size.height / 2) <= 1, `notice centred at ${placed.centre}`);
        assert.deepEqual(placed.scroll, [0, 0, size.width, size.height]);
        // The program's frame in the browser's accessibility tree, an iframe's too.
        const cdp = await page.context().newCDPSession(page);
        const frames = [];
        const walk = tree => { frames.push(tree.frame); (tree.childFrames ?? []).forEach(walk); };
        walk((await cdp.send("Page.getFrameTree")).frameTree);
        const frameId = frames.find(f => f.url.endsWith("Demoprogramm.html")).id;
        const { nodes } = await cdp.send("Accessibility.getFullAXTree", { frameId });
        const headings = nodes.filter(n => !n.ignored && n.role?.value === "heading").map(n => n.name?.value);
        assert.ok(headings.includes("Das Programm wurde beendet."), `headings: ${headings}`);
    });
}

test("on a phone, a finger on the title bar moves the window, inside the view", async t => {
    const { page, frame } = await open(views["a phone (390 x 844)"], t);
    const window = frame.locator("section.window");
    const before = await window.boundingBox();
    const caption = await window.locator(".titlebar .caption").boundingBox();
    const x = caption.x + caption.width / 2, y = caption.y + caption.height / 2;
    const cdp = await page.context().newCDPSession(page);
    const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
    await touch("touchStart", [{ x, y }]);
    for (let step = 1; step <= 5; ++step)
        await touch("touchMove", [{ x: x + 20 * step, y: y + 30 * step }]);
    await touch("touchEnd", []);
    const after = await window.boundingBox();
    // Down by the finger's way; not sideways, as the window fills the view's width already.
    assert.ok(Math.abs(after.y - before.y - 150) <= 1, `moved from ${before.y} to ${after.y}`);
    assert.ok(Math.abs(after.x - before.x) <= 0.5, `moved sideways from ${before.x} to ${after.x}`);
    assert.equal(await frame.evaluate(() => document.querySelectorAll("dialog[open]").length), 0);
});
