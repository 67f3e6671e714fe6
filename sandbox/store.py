"""The sandbox's data: records per collection, how bodies are read into them,
how they are shown (with the names joined in), and list queries."""

import datetime
import json
import re
import threading
import urllib.parse
import uuid

ZERO_GUID = "00000000-0000-0000-0000-000000000000"

# Field kinds: "text", "int", "number", "time", "derived" (joined in when shown).
# A trailing "!" marks a field that a stored record must have.
SCHEMAS = {
    "tenants": [("Id", "text!"), ("Identifier", "text"), ("Name", "text"),
                ("Currency", "text"), ("AccountId", "text")],
    "orgunits": [("Id", "text!"), ("Name", "text"), ("ParentOrgUnitId", "text"),
                 ("TenantId", "text!")],
    "persons": [("Id", "text!"), ("FirstName", "text"), ("LastName", "text"), ("Email", "text"),
                ("OrgUnitId", "text!"), ("OrgUnitName", "derived"), ("TenantId", "text!"),
                ("UserId", "text")],
    "teams": [("Id", "text!"), ("Name", "text!"), ("Description", "text!"), ("TenantId", "text!")],
    "pools": [("Id", "text!"), ("Name", "text!"), ("TenantId", "text!")],
    "vehicletypes": [("Id", "int!"), ("Name", "text!"), ("TenantId", "text!")],
    "vehicles": [("Id", "text!"), ("DisplayName", "text"), ("LicencePlate", "text"), ("VIN", "text"),
                 ("Model", "text"), ("Type", "text"), ("TenantId", "text!"), ("PoolId", "text!"),
                 ("VehicleTypeId", "int!"), ("GeneralStatusId", "int!"), ("AvailabilityId", "int!"),
                 ("PoolName", "derived"), ("VehicleTypeName", "derived"),
                 ("GeneralStatusName", "derived"), ("Availability", "derived")],
    "casetypes": [("Id", "int!"), ("Name", "text!"), ("TenantId", "text!"),
                  ("CausesAvailabilityId", "int"), ("CausesAvailability", "derived")],
    "cases": [("Id", "int!"), ("TenantId", "text!"), ("Name", "text"), ("VehicleId", "text"),
              ("VehicleName", "derived"), ("CaseTypeId", "int!"), ("CaseTypeName", "derived"),
              ("EnclosingCaseId", "int"), ("EnclosingCaseName", "derived"), ("Mileage", "int"),
              ("MileageUnit", "text"), ("StartTime", "time!"), ("ExpectedEndTime", "time!"),
              ("EndTime", "time!"), ("CaseStatusId", "int"), ("Comment", "text"),
              ("DetailedDescription", "text"), ("AssigneeId", "text"), ("AssigneeType", "int"),
              ("AssigneeName", "derived")],
    "mileagereports": [("Id", "int!"), ("TenantId", "text!"), ("VehicleId", "text!"),
                       ("VehicleName", "derived"), ("Time", "time!"), ("MeasuringUnit", "text!"),
                       ("Value", "number!"), ("Comment", "text")],
    "calendar": [("TenantId", "text!"), ("VehicleId", "text!"), ("FromTime", "time!"),
                 ("ToTime", "time!"), ("Description", "text"), ("AssignedToId", "text"),
                 ("AssigneeType", "int"), ("Id", "int!"), ("VehicleName", "derived"),
                 ("AssigneeName", "derived"), ("AssigneeTypeName", "derived")],
}

# References a body must resolve: field -> (collection, id kind).  Lookup lists
# are the service's own and shared by all tenants.
REFERENCES = {
    "persons": {"OrgUnitId": "orgunits"},
    "orgunits": {"ParentOrgUnitId": "orgunits"},
    "vehicles": {"PoolId": "pools", "VehicleTypeId": "vehicletypes",
                 "GeneralStatusId": "generalstatuses", "AvailabilityId": "availabilities"},
    "casetypes": {"CausesAvailabilityId": "availabilities"},
    "cases": {"VehicleId": "vehicles", "CaseTypeId": "casetypes", "EnclosingCaseId": "cases"},
    "mileagereports": {"VehicleId": "vehicles"},
    "calendar": {"VehicleId": "vehicles"},
}

