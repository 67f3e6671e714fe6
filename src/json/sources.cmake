# The JSON layer: simdjson reading, ordered writing.
list(APPEND VTL_CORE_SOURCES json/json.h json/json.cpp)
