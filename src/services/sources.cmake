# Spreadsheet import (templates and reading uploads) and file picking.
list(APPEND VTL_CORE_SOURCES
  services/xlsx_reader.h services/xlsx_reader.cpp
  services/excel_service.h services/excel_service.cpp
)
list(APPEND VTL_CORE_SOURCES
  services/media_service.h services/media_service.cpp
  services/bulk_import_dialog_state.h services/bulk_import_dialog_state.cpp
)
