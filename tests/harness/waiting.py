"""Waiting by polling with a deadline; nothing in the harness sleeps for a fixed long time."""

import time


def wait_until(condition, timeout, interval=0.02):
    """Polls `condition` until it returns something true or `timeout` seconds have passed;
    returns the last value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(interval)
