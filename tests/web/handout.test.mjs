// The page where teachers put it: the single file opened from disk (and renamed), the folder
// from a sub-path as index.html and through its address, the folder opened from disk, and
// course sites whose security policy is strict or stricter still.
import * as hooks from "node:test";
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cp, mkdtemp, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { element, facts, nextBox, readBox, serve, session, site, start, waitIdle } from "./support.mjs";

const state = session(hooks);
const here = path.dirname(fileURLToPath(import.meta.url));
const single = process.env.DEMO_WEB_SINGLE ?? path.join(site, "../single/Demoprogramm.html");

// What the page says where it cannot run, one line each.
// It sends the reader to the single file of the downloads, not to the folder's page of the same
// name beside index.html, which says the same.
const fromDisk = "Dieser Ordner muss von einem Webserver ausgeliefert werden. Vom eigenen Rechner " +
    "aus startet die einzelne Datei Demoprogramm.html, die auf der Download-Seite neben der " +
    "Zip-Datei steht – nicht eine Datei dieses Ordners.";
const policyForbids = "Das Programm kann hier nicht starten, weil die Sicherheitsrichtlinie dieser " +
    "Seite seine Skripte oder WebAssembly verbietet.";
const scriptsForbidden = "Das Programm kann hier nicht starten, weil die Sicherheitsrichtlinie " +
    "dieser Seite seine Skripte verbietet.";
// The policy a course site needs to allow, and no more.
const needed = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";

async function inFolder(body) {
    const root = await mkdtemp(path.join(os.tmpdir(), "demoprogramm-handout-"));
    try {
        return await body(root);
    } finally {
        await rm(root, { recursive: true, force: true });
    }
}

// The window is there, and a demonstration's box comes with the caption `caption` and goes.
async function demonstrates(page, caption) {
    assert.equal(await page.locator("section.window .caption").textContent(), facts.window.caption);
    await element(page, "BtnSummeAusDrei3").click();
    assert.equal((await readBox(page)).caption, caption);
    await page.keyboard.press("Enter");
    assert.equal(await nextBox(page), null);
}

// The text a person sees on the page, line by line.
async function visibleLines(page) {
    const text = await page.locator("body").innerText();
    return text.split("\n").map(line => line.trim()).filter(Boolean);
}

const singleNames = [
    ["Demoprogramm.html", "Demoprogramm"],
    ["Rechnen.html", "Rechnen"],
    ["kursDemo.html", "kursdemo"],
    ["index.html", "Demoprogramm"],
];
for (const [file, caption] of singleNames) {
    test(`the single file as ${file}, opened from disk, runs with the boxes captioned "${caption}"`, async () => {
        await inFolder(async root => {
            const copy = path.join(root, "Anhang aus der E-Mail", file);
            await cp(single, copy);
            const requests = [];
            state.page.on("request", request => requests.push(request.url()));
            await state.page.goto(pathToFileURL(copy).href);
            await waitIdle(state.page);
            await demonstrates(state.page, caption);
            // Nothing was asked of the disk beside the file itself.
            const own = pathToFileURL(copy).href;
            for (const url of requests)
                assert.ok(url === own || url.startsWith("data:") || url.startsWith("blob:"), url);
            assert.deepEqual(state.errors, []);
        });
    });
}

test("the folder opened from disk says in one line that it needs a web server", async () => {
    await state.page.goto(pathToFileURL(path.join(site, "Demoprogramm.html")).href);
    await state.page.waitForFunction(() => window.demoprogramm?.state === "refused");
    // The line about scripts that may not run must not show up late beside it.
    await state.page.waitForTimeout(2000);
    assert.deepEqual(await visibleLines(state.page), [fromDisk]);
});

// The folder copied below a course site's root: reached as index.html and through the folder's
// address, both are "Demoprogramm"; its own name still counts.
const folderPages = [
    ["index.html", "Demoprogramm"],
    ["", "Demoprogramm"],
    ["Demoprogramm.html", "Demoprogramm"],
];
for (const [file, caption] of folderPages) {
    test(`the folder below a sub-path, reached as "${file || "its address"}", runs as "${caption}"`, async () => {
        await inFolder(async root => {
            await cp(site, path.join(root, "kurs", "kapitel 4"), { recursive: true });
            const server = await serve(root);
            try {
                await start({ ...state, server }, `kurs/${encodeURIComponent("kapitel 4")}/${file}`);
                await demonstrates(state.page, caption);
            } finally {
                await server.close();
            }
        });
    });
}