# Body keys that the client spells differently from what the service shows.
ALIASES = {"vehicles": {"type": "Type"}}

# Whose names a list shows: a write to the key collection changes the shown records of each
# (collection, field) whose field holds the written record's id.
SHOWN_NAMES = {
    "orgunits": [("persons", "OrgUnitId")],
    "pools": [("vehicles", "PoolId")],
    "vehicletypes": [("vehicles", "VehicleTypeId")],
    "vehicles": [("calendar", "VehicleId"), ("cases", "VehicleId"), ("mileagereports", "VehicleId")],
    "casetypes": [("cases", "CaseTypeId")],
    "cases": [("cases", "EnclosingCaseId")],
    "teams": [("calendar", "AssignedToId"), ("cases", "AssigneeId")],
    "persons": [("calendar", "AssignedToId"), ("cases", "AssigneeId")],
}

INT_IDS = {"vehicletypes", "casetypes", "cases", "mileagereports", "calendar"}

# Kinds of assignee in calendar entries and cases.
ASSIGNEE_TYPES = {1: "Person", 2: "Team"}


class Invalid(Exception):
    """A body that the service refuses; carries ASP.NET-style field errors."""

    def __init__(self, errors):
        super().__init__("invalid body")
        self.errors = errors


def format_time(dt):
    text = dt.strftime("%Y-%m-%dT%H:%M:%S")
    if dt.microsecond:
        text += (".%06d" % dt.microsecond).rstrip("0")
    return text


def parse_time(text):
    """ISO-8601 to the service's form: the wall-clock time as written, "Z" kept when it was sent
    (an offset is dropped)."""
    if not isinstance(text, str) or not text:
        raise ValueError("not a time")
    t = text.strip()
    utc = t.endswith(("Z", "z"))
    if utc:
        t = t[:-1]
    dt = datetime.datetime.fromisoformat(t)
    return format_time(dt.replace(tzinfo=None)) + ("Z" if utc else "")


def time_order(text):
    """A stored time as a sortable text, its zone designator left aside."""
    return text[:-1] if text.endswith("Z") else text


def _coerce(kind, value):
    """Read one body value into the stored type, as a lenient JSON binder would."""
    if value is None:
        return None
    if kind == "text":
        if isinstance(value, bool) or isinstance(value, (dict, list)):
            raise ValueError("expected a text")
        if isinstance(value, (int, float)):
            return str(value)
        return value
    if kind == "int":
        if isinstance(value, bool):
            raise ValueError("expected an integer")
        if isinstance(value, int):
            return value
        if isinstance(value, float) and value.is_integer():
            return int(value)
        if isinstance(value, str):
            if value.strip() == "":
                return None
            if re.fullmatch(r"\s*-?\d+\s*", value):
                return int(value)
        raise ValueError("expected an integer")
    if kind == "number":
        if isinstance(value, bool):
            raise ValueError("expected a number")
        if isinstance(value, (int, float)):
            return value
        if isinstance(value, str):
            try:
                number = float(value)
            except ValueError:
                raise ValueError("expected a number") from None
            return int(number) if number.is_integer() and "." not in value else number
        raise ValueError("expected a number")
    if kind == "time":
        return parse_time(value)
    raise AssertionError(kind)


