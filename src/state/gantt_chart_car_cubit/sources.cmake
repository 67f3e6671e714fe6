list(APPEND VTL_CORE_SOURCES
  state/gantt_chart_car_cubit/gantt_chart_car_state.h
  state/gantt_chart_car_cubit/gantt_chart_car_cubit.h state/gantt_chart_car_cubit/gantt_chart_car_cubit.cpp
  state/gantt_chart_car_cubit/gantt_chart_car_cubit_qml.cpp
  state/gantt_chart_car_cubit/planning_merge.h state/gantt_chart_car_cubit/planning_merge.cpp
)
