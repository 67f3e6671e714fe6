"""The error-tracking listener: accepts envelopes (and the older store
endpoint) the way a Sentry relay would, and keeps what arrived."""

import gzip
import json
import threading
import urllib.parse
import uuid
import zlib

from . import settings
from .httpkit import json_reply, problem


def _json_or_text(data):
    try:
        return json.loads(data.decode("utf-8"))
    except (UnicodeDecodeError, ValueError):
        try:
            return data.decode("utf-8")
        except UnicodeDecodeError:
            return None


def parse_envelope(data):
    """Header line, then items: an item header line and its payload, whose
    length the header may give (else it runs to the next newline)."""
    line, _, rest = data.partition(b"\n")
    header = json.loads(line.decode("utf-8")) if line.strip() else {}
    items = []
    while rest:
        if not rest.strip():
            break
        line, _, rest = rest.partition(b"\n")
        if not line.strip():
            continue
        item_header = json.loads(line.decode("utf-8"))
        length = item_header.get("length")
        if isinstance(length, int):
            payload, rest = rest[:length], rest[length:]
            if rest.startswith(b"\n"):
                rest = rest[1:]
        else:
            payload, _, rest = rest.partition(b"\n")
        items.append({"header": item_header, "payload": _json_or_text(payload), "length": len(payload)})
    return header, items


def auth_key(req):
    """The public key from X-Sentry-Auth, Authorization or the query."""
    for name in ("X-Sentry-Auth", "Authorization"):
        value = req.header(name) or ""
        if value.lower().startswith("sentry "):
            for part in value[7:].split(","):
                k, _, v = part.strip().partition("=")
                if k.strip() == "sentry_key":
                    return v.strip()
    q = dict(urllib.parse.parse_qsl(req.query))
    return q.get("sentry_key")


class Tracker:
    def __init__(self):
        self._lock = threading.Lock()
        self._events = []

    def clear(self):
        with self._lock:
            self._events.clear()

    def dump(self):
        with self._lock:
            return list(self._events)

    def handle(self, req):
        parts = req.path.strip("/").split("/")
        if len(parts) != 3 or parts[0] != "api" or parts[2] not in ("envelope", "store"):
            return problem(404)
        if req.method != "POST":
            return problem(405, headers=[("Allow", "POST")])
        if parts[1] != settings.TRACKER_PROJECT:
            return problem(404, "Unknown project.")
        if auth_key(req) != settings.TRACKER_KEY:
            return json_reply(401, {"detail": "invalid public key"})
        body = req.body
        encoding = (req.header("Content-Encoding") or "").lower()
        try:
            if encoding == "gzip":
                body = gzip.decompress(body)
            elif encoding == "deflate":
                body = zlib.decompress(body)
            if parts[2] == "envelope":
                header, items = parse_envelope(body)
            else:
                event = json.loads(body.decode("utf-8"))
                header = {"event_id": event.get("event_id")}
                items = [{"header": {"type": "event"}, "payload": event, "length": len(body)}]
        except (ValueError, OSError, zlib.error, AttributeError) as exc:
            return json_reply(400, {"detail": "invalid envelope: %s" % exc})
        event_id = header.get("event_id") or uuid.uuid4().hex
        with self._lock:
            self._events.append({"project": parts[1], "endpoint": parts[2], "header": header, "items": items})
        return json_reply(200, {"id": event_id})
