# The organisation hierarchy state holder and the tree model its screen shows.
list(APPEND VTL_CORE_SOURCES
  state/hierarchy_cubit/hierarchy_state.h
  state/hierarchy_cubit/hierarchy_cubit.h state/hierarchy_cubit/hierarchy_cubit.cpp
  state/hierarchy_cubit/hierarchy_tree_model.h state/hierarchy_cubit/hierarchy_tree_model.cpp
)
