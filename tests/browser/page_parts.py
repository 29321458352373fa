#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The page's own parts in a real browser, with no station behind it: the digit arithmetic, the binary
frames, the scope rows' inflation, the colour scale, the scope's axis and the server's clock, then the
digits under the wheel and the keys, the page under a strict Content-Security-Policy, and the layout on
a phone's width. The page is served from its folder by a small server of the test's own that answers
/session with 401, as the station does before a login.

usage: page_parts.py PAGE_FOLDER
"""

import functools
import http.server
import os
import sys
import threading
import unittest
import zlib

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

PAGE = None
# As strict as a page can be held: its own files only, no inline script or style.
POLICY = "default-src 'self'; connect-src 'self'; img-src 'self'; style-src 'self'; script-src 'self'"


class PageFiles(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        self.send_header("Content-Security-Policy", POLICY)
        super().end_headers()

    def do_GET(self):
        if self.path == "/session":
            self.send_response(401)
            self.end_headers()
            return
        super().do_GET()

    def log_message(self, *args):
        pass


def setUpModule():
    global server, driver, url
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(PageFiles, directory=PAGE))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/"
    driver = browser.start()


def tearDownModule():
    browser.quit(driver)
    server.shutdown()


def load(width=1280, height=800):
    driver.set_window_size(width, height)
    driver.get(url)
    # Violations of the policy are counted from the start.
    WebDriverWait(driver, 20).until(lambda d: d.execute_script("return !!window.TavikPage"))
    WebDriverWait(driver, 20).until(lambda d: d.find_element(By.ID, "login").is_displayed())


def call(name, *args):
    return driver.execute_script(f"return TavikPage.{name}(...arguments)", *args)


class PureParts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        load()

    def test_a_digit_steps_and_carries_within_the_tuning_range(self):
        cases = [  # frequency, place, steps, after
            (14195900, 2, 1, 14196000),    # 100 Hz up carries into the kHz
            (14200000, 3, -1, 14199000),   # 1 kHz down borrows
            (7074000, 0, 1, 7074001),
            (29999000, 7, 1, 30000000),    # held at the top
            (150000, 5, -1, 100000),       # held at the bottom
            (100000, 0, -1, 100000),
        ]
        for hz, place, steps, after in cases:
            with self.subTest(hz=hz, place=place, steps=steps):
                self.assertEqual(call("stepDigit", hz, place, steps), after)

    def test_a_digit_typed_over_replaces_it_unless_that_leaves_the_range(self):
        cases = [  # frequency, place, digit, after (None: refused)
            (7074000, 6, 3, 3074000),
            (7074000, 3, 9, 7079000),
            (14195000, 7, 2, 24195000),
            (7074000, 7, 4, None),         # 47 MHz
            (150000, 5, 0, None),          # 50 kHz
        ]
        for hz, place, digit, after in cases:
            with self.subTest(hz=hz, place=place, digit=digit):
                self.assertEqual(call("setDigit", hz, place, digit), after)

    def test_typed_frequencies_read_as_mhz_khz_or_hz_by_their_size(self):
        cases = [
            ("14.074", 14074000), ("7074", 7074000), ("7074.5", 7074500), ("7,074,000", 7074000),
            (" 3 573 ", 3573000), ("0.5", 500000), ("29.9999999", 30000000),
            ("50", None), ("99.9", None), ("45", None), ("0.05", None), ("", None), ("abc", None),
            ("7074k", None), ("-7074", None), ("1e5", None), ("7.0.7", None),
        ]
        for text, hz in cases:
            with self.subTest(text=text):
                self.assertEqual(call("parseFrequency", text), hz)

    def test_the_digits_and_the_shown_frequency(self):
        self.assertEqual(call("digitsOf", 7074000), [0, 7, 0, 7, 4, 0, 0, 0])
        self.assertEqual(call("digitsOf", 30000000), [3, 0, 0, 0, 0, 0, 0, 0])
        self.assertEqual(call("formatFrequency", 7074000), "7.074.000")
        self.assertEqual(call("formatFrequency", 100000), "0.100.000")
        self.assertEqual(call("formatFrequency", None), "–")

    def test_binary_frames_are_read_by_their_header(self):
        header = driver.execute_script("""
            const frame = new Uint8Array(12 + 3);
            const view = new DataView(frame.buffer);
            view.setUint8(0, 1); view.setUint16(2, 960, true); view.setFloat64(4, 1798895714658.25, true);
            frame.set([7, 8, 9], 12);
            const read = TavikPage.parseFrame(frame.buffer);
            return [read.kind, read.count, read.ms, Array.from(read.payload)];""")
        self.assertEqual(header, [1, 960, 1798895714658.25, [7, 8, 9]])
        refused = driver.execute_script("""
            const of = (bytes) => TavikPage.parseFrame(new Uint8Array(bytes).buffer);
            return [of([1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]),       // one byte short of a header
                    of([3, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0]),    // the microphone's, which only goes out
                    of([9, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0]),    // a kind nobody knows
                    TavikPage.parseFrame("not binary")];""")
        self.assertEqual(refused, [None, None, None, None])
        empty = driver.execute_script("""
            const read = TavikPage.parseFrame(new Uint8Array([2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]).buffer);
            return [read.kind, read.payload.length];""")
        self.assertEqual(empty, [2, 0])

    def test_a_microphone_frame_carries_its_samples_time_and_packet(self):
        fields = driver.execute_script("""
            const frame = TavikPage.microphoneFrame(960, 1234.5, new Uint8Array([1, 2, 3, 4]).buffer);
            const view = new DataView(frame);
            return [frame.byteLength, view.getUint8(0), view.getUint8(1), view.getUint16(2, true),
                    view.getFloat64(4, true), Array.from(new Uint8Array(frame, 12))];""")
        self.assertEqual(fields, [16, 3, 0, 960, 1234.5, [1, 2, 3, 4]])

    def test_a_scope_row_inflates_to_its_bins_or_is_dropped(self):
        levels = bytes((i * 7) % 256 for i in range(512))
        inflate = """
            const [bytes, bins, done] = arguments;
            TavikPage.inflateRow(new Uint8Array(bytes), bins).then((row) => done(row && Array.from(row)));"""
        stream = list(zlib.compress(levels))
        self.assertEqual(driver.execute_async_script(inflate, stream, 512), list(levels))
        cases = [
            ("too few bins", stream, 513),
            ("too many bins", stream, 100),
            ("not zlib", list(b"plain levels, not compressed"), 28),
            ("cut short", stream[: len(stream) // 2], 512),
            ("raw deflate without zlib's header", list(zlib.compress(levels)[2:-4]), 512),
        ]
        for name, data, bins in cases:
            with self.subTest(name):
                self.assertIsNone(driver.execute_async_script(inflate, data, bins))

    def test_the_colour_scale_is_the_programs(self):
        # Entries of the band scope's perceptual table, as the program computes them.
        program = [
            [0, [0, 0, 0]], [1, [3, 0, 11]], [40, [71, 0, 82]], [64, [112, 0, 90]], [100, [177, 0, 94]],
            [128, [229, 0, 85]], [160, [255, 90, 77]], [200, [255, 167, 110]], [254, [254, 244, 226]],
            [255, [246, 246, 246]],
        ]
        table = call("perceptualColours")
        self.assertEqual(len(table), 256)
        for step, colour in program:
            with self.subTest(step=step):
                self.assertEqual(table[step], colour)
        self.assertEqual(call("levelDb", 0), -120)
        self.assertEqual(call("levelDb", 255), 0)

    def test_the_shown_levels_follow_the_noise_floor_and_the_strongest_signal(self):
        noise = [40 + i % 5 for i in range(512)]
        with_tone = list(noise)
        with_tone[101] = 250
        cases = [  # row, low, high
            (noise, 32, 160),          # 60 dB above the floor
            (with_tone, 32, 250),      # up to the tone
            ([0] * 512, 0, 128),       # silence: held at the bottom
            ([255] * 512, 247, 255),   # everything at full scale: held at the top
        ]
        for row, low, high in cases:
            with self.subTest(low=low, high=high):
                self.assertEqual(call("autoLevels", row, None), {"low": low, "high": high})
        # A new row moves the range a quarter of the way.
        self.assertEqual(call("autoLevels", with_tone, {"low": 32, "high": 160}), {"low": 32, "high": 182.5})
        shares = [call("shownShare", level, {"low": 40, "high": 200}) for level in (0, 40, 120, 200, 255)]
        self.assertEqual(shares, [0, 0, 0.5, 1, 1])

    def test_the_scope_rises_to_the_right_on_the_dial_in_both_senses(self):
        upper = {"low": 0, "high": 6000, "sense": 1, "receive": 14074000}
        lower = {"low": 0, "high": 6000, "sense": -1, "receive": 7074000}
        cases = [  # scope, x of 600, audio, dial
            (upper, 0, 0, 14074000), (upper, 150, 1500, 14075500), (upper, 600, 6000, 14080000),
            (lower, 0, 6000, 7068000), (lower, 150, 4500, 7069500), (lower, 600, 0, 7074000),
            (upper, -5, 0, 14074000), (upper, 700, 6000, 14080000),
        ]
        for scope, x, audio, dial in cases:
            with self.subTest(sense=scope["sense"], x=x):
                self.assertAlmostEqual(call("audioAtX", x, 600, scope), audio)
                self.assertEqual(call("dialOfAudio", audio, scope), dial)
                if 0 <= x <= 600:
                    self.assertAlmostEqual(call("xOfAudio", audio, 600, scope), x)
        self.assertIsNone(call("dialOfAudio", 1000, dict(upper, receive=None)))
        # In CW the dial is the frequency heard at the pitch.
        cw = dict(upper, reference=700, receive=10110000)
        self.assertEqual(call("dialOfAudio", 700, cw), 10110000)
        self.assertEqual(call("dialOfAudio", 1500, cw), 10110800)

    def test_the_servers_clock_follows_the_quickest_answer(self):
        offsets = driver.execute_script("""
            const clock = new TavikPage.ServerClock();
            const before = clock.serverNow(1000);
            clock.pong(1000, 5050, 1100);   // 100 ms there and back: the server 4000 ms ahead
            clock.pong(2000, 6010, 2020);   // 20 ms: 4000 ms ahead, measured better
            clock.pong(3000, 7300, 3400);   // a slow answer, skewed by 100 ms, is not believed
            return [before, clock.serverNow(10000)];""")
        self.assertEqual(offsets, [None, 14000])


class Digits(unittest.TestCase):
    """The digits under the wheel and the keys, with a state and control as the station would give them;
    what the page would send is caught instead of sent."""

    def setUp(self):
        load()
        driver.execute_script("""
            const station = TavikPage.station;
            window.sent = [];
            station.send = (message) => window.sent.push(message);
            document.getElementById('login').hidden = true;
            document.getElementById('station').hidden = false;
            station.me = 4;
            station.showClients({t: 'clients', clients: [{id: 4, name: 'garden', from: '127.0.0.1', control: true,
                                                          ptt: false}], control: 4, ptt: null});
            station.showState({t: 'state', linked: true, link: 'Linked', rx: 'A', tx: 'A', split: false,
                               vfoA: 14195000, vfoB: 7050000, frequency: 14195000, mode: 'USB', rit: false,
                               xit: false, offset: 0, channel: '07', transmitting: false, filters: null,
                               modes: ['LSB', 'USB'], filterChoices: {f883: [], f455: []}});""")

    def digit(self, vfo, place):
        return driver.find_element(By.CSS_SELECTOR, f"#vfo-{vfo} .digit[data-place='{place}']")

    def sent(self):
        return driver.execute_script("return window.sent.splice(0)")

    def test_a_wheel_notch_steps_the_digit_under_it(self):
        for delta, after in ((-100, 14196000), (100, 14195000), (100, 14194000)):
            ActionChains(driver).scroll_from_origin(ScrollOrigin.from_element(self.digit("A", 3)), 0, delta).perform()
            WebDriverWait(driver, 10).until(lambda d: d.execute_script("return window.sent.length") > 0)
            self.assertEqual(self.sent(), [{"t": "tune", "vfo": "A", "frequency": after}])
        self.assertEqual(driver.find_element(By.ID, "vfo-A").get_attribute("data-frequency"), "14194000")
        ActionChains(driver).scroll_from_origin(ScrollOrigin.from_element(self.digit("B", 6)), 0, -100).perform()
        WebDriverWait(driver, 10).until(lambda d: d.execute_script("return window.sent.length") > 0)
        self.assertEqual(self.sent(), [{"t": "tune", "vfo": "B", "frequency": 8050000}])

    def test_keys_step_move_and_type_over_the_focused_digit(self):
        self.digit("A", 2).click()
        ActionChains(driver).send_keys(Keys.ARROW_UP, Keys.ARROW_UP, Keys.ARROW_LEFT, Keys.ARROW_DOWN).perform()
        self.assertEqual([m["frequency"] for m in self.sent()], [14195100, 14195200, 14194200])
        # Typed digits replace the focused one and move right; one that leaves the range is refused.
        ActionChains(driver).send_keys("7", "5").perform()
        self.assertEqual([m["frequency"] for m in self.sent()], [14197200, 14197500])
        self.digit("A", 7).click()
        ActionChains(driver).send_keys("5").perform()
        self.assertEqual(self.sent(), [])
        self.assertIn("outside", driver.find_element(By.ID, "notice").text)

    def test_a_tune_the_station_never_reports_gives_way_to_its_last_state(self):
        ActionChains(driver).scroll_from_origin(ScrollOrigin.from_element(self.digit("A", 3)), 0, -100).perform()
        WebDriverWait(driver, 10).until(lambda d: d.execute_script("return window.sent.length") > 0)
        # The radio's own panel moved it meanwhile: that state is the last the station sends.
        driver.execute_script("""
            const state = Object.assign({}, TavikPage.station.state, {vfoA: 7074000});
            TavikPage.station.showState(state);""")
        vfo = driver.find_element(By.ID, "vfo-A")
        self.assertEqual(vfo.get_attribute("data-frequency"), "14196000")
        WebDriverWait(driver, 10).until(lambda d: vfo.get_attribute("data-frequency") == "7074000")

    def test_a_watcher_tunes_nothing(self):
        driver.execute_script("""TavikPage.station.showClients({t: 'clients', clients: [], control: 9, ptt: null});""")
        ActionChains(driver).scroll_from_origin(ScrollOrigin.from_element(self.digit("A", 3)), 0, -100).perform()
        self.digit("A", 3).click()
        ActionChains(driver).send_keys(Keys.ARROW_UP, "1").perform()
        self.assertEqual(self.sent(), [])
        self.assertEqual(driver.find_element(By.ID, "vfo-A").get_attribute("data-frequency"), "14195000")

    def test_the_page_breaks_no_rule_of_the_policy_and_fits_a_phone(self):
        driver.execute_script("""
            window.violations = [];
            document.addEventListener('securitypolicyviolation', (e) => window.violations.push(e.violatedDirective));""")
        for width, height in ((390, 844), (1280, 800)):
            with self.subTest(width=width):
                driver.set_window_size(width, height)
                overflow = driver.execute_script(
                    "return document.documentElement.scrollWidth - document.documentElement.clientWidth")
                self.assertLessEqual(overflow, 0)
        self.assertEqual(driver.execute_script("return window.violations"), [])
        errors = [e for e in driver.get_log("browser")
                  if e["level"] == "SEVERE" and "/session" not in e["message"]]
        self.assertEqual(errors, [])


if __name__ == "__main__":
    PAGE = sys.argv.pop(1)
    unittest.main(verbosity=2)
