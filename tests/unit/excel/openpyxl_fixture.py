#!/usr/bin/env python3
"""The workbooks that openpyxl writes, and what openpyxl reads from ours.

  openpyxl_fixture.py vehicles <out.xlsx>   the shared vehicles sheet of the reader tests
  openpyxl_fixture.py describe <in.xlsx>    the first sheet's cells with font, as JSON lines
  openpyxl_fixture.py fill <in.xlsx> <out.xlsx> <rows.json>
                                            a template filled in below its captions (row 6 on),
                                            as a user fills it; null leaves a cell empty
"""
import datetime
import json
import sys

import openpyxl
from openpyxl.styles import Font


def vehicles(path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Fleet"
    sheet["A1"] = "Vehicles of the northern depot"
    sheet["A2"] = "Filled in by hand"
    captions = ["Display Name", "Licence Plate", "  VIN ", "Type", "Model", "Pool", "Vehicle Type",
                "General Status", "Availability"]
    for column, caption in enumerate(captions, start=1):
        sheet.cell(row=3, column=column, value=caption).font = Font(bold=True)
    rows = {
        4: ["Van 1", 123, "VIN0001", datetime.date(2026, 3, 1), 3.5, "Depot North", "Van", "Active", True],
        5: ["Truck 7", "AB-12-CD", "VIN0002", None, None, "Depot South", "Truck", "Idle", "Available"],
        7: ["Car 3", 4711.0, "  VIN0003  ", "Sedan", None, "depot north", "Car", "Active", "Available"],
        8: ["Car 4", "XY-99", None, "Sedan", "A4", "Depot North", "Car", "Active", "Available"],
    }
    for row, values in rows.items():
        for column, value in enumerate(values, start=1):
            if value is not None:
                cell = sheet.cell(row=row, column=column, value=value)
                if isinstance(value, datetime.date):
                    cell.number_format = "yyyy-mm-dd"
    # Formatted cells without values below the data are not rows of the import.
    for row in range(20, 26):
        sheet.cell(row=row, column=1).font = Font(italic=True)
    # A second sheet that must not be read.
    other = book.create_sheet("Notes")
    other["A1"] = "Display Name"
    book.save(path)


def describe(path):
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            color = cell.font.color.rgb if cell.font.color is not None else None
            # A theme colour has no RGB text.
            color = color if isinstance(color, str) else None
            print(json.dumps({"cell": cell.coordinate, "value": cell.value, "bold": bool(cell.font.b),
                              "color": color}))


def fill(template, out, rows_file):
    book = openpyxl.load_workbook(template)
    sheet = book.worksheets[0]
    with open(rows_file, encoding="utf-8") as f:
        rows = json.load(f)
    for offset, values in enumerate(rows):
        for column, value in enumerate(values, start=1):
            if value is not None:
                sheet.cell(row=6 + offset, column=column, value=value)
    book.save(out)


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "fill":
        fill(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        {"vehicles": vehicles, "describe": describe}[command](sys.argv[2])
