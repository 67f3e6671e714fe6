"""Seed data: a deterministic fleet around today's date.

The same seed on the same day gives the same records; times move with the
calendar so that the planning chart always has something around "now"."""

import datetime
import random
import uuid

from . import settings

GENERAL_STATUSES = ["Active", "In workshop", "Damaged", "Decommissioned"]
AVAILABILITIES = ["Available", "In use", "Reserved", "Unavailable"]
VEHICLE_TYPES = ["Van", "Truck", "Passenger car", "Electric car", "Minibus"]
CASE_TYPES = [("Maintenance", 4), ("Repair", 4), ("Inspection", 3), ("Tyre change", 4), ("Cleaning", None)]
MODELS = [("Ford Transit", "Van", "Transit"), ("Mercedes-Benz Sprinter", "Van", "Sprinter"),
          ("VW Crafter", "Van", "Crafter"), ("MAN TGL", "Truck", "TGL"), ("Volvo FL", "Truck", "FL"),
          ("Skoda Octavia", "Passenger car", "Octavia"), ("Toyota Corolla", "Passenger car", "Corolla"),
          ("Tesla Model 3", "Electric car", "Tesla"), ("VW ID.Buzz", "Electric car", "ID.Buzz"),
          ("Renault Master", "Minibus", "Master")]
FIRST_NAMES = ["Anna", "Ben", "Clara", "David", "Elif", "Felix", "Greta", "Hannes", "Ida", "Jonas",
               "Katja", "Lars", "Mira", "Nils", "Olga", "Paul", "Rosa", "Sven", "Tara", "Uwe",
               "Vera", "Willi", "Zoë", "Jürgen"]
LAST_NAMES = ["Albers", "Brandt", "Conrad", "Dietz", "Engel", "Fischer", "Graf", "Hahn", "Jansen",
              "Keller", "Lorenz", "Meyer", "Neumann", "Otto", "Peters", "Richter", "Schulz",
              "Vogel", "Weber", "Müller"]
TEAMS = [("Blue Team", "Deliveries in the city centre"), ("Green Team", "Regional routes"),
         ("Night Shift", "Deliveries after 22:00"), ("Service Crew", "Workshop transfers"),
         ("Events", "Trade fairs and customer events")]
VIN_CHARS = "ABCDEFGHJKLMNPRSTUVWXYZ0123456789"

# The second account: owns a tenant the demo user does not belong to.
OTHER_EMAIL = "oskar@other.test"
OTHER_PASSWORD = "Other-Pass-2026"
OTHER_FULL_NAME = "Oskar Other"


class _Ids:
    """Deterministic GUID texts."""

    def __init__(self, rng):
        self.rng = rng

    def guid(self):
        return str(uuid.UUID(int=self.rng.getrandbits(128), version=4))


def add_user(store, email, password, full_name, tenants, account_name="", company_name="", user_id=None):
    user = {"Id": user_id or str(uuid.uuid4()), "Email": email, "FullName": full_name,
            "Password": password, "AccountName": account_name, "CompanyName": company_name,
            "Tenants": list(tenants)}
    store.users[email.lower()] = user
    return user