// The program's scripts, its .wasm, style sheet, fonts and icon are all allowed by that policy:
// nothing is refused, and the title bar shows the icon.
test(`under the policy "${needed}" the program runs`, async () => {
    const server = await serve(site, { headers: { "content-security-policy": needed } });
    const violations = [];
    state.page.on("console", message => {
        if (/Content Security Policy/i.test(message.text()))
            violations.push(message.text());
    });
    try {
        await start({ ...state, server }, "Demoprogramm.html");
        const icon = state.page.locator("section.window .titlebar img.icon");
        await icon.evaluate(image => image.decode());
        assert.ok(await icon.evaluate(image => image.naturalWidth > 0), "no icon in the title bar");
        await demonstrates(state.page, "Demoprogramm");
    } finally {
        await server.close();
    }
    assert.deepEqual(violations, []);
});

const stricter = [
    ["default-src 'self'", policyForbids],
    ["default-src 'self'; script-src 'none'", scriptsForbidden],
    ["default-src 'none'", scriptsForbidden],
];
for (const [policy, line] of stricter) {
    test(`under the stricter policy "${policy}" the page shows one line instead of a blank page`, async () => {
        const server = await serve(site, { headers: { "content-security-policy": policy } });
        try {
            await state.page.goto(server.url("Demoprogramm.html"));
            await state.page.waitForFunction(text => document.body.innerText.includes(text), line,
                { timeout: 10000 });
            await state.page.waitForTimeout(2000);
            assert.deepEqual(await visibleLines(state.page), [line]);
        } finally {
            await server.close();
        }
    });
}

// The guide's snippet for a course page: the window fits the frame whole, without scrolling,
// and works inside it.
test("embedded with the guide's <iframe> of 700 x 610, the window fits whole and works", async () => {
    await inFolder(async root => {
        await cp(site, path.join(root, "Demoprogramm"), { recursive: true });
        await writeFile(path.join(root, "kurs.html"), `<!DOCTYPE html><html lang="de"><body>
<iframe src="Demoprogramm/" title="Demoprogramm" width="700" height="610" style="border: 0"></iframe>
</body></html>`);
        const server = await serve(root);
        try {
            await state.page.goto(server.url("kurs.html"));
            const frame = state.page.frameLocator("iframe");
            const inner = state.page.frames().find(f => f !== state.page.mainFrame());
            await inner.waitForFunction(() => window.demoprogramm?.state === "running"
                && window.demoprogramm.module.toolkit.idle());
            const fit = await inner.evaluate(() => {
                const box = document.querySelector("section.window").getBoundingClientRect();
                const page = document.scrollingElement;
                return { left: box.left, top: box.top, right: box.right, bottom: box.bottom,
                    scrolls: page.scrollWidth > page.clientWidth || page.scrollHeight > page.clientHeight };
            });
            assert.ok(fit.left >= 0 && fit.top >= 0 && fit.right <= 700 && fit.bottom <= 610,
                JSON.stringify(fit));
            assert.equal(fit.scrolls, false);
            await frame.locator('[data-name="BtnSummeAusDrei3"]').click();
            assert.equal((await readBox(inner)).caption, "Demoprogramm");
        } finally {
            await server.close();
        }
    });
});

// Served by a course site, the single file needs a policy of its own: its scripts and style sheet
// are inside it, allowed by their hashes, which the release publishes with each version
// (packaging/release_docs.py policy). Under that policy it runs; under the folder's it refuses.
const singlePolicy = execFileSync("python3", [path.join(here, "../../packaging/release_docs.py"),
    "policy", single], { encoding: "utf8" }).trim();
test("the single file, served, runs under the policy published for it and under no policy", async () => {
    for (const policy of [singlePolicy, null]) {
        await inFolder(async root => {
            await cp(single, path.join(root, "Demoprogramm.html"));
            const server = await serve(root, { headers: policy ? { "content-security-policy": policy } : {} });
            const page = await state.context.newPage();
            const violations = [];
            page.on("console", message => {
                if (/Content Security Policy/i.test(message.text()))
                    violations.push(message.text());
            });
            try {
                await page.goto(server.url("Demoprogramm.html"));
                await waitIdle(page);
                const icon = page.locator("section.window .titlebar img.icon");
                await icon.evaluate(image => image.decode());
                assert.ok(await icon.evaluate(image => image.naturalWidth > 0), "no icon in the title bar");
                assert.ok(await page.evaluate(() => document.fonts.check('bold 11px "Demo Sans"')));
                await demonstrates(page, "Demoprogramm");
            } finally {
                await page.close();
                await server.close();
            }
            assert.deepEqual(violations, []);
        });
    }
});

test(`the single file, served under the folder's policy "${needed}", refuses with its line`, async () => {
    await inFolder(async root => {
        await cp(single, path.join(root, "Demoprogramm.html"));
        const server = await serve(root, { headers: { "content-security-policy": needed } });
        try {
            await state.page.goto(server.url("Demoprogramm.html"));
            await state.page.waitForFunction(text => document.body.innerText.includes(text),
                scriptsForbidden, { timeout: 10000 });
            await state.page.waitForTimeout(1000);
            assert.equal(await state.page.evaluate(() => window.demoprogramm?.state ?? null), null);
        } finally {
            await server.close();
        }
    });
});
