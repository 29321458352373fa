#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""One headless browser on the remote station's page, driven by lines on standard input; each command
gets one JSON line on standard output: {"ok": true, ...} or {"ok": false, "error": "..."}. The C++
browser tests run it as a child process beside the real program.

  open URL [WIDTH HEIGHT] [insecure] [microphone=WAV]
                                       a new page (insecure: accept the station's own certificate;
                                       the WAV file as the microphone's sound)
  go URL                               the same browser (its cookies kept) on another address
  login PASSPHRASE [NAME]              the login form; ok once the login is taken, else its error
  wait SECONDS EXPRESSION              until the page's JavaScript EXPRESSION is truthy; its value
  eval EXPRESSION                      the expression's value now
  wheel VFO PLACE up|down              one notch of the wheel over a digit (PLACE 0 is the hertz)
  key ELEMENT KEY...                   a click on the element (an id or a CSS selector), then keys (Up,
                                       Down, Left, Right, Space, Enter or text)
  click ELEMENT                        a click on the element
  hold ELEMENT / release ELEMENT       the pointer pressed on the element, and let go
  press KEY / lift KEY                 a key held down on the page, and let go
  scopeclick FRACTION                  a click on the spectrum, FRACTION of its width from the left
  peak                                 the strongest frequency the page's audio analyser hears, and its level
  certificate                          the SHA-256 fingerprint of the certificate the browser was given
  screenshot FILE                      the page as a PNG
  hide                                 another tab in front: the page is hidden, still open
  close                                closes the page as its window closes
  kill                                 kills the browser at once: the page says no goodbye
  quit                                 ends the browser and this driver
"""

import base64
import hashlib
import json
import os
import shlex
import signal
import sys
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

KEYS = {"Up": Keys.ARROW_UP, "Down": Keys.ARROW_DOWN, "Left": Keys.ARROW_LEFT, "Right": Keys.ARROW_RIGHT,
        "Space": Keys.SPACE, "Enter": Keys.ENTER}


class Failure(Exception):
    pass


class Driver:
    def __init__(self):
        self.driver = None
        self.url = None

    def page(self):
        if self.driver is None:
            raise Failure("no page is open")
        return self.driver

    # An element by its id, or by a CSS selector ("#vfo-A .digit[data-place='2']").
    def element(self, id):
        css = any(c in id for c in "#.[ >")
        return self.page().find_element(By.CSS_SELECTOR if css else By.ID, id)

    def wait_for(self, seconds, expression):
        deadline = time.monotonic() + float(seconds)
        value = None
        while time.monotonic() < deadline:
            value = self.page().execute_script(f"return ({expression});")
            if value:
                return value
            time.sleep(0.02)
        raise Failure(f"not within {seconds} s: {expression} (last {json.dumps(value)})")

    def open(self, url, width="1280", height="800", *flags):
        if self.driver is not None:
            browser.quit(self.driver)
        microphone = next((f.split("=", 1)[1] for f in flags if f.startswith("microphone=")), None)
        self.driver = browser.start(int(width), int(height), ignore_certificate_errors="insecure" in flags,
                                    microphone=microphone)
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": int(width), "height": int(height), "deviceScaleFactor": 1,
                                     "mobile": int(width) < 600})
        # The certificate the browser is given is kept only for what loads after this.
        self.driver.execute_cdp_cmd("Network.enable", {})
        self.url = url
        self.driver.get(url)
        self.wait_for(20, "window.TavikPage && (!document.getElementById('login').hidden"
                          " || !document.getElementById('station').hidden)")
        return {}

    def login(self, passphrase, name=""):
        page = self.page()
        page.execute_script("document.getElementById('login-error').textContent = '';")
        for id, text in (("passphrase", passphrase), ("name", name)):
            field = self.element(id)
            field.clear()
            field.send_keys(text)
        self.element("login-button").click()
        outcome = self.wait_for(20, "document.getElementById('login').hidden ? {in: true}"
                                    " : document.getElementById('login-error').textContent &&"
                                    " {error: document.getElementById('login-error').textContent}")
        if "error" in outcome:
            raise Failure(outcome["error"])
        return {}

    def go(self, url):
        self.url = url
        self.page().get(url)
        self.wait_for(20, "window.TavikPage && (!document.getElementById('login').hidden"
                          " || !document.getElementById('station').hidden)")
        return {}

    def wait(self, seconds, *expression):
        return {"value": self.wait_for(seconds, " ".join(expression))}

    def eval(self, *expression):
        return {"value": self.page().execute_script(f"return ({' '.join(expression)});")}

    def wheel(self, vfo, place, direction):
        digit = self.page().find_element(By.CSS_SELECTOR, f"#vfo-{vfo} .digit[data-place='{place}']")
        ActionChains(self.page()).scroll_from_origin(ScrollOrigin.from_element(digit), 0,
                                                     -100 if direction == "up" else 100).perform()
        return {}

    def key(self, id, *keys):
        ActionChains(self.page()).click(self.element(id)).send_keys(*(KEYS.get(k, k) for k in keys)).perform()
        return {}

    def click(self, id):
        self.element(id).click()
        return {}

    def hold(self, id):
        ActionChains(self.page()).click_and_hold(self.element(id)).perform()
        return {}

    def release(self, id):
        ActionChains(self.page()).move_to_element(self.element(id)).release().perform()
        return {}

    def press(self, key):
        ActionChains(self.page()).key_down(KEYS.get(key, key)).perform()
        return {}

    def lift(self, key):
        ActionChains(self.page()).key_up(KEYS.get(key, key)).perform()
        return {}

    def scopeclick(self, fraction):
        spectrum = self.element("spectrum")
        width = spectrum.size["width"]
        x = round(float(fraction) * width) - width // 2
        ActionChains(self.page()).move_to_element_with_offset(spectrum, x, 0).click().perform()
        return {}

    def peak(self):
        found = self.page().execute_script("""
            const player = TavikPage.station.player;
            if (!player.analyser) return null;
            const levels = new Float32Array(player.analyser.frequencyBinCount);
            player.analyser.getFloatFrequencyData(levels);
            let best = 0;
            for (let i = 1; i < levels.length; ++i) if (levels[i] > levels[best]) best = i;
            return {hz: best * player.context.sampleRate / player.analyser.fftSize, db: levels[best]};""")
        if found is None:
            raise Failure("the page's audio has not started")
        return found

    def certificate(self):
        origin = "/".join(self.url.split("/", 3)[:3])
        answer = self.page().execute_cdp_cmd("Network.getCertificate", {"origin": origin})
        if not answer.get("tableNames"):
            raise Failure("the browser holds no certificate for " + self.url)
        digest = hashlib.sha256(base64.b64decode(answer["tableNames"][0])).hexdigest().upper()
        return {"fingerprint": ":".join(digest[i:i + 2] for i in range(0, len(digest), 2))}

    def screenshot(self, file):
        self.page().save_screenshot(file)
        return {"file": file}

    def hide(self):
        self.page().switch_to.new_window("tab")
        return {}

    def close(self):
        page = self.page()
        page.close()
        return {}

    def kill(self):
        # The browser process is the one of this profile that is not one of its helpers (--type=...).
        profile = f"--user-data-dir={self.page().tavik_profile}"
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as file:
                    arguments = file.read().decode(errors="replace").split("\0")
            except OSError:
                continue
            if profile in arguments and not any(a.startswith("--type=") for a in arguments):
                os.kill(int(pid), signal.SIGKILL)
                return {"pid": int(pid)}
        raise Failure("no browser process to kill")

    def quit(self):
        if self.driver is not None:
            try:
                browser.quit(self.driver)
            except Exception:
                pass
            self.driver = None
        return {}


def main():
    driver = Driver()
    for line in sys.stdin:
        # A JavaScript expression is the rest of its line as it stands; other commands' words may be quoted.
        head = line.split(None, 2 if line.startswith("wait ") else 1)
        words = head if head and head[0] in ("eval", "wait") else shlex.split(line)
        if not words:
            continue
        command = getattr(driver, words[0], None) if not words[0].startswith("_") else None
        try:
            if command is None or words[0] in ("page", "element", "wait_for"):
                raise Failure(f"unknown command {words[0]}")
            answer = {"ok": True, **command(*words[1:])}
        except Failure as failure:
            answer = {"ok": False, "error": str(failure)}
        except Exception as error:  # the browser's own failures, told to the test rather than ending here
            first = (str(error).strip().splitlines() or [""])[0]
            answer = {"ok": False, "error": f"{type(error).__name__}: {first}"}
        print(json.dumps(answer), flush=True)
        if words[0] == "quit":
            return
    driver.quit()


if __name__ == "__main__":
    main()
