"""The sandbox as one object: data, tokens, journal, faults, tracker store,
and the control listener that tests drive it with."""

import os
import threading
import urllib.parse
import uuid

from . import seed, settings
from .api import Api, validation_problem
from .httpkit import Faults, Journal, Reply, json_reply, problem
from .identity import Identity, Tokens
from .store import Store
from .tracker import Tracker

# The demo's avatar picture, served by the control listener (plain HTTP, not journaled).
AVATAR_PATH = "/assets/avatar.png"
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "assets", "avatar.png"), "rb") as _f:
    AVATAR_PICTURE = _f.read()

TOKEN_RESPONSE_MODES = ("normal", "no_content_type", "text_plain", "token_type_mac", "expires_in_string",
                        "expires_in_real", "missing_access_token", "refresh_token_number", "not_json",
                        "json_array")


class Sandbox:
    def __init__(self, seed_name="normal"):
        self.store = Store()
        self.tokens = Tokens()
        self.journal = Journal()
        self.faults = Faults()
        self.tracker = Tracker()
        self.config = {}
        self.seed_name = seed_name
        self.api = Api(self)
        self.identity = Identity(self)
        self._reset_lock = threading.Lock()
        self.reset(seed_name)

    def reset(self, seed_name):
        with self._reset_lock, self.store.lock:
            self.store.clear()
            seed.build(self.store, seed_name)
            self.store.warm()
            self.seed_name = seed_name
            self.journal.clear()
            self.faults.clear()
            self.tokens.clear()
            self.tracker.clear()
            self.config = {}

    def register_account(self, body, errors):
        """Registration: a new account with a tenant of its own, named after the company."""
        with self.store.lock:
            if not errors and body["Email"].lower() in self.store.users:
                errors["Email"] = ["Username '%s' is already taken." % body["Email"]]
            if errors:
                return validation_problem(errors)
            tenant = self.store.insert("tenants", {
                "Id": str(uuid.uuid4()), "Identifier": body["AccountName"], "Name": body["CompanyName"],
                "Currency": "EUR", "AccountId": str(uuid.uuid4())})
            user = seed.add_user(self.store, body["Email"], body["Password"], body["FullName"], [tenant["Id"]],
                                 body["AccountName"], body["CompanyName"])
            self.store.touched()
        return json_reply(200, {"Id": user["Id"], "Email": user["Email"], "FullName": user["FullName"],
                                "AccountName": user["AccountName"], "CompanyName": user["CompanyName"],
                                "TenantId": tenant["Id"]})

    # -- listeners -----------------------------------------------------------------

    def app_for(self, listener):
        return {"core": self.api.handle, "fleet": self.api.handle, "identity": self.identity.handle,
                "tracker": self.tracker.handle, "control": self.control}[listener]

    # -- control API -----------------------------------------------------------------

    def control(self, req):
        path = req.path.rstrip("/") or "/"
        if req.method == "GET" and path == AVATAR_PATH:
            return Reply(200, AVATAR_PICTURE, content_type="image/png")
        body = {}
        if req.method in ("POST", "PUT") and req.body.strip():
            try:
                body = req.json()
            except (ValueError, UnicodeDecodeError):
                return problem(400, "The body is not JSON.")
            if not isinstance(body, dict):
                return problem(400, "The body must be a JSON object.")
        route = {
            ("POST", "/reset"): self.c_reset,
            ("GET", "/journal"): lambda b: json_reply(200, self.journal.dump()),
            ("DELETE", "/journal"): lambda b: (self.journal.clear(), json_reply(200, {}))[1],
            ("POST", "/faults"): self.c_fault,
            ("GET", "/faults"): lambda b: json_reply(200, self._faults_view()),
            ("DELETE", "/faults"): lambda b: (self.faults.clear(), json_reply(200, {}))[1],
            ("POST", "/tokens"): self.c_tokens,
            ("POST", "/authorization-codes"): self.c_code,
            ("GET", "/tracker"): lambda b: json_reply(200, self.tracker.dump()),
            ("DELETE", "/tracker"): lambda b: (self.tracker.clear(), json_reply(200, {}))[1],
            ("GET", "/state"): self.c_state,
            ("POST", "/config"): self.c_config,
            ("GET", "/config"): lambda b: json_reply(200, self.config),
            ("GET", "/health"): lambda b: json_reply(200, {"seed": self.seed_name}),
        }.get((req.method, path))
        if route is None:
            return problem(404)
        if path == "/state":
            return route(dict(urllib.parse.parse_qsl(req.query)))
        return route(body)

    def _faults_view(self):
        with self.faults._lock:
            return [{k: v for k, v in f.items() if not k.startswith("_")} for f in self.faults._faults]

    def c_reset(self, body):
        name = body.get("seed", "normal")
        if name not in settings.SEEDS:
            return problem(400, "seed must be one of %s." % ", ".join(settings.SEEDS))
        self.reset(name)
        return json_reply(200, {"seed": name})

    def c_fault(self, body):
        try:
            count = self.faults.add(body)
        except (ValueError, TypeError) as exc:
            return problem(400, str(exc))
        return json_reply(201, {"faults": count})

    def c_tokens(self, body):
        email = body.get("email", settings.DEMO_EMAIL)
        user = self.store.users.get(str(email).lower())
        if user is None:
            return problem(404, "No account %s." % email)
        expires_in = body.get("expires_in", settings.DEFAULT_EXPIRES_IN)
        if not isinstance(expires_in, (int, float)) or isinstance(expires_in, bool):
            return problem(400, "expires_in must be a number.")
        scopes = body.get("scopes") or list(settings.USER_SCOPES)
        answer = self.identity.user_tokens(user, [str(s) for s in scopes], settings.CONFIDENTIAL_CLIENT_ID,
                                           expires_in)
        # A zero or negative lifetime gives a token that is already expired.
        if expires_in <= 0:
            entry = self.tokens.access[answer["access_token"]]
            entry["expires_at"] = 0
        return json_reply(200, answer)

    def c_code(self, body):
        challenge = body.get("code_challenge")
        if not isinstance(challenge, str) or not challenge:
            return problem(400, "code_challenge is required.")
        email = body.get("email", settings.DEMO_EMAIL)
        if str(email).lower() not in self.store.users:
            return problem(404, "No account %s." % email)
        code = self.tokens.mint_code(challenge, body.get("client_id", settings.PUBLIC_CLIENT_ID),
                                     body.get("redirect_uri"), email)
        return json_reply(200, {"code": code})

    def c_config(self, body):
        mode = body.get("token_response", self.config.get("token_response", "normal"))
        if mode not in TOKEN_RESPONSE_MODES:
            return problem(400, "token_response must be one of %s." % ", ".join(TOKEN_RESPONSE_MODES))
        self.config["token_response"] = mode
        return json_reply(200, self.config)

    def c_state(self, query):
        """Counts per collection; with ?collection=name&tenant=id the records too."""
        s = self.store
        with s.lock:
            out = {"seed": self.seed_name,
                   "users": [{k: v for k, v in u.items() if k != "Password"} for u in s.users.values()],
                   "tenants": list(s.tables["tenants"].values()),
                   "counts": {name: len(t) for name, t in s.tables.items()},
                   "tokens": len(self.tokens.access), "refresh_tokens": len(self.tokens.refresh)}
            name = query.get("collection")
            if name in s.tables:
                out["records"] = [r for r in s.tables[name].values()
                                  if "tenant" not in query or r.get("TenantId") == query["tenant"]]
        return json_reply(200, out)
