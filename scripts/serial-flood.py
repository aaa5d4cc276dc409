#!/usr/bin/env python3
# A serial flood on a pseudo terminal pair: prints the device side's path, then writes bytes to
# the other side as fast as the line takes them and throws away whatever comes back, until it is
# stopped. It keeps a device-side descriptor of its own open, in raw mode, so the emulator may
# open and close its port again and again without the line hanging up or echoing. Used by
# scripts/start-stress.sh.
import os
import pty
import select
import sys
import tty

master, device = pty.openpty()
tty.setraw(device)
os.set_blocking(master, False)
print(os.ttyname(device), flush=True)
sys.stdout.close()
chunk = bytes((i * 151 + 7) & 0xFF for i in range(4096))
while True:
    readable, writable, _ = select.select([master], [master], [], 1.0)
    try:
        if readable:
            os.read(master, 65536)
        if writable:
            os.write(master, chunk)
    except (BlockingIOError, OSError):
        select.select([], [], [], 0.01)
