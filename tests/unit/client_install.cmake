# The installable client: --help and --version, the window icon, and what cmake --install lays out.
vtl_add_test(tst_client_install LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/client_install/tst_client_install.cpp
  ENVIRONMENT "VTL_CLIENT=${CMAKE_BINARY_DIR}/bin/vantrel" "VTL_BUILD_DIR=${CMAKE_BINARY_DIR}"
              "VTL_CMAKE=${CMAKE_COMMAND}")
target_compile_definitions(tst_client_install PRIVATE VTL_EXPECTED_VERSION="${PROJECT_VERSION}")
add_dependencies(tst_client_install vantrel)