def build(store, kind, today=None):
    """Fill an empty store with the named seed."""
    if kind not in settings.SEEDS:
        raise ValueError("unknown seed %r" % kind)
    rng = random.Random(20261215)
    ids = _Ids(rng)
    day0 = datetime.datetime.combine(today or datetime.date.today(), datetime.time())

    demo_id = ids.guid()
    account_id = ids.guid()
    if kind == "empty":
        tenant = _tenant(store, ids, "Vantrel Demo", "vantrel-demo", account_id)
        add_user(store, settings.DEMO_EMAIL, settings.DEMO_PASSWORD, settings.DEMO_FULL_NAME,
                 [tenant["Id"]], "Dana", "Vantrel Demo", demo_id)
        return

    for i, name in enumerate(GENERAL_STATUSES, 1):
        store.generalstatuses.append({"Id": i, "Name": name})
    for i, name in enumerate(AVAILABILITIES, 1):
        store.availabilities.append({"Id": i, "Name": name})

    north = _tenant(store, ids, "Vantrel Logistics North", "vantrel-north", account_id)
    south = _tenant(store, ids, "Vantrel Logistics South", "vantrel-south", account_id)
    other = _tenant(store, ids, "Other Fleet GmbH", "other-fleet", ids.guid())
    add_user(store, settings.DEMO_EMAIL, settings.DEMO_PASSWORD, settings.DEMO_FULL_NAME,
             [north["Id"], south["Id"]], "Dana", "Vantrel Logistics", demo_id)
    other_user = add_user(store, OTHER_EMAIL, OTHER_PASSWORD, OTHER_FULL_NAME, [other["Id"]],
                          "Oskar", "Other Fleet GmbH", ids.guid())

    plans = [(north, 60, ["Central Pool", "Harbour Pool", "Airport Pool", "Service Pool"], 24, demo_id),
             (south, 12, ["South Pool", "City Pool"], 12, None),
             (other, 6, ["Other Pool"], 4, other_user["Id"])]
    for tenant, vehicles, pools, persons, user_id in plans:
        _fleet(store, rng, ids, day0, tenant, vehicles, pools, persons, user_id)

    if kind == "large":
        _large(store, rng, ids, day0, north)
    if kind == "hierarchy":
        _hierarchy(store, ids, account_id)


REGIONS = ["East", "West", "Central", "Coast"]
DIVISIONS = ["Operations", "Logistics", "Service", "Sales", "Finance", "Fleet", "Planning", "Safety",
             "Procurement", "Support"]
CITIES = ["Berlin", "Hamburg", "Munich", "Cologne", "Frankfurt", "Stuttgart", "Leipzig", "Dresden",
          "Bremen", "Hanover"]
TEAMS_OF_UNIT = ["Day", "Night", "Weekend", "Reserve", "Depot A", "Depot B", "Depot C", "Yard", "Office", "Mobile"]


def _hierarchy(store, ids, account_id):
    """Four more tenants of the demo user, each 1,110 units in three levels, and one without units."""
    user = store.users[settings.DEMO_EMAIL.lower()]
    for region in REGIONS:
        tenant = _tenant(store, ids, "Vantrel Region " + region, "vantrel-" + region.lower(), account_id)
        user["Tenants"].append(tenant["Id"])
        tid = tenant["Id"]
        for division in DIVISIONS:
            top = store.insert("orgunits", {"Id": ids.guid(), "Name": "%s %s" % (region, division),
                                            "ParentOrgUnitId": None, "TenantId": tid})
            for city in CITIES:
                mid = store.insert("orgunits", {"Id": ids.guid(), "Name": "%s %s" % (division, city),
                                                "ParentOrgUnitId": top["Id"], "TenantId": tid})
                for team in TEAMS_OF_UNIT:
                    store.insert("orgunits", {"Id": ids.guid(), "Name": "%s %s" % (city, team),
                                              "ParentOrgUnitId": mid["Id"], "TenantId": tid})
    user["Tenants"].append(_tenant(store, ids, "Vantrel Startup", "vantrel-startup", account_id)["Id"])


def _tenant(store, ids, name, identifier, account_id):
    return store.insert("tenants", {"Id": ids.guid(), "Identifier": identifier, "Name": name,
                                    "Currency": "EUR", "AccountId": account_id})


def _t(day0, days, hours=0):
    from .store import format_time
    return format_time(day0 + datetime.timedelta(days=days, hours=hours))


def _vehicle(rng, ids, tid, pools, types, number):
    model, type_name, short = rng.choice(MODELS)
    return {"Id": ids.guid(), "DisplayName": "%s %03d" % (short, number),
            "LicencePlate": "%s-VT %d" % (rng.choice(["B", "HH", "M", "K", "F"]), rng.randint(100, 9999)),
            "VIN": "".join(rng.choice(VIN_CHARS) for _ in range(17)), "Model": model,
            "Type": type_name, "TenantId": tid, "PoolId": rng.choice(pools)["Id"],
            "VehicleTypeId": types[type_name]["Id"],
            "GeneralStatusId": rng.choices([1, 2, 3, 4], [12, 3, 2, 1])[0],
            "AvailabilityId": rng.choices([1, 2, 3, 4], [6, 4, 2, 1])[0]}


