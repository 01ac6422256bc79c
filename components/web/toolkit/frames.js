// The window's frame, as the page's window manager draws it: the title bar with icon, caption
// and buttons, the client area, and the edges and corners to size it by; moving and sizing by
// the pointer; showing and hiding.
function Frames(shared, elements, view, states, systemMenu) {
    const windows = shared.windows, post = shared.post;
    const make = elements.make, titleBar = elements.titleBar, iconImage = elements.iconImage;

    // One of the title bar's buttons beside the close box, outside the tab sequence.
    function frameBox(className, name) {
        const box = make("button", "framebox " + className);
        box.type = "button";
        box.tabIndex = -1;
        box.title = name;
        box.setAttribute("aria-label", name);
        return box;
    }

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
        const onMove = e =>
            move((e.clientX - x) / view.scale(), (e.clientY - y) / view.scale(), start);
        const onUp = () => {
            handle.removeEventListener("pointermove", onMove);
            handle.removeEventListener("pointerup", onUp);
            handle.removeEventListener("pointercancel", onUp);
        };
        handle.addEventListener("pointermove", onMove);
        handle.addEventListener("pointerup", onUp);
        handle.addEventListener("pointercancel", onUp);
    }

    function createWindow(handle, caption, width, height, font, color) {
        const id = "window" + shared.newId();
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
            grip.addEventListener("pointerdown", event => drag(window, grip, event,
                (dx, dy, start) => view.resize(window, start, edges, dx, dy)));
        }
        image.addEventListener("click", () => systemMenu.open(window));
        minimiseBox.addEventListener("click", () => states.minimise(window));
        maximiseBox.addEventListener("click", () => states.toggle(window));
        // The title bar's buttons take no focus from the window's controls.
        bar.addEventListener("mousedown", event => event.preventDefault());
        bar.addEventListener("pointerdown", event => {
            if (event.target.closest("button, img") || window.state !== "normal")
                return;
            drag(window, bar, event, (dx, dy, start) =>
                view.move(window, start.left + dx, start.top + dy));
        });
        bar.addEventListener("dblclick", event => {
            if (!event.target.closest("button, img"))
                states.toggle(window);
        });
        windows.set(handle, window);
    }

    function showWindow(handle) {
        const window = windows.get(handle);
        // A window the page painted already stays where it stands.
        if (!window.element.isConnected)
            document.getElementById("desktop").appendChild(window.element);
        view.layout();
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
        view.layout();
    }

    function destroyWindow(handle) {
        hideWindow(handle);
        windows.delete(handle);
    }

    // Alt+Space opens the system menu, Alt+F4 closes the window. Says whether it took the key.
    function onKey(window, event) {
        if (!event.altKey || event.ctrlKey || event.metaKey)
            return false;
        if (event.code === "Space")
            systemMenu.open(window);
        else if (event.key === "F4")
            post({ window: window.handle, control: -1 });
        else
            return false;
        event.preventDefault();
        return true;
    }

    return { createWindow, showWindow, hideWindow, destroyWindow, onKey };
}
