// The page side of the toolkit part: builds a form's window and controls as elements of the
// page, queues the input the C++ event loop waits for, and shows the boxes as modal dialogs.
// Each instance of the program has its own copy of this object.
var WebToolkit = (function () {
    "use strict";
    const windows = new Map(); // handle given by the C++ side -> window
    const queue = [];          // input not yet taken by the program (its event loop or a box)
    let waiting = null;        // resolves the program's pending wait for input
    const boxes = [];          // the open boxes, the one on top last: it takes the keyboard
    let systemMenu = null;     // the open system menu
    let keyboardMode = null;   // a window moved or sized by the keyboard
    let taskBar = null;        // holds the minimised windows
    let scale = 1;             // of the desktop and the boxes, where the view is small
    let nextId = 0;
    let appIcon = null;        // the application icon's pixels the program gave, drawn when needed
    let drawnIcon = null;
    // Every listener this instance puts on the page outside its own elements, so that an ended
    // instance takes them all away again and nothing keeps it alive.
    const listeners = [];

    function listen(target, type, handler, options) {
        target.addEventListener(type, handler, options);
        listeners.push(() => target.removeEventListener(type, handler, options));
    }

    // Ends this instance's hold on the page: its listeners, windows and boxes go.
    function dispose() {
        listeners.splice(0).forEach(remove => remove());
        for (const window of windows.values())
            window.element.remove();
        windows.clear();
        closeSystemMenu();
        keyboardMode = null;
        if (taskBar)
            taskBar.remove();
        taskBar = null;
        const desktop = document.getElementById("desktop");
        desktop.style.width = desktop.style.height = desktop.style.transform = "";
        document.documentElement.style.removeProperty("--scale");
        queue.length = 0;
        boxes.splice(0).forEach(box => box.dialog.remove());
        waiting = null;
    }

    function setIcon(width, height, rgba) {
        appIcon = { width, height, rgba };
    }

    // The application icon, given as the program decoded it, drawn into a data URL.
    function drawIcon() {
        if (!appIcon || !(appIcon.width > 0 && appIcon.height > 0))
            return null;
        const canvas = document.createElement("canvas");
        canvas.width = appIcon.width;
        canvas.height = appIcon.height;
        canvas.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(appIcon.rgba),
            appIcon.width, appIcon.height), 0, 0);
        return canvas.toDataURL("image/png");
    }

    // The title bar's and the task bar's picture of the application icon: the page's own icon
    // file, which a site's image policy of 'self' allows; where the page has none that loads,
    // the icon the program gave, drawn here. A picture the page shows already (`shown`) is kept,
    // and replaced only where it did not load.
    function iconImage(shown) {
        const image = shown || make("img", "icon");
        image.alt = "";
        const drawn = () => drawnIcon ?? (drawnIcon = drawIcon());
        if (shown && image.complete && !image.naturalWidth && drawn())
            image.src = drawn();
        image.addEventListener("error", () => {
            if (drawn())
                image.src = drawn();
        }, { once: true });
        if (shown)
            return image;
        const own = document.querySelector('link[rel~="icon"]');
        const source = own ? own.href : drawn();
        if (source)
            image.src = source;
        return image;
    }

    // A picture the build drew for the page (PagePictures, from the pictures' data files) put
    // at the end of `parent`, hidden from assistive technology.
    function addPicture(parent, name) {
        parent.insertAdjacentHTML("beforeend", PagePictures[name]);
        const picture = parent.lastElementChild;
        picture.setAttribute("class", "glyph");
        picture.setAttribute("aria-hidden", "true");
        return picture;
    }

    function make(tag, className, id) {
        const element = document.createElement(tag);
        if (className)
            element.className = className;
        if (id)
            element.id = id;
        return element;
    }

    // A title bar: the caption (its id `id`-caption) and a close box outside the tab sequence.
    function titleBar(id, caption, closeName) {
        const bar = make("div", "titlebar");
        const title = make("span", "caption", id + "-caption");
        title.textContent = caption;
        const close = make("button", "closebox");
        close.type = "button";
        close.tabIndex = -1;
        close.title = "Schließen";
        close.setAttribute("aria-label", closeName);
        close.textContent = "\u2715";
        bar.append(title, close);
        return { bar, title, close };
    }

    // A caption as the program parsed it: the text shown, and where its mnemonic stands in it
    // (-1 for none), which is underlined. Returns the mnemonic, or null.
    function setCaption(element, text, mnemonicAt) {
        if (!(mnemonicAt >= 0 && mnemonicAt < text.length)) {
            if (text)
                element.append(text);
            return null;
        }
        const mnemonic = text[mnemonicAt];
        const u = document.createElement("u");
        u.className = "mnemonic";
        u.textContent = mnemonic;
        if (mnemonicAt > 0)
            element.append(text.slice(0, mnemonicAt));
        element.append(u);
        if (mnemonicAt + 1 < text.length)
            element.append(text.slice(mnemonicAt + 1));
        return mnemonic;
    }

    // Every input, whoever it is for, goes into one queue in the order it came; the program
    // takes it from there, in its event loop or in a box's, and its form events decide whether
    // a click may start a handler (not while a box is open).
    function post(input) {
        queue.push(input);
        if (waiting) {
            const resolve = waiting;
            waiting = null;
            resolve(nextInput());
        }
    }

    // The next input: a click on a control of a window that still exists (the close box is
    // control -1), or a box's answer.
    function nextInput() {
        while (queue.length) {
            const input = queue.shift();
            if (input.box || windows.has(input.window))
                return Promise.resolve(input);
        }
        return new Promise(resolve => { waiting = resolve; });
    }

    // One of the title bar's buttons beside the close box, outside the tab sequence.
    function frameBox(className, name) {
        const box = make("button", "framebox " + className);
        box.type = "button";
        box.tabIndex = -1;
        box.title = name;
        box.setAttribute("aria-label", name);
        return box;
    }

    // Follows the pointer from a press on `handle` until it is let go, reporting how far it has
    // gone in the desktop's pixels, from the window's place and size at the press.
    function drag(window, handle, event, move) {
        if (event.button !== 0)
            return;
        event.preventDefault();
        const start = Object.assign({}, window.rect);
        const x = event.clientX;
        const y = event.clientY;
        handle.setPointerCapture(event.pointerId);
        const onMove = e => move((e.clientX - x) / scale, (e.clientY - y) / scale, start);
        const onUp = () => {
            handle.removeEventListener("pointermove", onMove);
            handle.removeEventListener("pointerup", onUp);
            handle.removeEventListener("pointercancel", onUp);
        };
        handle.addEventListener("pointermove", onMove);
        handle.addEventListener("pointerup", onUp);
        handle.addEventListener("pointercancel", onUp);
    }

    // The smallest window: the title bar's icon and buttons, and a little of the client area.
    const minimum = { width: 120, height: 40 };

    // Moves the window's `edges` ("n", "se", ...) by dx, dy from `start`; the other edges stay,
    // and so do the controls in the client area. The window stays inside the desktop.
    function resize(window, start, edges, dx, dy) {
        let left = start.left, top = start.top;
        let right = start.left + start.width, bottom = start.top + start.height;
        if (edges.includes("w"))
            left = Math.max(0, Math.min(left + dx, right - minimum.width));
        if (edges.includes("e"))
            right = Math.min(area.width, Math.max(right + dx, left + minimum.width));
        if (edges.includes("n"))
            top = Math.max(0, Math.min(top + dy, bottom - minimum.height));
        if (edges.includes("s"))
            bottom = Math.min(area.height, Math.max(bottom + dy, top + minimum.height));
        window.rect = { left: Math.round(left), top: Math.round(top),
            width: Math.round(right - left), height: Math.round(bottom - top) };
        window.placed = true;
        place(window);
    }

    function setState(window, state) {
        window.state = state;
        window.element.classList.toggle("maximised", state === "maximised");
        const name = state === "maximised" ? "Wiederherstellen" : "Maximieren";
        window.maximiseBox.title = name;
        window.maximiseBox.setAttribute("aria-label", name);
        place(window);
    }

    function maximise(window) {
        if (window.state === "minimised")
            restore(window);
        setState(window, "maximised");
    }

    // Minimised, the window becomes a button on a task bar at the page's bottom edge.
    function minimise(window) {
        if (window.state === "minimised")
            return;
        window.before = window.state;
        window.focused = window.element.contains(document.activeElement) ? document.activeElement : null;
        window.state = "minimised";
        window.element.hidden = true;
        const bar = taskBar ?? (taskBar = make("nav", "taskbar"));
        bar.setAttribute("aria-label", "Taskleiste");
        document.body.appendChild(bar);
        const button = make("button", "task");
        button.type = "button";
        const image = iconImage();
        const caption = make("span");
        caption.textContent = window.caption;
        button.append(image, caption);
        button.addEventListener("click", () => restore(window));
        window.task = button;
        bar.appendChild(button);
        button.focus();
    }

    function restore(window) {
        if (window.state === "minimised") {
            window.task.remove();
            window.task = null;
            if (!taskBar.childElementCount) {
                taskBar.remove();
                taskBar = null;
            }
            window.element.hidden = false;
            setState(window, window.before);
            const focus = window.focused ?? window.tabs[0];
            if (focus)
                focus.focus();
        } else {
            setState(window, "normal");
        }
    }

    // The system menu under the window's icon: what applies in the window's state, the rest
    // greyed; arrows choose, Enter carries out, Escape or a press beside it closes it.
    function openSystemMenu(window) {
        closeSystemMenu();
        const normal = window.state === "normal";
        const items = [
            ["Wiederherstellen", !normal, () => restore(window)],
            ["Verschieben", normal, () => startKeyboardMode(window, "move")],
            ["Größe ändern", normal, () => startKeyboardMode(window, "size")],
            ["Minimieren", window.state !== "minimised", () => minimise(window)],
            ["Maximieren", window.state !== "maximised", () => maximise(window)],
            ["Schließen", true, () => post({ window: window.handle, control: -1 })],
        ];
        const element = make("div", "sysmenu");
        element.setAttribute("role", "menu");
        element.setAttribute("aria-label", "Systemmenü");
        const entries = items.map(([name, enabled, run]) => {
            const item = make("div", "item");
            item.setAttribute("role", "menuitem");
            item.tabIndex = -1;
            const label = make("span", "label");
            label.textContent = name;
            item.appendChild(label);
            if (name === "Schließen") {
                element.appendChild(make("div", "separator"));
                item.classList.add("default");
                const key = make("span", "shortcut");
                key.textContent = "Alt+F4";
                item.appendChild(key);
                item.setAttribute("aria-keyshortcuts", "Alt+F4");
            }
            if (!enabled)
                item.setAttribute("aria-disabled", "true");
            item.addEventListener("mousedown", event => event.preventDefault());
            item.addEventListener("click", () => {
                if (enabled) {
                    closeSystemMenu();
                    run();
                }
            });
            element.appendChild(item);
            return { item, enabled, run };
        });
        const r = window.state === "maximised" ? { left: 0, top: 0 } : window.rect;
        element.style.left = r.left + "px";
        element.style.top = r.top + 24 + "px";
        document.getElementById("desktop").appendChild(element);
        const enabled = entries.filter(e => e.enabled);
        const returnFocus = document.activeElement;
        enabled[0].item.focus();
        const onPress = event => {
            if (!element.contains(event.target))
                closeSystemMenu();
        };
        document.addEventListener("pointerdown", onPress, true);
        systemMenu = {
            close: () => {
                element.remove();
                document.removeEventListener("pointerdown", onPress, true);
                if (returnFocus && returnFocus.isConnected && !window.element.hidden)
                    returnFocus.focus();
            },
            onKey: event => {
                const at = enabled.findIndex(e => e.item === document.activeElement);
                if (event.key === "ArrowDown" || event.key === "ArrowUp") {
                    const step = event.key === "ArrowDown" ? 1 : -1;
                    enabled[(at + step + enabled.length) % enabled.length].item.focus();
                } else if (event.key === "Enter" || event.key === " ") {
                    closeSystemMenu();
                    enabled[Math.max(at, 0)].run();
                } else if (event.key === "Escape" || event.key === "Tab" || event.key === "Alt") {
                    closeSystemMenu();
                } else {
                    return;
                }
                event.preventDefault();
            },
        };
    }

    function closeSystemMenu() {
        const menu = systemMenu;
        systemMenu = null;
        if (menu)
            menu.close();
    }

    // "Verschieben" and "Größe ändern" from the keyboard: the arrow keys move the window, or the
    // edge the first arrow chose (and one of the other direction as well, for a corner); Enter
    // keeps what was done, Escape undoes it.
    const keyStep = 8;
    function startKeyboardMode(window, kind) {
        window.element.classList.add(kind === "move" ? "moving" : "sizing");
        keyboardMode = { window, kind, start: Object.assign({}, window.rect), edges: "" };
    }

    function endKeyboardMode(keep) {
        const mode = keyboardMode;
        if (!mode)
            return;
        keyboardMode = null;
        if (!keep) {
            mode.window.rect = Object.assign({}, mode.start);
            place(mode.window);
        }
        mode.window.element.classList.remove("moving", "sizing");
    }
    // A press of the pointer ends it, keeping what was done, as on the desktop.
    listen(document, "pointerdown", () => endKeyboardMode(true), true);

    function onKeyboardMode(event) {
        const mode = keyboardMode;
        const window = mode.window;
        const arrows = { ArrowLeft: [-1, 0, "w"], ArrowRight: [1, 0, "e"], ArrowUp: [0, -1, "n"],
            ArrowDown: [0, 1, "s"] };
        event.preventDefault();
        if (event.key === "Enter" || event.key === "Escape") {
            endKeyboardMode(event.key === "Enter");
            return;
        }
        const arrow = arrows[event.key];
        if (!arrow)
            return;
        const x = arrow[0], y = arrow[1], edge = arrow[2];
        if (mode.kind === "move") {
            window.rect.left += x * keyStep;
            window.rect.top += y * keyStep;
            window.placed = true;
            place(window);
            return;
        }
        // The first arrow of each direction only chooses the edge.
        const horizontal = x !== 0;
        const chosen = mode.edges.replace(horizontal ? /[ns]/g : /[ew]/g, "");
        if (!chosen) {
            mode.edges += edge;
            return;
        }
        resize(window, Object.assign({}, window.rect), chosen, x * keyStep, y * keyStep);
    }

    // The window's frame: the title bar with icon, caption and buttons, the client area, and the
    // edges and corners to size it by.
    function buildWindow(id, caption) {
        const element = make("section", "window");
        element.setAttribute("aria-labelledby", id + "-caption");
        const { bar, title, close } = titleBar(id, caption, "Fenster schließen");
        // Every text of the window is marked, so that the page's owner can measure when the
        // window is painted (Element Timing).
        title.setAttribute("elementtiming", "window");
        bar.prepend(iconImage());
        close.before(frameBox("minimisebox", "Minimieren"), frameBox("maximisebox", "Maximieren"));
        element.append(bar, make("div", "client"));
        for (const edges of ["n", "s", "e", "w", "ne", "nw", "se", "sw"])
            element.appendChild(make("div", "grip " + edges));
        return element;
    }

    // A window with the caption `caption` that the page holds already, written at build time by
    // this same code and painted with the page, and that no window of this instance has taken.
    function prerendered(caption) {
        const taken = [...windows.values()].map(w => w.element);
        return [...document.querySelectorAll("#desktop > section.window[data-prerendered]")]
            .find(e => !taken.includes(e) && e.querySelector(".caption").textContent === caption);
    }

    function createWindow(handle, caption, width, height, font, color) {
        const id = "window" + ++nextId;
        // Such a window is taken over as it stands, so that nothing is drawn twice.
        const shown = prerendered(caption);
        const element = shown || buildWindow(id, caption);
        const bar = element.querySelector(".titlebar");
        const close = bar.querySelector(".closebox");
        const image = shown ? iconImage(bar.querySelector(".icon")) : bar.querySelector(".icon");
        const minimiseBox = bar.querySelector(".minimisebox");
        const maximiseBox = bar.querySelector(".maximisebox");
        const client = element.querySelector(".client");
        client.style.font = font;
        client.style.background = color;
        const window = { handle, element, client, caption, controls: [], mnemonics: new Map(),
            tabs: [], design: { width, height }, rect: { left: 0, top: 0, width, height },
            placed: false, state: "normal", maximiseBox, prerendered: Boolean(shown) };
        close.addEventListener("click", () => post({ window: handle, control: -1 }));
        for (const grip of element.querySelectorAll(":scope > .grip")) {
            const edges = grip.classList[1];
            grip.addEventListener("pointerdown", event => drag(window, grip, event, (dx, dy, start) =>
                resize(window, start, edges, dx, dy)));
        }
        image.addEventListener("click", () => openSystemMenu(window));
        minimiseBox.addEventListener("click", () => minimise(window));
        maximiseBox.addEventListener("click", () =>
            (window.state === "maximised" ? restore : maximise)(window));
        // The title bar's buttons take no focus from the window's controls.
        bar.addEventListener("mousedown", event => event.preventDefault());
        bar.addEventListener("pointerdown", event => {
            if (event.target.closest("button, img") || window.state !== "normal")
                return;
            drag(window, bar, event, (dx, dy, start) => {
                window.rect.left = start.left + dx;
                window.rect.top = start.top + dy;
                window.placed = true;
                place(window);
            });
        });
        bar.addEventListener("dblclick", event => {
            if (!event.target.closest("button, img"))
                (window.state === "maximised" ? restore : maximise)(window);
        });
        windows.set(handle, window);
    }

    // A control's element with its caption, as the page shows it.
    function buildControl(id, kind, caption, options) {
        let element;
        if (kind === "button") {
            element = document.createElement("button");
            element.type = "button";
            element.tabIndex = -1;
            if (options.glyph)
                addPicture(element, options.glyph);
            const text = document.createElement("span");
            const mnemonic = setCaption(text, caption, options.mnemonic);
            text.setAttribute("elementtiming", "window");
            element.appendChild(text);
            if (options.wordWrap)
                element.classList.add("wrap");
            if (mnemonic)
                element.setAttribute("aria-keyshortcuts", "Alt+" + mnemonic.toUpperCase());
        } else if (kind === "groupbox") {
            element = document.createElement("div");
            element.setAttribute("role", "group");
            element.setAttribute("aria-labelledby", id + "-legend");
            const frame = make("div", "frame");
            const legend = make("span", "legend", id + "-legend");
            setCaption(legend, caption, options.mnemonic);
            legend.setAttribute("elementtiming", "window");
            element.append(frame, legend);
        } else if (kind === "panel" || kind === "heading") {
            element = document.createElement("div");
            element.classList.add("panel");
            if (kind === "heading") {
                element.setAttribute("role", "heading");
                element.setAttribute("aria-level", "1");
            }
            setCaption(element, caption, options.mnemonic);
            element.setAttribute("elementtiming", "window");
        } else {
            element = document.createElement("span");
            element.classList.add("label");
            setCaption(element, caption, options.mnemonic);
            element.setAttribute("elementtiming", "window");
        }
        element.classList.add("control", kind);
        element.dataset.name = options.name;
        return element;
    }

    function createControl(handle, parent, kind, caption, left, top, width, height, font, color,
        options) {
        const window = windows.get(handle);
        const container = parent < 0 ? window.client : window.controls[parent].inner;
        const index = window.controls.length;
        const id = "control" + ++nextId;
        // A window the page held already holds its controls too, which are taken over as well.
        const shown = window.prerendered ? [...container.children].find(e =>
            e.dataset.name === options.name && e.classList.contains(kind)) : undefined;
        const element = shown || buildControl(id, kind, caption, options);
        if (kind === "button") {
            const mnemonic = element.querySelector("u.mnemonic");
            if (mnemonic)
                window.mnemonics.set(mnemonic.textContent.toLowerCase(), element);
            element.addEventListener("click", () => post({ window: handle, control: index }));
        }
        element.style.left = left + "px";
        element.style.top = top + "px";
        if (!options.autoSize) {
            element.style.width = width + "px";
            element.style.height = height + "px";
        }
        if (font)
            element.style.font = font;
        if (color)
            element.style.color = color;
        if (options.background)
            element.style.background = options.background;
        if (!shown)
            container.appendChild(element);
        window.controls.push({ element, inner: element });
    }

    function setTabOrder(handle, indices) {
        const window = windows.get(handle);
        window.tabs = indices.map(index => window.controls[index].element);
        window.tabs.forEach(element => { element.tabIndex = 0; });
    }

    // Tab and Shift+Tab go round the window's tab sequence; Alt and a caption's marked letter
    // press that button.
    function onKey(window, event) {
        if (event.key === "Tab" && !event.altKey && !event.ctrlKey && !event.metaKey) {
            const tabs = window.tabs;
            if (!tabs.length)
                return;
            event.preventDefault();
            const at = tabs.indexOf(document.activeElement);
            const step = event.shiftKey ? -1 : 1;
            const next = at < 0 ? (event.shiftKey ? tabs.length - 1 : 0)
                : (at + step + tabs.length) % tabs.length;
            tabs[next].focus();
            return;
        }
        if (event.altKey && !event.ctrlKey && !event.metaKey && event.code === "Space") {
            event.preventDefault();
            openSystemMenu(window);
            return;
        }
        if (event.altKey && !event.ctrlKey && !event.metaKey && event.key === "F4") {
            event.preventDefault();
            post({ window: window.handle, control: -1 });
            return;
        }
        if (event.altKey && !event.ctrlKey && !event.metaKey && event.key.length) {
            const letter = event.code.startsWith("Key") ? event.code.slice(3).toLowerCase()
                : event.key.toLowerCase();
            const button = window.mnemonics.get(letter);
            if (button) {
                event.preventDefault();
                button.focus();
                button.click();
            }
        }
    }

    // The keyboard goes to the window that holds the focus, else to the one shown last, as on a
    // desktop where the program's window is active; while a box is open, to the box alone,
    // wherever the focus is.
    listen(document, "keydown", event => {
        if (boxes.length > 0) {
            boxes.at(-1).onKey(event);
            return;
        }
        if (keyboardMode) {
            onKeyboardMode(event);
            return;
        }
        if (systemMenu) {
            systemMenu.onKey(event);
            return;
        }
        if (event.defaultPrevented)
            return;
        const shown = [...windows.values()].filter(w => w.element.isConnected && !w.element.hidden);
        const target = shown.find(w => w.element.contains(document.activeElement)) ?? shown.at(-1);
        if (target)
            onKey(target, event);
    });

    // The desktop the windows stand on is the page's view; where the view is smaller than a
    // window, it is a larger area shown scaled down, so that the whole window is in view and
    // keeps its stored pixel geometry inside. A window opens centred and stays centred until the
    // user moves or sizes it; after that it is only kept inside.
    let area = { width: 0, height: 0 };
    function layout() {
        const root = document.documentElement;
        const desktop = document.getElementById("desktop");
        const shown = [...windows.values()].filter(w => w.element.isConnected);
        const view = { width: root.clientWidth, height: root.clientHeight };
        scale = Math.min(1, ...shown.map(w =>
            Math.min(view.width / w.design.width, view.height / w.design.height)));
        area = { width: view.width / scale, height: view.height / scale };
        desktop.style.width = area.width + "px";
        desktop.style.height = area.height + "px";
        desktop.style.transform = scale < 1 ? `scale(${scale})` : "";
        // The boxes take the same scale.
        root.style.setProperty("--scale", String(scale));
        shown.forEach(place);
    }

    function place(window) {
        const style = window.element.style;
        if (window.state === "maximised") {
            style.left = style.top = "0px";
            style.width = area.width + "px";
            style.height = area.height + "px";
            return;
        }
        const r = window.rect;
        // Less than half a pixel over is what dividing by the scale leaves.
        if (r.width > area.width + 0.5)
            r.width = Math.floor(area.width);
        if (r.height > area.height + 0.5)
            r.height = Math.floor(area.height);
        if (!window.placed) {
            r.left = Math.round((area.width - r.width) / 2);
            r.top = Math.round((area.height - r.height) / 2);
        }
        r.left = Math.max(0, Math.min(r.left, Math.floor(area.width - r.width)));
        r.top = Math.max(0, Math.min(r.top, Math.floor(area.height - r.height)));
        style.left = r.left + "px";
        style.top = r.top + "px";
        style.width = r.width + "px";
        style.height = r.height + "px";
    }
    listen(globalThis, "resize", layout);

    function showWindow(handle) {
        const window = windows.get(handle);
        // A window the page painted already stays where it stands.
        if (!window.element.isConnected)
            document.getElementById("desktop").appendChild(window.element);
        layout();
        if (window.prerendered) {
            // Whatever of the page's window the program did not build is not the program's.
            for (const control of window.client.querySelectorAll(".control"))
                if (!window.controls.some(c => c.element === control))
                    control.remove();
            // From here on the toolkit places the window and its controls, where the page's
            // style sheet did until now.
            window.element.removeAttribute("data-prerendered");
            window.element.hidden = false;
            window.prerendered = false;
        }
        document.title = window.caption;
        performance.mark("demoprogramm:window");
        // A focus the user gave the window before the program ran stays where it is.
        if (window.tabs.length && !window.element.contains(document.activeElement))
            window.tabs[0].focus();
    }

    function hideWindow(handle) {
        const window = windows.get(handle);
        if (window)
            window.element.remove();
        layout();
    }

    function destroyWindow(handle) {
        hideWindow(handle);
        windows.delete(handle);
    }

    // A box moves by its title bar, inside the view.
    function moveByTitleBar(dialog, bar) {
        bar.addEventListener("pointerdown", event => {
            if (event.button !== 0 || event.target.closest("button"))
                return;
            event.preventDefault();
            const offset = (dialog.style.translate || "0px 0px").split(" ").map(parseFloat);
            const x0 = offset[0], y0 = offset[1] ?? 0;
            const r = dialog.getBoundingClientRect();
            const view = document.documentElement;
            const x = event.clientX, y = event.clientY;
            bar.setPointerCapture(event.pointerId);
            const onMove = e => {
                const dx = Math.max(-r.left, Math.min(e.clientX - x, view.clientWidth - r.right));
                const dy = Math.max(-r.top, Math.min(e.clientY - y, view.clientHeight - r.bottom));
                dialog.style.translate = `${x0 + dx}px ${y0 + dy}px`;
            };
            const onUp = () => {
                bar.removeEventListener("pointermove", onMove);
                bar.removeEventListener("pointerup", onUp);
            };
            bar.addEventListener("pointermove", onMove);
            bar.addEventListener("pointerup", onUp);
        });
    }

    // Opens a modal box and returns its number; the index of the button chosen comes as an input
    // { box, answer }. Enter presses the focused button, else the default one; Escape and the
    // close box choose `escapeIndex`, or nothing where it is -1.
    function openBox(caption, text, icon, iconName, buttons, mnemonics, defaultIndex, escapeIndex,
        copyText, textShare) {
        const dialog = document.createElement("dialog");
        dialog.className = "box";
        // The text wraps within this share of the view's width (the page's style sheet).
        dialog.style.setProperty("--box-text-share", String(textShare));
        const number = ++nextId;
        const id = "box" + number;
        dialog.setAttribute("aria-labelledby", id + "-caption");
        dialog.setAttribute("aria-describedby", id + "-text");
        const { bar, close } = titleBar(id, caption, "Schließen");
        moveByTitleBar(dialog, bar);
        const body = document.createElement("div");
        body.className = "body";
        if (icon) {
            const glyph = addPicture(body, icon);
            glyph.setAttribute("role", "img");
            glyph.removeAttribute("aria-hidden");
            glyph.setAttribute("aria-label", iconName);
        }
        const paragraph = make("p", "text", id + "-text");
        paragraph.textContent = text;
        body.appendChild(paragraph);
        const row = document.createElement("div");
        row.className = "buttons";
        const pushButtons = buttons.map((caption, index) => {
            const button = document.createElement("button");
            button.type = "button";
            setCaption(button, caption, mnemonics[index]);
            row.appendChild(button);
            return button;
        });
        dialog.append(bar, body, row);
        document.body.appendChild(dialog);
        let answered = false;
        const answer = index => {
            if (answered)
                return;
            answered = true;
            dialog.close();
            dialog.remove();
            boxes.splice(boxes.indexOf(box), 1);
            post({ box: number, answer: index });
        };
        // Tab and Shift+Tab go round the box's buttons and never leave it; Enter presses the
        // focused button, Space too, and both press the default one where the focus is on
        // none of them.
        const onKey = event => {
            if (event.altKey || event.ctrlKey || event.metaKey)
                return;
            const at = pushButtons.indexOf(document.activeElement);
            if (event.key === "Tab") {
                event.preventDefault();
                const step = event.shiftKey ? -1 : 1;
                const next = at < 0 ? (event.shiftKey ? pushButtons.length - 1 : defaultIndex)
                    : (at + step + pushButtons.length) % pushButtons.length;
                pushButtons[next].focus();
            } else if (event.key === "Enter") {
                event.preventDefault();
                answer(at < 0 ? defaultIndex : at);
            } else if (event.key === " " && at < 0) {
                // On a button, Space presses it as the button itself does, when it is let go.
                event.preventDefault();
                answer(defaultIndex);
            }
        };
        const box = { onKey, dialog };
        boxes.push(box);
        pushButtons.forEach((button, index) =>
            button.addEventListener("click", () => answer(index)));
        // Where the box has no answer for Escape, neither Escape nor the close box ends it.
        const escape = () => {
            if (escapeIndex >= 0)
                answer(escapeIndex);
        };
        close.addEventListener("click", escape);
        dialog.addEventListener("cancel", event => {
            event.preventDefault();
            escape();
        });
        // A click beside the box, on the window behind it, on the box's own text or on its
        // close box would move the focus away from its buttons.
        dialog.addEventListener("mousedown", event => {
            if (!(event.target instanceof Element)
                || !pushButtons.includes(event.target.closest("button")))
                event.preventDefault();
        });
        dialog.addEventListener("copy", event => {
            event.preventDefault();
            event.clipboardData.setData("text/plain", copyText);
        });
        dialog.showModal();
        pushButtons[defaultIndex].focus();
        return number;
    }

    return { setIcon, dispose, createWindow, createControl, setTabOrder, showWindow, hideWindow, destroyWindow,
        nextInput, openBox,
        // Whether the program waits for input: no handler runs and no box is open.
        idle: () => waiting !== null && boxes.length === 0 };
})();
Module.toolkit = WebToolkit;