def _fleet(store, rng, ids, day0, tenant, n_vehicles, pool_names, n_persons, user_id):
    tid = tenant["Id"]
    domain = tenant["Identifier"] + ".test"

    # Organisation: two top-level units, two below each, two below those.
    leaves, units = [], []
    for top, below in (("Operations", ("Drivers", "Workshop")), ("Administration", ("Accounting", "Planning"))):
        t = store.insert("orgunits", {"Id": ids.guid(), "Name": top, "ParentOrgUnitId": None, "TenantId": tid})
        units.append(t)
        for mid in ("East", "West"):
            m = store.insert("orgunits", {"Id": ids.guid(), "Name": "%s %s" % (top, mid),
                                          "ParentOrgUnitId": t["Id"], "TenantId": tid})
            units.append(m)
            for leaf in below:
                leaves.append(store.insert("orgunits", {
                    "Id": ids.guid(), "Name": "%s %s" % (mid, leaf),
                    "ParentOrgUnitId": m["Id"], "TenantId": tid}))
    units += leaves

    persons = []
    for i in range(n_persons):
        first, last = FIRST_NAMES[i % len(FIRST_NAMES)], rng.choice(LAST_NAMES)
        persons.append(store.insert("persons", {
            "Id": ids.guid(), "FirstName": first, "LastName": last,
            "Email": "%s.%s@%s" % (first.lower(), last.lower(), domain),
            "OrgUnitId": rng.choice(units)["Id"], "TenantId": tid, "UserId": None}))
    if user_id:
        persons[0]["UserId"] = user_id

    teams = [store.insert("teams", {"Id": ids.guid(), "Name": n, "Description": d, "TenantId": tid})
             for n, d in TEAMS]
    pools = [store.insert("pools", {"Id": ids.guid(), "Name": n, "TenantId": tid}) for n in pool_names]
    types = {n: store.insert("vehicletypes", {"Id": None, "Name": n, "TenantId": tid}) for n in VEHICLE_TYPES}
    case_types = [store.insert("casetypes", {"Id": None, "Name": n, "TenantId": tid,
                                             "CausesAvailabilityId": a}) for n, a in CASE_TYPES]
    vehicles = [store.insert("vehicles", _vehicle(rng, ids, tid, pools, types, i + 1))
                for i in range(n_vehicles)]

    # Bookings: back-to-back, never overlapping on one vehicle, three weeks
    # back to four weeks ahead.
    for v in vehicles:
        day = -21 + rng.randint(0, 4)
        while day < 28:
            length = rng.randint(0, 2)
            team = rng.choice(teams)
            store.insert("calendar", {
                "TenantId": tid, "VehicleId": v["Id"],
                "FromTime": _t(day0, day, rng.randint(6, 10)),
                "ToTime": _t(day0, day + length, rng.randint(14, 19)),
                "Description": rng.choice(["", "Route %d" % rng.randint(1, 40), "Customer visit", "Depot transfer"]),
                "AssignedToId": team["Id"], "AssigneeType": 2, "Id": None})
            day += length + rng.randint(3, 9)

    # Cases: work on about half of the vehicles, some with a sub-case.
    for v in rng.sample(vehicles, max(1, len(vehicles) // 2)):
        start = rng.randint(-21, 21)
        length = rng.randint(0, 3)
        ct = rng.choice(case_types)
        person = rng.choice(persons)
        case = store.insert("cases", {
            "Id": None, "TenantId": tid, "Name": "%s %s" % (ct["Name"], v["DisplayName"]),
            "VehicleId": v["Id"], "CaseTypeId": ct["Id"], "EnclosingCaseId": None,
            "Mileage": rng.randint(5000, 180000), "MileageUnit": "km",
            "StartTime": _t(day0, start, 8), "ExpectedEndTime": _t(day0, start + length, 16),
            "EndTime": _t(day0, start + length + rng.randint(0, 1), 17),
            "CaseStatusId": 3 if start + length < 0 else (2 if start <= 0 else 1),
            "Comment": rng.choice(["", "Parts ordered", "Waiting for approval", "Urgent"]),
            "DetailedDescription": "Scheduled %s of %s." % (ct["Name"].lower(), v["DisplayName"]),
            "AssigneeId": person["Id"], "AssigneeType": 1})
        if rng.random() < 0.15:
            store.insert("cases", dict(case, Id=None, Name="Follow-up: " + case["Name"],
                                       EnclosingCaseId=case["Id"], CaseStatusId=1, Comment=""))

    # Odometer readings every few days over the last four weeks.
    for v in vehicles:
        value = rng.randint(5000, 150000)
        for day in range(-28, 1, rng.randint(5, 9)):
            value += rng.randint(40, 900)
            store.insert("mileagereports", {
                "Id": None, "TenantId": tid, "VehicleId": v["Id"], "Time": _t(day0, day, rng.randint(7, 18)),
                "MeasuringUnit": "km", "Value": value, "Comment": rng.choice(["", "", "Fuel stop", "End of shift"])})

    _in_utc(store, tid, vehicles)


# The service writes some records with "Z": the bookings, cases and readings of every vehicle
# whose number ends in 7 ("Master 007", "Sprinter 017"), the same wall-clock times with "Z".
UTC_TIME_FIELDS = {"calendar": ("FromTime", "ToTime"), "cases": ("StartTime", "ExpectedEndTime", "EndTime"),
                   "mileagereports": ("Time",)}


def _in_utc(store, tid, vehicles):
    chosen = {v["Id"] for v in vehicles if v["DisplayName"].endswith("7")}
    for collection, fields in UTC_TIME_FIELDS.items():
        for record in store.tables[collection].values():
            if record["TenantId"] == tid and record["VehicleId"] in chosen:
                for field in fields:
                    if not record[field].endswith("Z"):
                        record[field] += "Z"


def _large(store, rng, ids, day0, tenant):
    """5,000 more vehicles with 100,000 bookings and 200,000 readings."""
    tid = tenant["Id"]
    pools = [p for p in store.tables["pools"].values() if p["TenantId"] == tid]
    types = {t["Name"]: t for t in store.tables["vehicletypes"].values() if t["TenantId"] == tid}
    teams = [t["Id"] for t in store.tables["teams"].values() if t["TenantId"] == tid]
    vehicles = [store.insert("vehicles", _vehicle(rng, ids, tid, pools, types, 100 + i)) for i in range(5000)]

    # Time texts are reused heavily: format each slot once.
    slots = {}

    def t(day, hour):
        key = (day, hour)
        text = slots.get(key)
        if text is None:
            text = slots[key] = _t(day0, day, hour)
        return text

    calendar, cal_id = store.tables["calendar"], store.next_ids["calendar"]
    reports, rep_id = store.tables["mileagereports"], store.next_ids["mileagereports"]
    rand = rng.random
    for v in vehicles:
        vid = v["Id"]
        day = -60 + int(rand() * 3)
        for _ in range(20):
            length = int(rand() * 2)
            calendar[cal_id] = {"TenantId": tid, "VehicleId": vid, "FromTime": t(day, 7 + int(rand() * 3)),
                                "ToTime": t(day + length, 14 + int(rand() * 5)), "Description": "",
                                "AssignedToId": teams[int(rand() * len(teams))], "AssigneeType": 2, "Id": cal_id}
            cal_id += 1
            day += length + 4 + int(rand() * 2)
        value = 10000 + int(rand() * 90000)
        for k in range(40):
            value += 50 + int(rand() * 500)
            reports[rep_id] = {"Id": rep_id, "TenantId": tid, "VehicleId": vid,
                               "Time": t(-80 + 2 * k, 8 + int(rand() * 10)), "MeasuringUnit": "km",
                               "Value": value, "Comment": ""}
            rep_id += 1
    store.next_ids["calendar"], store.next_ids["mileagereports"] = cal_id, rep_id
