"""HTTP plumbing shared by all listeners: replies, the request journal, fault
switches and the threaded (optionally TLS) server."""

import base64
import json
import socket
import ssl
import threading
import time
import uuid
from http import HTTPStatus
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

# Standard reason phrases; Python's own table spells a few of them differently.
REASONS = {s.value: s.phrase for s in HTTPStatus}
REASONS[418] = "I'm a teapot"

JSON_TYPE = "application/json; charset=utf-8"
FILL_MARKER = b"@FILL@"
FILL_CHUNK = 1 << 20
PROBLEM_TYPE = "application/problem+json; charset=utf-8"


class Reply:
    """One answer: status, optional reason phrase, header pairs and body bytes."""

    def __init__(self, status, body=b"", headers=None, reason=None, content_type=None):
        self.status = status
        self.reason = reason
        self.headers = list(headers or [])
        # A large cached answer comes as a list of byte strings, sent in order without joining.
        self.pieces = body if isinstance(body, list) else None
        self._body = None if self.pieces is not None else (body if isinstance(body, bytes) else body.encode("utf-8"))
        # A body too large to hold: `fill` bytes of b"x" streamed between the body's two halves
        # (split at FILL_MARKER), and a Content-Length that may differ from what is sent.
        self.fill = 0
        self.announced_length = None
        # No Content-Length at all: the body ends where the connection closes.
        self.no_length = False
        if content_type:
            self.headers.insert(0, ("Content-Type", content_type))


    @property
    def body(self):
        if self._body is None:
            self._body = b"".join(self.pieces)
            self.pieces = None
        return self._body

    @body.setter
    def body(self, value):
        self._body = value
        self.pieces = None


def json_reply(status, value, headers=None, raw=None):
    """A JSON answer; `raw` is an already serialized body (cached lists)."""
    body = raw if raw is not None else json.dumps(value, ensure_ascii=False, separators=(",", ":")).encode("utf-8")
    return Reply(status, body, headers, content_type=JSON_TYPE)


def problem(status, detail=None, errors=None, headers=None):
    """An error answer shaped like ASP.NET Core's problem details."""
    value = {
        "type": "https://tools.ietf.org/html/rfc9110#section-15.%d.%d" % (
            5 if status < 500 else 6, status % 100 + 1),
        "title": REASONS.get(status, "Error"),
        "status": status,
    }
    if detail:
        value["detail"] = detail
    if errors:
        value["errors"] = errors
    value["traceId"] = "00-%s-%s-00" % (uuid.uuid4().hex, uuid.uuid4().hex[:16])
    body = json.dumps(value, separators=(",", ":")).encode("utf-8")
    return Reply(status, body, headers, content_type=PROBLEM_TYPE)


class Request:
    """What a route sees of one request."""

    def __init__(self, listener, method, target, headers, body):
        self.listener = listener
        self.method = method
        self.target = target          # raw, undecoded
        self.headers = headers        # list of (name, value), duplicates kept
        self.body = body
        self.path, _, self.query = target.partition("?")

    def header(self, name):
        name = name.lower()
        for n, v in self.headers:
            if n.lower() == name:
                return v
        return None

    def header_all(self, name):
        name = name.lower()
        return [v for n, v in self.headers if n.lower() == name]

    def json(self):
        """The body as JSON; raises ValueError on anything else."""
        return json.loads(self.body.decode("utf-8"))


class Journal:
    """Every request the service listeners received, in arrival order."""

    def __init__(self):
        self._lock = threading.Lock()
        self._entries = []

    def add(self, req):
        with self._lock:
            self._entries.append(req)

    def clear(self):
        with self._lock:
            self._entries.clear()

    def dump(self):
        with self._lock:
            entries = list(self._entries)
        out = []
        for r in entries:
            try:
                text = r.body.decode("utf-8")
            except UnicodeDecodeError:
                text = None
            out.append({
                "listener": r.listener,
                "method": r.method,
                "target": r.target,
                "headers": [[n, v] for n, v in r.headers],
                "body": text,
                "body_b64": base64.b64encode(r.body).decode("ascii"),
            })
        return out


class Faults:
    """Switches that make a listener answer something other than its route."""

    def __init__(self):
        self._lock = threading.Lock()
        self._faults = []

    def add(self, switch):
        fault = dict(switch)
        if "listener" not in fault:
            fault["listener"] = "any"
        if fault["listener"] not in ("core", "fleet", "identity", "tracker", "any"):
            raise ValueError("listener must be core, fleet, identity, tracker or any")
        if "status" not in fault and not fault.get("drop") and "delay_ms" not in fault:
            raise ValueError("a fault needs status, drop or delay_ms")
        if "body_b64" in fault:
            fault["_body"] = base64.b64decode(fault["body_b64"])
        elif "json" in fault:
            fault["_body"] = json.dumps(fault["json"]).encode("utf-8")
        elif fault.get("body") is not None:
            fault["_body"] = str(fault["body"]).encode("utf-8")
        else:
            fault["_body"] = b""
        with self._lock:
            self._faults.append(fault)
        return len(self._faults)

    def clear(self):
        with self._lock:
            self._faults.clear()

    def match(self, req):
        with self._lock:
            for fault in self._faults:
                if fault["listener"] not in ("any", req.listener):
                    continue
                if fault.get("method") and fault["method"].upper() != req.method:
                    continue
                if fault.get("path") and not req.path.startswith(fault["path"]):
                    continue
                times = fault.get("times")
                if times is not None:
                    if times <= 0:
                        continue
                    fault["times"] = times - 1
                return fault
        return None


