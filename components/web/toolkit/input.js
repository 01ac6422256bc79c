// The input queue. Every input, whoever it is for, goes into one queue in the order it came;
// the program takes it from there, in its event loop or in a box's, and its form events decide
// whether a click may start a handler (not while a box is open).
function InputQueue(windows) {
    const queue = [];          // input not yet taken by the program (its event loop or a box)
    let waiting = null;        // resolves the program's pending wait for input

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

    function clear() {
        queue.length = 0;
        waiting = null;
    }

    // Whether the program waits for input.
    const waits = () => waiting !== null;

    return { post, nextInput, clear, waits };
}
