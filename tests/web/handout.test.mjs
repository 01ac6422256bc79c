// The page where teachers put it: the single file opened from disk (and renamed), the folder
// from a sub-path as index.html and through its address, the folder opened from disk, and
// course sites whose security policy is strict or stricter still.
import * as hooks from "node:test";
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { copyFile, cp, mkdir, mkdtemp, readFile, readdir, rm, writeFile } from "node:fs/promises";
import { createServer } from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { element, facts, listening, nextBox, readBox, serve, session, site, start, waitIdle } from "./support.mjs";

const state = session(hooks);
const here = path.dirname(fileURLToPath(import.meta.url));
const single = process.env.DEMO_WEB_SINGLE ?? path.join(site, "../single/Demoprogramm.html");

// What the page says where it cannot run, one line each.
const { fromDisk, policyForbidsWasm: policyForbids, policyForbidsScripts: scriptsForbidden,
    policyForbidsFetch, policyRequiresTrustedTypes, sandboxedFrame } = facts.pageRefusals;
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

// From the page's first element on, every line the page's script showed instead of the program,
// in order; read back with shownMessages(frame).
async function watchMessages(page) {
    await page.addInitScript(() => {
        const seen = (window.shownMessages = []);
        new MutationObserver(() => {
            const shown = ["notice", "ended"].map(id => document.getElementById(id))
                .filter(element => element && !element.hidden).map(element => element.innerText.trim())
                .join(" | ");
            if (shown && shown !== seen.at(-1))
                seen.push(shown);
        }).observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
    });
}
const shownMessages = frame => frame.evaluate(() => window.shownMessages);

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

// A server that takes an address's escapes as the bytes of a file name, as one with Latin-1 file
// names does ("a%E9b.html" is the file "a\xE9b.html"), and leaves an escape that is none
// ("a%ZZb.html") as it stands.
async function serveBytes(root) {
    const server = createServer(async (request, response) => {
        const address = new URL(request.url, "http://localhost").pathname.replace(/\/$/, "/index.html");
        const bytes = Buffer.from(address.replace(/%([0-9A-Fa-f]{2})|[^%]+|%/g, (part, hex) =>
            hex ? String.fromCharCode(parseInt(hex, 16)) : part), "latin1");
        try {
            if (bytes.includes(Buffer.from("..")))
                throw new Error("outside the folder");
            const body = await readFile(Buffer.concat([Buffer.from(root), bytes]));
            const type = { ".html": "text/html; charset=utf-8", ".js": "text/javascript",
                ".wasm": "application/wasm", ".css": "text/css", ".woff2": "font/woff2" }[
                path.extname(address)] ?? "application/octet-stream";
            response.writeHead(200, { "content-type": type, "cache-control": "no-store" }).end(body);
        } catch {
            response.writeHead(404).end();
        }
    });
    return listening(server);
}

// A page whose name holds an escape that is no UTF-8 (a file named in Latin-1) or no escape at
// all starts under its name as it stands, and the title rule makes the boxes' caption of it.
const oddNames = [
    ["a%E9b", Buffer.from("a\xE9b", "latin1"), "a%e9b"],
    ["a%ZZb", Buffer.from("a%ZZb"), "a%zzb"],
];
for (const [address, bytes, caption] of oddNames) {
    test(`the folder served as ${address}.html runs with the boxes captioned "${caption}"`, async () => {
        await inFolder(async root => {
            await cp(site, root, { recursive: true });
            for (const extension of [".html", ".js", ".wasm"])
                await copyFile(path.join(site, "Demoprogramm" + extension),
                    Buffer.concat([Buffer.from(root + "/"), bytes, Buffer.from(extension)]));
            const server = await serveBytes(root);
            try {
                await start({ ...state, server }, address + ".html");
                await demonstrates(state.page, caption);
                assert.deepEqual(state.errors, []);
            } finally {
                await server.close();
            }
        });
    });

    test(`the single file as ${address}.html, opened from disk, runs with the boxes captioned "${caption}"`, async () => {
        await inFolder(async root => {
            await copyFile(single, Buffer.concat([Buffer.from(root + "/"), bytes, Buffer.from(".html")]));
            await state.page.goto(pathToFileURL(root).href + "/" + address + ".html");
            await waitIdle(state.page);
            await demonstrates(state.page, caption);
            assert.deepEqual(state.errors, []);
        });
    });
}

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
    [`${needed}; connect-src 'none'`, policyForbidsFetch],
    [`${needed}; require-trusted-types-for 'script'`, policyRequiresTrustedTypes],
];
for (const [policy, line] of stricter) {
    test(`under the stricter policy "${policy}" the page shows one line instead of a blank page`, async () => {
        const server = await serve(site, { headers: { "content-security-policy": policy } });
        try {
            await watchMessages(state.page);
            await state.page.goto(server.url("Demoprogramm.html"));
            await state.page.waitForFunction(text => document.body.innerText.includes(text), line,
                { timeout: 10000 });
            await state.page.waitForTimeout(2000);
            assert.deepEqual(await visibleLines(state.page), [line]);
            // Not the browser's own words first, nor an offer to start again.
            for (const shown of await shownMessages(state.page))
                assert.equal(shown, line);
        } finally {
            await server.close();
        }
    });
}

