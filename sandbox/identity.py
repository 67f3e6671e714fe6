"""The identity listener: OAuth2 token endpoint (RFC 6749), a consent-free
authorization endpoint, account registration, and the token registry that
the core and fleet listeners check bearer tokens against."""

import base64
import hashlib
import hmac
import json
import secrets
import threading
import time
import urllib.parse

from . import settings
from .httpkit import JSON_TYPE, Reply, json_reply, problem


def b64url(data):
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode("ascii")


def pkce_challenge(verifier):
    return b64url(hashlib.sha256(verifier.encode("ascii")).digest())


class Tokens:
    """Issued access tokens, refresh tokens and authorization codes."""

    def __init__(self):
        self._lock = threading.Lock()
        self.clear()

    def clear(self):
        with getattr(self, "_lock", threading.Lock()):
            self.access = {}     # token -> {"kind", "email", "client_id", "scopes", "expires_at"}
            self.refresh = {}    # token -> {"email", "scopes"}
            self.codes = {}      # code -> {"challenge", "client_id", "redirect_uri", "email", "expires_at"}

    def issue(self, kind, email, scopes, expires_in, client_id, refresh=True, id_token=None):
        access = secrets.token_urlsafe(32)
        answer = {"access_token": access, "token_type": "Bearer", "expires_in": int(expires_in)}
        with self._lock:
            self.access[access] = {"kind": kind, "email": email, "client_id": client_id,
                                   "scopes": list(scopes), "expires_at": time.time() + expires_in}
            if refresh:
                token = secrets.token_urlsafe(32)
                self.refresh[token] = {"email": email, "scopes": list(scopes)}
                answer["refresh_token"] = token
        answer["scope"] = " ".join(scopes)
        if id_token:
            answer["id_token"] = id_token
        return answer

    def check(self, token):
        """The entry of a valid, unexpired access token, or None."""
        with self._lock:
            entry = self.access.get(token)
        if entry is None or time.time() >= entry["expires_at"]:
            return None
        return entry

    def take_refresh(self, token):
        # Rotation: a refresh token works once.
        with self._lock:
            return self.refresh.pop(token, None)

    def mint_code(self, challenge, client_id, redirect_uri, email):
        code = secrets.token_urlsafe(24)
        with self._lock:
            self.codes[code] = {"challenge": challenge, "client_id": client_id,
                                "redirect_uri": redirect_uri, "email": email,
                                "expires_at": time.time() + settings.AUTH_CODE_LIFETIME}
        return code

    def take_code(self, code):
        with self._lock:
            entry = self.codes.pop(code, None)
        if entry is None or time.time() >= entry["expires_at"]:
            return None
        return entry


def make_id_token(user, client_id, lifetime):
    """A signed JWT (HS256 over the confidential secret) naming the user."""
    now = int(time.time())
    header = b64url(json.dumps({"alg": "HS256", "typ": "JWT"}).encode())
    claims = b64url(json.dumps({
        "iss": settings.ISSUER, "aud": client_id, "sub": user["Id"], "email": user["Email"],
        "name": user["FullName"], "iat": now, "nbf": now, "exp": now + int(lifetime)}).encode())
    signing_input = ("%s.%s" % (header, claims)).encode()
    signature = hmac.new(settings.CONFIDENTIAL_CLIENT_SECRET.encode(), signing_input, hashlib.sha256).digest()
    return "%s.%s.%s" % (header, claims, b64url(signature))


def oauth_error(status, error, description=None, headers=None):
    value = {"error": error}
    if description:
        value["error_description"] = description
    headers = [("Cache-Control", "no-store"), ("Pragma", "no-cache")] + list(headers or [])
    return json_reply(status, value, headers)


# Malformed token answers a test can switch on through the control listener.
def shape_token_answer(mode, answer):
    headers = [("Cache-Control", "no-store"), ("Pragma", "no-cache")]
    body = dict(answer)
    content_type = JSON_TYPE
    if mode == "no_content_type":
        content_type = None
    elif mode == "text_plain":
        content_type = "text/plain; charset=utf-8"
    elif mode == "token_type_mac":
        body["token_type"] = "mac"
    elif mode == "expires_in_string":
        body["expires_in"] = str(body.get("expires_in", 3600))
    elif mode == "expires_in_real":
        body["expires_in"] = float(body.get("expires_in", 3600)) + 0.5
    elif mode == "missing_access_token":
        body.pop("access_token", None)
    elif mode == "refresh_token_number":
        body["refresh_token"] = 12345
    if mode == "not_json":
        raw = b"access_token=" + body["access_token"].encode() + b"&token_type=bearer"
    elif mode == "json_array":
        raw = json.dumps([body], separators=(",", ":")).encode()
    else:
        raw = json.dumps(body, separators=(",", ":")).encode()
    return Reply(200, raw, headers, content_type=content_type)


