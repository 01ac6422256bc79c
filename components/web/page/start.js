// Starts the program: loads <name>.js and <name>.wasm, where <name> is this page's own file
// name without ".html" (so renaming the three files renames the program), runs its main and,
// when main returns, says that the program has ended and offers to start it again. A folder's
// default page (index.html, or the folder's address) is the program of the page's data-module.
// The single-file page (its <html> marked data-embedded) carries both after its window, as data
// blocks that the parser neither runs nor decodes: the program's script in #program-js and its
// module in #program-wasm, each gzipped and in base64, the faces of the characters no German
// text needs in #program-faces; they are read once the window is painted.
// Both pages run this script from their head, before the rest of the page is parsed, so that
// the window is never shown before a click on it is kept; the folder's page has asked for the
// program's files already. The script waits for the rest of the page only to start.
"use strict";
(function () {
    const root = document.documentElement;
    const embedded = root.hasAttribute("data-embedded");
    // The page's parts below the head, once they are there.
    const parsed = document.readyState !== "loading" ? Promise.resolve()
        : new Promise(resolve => document.addEventListener("DOMContentLoaded", resolve, { once: true }));
    parsed.then(() => document.getElementById("blocked")?.remove());
    const byId = id => document.getElementById(id);
    // A part of the address that holds no valid escape (a server with Latin-1 file names gives
    // "a%E9b.html" for "aéb.html") is taken as it stands: the program starts under that name.
    const decodable = part => {
        try {
            decodeURIComponent(part);
            return true;
        } catch {
            return false;
        }
    };
    const decoded = part => decodable(part) ? decodeURIComponent(part) : part;
    const parts = location.pathname.split("/");
    const address = parts.pop() || "";
    const file = decoded(address);
    const own = file.replace(/\.html?$/i, "");
    const name = own && own.toLowerCase() !== "index" ? own : root.dataset.module;
    // The program's files beside the page; under a name taken as it stood, addressed so too.
    const sibling = extension => (name === own && !decodable(address)
        ? own : encodeURIComponent(name)) + extension;
    // What tests and the page read: "starting", "running", "ended" or "refused", main's result,
    // and the running instance.
    const program = (window.demoprogramm = { state: "starting", exitCode: null, starts: 0 });

    // The page holds the program's window already, painted before this script ran; the program
    // takes it over when it starts. Until then a click on one of its buttons is kept, and so is
    // a key that acts on the window (Tab, Enter, Space, Alt and a letter), and both are carried
    // out, in order, once the program runs: the user's first click or key is not lost.
    const prerendered = () => document.querySelectorAll("#desktop > .window[data-prerendered]");
    const held = [];
    const buttonOf = event => event.target instanceof Element
        && event.target.closest(".window[data-prerendered] button");
    const keep = event => {
        if (buttonOf(event))
            held.push(buttonOf(event));
    };
    // The press moves the focus only when its click is carried out, after the keys before it.
    const press = event => {
        if (buttonOf(event))
            event.preventDefault();
    };
    const keepKey = event => {
        if (prerendered().length && !event.ctrlKey && !event.metaKey && (event.altKey
            ? event.key.length === 1 : ["Tab", "Enter", " "].includes(event.key))) {
            event.preventDefault();
            held.push(new KeyboardEvent(event.type, event));
        }
    };
    const keeping = [[document, "click", keep], [document, "mousedown", press],
        [document, "keydown", keepKey]];
    keeping.forEach(([target, type, listener]) => target.addEventListener(type, listener, true));
    const stopKeeping = () => keeping.forEach(([target, type, listener]) =>
        target.removeEventListener(type, listener, true));
    function carryOutKept() {
        stopKeeping();
        for (const input of held.splice(0)) {
            if (input instanceof KeyboardEvent) {
                program.module.toolkit.press(input);
            } else if (input.isConnected) {
                input.focus();
                input.click();
            }
        }
    }
    // Where the program cannot run, its window would be a picture that does nothing.
    function dropPrerendered() {
        stopKeeping();
        held.length = 0;
        prerendered().forEach(window => window.remove());
    }

    // What the page cannot do where it was put, said in one line instead of a blank page: a
    // course site's security policy that forbids compiling WebAssembly, fetching the program's
    // files or setting a script's address without Trusted Types, a frame's sandbox that shuts the
    // page off from its own folder, or the folder opened from disk, where the browser fetches
    // nothing. The first cause found is the one named.
    function refuse(text) {
        if (program.state === "refused")
            return;
        program.state = "refused";
        parsed.then(() => {
            dropPrerendered();
            byId("ended").hidden = true;
            byId("notice").textContent = text;
            byId("notice").hidden = false;
        });
    }
    const forbidden = {
        "script-src": "Das Programm kann hier nicht starten, weil die Sicherheitsrichtlinie dieser " +
            "Seite seine Skripte oder WebAssembly verbietet.",
        "connect-src": "Das Programm kann hier nicht starten, weil die Sicherheitsrichtlinie " +
            "dieser Seite ihm verbietet, seine Dateien zu laden (connect-src).",
        "require-trusted-types-for": "Das Programm kann hier nicht starten, weil die " +
            "Sicherheitsrichtlinie dieser Seite Trusted Types verlangt (require-trusted-types-for).",
    };
    // A policy that only reports (Content-Security-Policy-Report-Only) forbids nothing.
    document.addEventListener("securitypolicyviolation", event => {
        const directive = Object.keys(forbidden).find(d => event.effectiveDirective.startsWith(d));
        if (directive && event.disposition !== "report")
            refuse(forbidden[directive]);
    });
    // A frame's sandbox without allow-same-origin gives the page an origin of its own, from which
    // the browser fetches none of the folder's files: the fetch fails without a word of why.
    const sandboxed = () => self.origin === "null" && location.protocol !== "file:";
    function notStarted(error) {
        if (error instanceof TypeError && sandboxed())
            refuse("Das Programm kann in diesem Rahmen nicht starten: Sein Attribut sandbox muss " +
                "allow-same-origin enthalten, damit das Programm seine Dateien laden kann.");
        else
            end("Das Programm konnte nicht starten: " + error.message, null);
    }
    if (location.protocol === "file:" && !embedded) {
        refuse("Dieser Ordner muss von einem Webserver ausgeliefert werden. Vom eigenen Rechner " +
            "aus startet die einzelne Datei Demoprogramm.html, die auf der Download-Seite neben " +
            "der Zip-Datei steht – nicht eine Datei dieses Ordners.");
        return;
    }

    // Marks on the way (performance.mark) let the page's owner see where the start-up goes.
    // The module is fetched and compiled while the script that instantiates it is still loading;
    // a restart takes the compiled module again.
    // The page's version goes with each request, so that no cache pairs these files with
    // another build's.
    const versioned = file => file + (root.dataset.version ? "?v=" + root.dataset.version : "");
    const wasmFile = versioned(sibling(".wasm"));
    // After the next frame: what waits for it leaves the main thread to the window's paint. The
    // single file's script and module are read then, as the folder's page fetches them meanwhile.
    const painted = () => new Promise(resolve => {
        requestAnimationFrame(() => setTimeout(resolve, 0));
        // A page in the background paints no frame.
        setTimeout(resolve, 100);
    });
    // The fonts are named by the style sheet, which this script, in the folder's head, may run
    // before. The single file's style sheet stands before it: its fonts are asked for at once, so
    // that they are decoded when the window is first laid out, not laid out with others first.
    const styled = embedded ? Promise.resolve() : parsed.then(() => {
        const sheet = document.querySelector('link[rel="stylesheet"]');
        return !sheet || sheet.sheet ? null : new Promise(resolve => {
            sheet.addEventListener("load", resolve);
            sheet.addEventListener("error", resolve);
        });
    });
    const fonts = styled.then(() => Promise.all(
        ["normal 11px", "bold 11px", "italic 11px"].map(font =>
            document.fonts.load(font + ' "Demo Sans"').catch(() => null))))
        .then(() => performance.mark("demoprogramm:fonts"));
    // The window the page holds is painted before the program's script and main take the main
    // thread, which they would take first where the program's files come quickly.
    const shown = Promise.all([fonts, parsed]).then(painted);
    const scriptFile = versioned(sibling(".js"));
    // Both files are asked for now (the page's head has asked for them already, unless the page
    // was renamed), and compiled and run once the window is painted.
    if (!embedded) {
        for (const [file, as] of [[wasmFile, "fetch"], [scriptFile, "script"]]) {
            const early = document.createElement("link");
            early.rel = "preload";
            early.as = as;
            if (as === "fetch")
                early.crossOrigin = "anonymous";
            early.href = file;
            document.head.appendChild(early);
        }
    }
    const bytesOf = base64 => Uint8Array.fromBase64 ? Uint8Array.fromBase64(base64)
        : Uint8Array.from(atob(base64), c => c.charCodeAt(0));
    // The single file's blocks are gzipped, and unpacked as they are read.
    const unpacked = (id, headers) => new Response(new Blob([bytesOf(byId(id).textContent.trim())])
        .stream().pipeThrough(new DecompressionStream("gzip")), { headers });
    const compiled = (embedded
        ? shown.then(() => WebAssembly.compileStreaming(unpacked("program-wasm",
            { "content-type": "application/wasm" })))
        : shown.then(() => WebAssembly.compileStreaming(fetch(wasmFile)))
            .catch(() => fetch(wasmFile).then(response => {
                if (!response.ok)
                    throw new Error(wasmFile + " fehlt");
                return response.arrayBuffer();
            }).then(bytes => WebAssembly.compile(bytes))))
        .then(wasm => (performance.mark("demoprogramm:compiled"), wasm));
    // The single file's script, unpacked, runs as an inline script, which a policy allows by the
    // hash of its text; under Trusted Types its text passes a policy of the page's own, which
    // passes this text alone. Before it, the faces of the characters no German text needs,
    // which the window does not.
    const runEmbedded = async () => {
        for (const [family, source, descriptors] of JSON.parse(byId("program-faces").textContent))
            document.fonts.add(new FontFace(family, source, descriptors));
        const text = await unpacked("program-js").text();
        const script = document.createElement("script");
        try {
            script.text = window.trustedTypes ? trustedTypes.createPolicy("demoprogramm",
                { createScript: () => text }).createScript("") : text;
        } catch (error) {
            refuse(forbidden["require-trusted-types-for"]);
            throw error;
        }
        document.head.appendChild(script);
        if (typeof window.createProgram !== "function") {
            // A policy that refused it says so in the task after: its line, not this error.
            await new Promise(resolve => setTimeout(resolve, 0));
            throw new Error("das Skript des Programms lief nicht");
        }
        performance.mark("demoprogramm:script");
        return window.createProgram;
    };
    const loader = embedded ? shown.then(runEmbedded) : shown.then(() => new Promise((resolve, reject) => {
        const script = document.createElement("script");
        try {
            script.src = scriptFile;
        } catch (error) {
            // Only a page that requires Trusted Types refuses a script's address; said at once,
            // before the browser's own words could show.
            refuse(forbidden["require-trusted-types-for"]);
            reject(error);
            return;
        }
        script.onload = () => {
            performance.mark("demoprogramm:script");
            resolve(window.createProgram);
        };
        script.onerror = () => reject(new Error(script.src + " fehlt"));
        document.head.appendChild(script);
    }));

    function end(text, exitCode) {
        if (program.state === "refused")
            return;
        // Where the program could not end itself (it aborted), its page side is let go here.
        program.module?.toolkit.dispose();
        program.state = "ended";
        program.exitCode = exitCode;
        root.dataset.exitCode = exitCode === null ? "" : String(exitCode);
        parsed.then(() => {
            dropPrerendered();
            byId("ended-text").textContent = text;
            byId("ended").hidden = false;
            byId("restart").focus();
        });
    }

    async function start() {
        if (program.state === "refused")
            return;
        program.state = "starting";
        program.exitCode = null;
        program.module = null;
        delete root.dataset.exitCode;
        program.starts += 1;
        try {
            await parsed;
            byId("ended").hidden = true;
            // A window the program draws itself waits for the fonts, so that it is drawn once;
            // one the page holds is painted first.
            const [createProgram] = await Promise.all([loader, shown]);
            const module = await createProgram({
                programPath: parts.map(decoded).join("/") + "/" +
                    (name === own ? file : name + ".html"),
                instantiateWasm: (imports, receive) => {
                    compiled.then(wasm => WebAssembly.instantiate(wasm, imports))
                        .then(instance => receive(instance))
                        .catch(error => program.state === "refused" ? null : notStarted(error));
                    return {};
                },
                onAbort: () => end("Das Programm ist abgebrochen.", null),
            });
            performance.mark("demoprogramm:module");
            program.module = module;
            program.state = "running";
            keepForOffline();
            // main runs until it waits for the first input: the window is the program's then.
            performance.mark("demoprogramm:main");
            const running = module.ccall("main", "number", [], [], { async: true });
            performance.mark("demoprogramm:live");
            carryOutKept();
            const exitCode = await running;
            end(exitCode === 0 ? "Das Programm wurde beendet."
                : "Das Programm wurde mit dem Fehlercode " + exitCode + " beendet.", exitCode);
        } catch (error) {
            console.error(error);
            if (program.state !== "ended" && program.state !== "refused")
                notStarted(error);
        }
    }

    // Served, the folder's worker keeps its files for a visit without a network. It is set up
    // once the program runs: then every file the program needs has been loaded, and the worker,
    // which starts after them, is told which they were; and it takes nothing from the start.
    let kept = false;
    function keepForOffline() {
        if (kept || embedded || !("serviceWorker" in navigator) || location.protocol === "file:")
            return;
        kept = true;
        navigator.serviceWorker.register("service-worker.js").then(() => navigator.serviceWorker.ready)
            .then(registration => {
                const files = [location.href.replace(/#.*$/, "")].concat(
                    performance.getEntriesByType("resource").map(entry => entry.name));
                registration.active.postMessage({ files });
            })
            .catch(error => console.warn("Ohne Offline-Betrieb:", error.message));
    }

    parsed.then(() => byId("restart").addEventListener("click", start));
    start();
})();
