# SPDX-License-Identifier: GPL-3.0-or-later
"""Debian's Chromium, headless, driven through chromedriver, for the remote station's browser tests."""

import os
import shutil
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def find(name, setting):
    """A program named by the environment variable `setting`, else found on PATH."""
    path = os.environ.get(setting) or shutil.which(name)
    if not path:
        raise SystemExit(f"no {name}: install Debian's chromium and chromium-driver, or set {setting}")
    return path


def start(width=1280, height=800, ignore_certificate_errors=False, microphone=None):
    """A new headless browser with an empty profile of its own; the caller quits it. Its microphone is
    Chromium's fake one: a beep, or the WAV file `microphone` played over and over."""
    options = webdriver.ChromeOptions()
    options.binary_location = find("chromium", "TAVIK_CHROMIUM")
    profile = tempfile.mkdtemp(prefix="tavik-chromium-")
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-dev-shm-usage", f"--user-data-dir={profile}", f"--window-size={width},{height}",
                 # The page's audio starts without a click of the test's, and a fake microphone
                 # answers getUserMedia.
                 "--autoplay-policy=no-user-gesture-required",
                 "--use-fake-ui-for-media-stream", "--use-fake-device-for-media-stream"):
        options.add_argument(flag)
    if microphone:
        options.add_argument(f"--use-file-for-fake-audio-capture={microphone}")
    if ignore_certificate_errors:
        options.add_argument("--ignore-certificate-errors")
    # Chromium refuses to start as root without it; it turns the browser's own protection off, so it is
    # passed only then.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(find("chromedriver", "TAVIK_CHROMEDRIVER")), options=options)
    driver.tavik_profile = profile
    return driver


def quit(driver):
    try:
        driver.quit()
    finally:
        shutil.rmtree(driver.tavik_profile, ignore_errors=True)
