list(APPEND VTL_CORE_SOURCES state/cubit.h state/qml_records.h)
# Each state holder adds its own list in state/<feature>_cubit/sources.cmake.
file(GLOB VTL_STATE_LISTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/state/*/sources.cmake)
foreach(list_file ${VTL_STATE_LISTS})
  include(${list_file})
endforeach()
