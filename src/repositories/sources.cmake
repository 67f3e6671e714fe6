list(APPEND VTL_CORE_SOURCES
  repositories/accounts_repository.h repositories/accounts_repository.cpp
  repositories/authentication_repository.h repositories/authentication_repository.cpp
)
# The other repositories list their files in repositories/*.cmake.
file(GLOB VTL_REPOSITORY_LISTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/repositories/*.cmake)
list(FILTER VTL_REPOSITORY_LISTS EXCLUDE REGEX "/sources\\.cmake$")
foreach(list_file ${VTL_REPOSITORY_LISTS})
  include(${list_file})
endforeach()
