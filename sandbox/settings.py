"""Fixed settings of the sandbox fleet service.

Everything a client or a test needs to talk to the sandbox lives here, so the
README and the code cannot drift apart.
"""

# OAuth2 clients known to the identity listener.
PUBLIC_CLIENT_ID = "vantrel-desktop"
CONFIDENTIAL_CLIENT_ID = "dfkcovq-kqrje"
CONFIDENTIAL_CLIENT_SECRET = "sandbox-secret"  # the sandbox's own test secret, 14 characters

# The demo account every seed contains.
DEMO_EMAIL = "demo@vantrel.test"
DEMO_PASSWORD = "Demo-Pass-2026"
DEMO_FULL_NAME = "Dana Demo"

# Scopes.  Application tokens (client-credentials grant) may carry only these.
APP_SCOPES = ("IdentityServerApi", "create-users")
REGISTER_SCOPE = "create-users"
# Scopes of user tokens when the request names none.
USER_SCOPES = ("openid", "profile", "offline_access", "vantrel.core", "vantrel.fleet")

DEFAULT_EXPIRES_IN = 3600          # seconds, access tokens
AUTH_CODE_LIFETIME = 600           # seconds, authorization codes

# Error tracking: DSN https://<key>@<host>:<tracker port>/<project>
TRACKER_KEY = "0123456789abcdef0123456789abcdef"
TRACKER_PROJECT = "1"

ISSUER = "https://identity.vantrel.test"

# Listener names, in the order of the ports line.
LISTENERS = ("core", "fleet", "identity", "tracker", "control")
SEEDS = ("normal", "empty", "large", "hierarchy")
