"""Routes of the core and fleet listeners."""

import json
import re
import urllib.parse

from .httpkit import json_reply, problem, Reply
from .store import BadQuery, Invalid, INT_IDS, ZERO_GUID

# Resource path -> (listener, collection).
RESOURCES = {
    "persons": ("core", "persons"),
    "orgunits": ("core", "orgunits"),
    "teams": ("core", "teams"),
    "vehicles": ("fleet", "vehicles"),
    "pools": ("fleet", "pools"),
    "vehicletypes": ("fleet", "vehicletypes"),
    "cases": ("fleet", "cases"),
    "casetypes": ("fleet", "casetypes"),
    "mileagereports": ("fleet", "mileagereports"),
    "vehiclecalendar": ("fleet", "calendar"),
}

# Deleting a record that others still point at is refused, as a database
# with foreign keys would: collection -> [(dependent collection, field)].
BLOCKING = {
    "pools": [("vehicles", "PoolId")],
    "vehicletypes": [("vehicles", "VehicleTypeId")],
    "casetypes": [("cases", "CaseTypeId")],
    "orgunits": [("orgunits", "ParentOrgUnitId"), ("persons", "OrgUnitId")],
}
# ... while these go with the record they belong to.
CASCADE = {
    "vehicles": [("calendar", "VehicleId"), ("cases", "VehicleId"), ("mileagereports", "VehicleId")],
}

VALIDATION_TITLE = "One or more validation errors occurred."


def validation_problem(errors):
    reply = problem(400, errors=errors)
    value = json.loads(reply.body)
    value["title"] = VALIDATION_TITLE
    reply.body = json.dumps(value, separators=(",", ":")).encode("utf-8")
    return reply


