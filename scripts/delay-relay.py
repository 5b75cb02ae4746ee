#!/usr/bin/env python3
"""A TCP relay on the loopback interface that adds a round trip.

Usage: delay-relay.py LISTEN_PORT TARGET_PORT RTT_MS [PORT_FILE]

Listens on 127.0.0.1:LISTEN_PORT (0: a free port, written to PORT_FILE once
listening) and joins each connection to 127.0.0.1:TARGET_PORT. Every chunk
read from either side is held RTT_MS / 2 milliseconds from the moment it
arrived, then written to the other side, in order: a request and its answer
together wait RTT_MS, and many chunks can be on the way at once, as on a
network link. Memory is bounded: each direction holds at most MAX_CHUNKS
chunks of at most CHUNK bytes, then stops reading until the other side takes
them, and at most MAX_CONNECTIONS connections are served at once.

On SIGTERM or SIGINT it closes everything and writes to stderr how long the
chunks were really held (the event loop's timer rounds waits up to whole
milliseconds, so a hold can be longer than asked).
"""

import asyncio
import signal
import sys
import time

HOST = "127.0.0.1"
CHUNK = 64 * 1024
MAX_CHUNKS = 256
MAX_CONNECTIONS = 64


class Holds:
    """The measured holds, from a chunk's arrival to its write (queueing
    behind earlier chunks included): the first SAMPLES of them."""

    SAMPLES = 200_000

    def __init__(self):
        self.count = 0
        self.samples = []

    def add(self, seconds):
        self.count += 1
        if len(self.samples) < self.SAMPLES:
            self.samples.append(seconds)

    def report(self, asked):
        if self.count == 0:
            return f"delay-relay: no chunk relayed (asked {asked * 1e3:.3f} ms a direction)"
        held = sorted(self.samples)
        median, p90 = held[len(held) // 2], held[len(held) * 9 // 10]
        return (f"delay-relay: {self.count} chunks, held a median {median * 1e3:.3f} ms, "
                f"90th percentile {p90 * 1e3:.3f} ms (asked {asked * 1e3:.3f} ms a direction)")


async def pump(reader, writer, hold, holds):
    """Copies reader to writer, each chunk written hold seconds after it came."""
    queue = asyncio.Queue(MAX_CHUNKS)
    loop = asyncio.get_running_loop()

    async def read_side():
        try:
            while True:
                data = await reader.read(CHUNK)
                await queue.put((loop.time() + hold, data))
                if not data:
                    return
        except (ConnectionError, OSError):
            await queue.put((loop.time(), b""))

    async def write_side():
        try:
            while True:
                due, data = await queue.get()
                wait = due - loop.time()
                if wait > 0:
                    await asyncio.sleep(wait)
                if not data:
                    if writer.can_write_eof():
                        writer.write_eof()
                    return
                holds.add(loop.time() - (due - hold))
                writer.write(data)
                await writer.drain()
        except (ConnectionError, OSError):
            return

    reading = asyncio.create_task(read_side())
    try:
        await write_side()
    finally:
        reading.cancel()


async def main():
    if len(sys.argv) not in (4, 5):
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    try:
        listen_port, target_port = int(sys.argv[1]), int(sys.argv[2])
        rtt_ms = float(sys.argv[3])
    except ValueError:
        print("delay-relay: the ports and the round trip must be numbers", file=sys.stderr)
        return 2
    if not (0 <= listen_port < 65536 and 0 < target_port < 65536 and 0 <= rtt_ms <= 10000):
        print("delay-relay: a port is out of range, or the round trip not within 0-10000 ms", file=sys.stderr)
        return 2
    hold = rtt_ms / 2 / 1e3
    holds = Holds()
    slots = asyncio.Semaphore(MAX_CONNECTIONS)

    async def serve(client_reader, client_writer):
        try:
            await relay(client_reader, client_writer)
        except asyncio.CancelledError:
            pass  # the relay is stopping

    async def relay(client_reader, client_writer):
        async with slots:
            try:
                server_reader, server_writer = await asyncio.open_connection(HOST, target_port)
            except OSError as e:
                print(f"delay-relay: cannot reach {HOST}:{target_port}: {e}", file=sys.stderr)
                client_writer.close()
                return
            try:
                await asyncio.gather(pump(client_reader, server_writer, hold, holds),
                                     pump(server_reader, client_writer, hold, holds))
            finally:
                for w in (server_writer, client_writer):
                    w.close()

    server = await asyncio.start_server(serve, HOST, listen_port)
    port = server.sockets[0].getsockname()[1]
    if len(sys.argv) == 5:
        with open(sys.argv[4], "w", encoding="ascii") as f:
            f.write(f"{port}\n")

    stop = asyncio.Event()
    loop = asyncio.get_running_loop()
    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, stop.set)
    started = time.monotonic()
    async with server:
        await stop.wait()
    print(holds.report(hold) + f", over {time.monotonic() - started:.0f} s", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(asyncio.run(main()))