class _ShownList:
    """The shown records of one collection and tenant, each with its encoded JSON, in table order.

    The encoded records are joined in chunks; a write re-encodes only the records it touched and
    re-joins only their chunks, so a large list is answered as fast after a write as before it."""

    CHUNK = 1024

    def __init__(self, rows):
        self.rows = rows                          # id -> shown record
        self.parts = {k: _encode(r) for k, r in rows.items()}
        keys = list(rows)
        self.chunks = [keys[i:i + self.CHUNK] for i in range(0, len(keys), self.CHUNK)]
        self.chunk_of = {k: c for c, chunk in enumerate(self.chunks) for k in chunk}
        self.joined = [None] * len(self.chunks)   # each chunk's records joined, made on demand
        self.listed = None                        # list(rows.values()), made on demand

    def put(self, key, row):
        if key not in self.rows:
            if not self.chunks or len(self.chunks[-1]) >= self.CHUNK:
                self.chunks.append([])
                self.joined.append(None)
            self.chunks[-1].append(key)
            self.chunk_of[key] = len(self.chunks) - 1
        self.rows[key] = row
        self.parts[key] = _encode(row)
        self.joined[self.chunk_of[key]] = None
        self.listed = None

    def drop(self, key):
        if key in self.rows:
            c = self.chunk_of.pop(key)
            self.chunks[c].remove(key)
            self.joined[c] = None
            del self.rows[key]
            del self.parts[key]
            self.listed = None

    def values(self):
        if self.listed is None:
            self.listed = list(self.rows.values())
        return self.listed

    def encoded(self, wrap):
        """The list's JSON as a sequence of byte strings to send one after the other."""
        pieces = [b'{"Data":[' if wrap else b"["]
        for c, chunk in enumerate(self.chunks):
            if not chunk:
                continue
            if self.joined[c] is None:
                self.joined[c] = b",".join(self.parts[k] for k in chunk)
            if len(pieces) > 1:
                pieces.append(b",")
            pieces.append(self.joined[c])
        pieces.append(b"]}" if wrap else b"]")
        return pieces


def _encode(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":")).encode("utf-8")