// A policy that only reports breaks nothing, and the page refuses nothing under it.
test("under a policy that only reports, even \"default-src 'none'\", the program runs", async () => {
    const server = await serve(site, { headers: { "content-security-policy-report-only": "default-src 'none'" } });
    try {
        await start({ ...state, server }, "Demoprogramm.html");
        await demonstrates(state.page, "Demoprogramm");
        assert.equal(await state.page.evaluate(() => window.demoprogramm.state), "running");
        assert.ok(await state.page.locator("#notice").isHidden(), await state.page.locator("#notice").innerText());
    } finally {
        await server.close();
    }
});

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

// A course page that sandboxes its frame: without allow-same-origin the folder's page may fetch
// none of its files and says so in one line, with it the program runs; the single file, which
// fetches nothing, runs in either.
const sandboxes = [
    ["Demoprogramm/", "allow-scripts", sandboxedFrame],
    ["Demoprogramm/", "allow-scripts allow-same-origin", null],
    ["Demoprogramm.html", "allow-scripts", null],
];
for (const [source, sandbox, line] of sandboxes) {
    test(`${source} in an <iframe sandbox="${sandbox}"> ${line ? "says why it cannot start" : "runs"}`, async () => {
        await inFolder(async root => {
            await cp(site, path.join(root, "Demoprogramm"), { recursive: true });
            await cp(single, path.join(root, "Demoprogramm.html"));
            await writeFile(path.join(root, "kurs.html"), `<!DOCTYPE html><html lang="de"><body>
<iframe src="${source}" sandbox="${sandbox}" title="Demoprogramm" width="700" height="610"></iframe>
</body></html>`);
            const server = await serve(root);
            try {
                await watchMessages(state.page);
                await state.page.goto(server.url("kurs.html"));
                await state.page.waitForFunction(() => document.querySelector("iframe").contentWindow);
                const inner = await (await state.page.$("iframe")).contentFrame();
                await inner.waitForFunction(() => ["running", "ended", "refused"]
                    .includes(window.demoprogramm?.state) && (window.demoprogramm.state !== "running"
                        || window.demoprogramm.module.toolkit.idle()), null, { timeout: 20000 });
                if (line) {
                    await inner.waitForTimeout(1000);
                    assert.deepEqual(await visibleLines(inner), [line]);
                    assert.deepEqual(await shownMessages(inner), [line]);
                } else {
                    assert.equal(await inner.evaluate(() => window.demoprogramm.state), "running");
                    await inner.locator('[data-name="BtnSummeAusDrei3"]').click();
                    assert.equal((await readBox(inner)).caption, facts.boxCaption);
                }
            } finally {
                await server.close();
            }
        });
    });
}

// Served by a course site, the single file needs a policy of its own: its scripts and style sheet
// are inside it, allowed by their hashes, which the release publishes with each version
// (packaging/release_docs.py policy). Under that policy it runs, with Trusted Types required
// too; under the folder's it refuses.
const singlePolicy = execFileSync("python3", [path.join(here, "../../packaging/release_docs.py"),
    "policy", single], { encoding: "utf8" }).trim();
test("the single file, served, runs under the policy published for it, with Trusted Types required too, and under no policy", async () => {
    for (const policy of [singlePolicy, `${singlePolicy}; require-trusted-types-for 'script'`, null]) {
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

// A policy that allows the single file's start-up script but not the program's script, which the
// start-up script runs once the window is painted: the page says so in its one line, and no
// other line comes first.
test("the single file, served under a policy that allows its start-up script alone, shows the one line", async () => {
    const page = await readFile(single, "utf8");
    const startUp = page.match(/<script>(.*?)<\/script>/s)[1];
    const hash = createHash("sha256").update(startUp).digest("base64");
    const policy = singlePolicy.replace(/script-src [^;]*;/, `script-src 'sha256-${hash}' 'wasm-unsafe-eval';`);
    await inFolder(async root => {
        await cp(single, path.join(root, "Demoprogramm.html"));
        const server = await serve(root, { headers: { "content-security-policy": policy } });
        try {
            await watchMessages(state.page);
            await state.page.goto(server.url("Demoprogramm.html"));
            await state.page.waitForFunction(() => window.demoprogramm?.state === "refused", null,
                { timeout: 10000 });
            await state.page.waitForTimeout(1000);
            assert.deepEqual(await visibleLines(state.page), [policyForbids]);
            assert.deepEqual(await shownMessages(state.page), [policyForbids]);
        } finally {
            await server.close();
        }
    });
});
