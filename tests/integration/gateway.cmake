vtl_add_test(tst_api_client LABEL integration SOURCES ${CMAKE_CURRENT_LIST_DIR}/gateway/tst_api_client.cpp)
vtl_add_test(tst_local_storage LABEL integration SOURCES ${CMAKE_CURRENT_LIST_DIR}/gateway/tst_local_storage.cpp)
# The same store test without a session bus: no keyring can be reached.
vtl_add_test_entry(tst_local_storage_no_keyring tst_local_storage LABEL integration
  ENVIRONMENT VANTREL_TEST_NO_KEYRING=1 DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus)
vtl_add_test(tst_api_client_tls LABEL integration SOURCES ${CMAKE_CURRENT_LIST_DIR}/gateway/tst_api_client_tls.cpp)
vtl_add_test(tst_network_shutdown LABEL integration SOURCES ${CMAKE_CURRENT_LIST_DIR}/gateway/tst_network_shutdown.cpp)