class Store:
    """All records, guarded by one lock; list answers are cached and kept up to date by writes."""

    def __init__(self):
        self.lock = threading.RLock()
        self.clear()

    def clear(self):
        with self.lock:
            self.tables = {name: {} for name in SCHEMAS}
            self.generalstatuses = []   # list of {"Id", "Name"}
            self.availabilities = []
            self.users = {}             # e-mail (lower case) -> account
            self.next_ids = {name: 1 for name in INT_IDS}
            self.version = 0
            self._shown = {}            # (collection, tenant) -> _ShownList
            self._bytes = {}            # (collection, tenant, query, wrap) -> JSON bytes of a filtered list
            self._kept = {}             # key -> a value made from the data, until the next write

    # -- ids and writes ------------------------------------------------------

    def new_id(self, collection):
        if collection in INT_IDS:
            value = self.next_ids[collection]
            self.next_ids[collection] = value + 1
            return value
        return str(uuid.uuid4())

    def insert(self, collection, record):
        """Store a record as given (seeding); takes the next integer id when needed."""
        if record.get("Id") in (None, 0, ""):
            record["Id"] = self.new_id(collection)
        elif collection in INT_IDS and record["Id"] >= self.next_ids[collection]:
            self.next_ids[collection] = record["Id"] + 1
        self.tables[collection][record["Id"]] = record
        return record

    def touched(self, collection=None, key=None):
        """After a write. Given the record written (or deleted), the cached lists change only
        where it shows: its own entry and the entries that show its name. Without one,
        everything is shown afresh."""
        self.version += 1
        self._bytes.clear()
        self._kept.clear()
        if collection is None:
            self._shown.clear()
            return
        record = self.tables[collection].get(key)
        for (shown_collection, tenant), shown in self._shown.items():
            if shown_collection == collection:
                if record is not None and record["TenantId"] == tenant:
                    shown.put(key, self.show(collection, record))
                else:
                    shown.drop(key)
        for other, field in SHOWN_NAMES.get(collection, []):
            for (shown_collection, tenant), shown in self._shown.items():
                if shown_collection != other:
                    continue
                for other_key, other_record in self.tables[other].items():
                    if other_record.get(field) == key and other_record["TenantId"] == tenant:
                        shown.put(other_key, self.show(other, other_record))

    def lookup_ids(self, collection):
        rows = self.generalstatuses if collection == "generalstatuses" else self.availabilities
        return {r["Id"] for r in rows}

    def read_body(self, collection, body, tenant, existing=None):
        """Turn a request body into a record of `collection` for `tenant`.

        `existing` is the stored record an update starts from; fields that the
        body leaves out keep their stored values."""
        if not isinstance(body, dict):
            raise Invalid({"$": ["The request body must be a JSON object."]})
        aliases = ALIASES.get(collection, {})
        given = {}
        for key, value in body.items():
            given[aliases.get(key, key)] = value
        record = dict(existing) if existing else {}
        errors = {}
        for field, kind in SCHEMAS[collection]:
            base = kind.rstrip("!")
            if base == "derived" or field in ("Id", "TenantId"):
                continue
            if field not in given:
                continue
            try:
                record[field] = _coerce(base, given[field])
            except ValueError as exc:
                errors.setdefault(field, []).append("The JSON value could not be converted: %s." % exc)
        record["TenantId"] = tenant
        # Zero ids mean "none" in optional references.
        for field, kind in SCHEMAS[collection]:
            if kind == "int" and field.endswith("Id") and record.get(field) == 0 and field != "CaseStatusId":
                record[field] = None
            if kind == "text" and field.endswith("Id") and record.get(field) in ("", ZERO_GUID):
                record[field] = None
        for field, kind in SCHEMAS[collection]:
            if kind.endswith("!") and field not in ("Id", "TenantId") and record.get(field) in (None, ""):
                errors.setdefault(field, []).append("The %s field is required." % field)
        if collection == "mileagereports" and record.get("Comment") is None:
            record["Comment"] = ""
        for field, target in REFERENCES.get(collection, {}).items():
            value = record.get(field)
            if value is None or field in errors:
                continue
            if target in ("generalstatuses", "availabilities"):
                ok = value in self.lookup_ids(target)
            else:
                ref = self.tables[target].get(value)
                ok = ref is not None and ref["TenantId"] == tenant
            if not ok:
                errors.setdefault(field, []).append("No %s with id %s." % (target, value))
        for start, end in (("FromTime", "ToTime"), ("StartTime", "EndTime")):
            if record.get(start) and record.get(end) and time_order(record[end]) < time_order(record[start]):
                errors.setdefault(end, []).append("%s must not lie before %s." % (end, start))
        if errors:
            raise Invalid(errors)
        return record

    # -- showing -------------------------------------------------------------

    def _name(self, collection, key, field="Name"):
        rec = self.tables[collection].get(key) if key is not None else None
        return rec.get(field) if rec else None

    def _lookup_name(self, rows, key):
        for r in rows:
            if r["Id"] == key:
                return r["Name"]
        return None

    def _person_name(self, key):
        rec = self.tables["persons"].get(key) if key is not None else None
        if not rec:
            return None
        return " ".join(p for p in (rec.get("FirstName"), rec.get("LastName")) if p)

    def _assignee_name(self, kind, key):
        if kind == 2:
            return self._name("teams", key)
        if kind == 1:
            return self._person_name(key)
        return None

    def show(self, collection, rec):
        """The record as the service answers it, keys in their fixed order."""
        out = {}
        for field, kind in SCHEMAS[collection]:
            if kind != "derived":
                out[field] = rec.get(field)
                continue
            if collection == "persons":
                value = self._name("orgunits", rec.get("OrgUnitId")) or rec.get("OrgUnitName")
            elif collection == "vehicles":
                value = {
                    "PoolName": lambda: self._name("pools", rec.get("PoolId")),
                    "VehicleTypeName": lambda: self._name("vehicletypes", rec.get("VehicleTypeId")),
                    "GeneralStatusName": lambda: self._lookup_name(self.generalstatuses, rec.get("GeneralStatusId")),
                    "Availability": lambda: self._lookup_name(self.availabilities, rec.get("AvailabilityId")),
                }[field]() or ""
            elif collection == "casetypes":
                value = self._lookup_name(self.availabilities, rec.get("CausesAvailabilityId"))
            elif field == "VehicleName":
                value = self._name("vehicles", rec.get("VehicleId"), "DisplayName")
            elif field == "CaseTypeName":
                value = self._name("casetypes", rec.get("CaseTypeId"))
            elif field == "EnclosingCaseName":
                value = self._name("cases", rec.get("EnclosingCaseId"))
            elif field == "AssigneeName":
                key = rec.get("AssignedToId") if collection == "calendar" else rec.get("AssigneeId")
                value = self._assignee_name(rec.get("AssigneeType"), key)
            elif field == "AssigneeTypeName":
                value = ASSIGNEE_TYPES.get(rec.get("AssigneeType"))
            else:
                value = None
            if collection == "calendar" and value is None:
                value = ""
            out[field] = value
        if collection == "persons" and out.get("OrgUnitName") is None:
            out["OrgUnitName"] = ""
        return out

    def _shown_of(self, collection, tenant):
        key = (collection, tenant)
        shown = self._shown.get(key)
        if shown is None:
            shown = _ShownList({k: self.show(collection, r) for k, r in self.tables[collection].items()
                                if r["TenantId"] == tenant})
            self._shown[key] = shown
        return shown

    def warm(self):
        """Show and encode every tenant's lists once, after seeding: the first list answer comes
        as fast as later ones, as from a service that has its data at hand."""
        with self.lock:
            for collection in SCHEMAS:
                if collection == "tenants":
                    continue
                for tenant in self.tables["tenants"]:
                    self._shown_of(collection, tenant).encoded(True)

    def kept(self, key, make):
        """What `make()` gives, made once and kept until the next write."""
        value = self._kept.get(key)
        if value is None:
            value = self._kept[key] = make()
        return value

    def shown_list(self, collection, tenant):
        return self._shown_of(collection, tenant).values()

    def list_bytes(self, collection, tenant, query, wrap):
        """Serialized list answer; the whole list kept up to date (as pieces to send in order),
        a filtered one cached per tenant and query text until the next write."""
        terms = parse_filters(query)
        if not terms:
            return self._shown_of(collection, tenant).encoded(wrap)
        key = (collection, tenant, query, wrap)
        data = self._bytes.get(key)
        if data is None:
            rows = filter_rows(self.shown_list(collection, tenant), terms, collection)
            value = {"Data": rows} if wrap else rows
            data = _encode(value)
            if len(self._bytes) > 256:
                self._bytes.clear()
            self._bytes[key] = data
        return data


