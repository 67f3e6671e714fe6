# The JSON layer: ordered values and writing; reading through simdjson (json_reader.h).
list(APPEND VTL_CORE_SOURCES json/json.h json/json.cpp json/simdjson_fwd.h json/json_reader.h json/json_reader.cpp)
