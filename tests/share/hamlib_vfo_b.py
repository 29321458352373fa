#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# python3-hamlib's NET rigctl radio (model 2) at 127.0.0.1:PORT, its cache off, working VFO B while the
# radio receives on A, then a data mode: prints each value it reads, one a line, and Hamlib's error
# code after each call that sets.
#   usage: hamlib_vfo_b.py PORT
import sys

import Hamlib

Hamlib.rig_set_debug(Hamlib.RIG_DEBUG_NONE)
rig = Hamlib.Rig(Hamlib.RIG_MODEL_NETRIGCTL)
rig.set_conf("rig_pathname", "127.0.0.1:" + sys.argv[1])
rig.open()
Hamlib.rig_set_cache_timeout_ms(rig.rig, Hamlib.HAMLIB_CACHE_ALL, 0)  # every call asks the server
print(int(rig.get_freq(Hamlib.RIG_VFO_B)))
rig.set_freq(Hamlib.RIG_VFO_B, 7031000)
print(rig.error_status)
print(int(rig.get_freq(Hamlib.RIG_VFO_B)))
print(int(rig.get_freq(Hamlib.RIG_VFO_A)))
rig.set_mode(Hamlib.RIG_MODE_PKTUSB)
print(rig.error_status)
mode, _ = rig.get_mode()
print(Hamlib.rig_strrmode(mode))
rig.close()