class Identity:
    def __init__(self, sandbox):
        self.sandbox = sandbox

    # -- client authentication ----------------------------------------------

    @staticmethod
    def basic_client(req):
        """(client_id, secret) from HTTP Basic, form-decoded as RFC 6749 2.3.1 asks."""
        value = req.header("Authorization") or ""
        scheme, _, data = value.partition(" ")
        if scheme.lower() != "basic":
            return None
        try:
            decoded = base64.b64decode(data.strip(), validate=True).decode("utf-8")
        except (ValueError, UnicodeDecodeError):
            return None
        client_id, sep, secret = decoded.partition(":")
        if not sep:
            return None
        return urllib.parse.unquote_plus(client_id), urllib.parse.unquote_plus(secret)

    def confidential(self, req, form):
        pair = self.basic_client(req)
        if pair is None and "client_secret" in form:
            pair = (form.get("client_id", ""), form["client_secret"])
        return pair == (settings.CONFIDENTIAL_CLIENT_ID, settings.CONFIDENTIAL_CLIENT_SECRET)

    @staticmethod
    def invalid_client():
        return oauth_error(401, "invalid_client", "Client authentication failed.",
                           [("WWW-Authenticate", 'Basic realm="identity"')])

    # -- routes ----------------------------------------------------------------

    def handle(self, req):
        path = req.path.rstrip("/") or "/"
        if path == "/connect/token":
            if req.method != "POST":
                return problem(405, headers=[("Allow", "POST")])
            return self.token(req)
        if path == "/connect/authorize":
            return self.authorize(req)
        if path == "/register":
            if req.method != "POST":
                return problem(405, headers=[("Allow", "POST")])
            return self.register(req)
        if path == "/.well-known/openid-configuration" and req.method == "GET":
            return json_reply(200, {"issuer": settings.ISSUER,
                                    "token_endpoint": "/connect/token",
                                    "authorization_endpoint": "/connect/authorize",
                                    "grant_types_supported": ["password", "client_credentials",
                                                              "refresh_token", "authorization_code"],
                                    "code_challenge_methods_supported": ["S256"]})
        return problem(404)

    def token(self, req):
        content_type = (req.header("Content-Type") or "").split(";")[0].strip().lower()
        if content_type != "application/x-www-form-urlencoded":
            return oauth_error(400, "invalid_request", "The body must be application/x-www-form-urlencoded.")
        try:
            pairs = urllib.parse.parse_qsl(req.body.decode("utf-8"), keep_blank_values=True, strict_parsing=False)
        except UnicodeDecodeError:
            return oauth_error(400, "invalid_request", "The body is not UTF-8.")
        form = {}
        for key, value in pairs:
            if key in form:
                return oauth_error(400, "invalid_request", "Parameter %s was given twice." % key)
            form[key] = value
        grant = form.get("grant_type")
        if not grant:
            return oauth_error(400, "invalid_request", "grant_type is missing.")
        handler = {"password": self.password_grant, "client_credentials": self.client_credentials_grant,
                   "refresh_token": self.refresh_grant, "authorization_code": self.code_grant}.get(grant)
        if handler is None:
            return oauth_error(400, "unsupported_grant_type", "Grant type %s is not supported." % grant)
        result = handler(req, form)
        if isinstance(result, Reply):
            return result
        return shape_token_answer(self.sandbox.config.get("token_response", "normal"), result)

    def _user_scopes(self, form):
        requested = form.get("scope", "").split()
        if not requested:
            return list(settings.USER_SCOPES), None
        unknown = [s for s in requested if s not in settings.USER_SCOPES]
        if unknown:
            return None, oauth_error(400, "invalid_scope", "Unknown scope: %s." % " ".join(unknown))
        return requested, None

    def user_tokens(self, user, scopes, client_id, expires_in=None):
        if expires_in is None:
            expires_in = settings.DEFAULT_EXPIRES_IN
        return self.sandbox.tokens.issue("user", user["Email"], scopes, expires_in, client_id,
                                         id_token=make_id_token(user, client_id, expires_in))

    def password_grant(self, req, form):
        if not self.confidential(req, form):
            return self.invalid_client()
        username, password = form.get("username"), form.get("password")
        if not username or password is None:
            return oauth_error(400, "invalid_request", "username and password are required.")
        user = self.sandbox.store.users.get(username.lower())
        if user is None or not hmac.compare_digest(user["Password"].encode(), password.encode()):
            return oauth_error(400, "invalid_grant", "The user name or password is incorrect.")
        scopes, error = self._user_scopes(form)
        if error:
            return error
        return self.user_tokens(user, scopes, settings.CONFIDENTIAL_CLIENT_ID)

    def client_credentials_grant(self, req, form):
        if not self.confidential(req, form):
            return self.invalid_client()
        requested = form.get("scope", "").split() or list(settings.APP_SCOPES)
        unknown = [s for s in requested if s not in settings.APP_SCOPES]
        if unknown:
            return oauth_error(400, "invalid_scope", "Unknown scope: %s." % " ".join(unknown))
        # No refresh token for application tokens (RFC 6749 section 4.4.3).
        return self.sandbox.tokens.issue("app", None, requested, settings.DEFAULT_EXPIRES_IN,
                                         settings.CONFIDENTIAL_CLIENT_ID, refresh=False)

    def _public_or_confidential(self, req, form):
        if self.basic_client(req) is not None or "client_secret" in form:
            return settings.CONFIDENTIAL_CLIENT_ID if self.confidential(req, form) else None
        return settings.PUBLIC_CLIENT_ID if form.get("client_id") == settings.PUBLIC_CLIENT_ID else None

    def refresh_grant(self, req, form):
        client_id = self._public_or_confidential(req, form)
        if client_id is None:
            return self.invalid_client()
        token = form.get("refresh_token")
        if not token:
            return oauth_error(400, "invalid_request", "refresh_token is missing.")
        entry = self.sandbox.tokens.take_refresh(token)
        user = self.sandbox.store.users.get((entry or {}).get("email") or "")
        if entry is None or user is None:
            return oauth_error(400, "invalid_grant", "The refresh token is invalid or was already used.")
        scopes = entry["scopes"]
        requested = form.get("scope", "").split()
        if requested:
            if any(s not in entry["scopes"] for s in requested):
                # Put it back: a refused request must not burn the token.
                self.sandbox.tokens.refresh[token] = entry
                return oauth_error(400, "invalid_scope", "The scope exceeds the one originally granted.")
            scopes = requested
        return self.user_tokens(user, scopes, client_id)

    def code_grant(self, req, form):
        client_id = self._public_or_confidential(req, form)
        if client_id is None:
            return self.invalid_client()
        code, verifier = form.get("code"), form.get("code_verifier")
        if not code:
            return oauth_error(400, "invalid_request", "code is missing.")
        entry = self.sandbox.tokens.take_code(code)  # one use, even when it fails below
        if entry is None:
            return oauth_error(400, "invalid_grant", "The authorization code is invalid, expired or used.")
        if entry["client_id"] != client_id:
            return oauth_error(400, "invalid_grant", "The code was issued to another client.")
        if entry["redirect_uri"] and form.get("redirect_uri") != entry["redirect_uri"]:
            return oauth_error(400, "invalid_grant", "redirect_uri does not match the authorization request.")
        if entry["challenge"]:
            if not verifier:
                return oauth_error(400, "invalid_request", "code_verifier is missing.")
            if not hmac.compare_digest(pkce_challenge(verifier), entry["challenge"]):
                return oauth_error(400, "invalid_grant", "The code verifier does not match the challenge.")
        user = self.sandbox.store.users.get(entry["email"].lower())
        if user is None:
            return oauth_error(400, "invalid_grant", "The user no longer exists.")
        return self.user_tokens(user, list(settings.USER_SCOPES), client_id)

    def authorize(self, req):
        """Signs the demo user in without a form and redirects with a code."""
        q = dict(urllib.parse.parse_qsl(req.query, keep_blank_values=True))
        redirect_uri = q.get("redirect_uri")
        if q.get("client_id") != settings.PUBLIC_CLIENT_ID or not redirect_uri:
            return problem(400, "Unknown client_id or missing redirect_uri.")
        sep = "&" if "?" in redirect_uri else "?"
        params = {}
        if q.get("response_type") != "code":
            params["error"] = "unsupported_response_type"
        elif q.get("code_challenge_method", "plain") != "S256" or not q.get("code_challenge"):
            params["error"] = "invalid_request"
            params["error_description"] = "PKCE with S256 is required."
        else:
            params["code"] = self.sandbox.tokens.mint_code(q["code_challenge"], settings.PUBLIC_CLIENT_ID,
                                                           redirect_uri, q.get("login_hint") or settings.DEMO_EMAIL)
        if "state" in q:
            params["state"] = q["state"]
        return Reply(302, b"", [("Location", redirect_uri + sep + urllib.parse.urlencode(params))])

    def register(self, req):
        auth = req.header("Authorization") or ""
        scheme, _, token = auth.partition(" ")
        entry = self.sandbox.tokens.check(token.strip()) if scheme.lower() == "bearer" else None
        if entry is None:
            return problem(401, headers=[("WWW-Authenticate", 'Bearer error="invalid_token"')])
        if settings.REGISTER_SCOPE not in entry["scopes"]:
            return problem(403, "The token lacks the scope %s." % settings.REGISTER_SCOPE)
        try:
            body = req.json()
        except ValueError:
            return problem(400, "The body is not JSON.")
        if not isinstance(body, dict):
            return problem(400, "The body must be a JSON object.")
        errors = {}
        for key in ("Email", "FullName", "AccountName", "CompanyName", "Password"):
            if not isinstance(body.get(key), str) or not body[key].strip():
                errors[key] = ["The %s field is required." % key]
        email = body.get("Email") if isinstance(body.get("Email"), str) else ""
        if "Email" not in errors and ("@" not in email or email.startswith("@") or email.endswith("@")):
            errors["Email"] = ["The Email field is not a valid e-mail address."]
        if "Password" not in errors and len(body["Password"]) < 6:
            errors["Password"] = ["Passwords must be at least 6 characters."]
        return self.sandbox.register_account(body, errors)
