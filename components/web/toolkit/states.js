// A window's states: normal, maximised to the whole desktop, and minimised to a button on a
// task bar at the page's bottom edge.
function WindowStates(elements, view) {
    const make = elements.make, iconImage = elements.iconImage;
    let taskBar = null;        // holds the minimised windows

    function setState(window, state) {
        window.state = state;
        window.element.classList.toggle("maximised", state === "maximised");
        const name = state === "maximised" ? "Wiederherstellen" : "Maximieren";
        window.maximiseBox.title = name;
        window.maximiseBox.setAttribute("aria-label", name);
        view.place(window);
    }

    function maximise(window) {
        if (window.state === "minimised")
            restore(window);
        setState(window, "maximised");
    }

    function minimise(window) {
        if (window.state === "minimised")
            return;
        window.before = window.state;
        const focus = document.activeElement;
        window.focused = window.element.contains(focus) ? focus : null;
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

    // The maximise box and a double click on the title bar.
    const toggle = window => (window.state === "maximised" ? restore : maximise)(window);

    function dispose() {
        if (taskBar)
            taskBar.remove();
        taskBar = null;
    }

    return { maximise, minimise, restore, toggle, dispose };
}
