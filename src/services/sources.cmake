# Spreadsheet import (templates and reading uploads) and file picking.
list(APPEND VTL_CORE_SOURCES
  services/xlsx_reader.h services/xlsx_reader.cpp
  services/excel_service.h services/excel_service.cpp
)
