# What the data state holders share: the working tenant, the user's text of a failed request,
# and the tree lookup and phase names of holders made from QML.
list(APPEND VTL_CORE_SOURCES
  state/holder_support/working_tenant.h state/holder_support/working_tenant.cpp
  state/holder_support/operations.h
  state/holder_support/change_request.h state/holder_support/change_request.cpp
  state/holder_support/qml_holder_support.h state/holder_support/qml_holder_support.cpp
)
