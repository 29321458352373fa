#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Times a Hamlib client's calls through a shared radio: python3-hamlib's NET rigctl radio (model 2) at
# 127.0.0.1:PORT, each call ROUNDS times, its median and largest time in ms and the error code the
# last one left (0, or Hamlib's negative error, such as -5 for "Communication timed out").
#   usage: share_client_times.py PORT ROUNDS
import statistics
import sys
import time

import Hamlib

port, rounds = sys.argv[1], int(sys.argv[2])
Hamlib.rig_set_debug(Hamlib.RIG_DEBUG_NONE)
rig = Hamlib.Rig(Hamlib.RIG_MODEL_NETRIGCTL)
rig.set_conf("rig_pathname", "127.0.0.1:" + port)
rig.open()
Hamlib.rig_set_cache_timeout_ms(rig.rig, Hamlib.HAMLIB_CACHE_ALL, 0)  # every call asks the server
calls = [
    ("get_freq", lambda: rig.get_freq()),
    ("set_freq", lambda: rig.set_freq(Hamlib.RIG_VFO_CURR, 7074000)),
    ("get_freq VFOB", lambda: rig.get_freq(Hamlib.RIG_VFO_B)),
    ("set_freq VFOB", lambda: rig.set_freq(Hamlib.RIG_VFO_B, 7030000)),
    ("get_mode", lambda: rig.get_mode()),
    ("get_vfo", lambda: rig.get_vfo()),
    ("get_ptt", lambda: rig.get_ptt()),
]
for name, call in calls:
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    print("%-14s %9.3f %9.3f %4d" % (name, statistics.median(times) * 1000, max(times) * 1000, rig.error_status))
rig.close()
