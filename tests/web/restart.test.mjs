// Restarting the program from the page, many times in a row: an ended instance leaves no
// listener, no element and no memory behind, so the page's memory stays flat.
import * as hooks from "node:test";
import { test } from "node:test";
import assert from "node:assert/strict";
import { element, facts, readBox, session, start } from "./support.mjs";

const state = session(hooks);

// Closes the running program by its close button and starts it again by the page's button,
// `count` times, each time waiting until the new instance waits for input.
function restart(page, count) {
    return page.evaluate(async ({ count, closeButton }) => {
        const program = window.demoprogramm;
        const until = condition => new Promise((resolve, reject) => {
            const look = () => {
                if (program.state === "ended" && program.exitCode !== 0)
                    reject(new Error(document.getElementById("ended-text").textContent));
                else if (condition())
                    resolve();
                else
                    setTimeout(look, 1);
            };
            look();
        });
        // Each instance, held weakly: once it has ended, nothing of the page may keep it alive.
        const instances = (window.instances ??= [new WeakRef(program.module)]);
        for (let i = 0; i < count; ++i) {
            document.querySelector(`[data-name="${closeButton}"]`).click();
            await until(() => program.state === "ended");
            document.getElementById("restart").click();
            await until(() => program.state === "running" && program.module.toolkit.idle());
            instances.push(new WeakRef(program.module));
        }
    }, { count, closeButton: facts.closeButton });
}

// What the page holds after a full garbage collection: its listeners and elements as Chromium
// counts them, the JavaScript heap, and how many of the program's instances are still alive
// (each holds its own WebAssembly memory of many MiB).
async function holdings(page, cdp) {
    // Twice, with a task between: what the first collection frees may hold more.
    await cdp.send("HeapProfiler.collectGarbage");
    await page.evaluate(() => new Promise(resolve => setTimeout(resolve, 0)));
    await cdp.send("HeapProfiler.collectGarbage");
    const { jsEventListeners, nodes } = await cdp.send("Memory.getDOMCounters");
    const { usedSize } = await cdp.send("Runtime.getHeapUsage");
    const alive = await page.evaluate(() => window.instances.filter(i => i.deref()).length);
    return { jsEventListeners, nodes, usedSize, alive };
}

test("200 restarts leave no listener, element or memory of an ended instance behind", async () => {
    await start(state);
    const cdp = await state.page.context().newCDPSession(state.page);
    await restart(state.page, 5);
    const before = await holdings(state.page, cdp);
    assert.equal(before.alive, 1, "ended instances are still alive");
    await restart(state.page, 195);
    const after = await holdings(state.page, cdp);
    assert.equal(after.alive, 1, "ended instances are still alive");
    assert.equal(after.jsEventListeners, before.jsEventListeners, "listeners left by ended instances");
    assert.equal(after.nodes, before.nodes, "elements left by ended instances");
    // A leaked instance holds its module's whole JavaScript side; 195 of them would be many MiB.
    assert.ok(after.usedSize - before.usedSize < 2 * 1024 * 1024,
        `heap grew from ${before.usedSize} to ${after.usedSize} bytes`);
    assert.equal(await state.page.evaluate(() => window.demoprogramm.starts), 201);

    // The 201st instance works as the first.
    await element(state.page, "BtnAufRufenCbR").click();
    assert.equal((await readBox(state.page)).text, "15");
    await state.page.keyboard.press("Enter");
    assert.deepEqual(state.errors, []);
});
