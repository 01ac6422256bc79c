// The view: the desktop the windows stand on is the page's view; where the view is smaller than
// a window, it is a larger area shown scaled down, so that the whole window is in view and keeps
// its stored pixel geometry inside. A window opens centred and stays centred until the user
// moves or sizes it; after that it is only kept inside. The scale and the centred place are the
// core's (`core`: the program's answers, Protocol().core), which it gives while it waits.
function View(windows, core) {
    let area = { width: 0, height: 0 };
    let scale = 1;             // of the desktop and the boxes, where the view is small

    function layout() {
        const root = document.documentElement;
        const desktop = document.getElementById("desktop");
        const shown = [...windows.values()].filter(w => w.element.isConnected);
        const view = { width: root.clientWidth, height: root.clientHeight };
        scale = Math.min(1, ...shown.map(w =>
            core.fitScale(view.width, view.height, w.design.width, w.design.height)));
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
            r.left = core.centred(r.width, area.width);
            r.top = core.centred(r.height, area.height);
        }
        r.left = Math.max(0, Math.min(r.left, Math.floor(area.width - r.width)));
        r.top = Math.max(0, Math.min(r.top, Math.floor(area.height - r.height)));
        style.left = r.left + "px";
        style.top = r.top + "px";
        style.width = r.width + "px";
        style.height = r.height + "px";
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

    // Moves the window to `left`, `top` in the desktop's pixels, as far as it stays inside.
    function move(window, left, top) {
        window.rect.left = left;
        window.rect.top = top;
        window.placed = true;
        place(window);
    }

    function reset() {
        const desktop = document.getElementById("desktop");
        desktop.style.width = desktop.style.height = desktop.style.transform = "";
        document.documentElement.style.removeProperty("--scale");
    }

    return { layout, place, resize, move, reset, scale: () => scale };
}
