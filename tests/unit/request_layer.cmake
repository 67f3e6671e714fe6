vtl_add_test(tst_json LABEL unit SOURCES ${CMAKE_CURRENT_LIST_DIR}/request_layer/tst_json.cpp)
vtl_add_test(tst_request_config LABEL unit SOURCES ${CMAKE_CURRENT_LIST_DIR}/request_layer/tst_request_config.cpp)
vtl_add_test(tst_oauth LABEL unit SOURCES ${CMAKE_CURRENT_LIST_DIR}/request_layer/tst_oauth.cpp)