class Api:
    def __init__(self, sandbox):
        self.sandbox = sandbox
        self.store = sandbox.store

    # -- entry -----------------------------------------------------------------

    def handle(self, req):
        user = self.authenticate(req)
        if isinstance(user, Reply):
            return user
        segments = [urllib.parse.unquote(s) for s in req.path.strip("/").split("/")] if req.path.strip("/") else []
        if not segments:
            return problem(404)
        head = segments[0].lower()
        rest = segments[1:]
        listener = req.listener

        if listener == "core" and head == "echo" and [s.lower() for s in rest] == ["whoami"]:
            return self.only(req, "GET") or self.whoami(user)
        if listener == "core" and head == "tenants":
            if not rest:
                return self.only(req, "GET") or self.tenants(user)
            if len(rest) == 1:
                return self.tenant_item(req, user, rest[0])
            return problem(404)
        if listener == "fleet" and head == "lookup" and len(rest) == 1:
            kind = rest[0].lower()
            if kind in ("availabilies", "generalstatuses"):
                tenant = self.tenant(req, user)
                if isinstance(tenant, Reply):
                    return tenant
                rows = self.store.availabilities if kind == "availabilies" else self.store.generalstatuses
                return self.only(req, "GET") or json_reply(200, rows)
        if listener == "fleet" and head == "stats" and [s.lower() for s in rest] == ["vehicles"]:
            tenant = self.tenant(req, user)
            if isinstance(tenant, Reply):
                return tenant
            return self.only(req, "GET") or self.vehicle_stats(tenant)
        if listener == "core" and head == "orgunits" and [s.lower() for s in rest] == ["tree"]:
            tenant = self.tenant(req, user)
            if isinstance(tenant, Reply):
                return tenant
            return self.only(req, "GET") or self.org_tree(tenant)

        resource = RESOURCES.get(head)
        if resource is None or resource[0] != listener or len(rest) > 1:
            return problem(404)
        collection = resource[1]
        tenant = self.tenant(req, user)
        if isinstance(tenant, Reply):
            return tenant
        with self.store.lock:
            if not rest:
                if req.method == "GET":
                    return self.list(req, collection, tenant)
                if req.method == "POST":
                    return self.create(req, collection, tenant)
                return problem(405, headers=[("Allow", "GET, POST")])
            key = self.key(collection, rest[0])
            if req.method == "GET":
                return self.get(collection, tenant, key)
            if req.method == "PUT":
                return self.update(req, collection, tenant, key)
            if req.method == "DELETE":
                return self.delete(collection, tenant, key)
            return problem(405, headers=[("Allow", "GET, PUT, DELETE")])

    @staticmethod
    def only(req, method):
        if req.method != method:
            return problem(405, headers=[("Allow", method)])
        return None

    # -- authentication and tenant scope -----------------------------------------

    def authenticate(self, req):
        values = req.header_all("Authorization")
        scheme, _, token = (values[0] if values else "").partition(" ")
        if scheme.lower() != "bearer" or not token.strip():
            return problem(401, headers=[("WWW-Authenticate", "Bearer")])
        entry = self.sandbox.tokens.check(token.strip())
        if entry is None:
            return problem(401, "The access token is invalid or has expired.",
                           headers=[("WWW-Authenticate", 'Bearer error="invalid_token"')])
        user = self.store.users.get((entry.get("email") or "").lower())
        if entry["kind"] != "user" or user is None:
            return problem(401, "A user token is required.",
                           headers=[("WWW-Authenticate", 'Bearer error="invalid_token"')])
        return user

    def tenant(self, req, user):
        values = [v.strip() for v in req.header_all("x-tenant")]
        if not values or not values[0]:
            return problem(400, "The x-tenant header is required.")
        if len(set(values)) > 1:
            return problem(400, "The x-tenant header names more than one tenant.")
        if values[0] not in user["Tenants"] or values[0] not in self.store.tables["tenants"]:
            return problem(403, "The user does not belong to tenant %s." % values[0])
        return values[0]

    # -- special routes ------------------------------------------------------------

    def whoami(self, user):
        return json_reply(200, {"Id": user["Id"], "Email": user["Email"], "UserName": user["Email"],
                                "FullName": user["FullName"], "AccountName": user["AccountName"],
                                "CompanyName": user["CompanyName"], "Tenants": list(user["Tenants"])})

    def tenants(self, user):
        with self.store.lock:
            rows = [self.store.show("tenants", self.store.tables["tenants"][t])
                    for t in user["Tenants"] if t in self.store.tables["tenants"]]
        return json_reply(200, {"Data": rows})

    def tenant_item(self, req, user, key):
        tenant = self.tenant(req, user)
        if isinstance(tenant, Reply):
            return tenant
        with self.store.lock:
            record = self.store.tables["tenants"].get(key)
            if record is None or key not in user["Tenants"]:
                return problem(404)
            if req.method == "GET":
                return json_reply(200, self.store.show("tenants", record))
            if req.method != "PUT":
                return problem(405, headers=[("Allow", "GET, PUT")])
            if key != tenant:
                return problem(400, "The x-tenant header must name the tenant being changed.")
            body = self.body(req)
            if isinstance(body, Reply):
                return body
            errors = {}
            for field in ("Identifier", "Name", "Currency", "AccountId"):
                if field in body and body[field] is not None and not isinstance(body[field], str):
                    errors[field] = ["The JSON value could not be converted to System.String."]
            if errors:
                return validation_problem(errors)
            for field in ("Identifier", "Name", "Currency", "AccountId"):
                if field in body:
                    record[field] = body[field]
            self.store.touched()
            return json_reply(200, self.store.show("tenants", record))

    def vehicle_stats(self, tenant):
        # Asked with every planning chart's load, beside its large lists: counted over the whole
        # fleet under the store's lock, it held them up.
        with self.store.lock:
            rows = self.store.kept(("vehicle_stats", tenant), lambda: self.count_vehicles(tenant))
        return json_reply(200, rows)

    def count_vehicles(self, tenant):
        counts = {}
        for v in self.store.tables["vehicles"].values():
            if v["TenantId"] == tenant:
                k = (v["AvailabilityId"], v["GeneralStatusId"])
                counts[k] = counts.get(k, 0) + 1
        names_a = {r["Id"]: r["Name"] for r in self.store.availabilities}
        names_g = {r["Id"]: r["Name"] for r in self.store.generalstatuses}
        return [{"Availability": names_a.get(a, ""), "GeneralStatus": names_g.get(g, ""), "Count": n}
                for (a, g), n in sorted(counts.items())]

    def org_tree(self, tenant):
        with self.store.lock:
            units = self.store.shown_list("orgunits", tenant)
            ids = {u["Id"] for u in units}
            children = {}
            for u in units:
                parent = u["ParentOrgUnitId"] if u["ParentOrgUnitId"] in ids else None
                children.setdefault(parent, []).append(u)

            def node(unit):
                return {"Item": unit, "Children": [node(c) for c in children.get(unit["Id"], [])]}
            tree = [node(u) for u in children.get(None, [])]
        return json_reply(200, {"TopLevelOrgUnits": tree})

    # -- generic resources (called with the store lock held) -------------------------

    @staticmethod
    def key(collection, text):
        if collection in INT_IDS:
            return int(text) if re.fullmatch(r"-?\d+", text) else None
        return text

    def find(self, collection, tenant, key):
        record = self.store.tables[collection].get(key) if key is not None else None
        if record is None or record["TenantId"] != tenant:
            return None
        return record

    @staticmethod
    def body(req):
        try:
            body = req.json()
        except (ValueError, UnicodeDecodeError):
            return validation_problem({"$": ["The request body is not valid JSON."]})
        if not isinstance(body, dict):
            return validation_problem({"$": ["The request body must be a JSON object."]})
        return body

    def list(self, req, collection, tenant):
        try:
            data = self.store.list_bytes(collection, tenant, req.query, True)
        except BadQuery as exc:
            return problem(400, str(exc))
        return json_reply(200, None, raw=data)

    def get(self, collection, tenant, key):
        record = self.find(collection, tenant, key)
        if record is None:
            return problem(404)
        return json_reply(200, self.store.show(collection, record))

    def create(self, req, collection, tenant):
        body = self.body(req)
        if isinstance(body, Reply):
            return body
        given = body.get("Id")
        if collection in INT_IDS:
            try:
                given = int(given) if given not in (None, "") else 0
            except (TypeError, ValueError):
                return validation_problem({"Id": ["The JSON value could not be converted to System.Int32."]})
        elif given is not None and not isinstance(given, str):
            return validation_problem({"Id": ["The JSON value could not be converted to System.String."]})
        existing = self.store.tables[collection].get(given) if given not in (None, "", 0, ZERO_GUID) else None
        if existing is not None and existing["TenantId"] != tenant:
            return problem(404, "No record %s in this tenant." % given)
        try:
            record = self.store.read_body(collection, body, tenant, existing)
        except Invalid as exc:
            return validation_problem(exc.errors)
        if existing is not None:
            # A POST of a known id stores the changed record (how cases are updated).
            if not self.acyclic(collection, record):
                return problem(400, "An organisation unit cannot lie below itself.")
            existing.update(record)
            self.store.touched(collection, existing["Id"])
            return json_reply(200, self.store.show(collection, existing))
        if collection in INT_IDS or given in (None, "", ZERO_GUID):
            record["Id"] = self.store.new_id(collection)
        else:
            record["Id"] = given  # a client-chosen text id is kept
        self.store.tables[collection][record["Id"]] = record
        self.store.touched(collection, record["Id"])
        location = "%s/%s" % (req.path.rstrip("/"), urllib.parse.quote(str(record["Id"])))
        return json_reply(201, self.store.show(collection, record), [("Location", location)])

    def update(self, req, collection, tenant, key):
        existing = self.find(collection, tenant, key)
        if existing is None:
            return problem(404)
        body = self.body(req)
        if isinstance(body, Reply):
            return body
        try:
            record = self.store.read_body(collection, body, tenant, existing)
        except Invalid as exc:
            return validation_problem(exc.errors)
        record["Id"] = existing["Id"]
        if not self.acyclic(collection, record):
            return problem(400, "An organisation unit cannot lie below itself or one of its sub-units.")
        existing.update(record)
        self.store.touched(collection, existing["Id"])
        return json_reply(200, self.store.show(collection, existing))

    def acyclic(self, collection, record):
        if collection != "orgunits":
            return True
        seen, parent = {record["Id"]}, record.get("ParentOrgUnitId")
        while parent is not None:
            if parent in seen:
                return False
            seen.add(parent)
            unit = self.store.tables["orgunits"].get(parent)
            parent = unit.get("ParentOrgUnitId") if unit else None
        return True

    def delete(self, collection, tenant, key):
        record = self.find(collection, tenant, key)
        if record is None:
            return problem(404)
        tables = self.store.tables
        for other, field in BLOCKING.get(collection, []):
            if any(r.get(field) == key for r in tables[other].values()):
                return problem(409, "The record is still referenced by %s." % other)
        changed = []
        for other, field in CASCADE.get(collection, []):
            for dead in [k for k, r in tables[other].items() if r.get(field) == key]:
                del tables[other][dead]
                changed.append((other, dead))
        if collection == "cases":
            for k, r in tables["cases"].items():
                if r.get("EnclosingCaseId") == key:
                    r["EnclosingCaseId"] = None
                    changed.append(("cases", k))
        del tables[collection][key]
        for other, dead in changed:
            self.store.touched(other, dead)
        self.store.touched(collection, key)
        return Reply(204)
