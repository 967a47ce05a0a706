#!/usr/bin/env python3
"""A slow network on loopback: relays TCP connections from a free port of
127.0.0.1 to TARGET_PORT, delaying every byte by DELAY_MS in each direction
(a round trip of twice that), bandwidth unlimited. Prints "listening on
127.0.0.1:PORT" once it accepts connections, and how many connections it
relayed when it is stopped (SIGTERM).

    relay.py TARGET_PORT [--delay-ms 50]"""
import argparse
import asyncio
import signal
import sys

args = argparse.ArgumentParser()
args.add_argument("target", type=int)
args.add_argument("--delay-ms", type=float, default=50.0)
opts = args.parse_args()
DELAY = opts.delay_ms / 1000.0
connections = 0


async def pipe(reader, writer):
    """Forwards each piece read DELAY after it arrived, in order."""
    loop = asyncio.get_running_loop()
    queue = asyncio.Queue()

    async def deliver():
        while True:
            due, data = await queue.get()
            wait = due - loop.time()
            if wait > 0:
                await asyncio.sleep(wait)
            if not data:
                try:
                    writer.write_eof()
                except (OSError, RuntimeError):
                    pass
                return
            writer.write(data)
            try:
                await writer.drain()
            except (ConnectionError, OSError):
                return

    sender = asyncio.create_task(deliver())
    try:
        while True:
            data = await reader.read(65536)
            await queue.put((loop.time() + DELAY, data))
            if not data:
                break
    except (ConnectionError, OSError):
        await queue.put((loop.time() + DELAY, b""))
    await sender


async def relay(client_reader, client_writer):
    global connections
    connections += 1
    try:
        server_reader, server_writer = await asyncio.open_connection("127.0.0.1", opts.target)
    except OSError:
        client_writer.close()
        return
    await asyncio.gather(pipe(client_reader, server_writer), pipe(server_reader, client_writer))
    for w in (client_writer, server_writer):
        w.close()


async def main():
    server = await asyncio.start_server(relay, "127.0.0.1", 0)
    port = server.sockets[0].getsockname()[1]
    print(f"listening on 127.0.0.1:{port}", flush=True)
    stop = asyncio.Event()
    loop = asyncio.get_running_loop()
    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, stop.set)
    await stop.wait()
    server.close()
    print(f"connections {connections}", flush=True)


asyncio.run(main())
sys.exit(0)