def fault_reply(fault):
    headers = [tuple(h) for h in fault.get("headers") or []]
    content_type = fault.get("content_type")
    if content_type is None and fault["_body"] and "body_b64" not in fault:
        content_type = JSON_TYPE
    reply = Reply(int(fault["status"]), fault["_body"], headers,
                  reason=fault.get("reason"), content_type=content_type)
    reply.fill = int(fault.get("fill_bytes") or 0)
    if fault.get("announce_length") is not None:
        reply.announced_length = int(fault["announce_length"])
    reply.no_length = bool(fault.get("no_length"))
    return reply


class Handler(BaseHTTPRequestHandler):
    """Reads a request, journals it, applies faults, then asks the app."""

    protocol_version = "HTTP/1.1"
    # An answer goes out as its head, then its body: with Nagle's algorithm on, the body waits for
    # the client's delayed acknowledgement of the head, some 40 ms per answer on loopback.
    disable_nagle_algorithm = True
    server_version = "VantrelSandbox/1.0"
    sys_version = ""
    # Set per listener by make_server.
    listener = None
    app = None          # callable(Request) -> Reply
    journal = None      # Journal or None
    faults = None       # Faults or None

    def log_message(self, format, *args):
        pass

    def _read_body(self):
        if "chunked" in (self.headers.get("Transfer-Encoding") or "").lower():
            chunks = []
            while True:
                size = int(self.rfile.readline().split(b";")[0].strip() or b"0", 16)
                if size == 0:
                    while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                        pass
                    return b"".join(chunks)
                chunks.append(self.rfile.read(size))
                self.rfile.readline()
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def _dispatch(self):
        body = self._read_body()
        req = Request(self.listener, self.command, self.path, list(self.headers.items()), body)
        if self.journal is not None:
            self.journal.add(req)
        fault = self.faults.match(req) if self.faults is not None else None
        if fault is not None:
            if fault.get("delay_ms"):
                time.sleep(fault["delay_ms"] / 1000.0)
            if fault.get("drop"):
                self.close_connection = True
                try:
                    self.connection.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                return
            if "status" in fault:
                self._send(fault_reply(fault))
                return
        try:
            reply = self.app(req)
        except Exception as exc:  # a route bug must still answer
            import traceback
            traceback.print_exc()
            reply = problem(500, "%s: %s" % (type(exc).__name__, exc))
        self._send(reply)

    def _send(self, reply):
        reason = reply.reason if reply.reason is not None else REASONS.get(reply.status, "Unknown")
        self.send_response_only(reply.status, reason)
        self.send_header("Date", self.date_time_string())
        for name, value in reply.headers:
            if name.lower() != "content-length":
                self.send_header(name, value)
        if reply.pieces is not None and not reply.fill:
            pieces = reply.pieces
        else:
            head, _, tail = reply.body.partition(FILL_MARKER) if reply.fill else (reply.body, b"", b"")
            pieces = [head]
        length = sum(len(p) for p in pieces) + reply.fill + (len(tail) if reply.fill else 0)
        announced = reply.announced_length if reply.announced_length is not None else length
        if reply.no_length:
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(announced))
        if self.headers.get("Connection", "").lower() == "close" or announced != length:
            self.close_connection = True
        self.end_headers()
        try:
            if self.command != "HEAD":
                for piece in pieces:
                    self.wfile.write(piece)
                if reply.fill:
                    left = reply.fill
                    chunk = b"x" * min(left, FILL_CHUNK)
                    while left > 0:
                        self.wfile.write(chunk[:left])
                        left -= len(chunk)
                    self.wfile.write(tail)
            self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True  # the client gave up on a large answer

    do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = do_HEAD = do_OPTIONS = _dispatch


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    block_on_close = False
    ssl_context = None

    def finish_request(self, request, client_address):
        # The TLS handshake runs here, in the request's own thread, so a slow
        # or failing client never stalls the accept loop.
        if self.ssl_context is not None:
            try:
                request.settimeout(30)
                request = self.ssl_context.wrap_socket(request, server_side=True)
                request.settimeout(None)
            except (ssl.SSLError, OSError):
                return
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        pass  # broken connections are the client's business; stay quiet


def make_server(host, port, listener, app, journal=None, faults=None, ssl_context=None):
    handler = type("%sHandler" % listener.capitalize(), (Handler,), {
        "listener": listener, "app": staticmethod(app), "journal": journal, "faults": faults,
    })
    server = Server((host, port), handler)
    server.ssl_context = ssl_context
    return server