# -- list queries --------------------------------------------------------------

FILTER_RE = re.compile(r"^([A-Za-z_][A-Za-z0-9_.]*)\((=|!=|contains|startswith|endswith|>=|<=|>|<)\)(.*)$",
                       re.DOTALL)


class BadQuery(Exception):
    pass


def parse_filters(query):
    """Filter terms of a query text: "Filter=Field(op)value", each term's text
    percent-decoded, so "%28%3D%29" and a literal "(=)" mean the same."""
    terms = []
    if not query:
        return terms
    for part in query.split("&"):
        if not part:
            continue
        name, _, value = part.partition("=")
        name = urllib.parse.unquote_plus(name)
        if name.lower() != "filter":
            continue  # paging and sorting parameters are accepted and ignored
        value = urllib.parse.unquote_plus(value)
        m = FILTER_RE.match(value)
        if not m:
            raise BadQuery("Filter term %r is not of the form Field(op)value." % value)
        terms.append((m.group(1), m.group(2), m.group(3)))
    return terms


def _text(value):
    if value is None:
        return ""
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    return str(value)


def _general_fields(collection, row):
    return [k for k, v in row.items()
            if isinstance(v, str) and not k.endswith("Id") and k not in ("Id",)]


def _matches(row, field, op, value, collection):
    if field.lower() == "general":
        needle = value.lower()
        return any(needle in (row[k] or "").lower() for k in _general_fields(collection, row)) \
            if op in ("contains", "=") else False
    have = row[field]
    if op in ("=", "!="):
        equal = _text(have).lower() == value.lower()
        return equal if op == "=" else not equal
    if op == "contains":
        return value.lower() in _text(have).lower()
    if op == "startswith":
        return _text(have).lower().startswith(value.lower())
    if op == "endswith":
        return _text(have).lower().endswith(value.lower())
    # Ordering: numbers as numbers, everything else (times included) as text.
    try:
        left, right = float(have), float(value)
    except (TypeError, ValueError):
        left, right = _text(have), value
    return {">": left > right, "<": left < right, ">=": left >= right, "<=": left <= right}[op]


def filter_rows(rows, terms, collection):
    """Terms on the same field are alternatives; different fields must all hold."""
    if not terms:
        return rows
    fields = {}
    for field, op, value in terms:
        if field.lower() != "general" and field not in dict(SCHEMAS[collection]):
            raise BadQuery("Unknown filter field %r." % field)
        fields.setdefault(field, []).append((op, value))
    return [row for row in rows
            if all(any(_matches(row, f, op, v, collection) for op, v in alts)
                   for f, alts in fields.items())]
