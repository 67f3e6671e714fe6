"""End-to-end checks of the sandbox: starts the real server and talks HTTP to it.

Run: /usr/bin/python3 -m unittest sandbox.test_sandbox  (from the repository root)
"""

import base64
import hashlib
import http.client
import json
import os
import shutil
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

from sandbox import settings  # noqa: E402

PORTS = {}
PROC = None


def start(*extra):
    proc = subprocess.Popen([sys.executable, os.path.join(HERE, "server.py"), *extra],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    line = proc.stdout.readline()
    if not line:
        raise RuntimeError(proc.stderr.read())
    return proc, json.loads(line)


def setUpModule():
    global PROC, PORTS
    PROC, PORTS = start()


def stop(proc):
    proc.terminate()
    code = proc.wait(10)
    proc.stdout.close()
    proc.stderr.close()
    return code


def tearDownModule():
    stop(PROC)


def call(listener, method, target, body=None, headers=None, raw=None, conn=None):
    """One request; returns (status, reason, headers, body bytes)."""
    own = conn is None
    conn = conn or http.client.HTTPConnection("127.0.0.1", PORTS[listener], timeout=30)
    hdrs = dict(headers or {})
    data = raw
    if body is not None:
        data = json.dumps(body).encode("utf-8")
        hdrs.setdefault("Content-Type", "application/json; charset=utf-8")
    conn.request(method, target, body=data, headers=hdrs)
    resp = conn.getresponse()
    out = (resp.status, resp.reason, resp.getheaders(), resp.read())
    if own:
        conn.close()
    return out


def call_json(listener, method, target, body=None, headers=None):
    status, _, _, data = call(listener, method, target, body, headers)
    return status, (json.loads(data) if data else None)


def control(method, path, body=None):
    status, value = call_json("control", method, path, body)
    assert status < 300, (status, value)
    return value


def user_headers(tenant=True, email=None):
    answer = control("POST", "/tokens", {"email": email} if email else {})
    headers = {"Authorization": "Bearer " + answer["access_token"]}
    if tenant:
        _, tenants = call_json("core", "GET", "/Tenants", headers=headers)
        headers["x-tenant"] = tenants["Data"][0]["Id"]
    return headers


def basic(client_id, secret):
    return "Basic " + base64.b64encode(("%s:%s" % (client_id, secret)).encode()).decode()


def token_request(form, auth=None):
    headers = {"Content-Type": "application/x-www-form-urlencoded"}
    if auth:
        headers["Authorization"] = auth
    status, _, hdrs, data = call("identity", "POST", "/connect/token",
                                 raw=urllib.parse.urlencode(form).encode(), headers=headers)
    return status, dict(hdrs), json.loads(data)


CONFIDENTIAL = basic(settings.CONFIDENTIAL_CLIENT_ID, settings.CONFIDENTIAL_CLIENT_SECRET)

# What the client's strict readers demand of each list answer:
# key -> (JSON types allowed, may be null).
STR, INT, NUM = (str,), (int,), (int, float)
READER_TYPES = {
    "/Vehicles": {"Id": (STR, False), "DisplayName": (STR, True), "TenantId": (STR, False),
                  "PoolId": (STR, False), "VehicleTypeId": (INT, False), "GeneralStatusId": (INT, False),
                  "AvailabilityId": (INT, False), "PoolName": (STR, False), "VehicleTypeName": (STR, False),
                  "GeneralStatusName": (STR, False), "Availability": (STR, False)},
    "/Pools": {"Id": (STR, False), "Name": (STR, False), "TenantId": (STR, False)},
    "/VehicleTypes": {"Id": (INT, False), "Name": (STR, False), "TenantId": (STR, False)},
    "/CaseTypes": {"Id": (INT, False), "Name": (STR, False), "TenantId": (STR, False),
                   "CausesAvailabilityId": (INT, True), "CausesAvailability": (STR, True)},
    "/Cases": {"Id": (INT, False), "CaseTypeId": (INT, False), "StartTime": (STR, False),
               "ExpectedEndTime": (STR, False), "EndTime": (STR, False), "EnclosingCaseId": (INT, True),
               "Mileage": (INT, True), "CaseStatusId": (INT, True), "AssigneeType": (INT, True),
               "VehicleId": (STR, True), "AssigneeName": (STR, True)},
    "/MileageReports": {"Id": (INT, False), "TenantId": (STR, False), "VehicleId": (STR, False),
                        "Time": (STR, False), "MeasuringUnit": (STR, False), "Value": (NUM, False),
                        "Comment": (STR, False)},
    "/VehicleCalendar": {"Id": (INT, False), "VehicleId": (STR, False), "FromTime": (STR, False),
                         "ToTime": (STR, False), "AssigneeType": (INT, False), "AssigneeName": (STR, False),
                         "VehicleName": (STR, False), "AssignedToId": (STR, False)},
    "/Persons": {"Id": (STR, False), "OrgUnitId": (STR, False), "TenantId": (STR, False),
                 "OrgUnitName": (STR, True), "UserId": (STR, True)},
    "/OrgUnits": {"Id": (STR, False), "Name": (STR, True), "ParentOrgUnitId": (STR, True),
                  "TenantId": (STR, False)},
    "/Teams": {"Id": (STR, False), "Name": (STR, False), "Description": (STR, False), "TenantId": (STR, False)},
}
CORE_PATHS = {"/Persons", "/OrgUnits", "/Teams"}
TIME_KEYS = {"StartTime", "ExpectedEndTime", "EndTime", "Time", "FromTime", "ToTime"}


def check_record(test, path, record):
    for key, (types, nullable) in READER_TYPES[path].items():
        test.assertIn(key, record, (path, key))
        value = record[key]
        if value is None:
            test.assertTrue(nullable, (path, key, record))
            continue
        test.assertFalse(isinstance(value, bool), (path, key))
        test.assertIsInstance(value, types, (path, key, value))
        if key in TIME_KEYS:
            test.assertRegex(value, r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?Z?$", (path, key))


class ResetMixin:
    def setUp(self):
        control("POST", "/reset", {"seed": "normal"})


class ShapesTest(ResetMixin, unittest.TestCase):
    def test_every_list_reads_strictly(self):
        headers = user_headers()
        for path in READER_TYPES:
            with self.subTest(path=path):
                status, value = call_json("core" if path in CORE_PATHS else "fleet", "GET", path, headers=headers)
                self.assertEqual(status, 200)
                self.assertTrue(value["Data"], path)
                for record in value["Data"]:
                    check_record(self, path, record)

    def test_bare_lists_tree_and_account(self):
        headers = user_headers()
        for path, keys in (("/Lookup/Availabilies", {"Id", "Name"}), ("/Lookup/GeneralStatuses", {"Id", "Name"}),
                           ("/Stats/Vehicles", {"Availability", "GeneralStatus", "Count"})):
            with self.subTest(path=path):
                status, value = call_json("fleet", "GET", path, headers=headers)
                self.assertEqual(status, 200)
                self.assertIsInstance(value, list)
                self.assertTrue(all(set(v) == keys for v in value))
        _, stats = call_json("fleet", "GET", "/Stats/Vehicles", headers=headers)
        _, vehicles = call_json("fleet", "GET", "/Vehicles", headers=headers)
        self.assertEqual(sum(s["Count"] for s in stats), len(vehicles["Data"]))
        self.assertGreaterEqual(len(vehicles["Data"]), 60)

        _, tree = call_json("core", "GET", "/OrgUnits/tree", headers=headers)

        def depth(nodes):
            return 1 + max((depth(n["Children"]) for n in nodes), default=0) if nodes else 0
        self.assertEqual(depth(tree["TopLevelOrgUnits"]), 3)
        _, units = call_json("core", "GET", "/OrgUnits", headers=headers)

        def count(nodes):
            return sum(1 + count(n["Children"]) for n in nodes)
        self.assertEqual(count(tree["TopLevelOrgUnits"]), len(units["Data"]))

        status, me = call_json("core", "GET", "/Echo/whoami", headers=headers)
        self.assertEqual((status, me["FullName"]), (200, settings.DEMO_FULL_NAME))
        _, tenants = call_json("core", "GET", "/Tenants", headers=headers)
        self.assertEqual(len(tenants["Data"]), 2)

    def test_empty_seed(self):
        control("POST", "/reset", {"seed": "empty"})
        headers = user_headers()
        for path in READER_TYPES:
            with self.subTest(path=path):
                _, value = call_json("core" if path in CORE_PATHS else "fleet", "GET", path, headers=headers)
                self.assertEqual(value, {"Data": []})
        _, tenants = call_json("core", "GET", "/Tenants", headers=headers)
        self.assertEqual(len(tenants["Data"]), 1)


class AccessTest(ResetMixin, unittest.TestCase):
    def test_bearer_token_required(self):
        good = user_headers()
        expired = control("POST", "/tokens", {"expires_in": 0})["access_token"]
        app = token_request({"grant_type": "client_credentials", "scope": "create-users"}, CONFIDENTIAL)[2]
        cases = [("none", {}), ("garbage", {"Authorization": "Bearer nope"}),
                 ("basic", {"Authorization": CONFIDENTIAL}), ("expired", {"Authorization": "Bearer " + expired}),
                 ("application token", {"Authorization": "Bearer " + app["access_token"]})]
        for name, auth in cases:
            for listener, path in (("core", "/Tenants"), ("fleet", "/Vehicles")):
                with self.subTest(name=name, path=path):
                    status, _ = call_json(listener, "GET", path, headers=dict(auth, **{"x-tenant": good["x-tenant"]}))
                    self.assertEqual(status, 401)

    def test_tenant_scope(self):
        headers = user_headers()
        other = user_headers(email="oskar@other.test")["x-tenant"]
        no_tenant = {"Authorization": headers["Authorization"]}
        cases = [
            ("fleet", "/Vehicles", no_tenant, 400),
            ("core", "/Persons", no_tenant, 400),
            ("fleet", "/Lookup/Availabilies", no_tenant, 400),
            ("fleet", "/Vehicles", dict(headers, **{"x-tenant": other}), 403),
            ("core", "/OrgUnits/tree", dict(headers, **{"x-tenant": "no-such-tenant"}), 403),
            ("fleet", "/Vehicles/no-such-id", headers, 404),
            ("fleet", "/Cases/999999", headers, 404),
            ("fleet", "/Cases/abc", headers, 404),
            ("core", "/Vehicles", headers, 404),       # fleet path on the core listener
            ("fleet", "/Persons", headers, 404),
            ("core", "/Tenants", no_tenant, 200),
            ("core", "/Echo/whoami", no_tenant, 200),
        ]
        for listener, path, hdrs, expected in cases:
            with self.subTest(listener=listener, path=path, expected=expected):
                status, body = call_json(listener, "GET", path, headers=hdrs)
                self.assertEqual(status, expected, body)
                if expected >= 400:
                    self.assertEqual(body["status"], expected)

    def test_other_tenants_records_are_invisible(self):
        mine = user_headers()
        theirs = user_headers(email="oskar@other.test")
        _, vehicles = call_json("fleet", "GET", "/Vehicles", headers=theirs)
        vid = vehicles["Data"][0]["Id"]
        self.assertEqual(call_json("fleet", "GET", "/Vehicles/" + vid, headers=mine)[0], 404)
        self.assertEqual(call_json("fleet", "DELETE", "/Vehicles/" + vid, headers=mine)[0], 404)
        self.assertEqual(call_json("fleet", "GET", "/Vehicles/" + vid, headers=theirs)[0], 200)


class WritesTest(ResetMixin, unittest.TestCase):
    def first(self, listener, path, headers):
        return call_json(listener, "GET", path, headers=headers)[1]["Data"][0]

    def test_vehicle_round_trip_with_client_bodies(self):
        h = user_headers()
        pool = self.first("fleet", "/Pools", h)
        vtype = self.first("fleet", "/VehicleTypes", h)
        create = {"DisplayName": "Sprinter 999", "LicencePlate": "B-XY 1", "VIN": "V1", "Model": "Sprinter",
                  "Type": "Van", "TenantId": h["x-tenant"], "PoolId": pool["Id"],
                  "VehicleTypeId": str(vtype["Id"]), "GeneralStatusId": "2", "AvailabilityId": "3"}
        status, created = call_json("fleet", "POST", "/Vehicles", create, h)
        self.assertEqual(status, 201)
        check_record(self, "/Vehicles", created)
        self.assertEqual((created["PoolName"], created["VehicleTypeName"]), (pool["Name"], vtype["Name"]))
        update = dict(create, Id=created["Id"], type="Minibus", DisplayName="Renamed",
                      VehicleTypeName="", GeneralStatusName="", Availability="")
        del update["Type"]
        self.assertEqual(call_json("fleet", "PUT", "/Vehicles/" + created["Id"], update, h)[0], 200)
        _, read = call_json("fleet", "GET", "/Vehicles/" + created["Id"], headers=h)
        self.assertEqual((read["DisplayName"], read["Type"], read["GeneralStatusId"]), ("Renamed", "Minibus", 2))
        # The statistics follow each write, though they are kept between them.
        def stats():
            _, rows = call_json("fleet", "GET", "/Stats/Vehicles", headers=h)
            return {(r["Availability"], r["GeneralStatus"]): r["Count"] for r in rows}
        before = stats()
        self.assertEqual(stats(), before)
        self.assertEqual(call_json("fleet", "PUT", "/Vehicles/" + created["Id"], dict(update, AvailabilityId="1"),
                                   h)[0], 200)
        after = stats()
        self.assertNotEqual(after, before)
        self.assertEqual(sum(after.values()), sum(before.values()))
        status, _, headers, body = call("fleet", "DELETE", "/Vehicles/" + created["Id"], headers=h)
        self.assertEqual((status, body, dict(headers)["Content-Length"]), (204, b"", "0"))
        self.assertEqual(call_json("fleet", "GET", "/Vehicles/" + created["Id"], headers=h)[0], 404)

    def test_writes_of_every_resource(self):
        h = user_headers()
        vehicle = self.first("fleet", "/Vehicles", h)
        team = self.first("core", "/Teams", h)
        unit = self.first("core", "/OrgUnits", h)
        tid = h["x-tenant"]
        rows = [
            ("fleet", "/Pools", {"Name": "New Pool", "TenantId": tid}, {"Name": "Renamed Pool"}),
            ("fleet", "/VehicleTypes", {"Name": "Bus", "TenantId": tid}, {"Id": "0", "Name": "Coach"}),
            ("fleet", "/CaseTypes", {"Id": 0, "Name": "Wash", "TenantId": tid, "CausesAvailabilityId": 0,
                                     "CausesAvailability": 0}, {"Name": "Deep wash", "CausesAvailabilityId": 4}),
            ("fleet", "/MileageReports", {"Id": 0, "TenantId": tid, "VehicleId": vehicle["Id"], "VehicleName": None,
                                          "Time": "2026-12-15T08:00:00.000", "MeasuringUnit": "km", "Value": 12.5,
                                          "Comment": ""}, {"Value": 13, "Comment": "fixed"}),
            ("fleet", "/VehicleCalendar", {"TenantId": tid, "VehicleId": vehicle["Id"],
                                           "FromTime": "2026-12-15T08:00:00.000", "ToTime": "2026-12-15T17:00:00.000",
                                           "Description": "", "AssignedToId": team["Id"], "AssigneeType": 2, "Id": 0,
                                           "VehicleName": None, "AssigneeName": None, "AssigneeTypeName": None},
             {"ToTime": "2026-12-16T12:30:00.000"}),
            ("core", "/OrgUnits", {"Id": "00000000-0000-0000-0000-000000000000", "Name": "Lab",
                                   "ParentOrgUnitId": unit["Id"], "TenantId": tid}, {"Name": "Labs"}),
            ("core", "/Persons", {"FirstName": "Ada", "LastName": "Zuse", "Email": "ada@x.test",
                                  "OrgUnitId": unit["Id"], "OrgUnitName": "", "TenantId": tid}, {"Email": "a@x.test"}),
        ]
        for listener, path, create, change in rows:
            with self.subTest(path=path):
                status, created = call_json(listener, "POST", path, create, h)
                self.assertEqual(status, 201, created)
                check_record(self, path, created)
                rid = str(created["Id"])
                status, updated = call_json(listener, "PUT", path + "/" + rid, dict(created, **change), h)
                self.assertEqual(status, 200, updated)
                _, listed = call_json(listener, "GET", path, headers=h)
                stored = [r for r in listed["Data"] if str(r["Id"]) == rid]
                self.assertEqual(len(stored), 1)
                check_record(self, path, stored[0])
                for key, value in change.items():
                    if key != "Id":
                        self.assertEqual(stored[0][key], value.replace(".000", "") if isinstance(value, str)
                                         and key in TIME_KEYS else value, key)
                self.assertEqual(call(listener, "DELETE", path + "/" + rid, headers=h)[0], 204)
                self.assertEqual(call(listener, "GET", path + "/" + rid, headers=h)[0], 404)
        _, ct = call_json("fleet", "GET", "/CaseTypes", headers=h)
        self.assertEqual(ct["Data"][0]["CausesAvailability"], "Unavailable")

    def test_lists_read_before_a_write_show_it_after(self):
        h = user_headers()
        lists = ("/Vehicles", "/VehicleCalendar", "/Cases", "/MileageReports")

        def listed(path):
            return {r["Id"]: r for r in call_json("fleet", "GET", path, headers=h)[1]["Data"]}

        before = {path: listed(path) for path in lists}
        vehicle = next(v for v in before["/Vehicles"].values()
                       if any(e["VehicleId"] == v["Id"] for e in before["/VehicleCalendar"].values()))
        renamed = dict(vehicle, DisplayName="Renamed 001")
        self.assertEqual(call_json("fleet", "PUT", "/Vehicles/" + vehicle["Id"], renamed, h)[0], 200)
        entry = next(e for e in before["/VehicleCalendar"].values() if e["VehicleId"] == vehicle["Id"])
        self.assertEqual(call("fleet", "DELETE", "/VehicleCalendar/%d" % entry["Id"], headers=h)[0], 204)
        after = {path: listed(path) for path in lists}
        self.assertEqual(after["/Vehicles"][vehicle["Id"]]["DisplayName"], "Renamed 001")
        self.assertNotIn(entry["Id"], after["/VehicleCalendar"])
        self.assertEqual(len(after["/VehicleCalendar"]), len(before["/VehicleCalendar"]) - 1)
        # Every record that shows the vehicle's name shows the new one, as its own answer does.
        for path in lists[1:]:
            mine = [r for r in after[path].values() if r.get("VehicleId") == vehicle["Id"]]
            for record in mine:
                self.assertEqual(record["VehicleName"], "Renamed 001", path)
                self.assertEqual(call_json("fleet", "GET", "%s/%s" % (path, record["Id"]), headers=h)[1], record)
        # The rest is as it was, in the same order.
        others = [k for k in after["/Cases"] if after["/Cases"][k].get("VehicleId") != vehicle["Id"]]
        self.assertEqual(others, [k for k in before["/Cases"] if before["/Cases"][k].get("VehicleId") != vehicle["Id"]])
        self.assertEqual(call("fleet", "DELETE", "/Vehicles/" + vehicle["Id"], headers=h)[0], 204)
        gone = listed("/VehicleCalendar")
        self.assertFalse([e for e in gone.values() if e["VehicleId"] == vehicle["Id"]])

    def test_case_post_creates_then_updates(self):
        h = user_headers()
        vehicle = self.first("fleet", "/Vehicles", h)
        case_type = self.first("fleet", "/CaseTypes", h)
        person = self.first("core", "/Persons", h)
        body = {"Id": 0, "TenantId": h["x-tenant"], "Name": "Brakes", "VehicleId": vehicle["Id"], "VehicleName": None,
                "CaseTypeId": case_type["Id"], "CaseTypeName": None, "EnclosingCaseId": None,
                "EnclosingCaseName": None, "StartTime": "2026-12-15T08:00:00.000",
                "ExpectedEndTime": "2026-12-16T08:00:00.000", "EndTime": "2026-12-17T08:00:00.000",
                "CaseStatusId": 0, "Comment": None, "DetailedDescription": None, "AssigneeId": person["Id"],
                "AssigneeType": 1, "AssigneeName": None, "Mileage": 1200, "MileageUnit": "km"}
        status, created = call_json("fleet", "POST", "/Cases", body, h)
        self.assertEqual(status, 201)
        self.assertEqual(created["AssigneeName"], "%s %s" % (person["FirstName"], person["LastName"]))
        status, again = call_json("fleet", "POST", "/Cases", dict(body, Id=created["Id"], Name="Brakes, rear"), h)
        self.assertEqual((status, again["Id"]), (200, created["Id"]))
        _, read = call_json("fleet", "GET", "/Cases/%d" % created["Id"], headers=h)
        self.assertEqual(read["Name"], "Brakes, rear")

    def test_times_keep_their_zone(self):
        h = user_headers()
        # The seed writes the records of the vehicles numbered ...7 in UTC, the others without zone.
        for path, key in (("/VehicleCalendar", "FromTime"), ("/Cases", "StartTime"), ("/MileageReports", "Time")):
            with self.subTest(path=path):
                _, listed = call_json("fleet", "GET", path, headers=h)
                zoned = {r["VehicleName"].endswith("7") for r in listed["Data"] if r[key].endswith("Z")}
                plain = {r["VehicleName"].endswith("7") for r in listed["Data"] if not r[key].endswith("Z")}
                self.assertEqual((zoned, plain), ({True}, {False}))
        # What is sent is kept: "Z" stays, no designator stays none.
        vehicle = self.first("fleet", "/Vehicles", h)
        team = self.first("core", "/Teams", h)
        entry = {"TenantId": h["x-tenant"], "VehicleId": vehicle["Id"], "FromTime": "2026-12-14T08:00:00.000Z",
                 "ToTime": "2026-12-14T17:00:00.000", "Description": "", "AssignedToId": team["Id"],
                 "AssigneeType": 2, "Id": 0}
        status, created = call_json("fleet", "POST", "/VehicleCalendar", entry, h)
        self.assertEqual(status, 201, created)
        _, read = call_json("fleet", "GET", "/VehicleCalendar/%d" % created["Id"], headers=h)
        self.assertEqual((read["FromTime"], read["ToTime"]), ("2026-12-14T08:00:00Z", "2026-12-14T17:00:00"))

    def test_refused_writes(self):
        h = user_headers()
        pool = self.first("fleet", "/Pools", h)
        rows = [
            ("fleet", "POST", "/Vehicles", {"DisplayName": "x", "PoolId": "nope", "VehicleTypeId": "1",
                                            "GeneralStatusId": "1", "AvailabilityId": "1"}, 400),
            ("fleet", "POST", "/Vehicles", {"DisplayName": "x"}, 400),
            ("fleet", "POST", "/VehicleCalendar", {"VehicleId": "nope", "FromTime": "x", "ToTime": "y"}, 400),
            ("fleet", "POST", "/MileageReports", [1, 2], 400),
            ("fleet", "PUT", "/Pools/no-such-pool", {"Name": "x"}, 404),
            ("fleet", "DELETE", "/Pools/" + pool["Id"], None, 409),   # vehicles still use it
            ("core", "PUT", "/Tenants/" + h["x-tenant"], {"Name": 5}, 400),
        ]
        for listener, method, path, body, expected in rows:
            with self.subTest(method=method, path=path):
                self.assertEqual(call_json(listener, method, path, body, h)[0], expected)
        status, _, _, _ = call("fleet", "POST", "/Pools", raw=b"{not json", headers=h)
        self.assertEqual(status, 400)

    def test_tenant_rename(self):
        h = user_headers()
        _, tenants = call_json("core", "GET", "/Tenants", headers=h)
        t = tenants["Data"][0]
        status, _ = call_json("core", "PUT", "/Tenants/" + t["Id"], dict(t, Name="Renamed"), h)
        self.assertEqual(status, 200)
        _, tenants = call_json("core", "GET", "/Tenants", headers=h)
        self.assertEqual(tenants["Data"][0]["Name"], "Renamed")

    def test_org_unit_cannot_move_below_itself(self):
        h = user_headers()
        _, tree = call_json("core", "GET", "/OrgUnits/tree", headers=h)
        top = tree["TopLevelOrgUnits"][0]
        child = top["Children"][0]["Item"]
        status, _ = call_json("core", "PUT", "/OrgUnits/" + top["Item"]["Id"],
                              dict(top["Item"], ParentOrgUnitId=child["Id"]), h)
        self.assertEqual(status, 400)


class QueriesTest(ResetMixin, unittest.TestCase):
    def ids(self, listener, target, h):
        status, value = call_json(listener, "GET", target, headers=h)
        self.assertEqual(status, 200, (target, value))
        return [r["Id"] for r in value["Data"]]

    def test_filters(self):
        h = user_headers()
        _, vehicles = call_json("fleet", "GET", "/Vehicles", headers=h)
        rows = vehicles["Data"]
        pool_a, pool_b = rows[0]["PoolId"], next(r["PoolId"] for r in rows if r["PoolId"] != rows[0]["PoolId"])
        vt = rows[0]["VehicleTypeId"]
        cases = [
            ("Filter=PoolId%28%3D%29" + pool_a + "&", lambda r: r["PoolId"] == pool_a),
            ("Filter=PoolId(=)" + pool_a, lambda r: r["PoolId"] == pool_a),
            ("Filter=PoolId%%28%%3D%%29%s&Filter=PoolId%%28%%3D%%29%s&" % (pool_a, pool_b),
             lambda r: r["PoolId"] in (pool_a, pool_b)),
            ("Filter=VehicleTypeId%%28%%3D%%29%d&Filter=PoolId%%28%%3D%%29%s&" % (vt, pool_a),
             lambda r: r["VehicleTypeId"] == vt and r["PoolId"] == pool_a),
            ("", lambda r: True),
            ("Filter=General(contains)" + urllib.parse.quote(rows[5]["LicencePlate"], safe=""),
             lambda r: rows[5]["LicencePlate"].lower() in r["LicencePlate"].lower()),
            ("Filter=General(contains)" + urllib.parse.quote("a&b #+%", safe=""), lambda r: False),
        ]
        for query, keep in cases:
            with self.subTest(query=query):
                self.assertEqual(self.ids("fleet", "/Vehicles?" + query, h), [r["Id"] for r in rows if keep(r)])
        self.assertEqual(call_json("fleet", "GET", "/Vehicles?Filter=Colour(=)red", headers=h)[0], 400)

        vid = rows[3]["Id"]
        _, cal = call_json("fleet", "GET", "/VehicleCalendar?Filter=VehicleId(=)" + vid, headers=h)
        self.assertTrue(cal["Data"])
        self.assertTrue(all(e["VehicleId"] == vid for e in cal["Data"]))
        team = cal["Data"][0]["AssigneeName"]
        _, found = call_json("fleet", "GET", "/VehicleCalendar?Filter=General(contains)" + urllib.parse.quote(team),
                             headers=h)
        self.assertTrue(found["Data"])
        self.assertTrue(all(team.lower() in json.dumps(e, ensure_ascii=False).lower() for e in found["Data"]))

        _, units = call_json("core", "GET", "/OrgUnits", headers=h)
        unit_ids = {u["Id"] for u in units["Data"][:2]}
        query = "".join("Filter=OrgUnitId%%28%%3D%%29%s&" % u for u in unit_ids)
        _, persons = call_json("core", "GET", "/Persons?" + query, headers=h)
        _, everyone = call_json("core", "GET", "/Persons", headers=h)
        self.assertEqual([p["Id"] for p in persons["Data"]],
                         [p["Id"] for p in everyone["Data"] if p["OrgUnitId"] in unit_ids])

    def test_calendar_entries_lie_around_today(self):
        h = user_headers()
        _, cal = call_json("fleet", "GET", "/VehicleCalendar", headers=h)
        today = time.strftime("%Y-%m-%d")
        days = sorted(e["FromTime"][:10] for e in cal["Data"])
        self.assertLess(days[0], today)
        self.assertGreater(days[-1], today)


class IdentityTest(ResetMixin, unittest.TestCase):
    def test_grants(self):
        demo = {"grant_type": "password", "username": settings.DEMO_EMAIL, "password": settings.DEMO_PASSWORD}
        cases = [
            ("password", demo, CONFIDENTIAL, 200, None),
            ("password, wrong password", dict(demo, password="x"), CONFIDENTIAL, 400, "invalid_grant"),
            ("password, unknown user", dict(demo, username="x@y.z"), CONFIDENTIAL, 400, "invalid_grant"),
            ("password, wrong secret", demo, basic(settings.CONFIDENTIAL_CLIENT_ID, "x"), 401, "invalid_client"),
            ("password, public client", demo, None, 401, "invalid_client"),
            ("client credentials", {"grant_type": "client_credentials", "scope": "IdentityServerApi create-users"},
             CONFIDENTIAL, 200, None),
            ("client credentials, bad scope", {"grant_type": "client_credentials", "scope": "root"},
             CONFIDENTIAL, 400, "invalid_scope"),
            ("refresh, unknown", {"grant_type": "refresh_token", "refresh_token": "x",
                                  "client_id": settings.PUBLIC_CLIENT_ID}, None, 400, "invalid_grant"),
            ("unsupported", {"grant_type": "implicit"}, None, 400, "unsupported_grant_type"),
        ]
        for name, form, auth, status, error in cases:
            with self.subTest(name=name):
                got, headers, body = token_request(form, auth)
                self.assertEqual(got, status, body)
                self.assertEqual(headers["Cache-Control"], "no-store")
                if error:
                    self.assertEqual(body["error"], error)
                else:
                    self.assertEqual(body["token_type"], "Bearer")
                    self.assertIsInstance(body["expires_in"], int)
                    self.assertEqual(headers["Content-Type"], "application/json; charset=utf-8")

    def test_refresh_rotates(self):
        first = control("POST", "/tokens", {})
        form = {"grant_type": "refresh_token", "refresh_token": first["refresh_token"],
                "client_id": settings.PUBLIC_CLIENT_ID}
        status, _, second = token_request(form)
        self.assertEqual(status, 200)
        self.assertNotEqual(second["refresh_token"], first["refresh_token"])
        self.assertEqual(token_request(form)[0], 400)
        status, _ = call_json("core", "GET", "/Echo/whoami", headers={"Authorization": "Bearer " + second["access_token"]})
        self.assertEqual(status, 200)

    def test_pkce_code_exchange(self):
        verifier = "v" * 50
        challenge = base64.urlsafe_b64encode(hashlib.sha256(verifier.encode()).digest()).rstrip(b"=").decode()
        cases = [("right verifier", verifier, 200), ("wrong verifier", "w" * 50, 400)]
        for name, given, status in cases:
            with self.subTest(name=name):
                code = control("POST", "/authorization-codes", {"code_challenge": challenge,
                                                                "client_id": settings.PUBLIC_CLIENT_ID})["code"]
                form = {"grant_type": "authorization_code", "code": code, "code_verifier": given,
                        "client_id": settings.PUBLIC_CLIENT_ID}
                self.assertEqual(token_request(form)[0], status)
                self.assertEqual(token_request(dict(form, code_verifier=verifier))[0], 400)  # used up

    def test_registration_then_sign_in(self):
        _, _, app = token_request({"grant_type": "client_credentials", "scope": "IdentityServerApi create-users"},
                                  CONFIDENTIAL)
        _, _, narrow = token_request({"grant_type": "client_credentials", "scope": "IdentityServerApi"}, CONFIDENTIAL)
        body = {"Email": "new@vantrel.test", "FullName": "New Person", "AccountName": "new",
                "CompanyName": "New Ltd", "Password": "Passw0rd!"}
        cases = [("no token", {}, body, 401), ("without create-users", {"Authorization": "Bearer " +
                                                                          narrow["access_token"]}, body, 403),
                 ("missing field", {"Authorization": "Bearer " + app["access_token"]}, dict(body, FullName=""), 400),
                 ("ok", {"Authorization": "Bearer " + app["access_token"]}, body, 200),
                 ("duplicate", {"Authorization": "Bearer " + app["access_token"]}, body, 400)]
        for name, headers, payload, status in cases:
            with self.subTest(name=name):
                self.assertEqual(call_json("identity", "POST", "/register", payload, headers)[0], status)
        got, _, tokens = token_request({"grant_type": "password", "username": body["Email"],
                                        "password": body["Password"]}, CONFIDENTIAL)
        self.assertEqual(got, 200)
        _, me = call_json("core", "GET", "/Echo/whoami", headers={"Authorization": "Bearer " + tokens["access_token"]})
        self.assertEqual(me["FullName"], "New Person")

    def test_malformed_token_answers(self):
        demo = {"grant_type": "password", "username": settings.DEMO_EMAIL, "password": settings.DEMO_PASSWORD}
        cases = [("no_content_type", lambda h, b: "Content-Type" not in h),
                 ("text_plain", lambda h, b: h["Content-Type"].startswith("text/plain")),
                 ("token_type_mac", lambda h, b: json.loads(b)["token_type"] == "mac"),
                 ("expires_in_string", lambda h, b: isinstance(json.loads(b)["expires_in"], str)),
                 ("expires_in_real", lambda h, b: isinstance(json.loads(b)["expires_in"], float)),
                 ("missing_access_token", lambda h, b: "access_token" not in json.loads(b)),
                 ("refresh_token_number", lambda h, b: isinstance(json.loads(b)["refresh_token"], int)),
                 ("json_array", lambda h, b: isinstance(json.loads(b), list)),
                 ("not_json", lambda h, b: not b.startswith(b"{"))]
        for mode, check in cases:
            with self.subTest(mode=mode):
                control("POST", "/config", {"token_response": mode})
                status, _, headers, data = call("identity", "POST", "/connect/token",
                                                raw=urllib.parse.urlencode(demo).encode(),
                                                headers={"Authorization": CONFIDENTIAL,
                                                         "Content-Type": "application/x-www-form-urlencoded"})
                self.assertEqual(status, 200)
                self.assertTrue(check(dict(headers), data))


class ControlTest(ResetMixin, unittest.TestCase):
    def test_faults(self):
        h = user_headers()
        rows = [
            ({"listener": "fleet", "path": "/Vehicles", "status": 418, "body": "[]"}, 418, "I'm a teapot", b"[]"),
            ({"listener": "any", "status": 502, "reason": "Upstream Gone"}, 502, "Upstream Gone", b""),
            ({"listener": "fleet", "method": "GET", "status": 500, "body_b64": "/w=="}, 500,
             "Internal Server Error", b"\xff"),
            ({"listener": "fleet", "status": 200, "body": "null", "delay_ms": 200}, 200, "OK", b"null"),
        ]
        for fault, status, reason, body in rows:
            with self.subTest(fault=fault):
                control("DELETE", "/faults")
                control("POST", "/faults", dict(fault, times=1))
                started = time.time()
                got = call("fleet", "GET", "/Vehicles", headers=h)
                self.assertEqual(got[:2], (status, reason))
                self.assertEqual(got[3], body)
                self.assertGreaterEqual(time.time() - started, fault.get("delay_ms", 0) / 1000.0)
                self.assertEqual(call("fleet", "GET", "/Vehicles", headers=h)[0], 200)  # used up
        control("POST", "/faults", {"listener": "core", "status": 302,
                                    "headers": [["Location", "https://x.test/"], ["Set-Cookie", "a=1"],
                                                ["Set-Cookie", "b=2"]]})
        status, _, headers, _ = call("core", "GET", "/Tenants", headers=h)
        self.assertEqual(status, 302)
        self.assertEqual([v for n, v in headers if n == "Set-Cookie"], ["a=1", "b=2"])
        self.assertEqual(call("fleet", "GET", "/Vehicles", headers=h)[0], 200)  # other listener untouched
        control("POST", "/faults", {"listener": "identity", "drop": True})
        with self.assertRaises((http.client.RemoteDisconnected, ConnectionError)):
            call("identity", "POST", "/connect/token", raw=b"grant_type=password")

    def test_large_and_misannounced_answers(self):
        h = user_headers()
        control("POST", "/faults", {"listener": "core", "path": "/Echo/whoami", "status": 200,
                                    "json": {"FullName": "@FILL@"}, "fill_bytes": 3 << 20, "times": 1})
        status, _, headers, body = call("core", "GET", "/Echo/whoami", headers=h)
        self.assertEqual(status, 200)
        self.assertEqual(dict(headers)["Content-Length"], str(len(body)))
        self.assertEqual(json.loads(body), {"FullName": "x" * (3 << 20)})
        control("POST", "/faults", {"listener": "core", "path": "/Echo/whoami", "status": 200, "body": "{}",
                                    "announce_length": 1 << 31, "times": 1})
        conn = http.client.HTTPConnection("127.0.0.1", PORTS["core"], timeout=30)
        conn.request("GET", "/Echo/whoami", headers=h)
        answer = conn.getresponse()
        self.assertEqual(answer.getheader("Content-Length"), str(1 << 31))
        with self.assertRaises(http.client.IncompleteRead):
            answer.read()
        conn.close()
        control("POST", "/faults", {"listener": "core", "method": "POST", "path": "/Persons", "status": 201,
                                    "json": {"FirstName": "@FILL@"}, "fill_bytes": 1 << 20, "no_length": True,
                                    "times": 1})
        status, _, headers, body = call("core", "POST", "/Persons", headers=h, raw=b"{}")
        self.assertEqual(status, 201)
        self.assertNotIn("Content-Length", dict(headers))
        self.assertEqual(json.loads(body), {"FirstName": "x" * (1 << 20)})

    def test_journal_keeps_raw_targets_and_duplicate_headers(self):
        h = user_headers()
        control("DELETE", "/journal")
        target = "/Vehicles?Filter=General(contains)a%26b%20c"
        conn = http.client.HTTPConnection("127.0.0.1", PORTS["fleet"])
        conn.putrequest("POST", target, skip_accept_encoding=True)
        conn.putheader("Authorization", h["Authorization"])
        conn.putheader("x-tenant", h["x-tenant"])
        conn.putheader("x-tenant", h["x-tenant"])
        conn.putheader("Content-Length", "2")
        conn.endheaders(b"\xff\xfe")
        conn.getresponse().read()
        conn.close()
        entry = control("GET", "/journal")[-1]
        self.assertEqual((entry["listener"], entry["method"], entry["target"]), ("fleet", "POST", target))
        self.assertEqual([v for n, v in entry["headers"] if n == "x-tenant"], [h["x-tenant"]] * 2)
        self.assertEqual((entry["body"], base64.b64decode(entry["body_b64"])), (None, b"\xff\xfe"))

    def test_keep_alive_and_parallel_requests(self):
        h = user_headers()
        conn = http.client.HTTPConnection("127.0.0.1", PORTS["fleet"])
        for _ in range(3):
            self.assertEqual(call("fleet", "GET", "/Pools", headers=h, conn=conn)[0], 200)
        self.assertEqual(call("fleet", "DELETE", "/Pools/none", headers=h, conn=conn)[0], 404)
        conn.close()
        control("POST", "/faults", {"listener": "fleet", "path": "/Pools", "status": 200, "body": "{}",
                                    "delay_ms": 500})
        results = []
        threads = [threading.Thread(target=lambda: results.append(call("fleet", "GET", "/Pools", headers=h)[0]))
                   for _ in range(6)]
        started = time.time()
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.assertEqual(results, [200] * 6)
        self.assertLess(time.time() - started, 2.0)


class AvatarTest(unittest.TestCase):
    def test_avatar_picture(self):
        status, _, headers, data = call("control", "GET", "/assets/avatar.png")
        self.assertEqual(status, 200)
        self.assertEqual(dict(headers)["Content-Type"], "image/png")
        self.assertTrue(data.startswith(b"\x89PNG\r\n\x1a\n"))


class TrackerTest(ResetMixin, unittest.TestCase):
    def envelope(self, with_length):
        event = json.dumps({"event_id": "ab" * 16, "message": "boom", "contexts": {"extra": {"flavour": "x"}}})
        item = {"type": "event"}
        if with_length:
            item["length"] = len(event.encode())
        return ("%s\n%s\n%s\n" % (json.dumps({"event_id": "ab" * 16}), json.dumps(item), event)).encode()

    def test_envelopes(self):
        auth = "Sentry sentry_version=7, sentry_key=%s, sentry_client=test/1" % settings.TRACKER_KEY
        cases = [("header auth, length", "/api/1/envelope/", {"X-Sentry-Auth": auth}, True, 200),
                 ("query auth, no length", "/api/1/envelope/?sentry_key=" + settings.TRACKER_KEY, {}, False, 200),
                 ("wrong key", "/api/1/envelope/?sentry_key=" + "0" * 32, {}, True, 401),
                 ("no key", "/api/1/envelope/", {}, True, 401)]
        for name, target, headers, with_length, status in cases:
            with self.subTest(name=name):
                got, _, _, data = call("tracker", "POST", target, raw=self.envelope(with_length), headers=headers)
                self.assertEqual(got, status)
                if status == 200:
                    self.assertEqual(json.loads(data), {"id": "ab" * 16})
        stored = control("GET", "/tracker")
        self.assertEqual(len(stored), 2)
        self.assertEqual(stored[1]["items"][0]["payload"]["contexts"]["extra"], {"flavour": "x"})


@unittest.skipUnless(shutil.which("openssl"), "needs the openssl command")
class TlsTest(unittest.TestCase):
    def test_https_listeners(self):
        tmp = tempfile.mkdtemp()
        run = lambda *a: subprocess.run(["openssl", *a], cwd=tmp, check=True, capture_output=True)  # noqa: E731
        run("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem",
            "-days", "2", "-subj", "/CN=Sandbox Test CA")
        run("req", "-newkey", "rsa:2048", "-nodes", "-keyout", "srv.key", "-out", "srv.csr", "-subj", "/CN=localhost")
        with open(os.path.join(tmp, "ext"), "w") as f:
            f.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n")
        run("x509", "-req", "-in", "srv.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
            "-out", "srv.pem", "-days", "2", "-extfile", "ext")
        proc, ports = start("--tls-cert", os.path.join(tmp, "srv.pem"), "--tls-key", os.path.join(tmp, "srv.key"))
        try:
            ctx = ssl.create_default_context(cafile=os.path.join(tmp, "ca.pem"))
            for listener in ("core", "fleet", "identity"):
                with self.subTest(listener=listener):
                    conn = http.client.HTTPSConnection("127.0.0.1", ports[listener], context=ctx, timeout=10)
                    conn.request("GET", "/Tenants")
                    self.assertIn(conn.getresponse().status, (401, 404))
                    conn.close()
            conn = http.client.HTTPSConnection("127.0.0.1", ports["core"],
                                               context=ssl.create_default_context(), timeout=10)
            with self.assertRaises(ssl.SSLError):  # the throw-away CA is not trusted by default
                conn.request("GET", "/Tenants")
            conn.close()
            conn = http.client.HTTPConnection("127.0.0.1", ports["control"], timeout=10)
            conn.request("GET", "/journal")
            self.assertEqual(conn.getresponse().status, 200)
            conn.close()
        finally:
            self.assertEqual(stop(proc), 0)
            shutil.rmtree(tmp)


class StopTest(unittest.TestCase):
    # A test's sandbox is stopped by SIGTERM or by the test's end closing its stdin; either way it
    # ends cleanly (an abort at exit leaves a core behind, and its hang slowed every test's end).
    def test_stops_cleanly(self):
        for how in ("SIGTERM", "stdin closed"):
            with self.subTest(how=how):
                proc = subprocess.Popen([sys.executable, os.path.join(HERE, "server.py"), "--exit-with-stdin"],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True)
                self.assertTrue(proc.stdout.readline())
                if how == "SIGTERM":
                    proc.terminate()
                else:
                    proc.stdin.close()
                code = proc.wait(10)
                errors = proc.stderr.read()
                for pipe in (proc.stdin, proc.stdout, proc.stderr):
                    pipe.close()
                self.assertEqual(code, 0, errors)
                self.assertNotIn("Fatal Python error", errors)


if __name__ == "__main__":
    unittest.main()
