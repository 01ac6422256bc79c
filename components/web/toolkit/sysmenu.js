// The system menu under a window's icon, and moving or sizing the window by the keyboard, which
// two of its entries start.
function SystemMenu(listen, elements, view, states, post) {
    const make = elements.make;
    let menu = null;           // the open system menu
    let keyboardMode = null;   // a window moved or sized by the keyboard

    // What applies in the window's state, the rest greyed; arrows choose, Enter carries out,
    // Escape or a press beside it closes it.
    function open(window) {
        close();
        const normal = window.state === "normal";
        const items = [
            ["Wiederherstellen", !normal, () => states.restore(window)],
            ["Verschieben", normal, () => startKeyboardMode(window, "move")],
            ["Größe ändern", normal, () => startKeyboardMode(window, "size")],
            ["Minimieren", window.state !== "minimised", () => states.minimise(window)],
            ["Maximieren", window.state !== "maximised", () => states.maximise(window)],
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
                    close();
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
                close();
        };
        document.addEventListener("pointerdown", onPress, true);
        menu = {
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
                    close();
                    enabled[Math.max(at, 0)].run();
                } else if (event.key === "Escape" || event.key === "Tab" || event.key === "Alt") {
                    close();
                } else {
                    return;
                }
                event.preventDefault();
            },
        };
    }

    function close() {
        const open = menu;
        menu = null;
        if (open)
            open.close();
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
            view.place(mode.window);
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
            view.move(window, window.rect.left + x * keyStep, window.rect.top + y * keyStep);
            return;
        }
        // The first arrow of each direction only chooses the edge.
        const horizontal = x !== 0;
        const chosen = mode.edges.replace(horizontal ? /[ns]/g : /[ew]/g, "");
        if (!chosen) {
            mode.edges += edge;
            return;
        }
        view.resize(window, Object.assign({}, window.rect), chosen, x * keyStep, y * keyStep);
    }

    // Takes the key where the menu or a keyboard mode is open, and says whether it did.
    function onKey(event) {
        if (keyboardMode)
            onKeyboardMode(event);
        else if (menu)
            menu.onKey(event);
        else
            return false;
        return true;
    }

    function dispose() {
        close();
        keyboardMode = null;
    }

    return { open, onKey, dispose };
}
