"""Starts the sandbox fleet service: core, fleet, identity, tracker and control
listeners on loopback.  Prints one JSON line with the ports once all listen."""

import argparse
import json
import os
import signal
import ssl
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from sandbox import settings  # noqa: E402
from sandbox.app import Sandbox  # noqa: E402
from sandbox.httpkit import make_server  # noqa: E402

TLS_LISTENERS = ("core", "fleet", "identity", "tracker")


def parse_args(argv):
    p = argparse.ArgumentParser(description="Vantrel sandbox fleet service")
    p.add_argument("--host", default="127.0.0.1")
    for name in settings.LISTENERS:
        p.add_argument("--%s-port" % name, type=int, default=0, dest="%s_port" % name)
    p.add_argument("--seed", choices=settings.SEEDS, default="normal")
    p.add_argument("--tls-cert")
    p.add_argument("--tls-key")
    p.add_argument("--exit-with-stdin", action="store_true",
                   help="stop when standard input closes (the starting process went away)")
    p.add_argument("--plain-tracker", action="store_true",
                   help="keep the tracker on plain HTTP even with --tls-cert")
    args = p.parse_args(argv)
    if bool(args.tls_cert) != bool(args.tls_key):
        p.error("--tls-cert and --tls-key go together")
    return args


def main(argv=None):
    args = parse_args(argv)
    # Handlers first: a stop requested while the seed is built must not be lost.
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    context = None
    if args.tls_cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls_cert, args.tls_key)

    sandbox = Sandbox(args.seed)
    servers = {}
    for name in settings.LISTENERS:
        tls = context if name in TLS_LISTENERS and not (name == "tracker" and args.plain_tracker) else None
        servers[name] = make_server(args.host, getattr(args, "%s_port" % name), name, sandbox.app_for(name),
                                    journal=sandbox.journal if name != "control" else None,
                                    faults=sandbox.faults if name != "control" else None,
                                    ssl_context=tls)
    # Listener threads inherit a mask without SIGTERM/SIGINT, so the kernel
    # hands those signals to the main thread, which is the one that acts.
    stopping = {signal.SIGTERM, signal.SIGINT}
    signal.pthread_sigmask(signal.SIG_BLOCK, stopping)
    threads = [threading.Thread(target=s.serve_forever, kwargs={"poll_interval": 0.2}, daemon=True)
               for s in servers.values()]
    for t in threads:
        t.start()
    signal.pthread_sigmask(signal.SIG_UNBLOCK, stopping)

    sys.stdout.write(json.dumps({n: s.server_address[1] for n, s in servers.items()}) + "\n")
    sys.stdout.flush()

    if args.exit_with_stdin:
        def watch_stdin():
            # A test that crashes cannot stop us; its end closes our stdin. Read unbuffered: a
            # buffered reader's lock, held by this thread in a read, aborts the interpreter's exit.
            while os.read(sys.stdin.fileno(), 4096):
                pass
            stop.set()
        threading.Thread(target=watch_stdin, daemon=True).start()

    while not stop.wait(0.1):
        pass
    # All listeners at once: each one's loop takes up to its poll interval to see the request.
    stoppers = [threading.Thread(target=s.shutdown) for s in servers.values()]
    for t in stoppers:
        t.start()
    for t in stoppers:
        t.join()
    for s in servers.values():
        s.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
