# The page frame: application bar, drawer and the general search control.
list(APPEND VTL_QML_FILES
  ui/frame/ScreenHolder.qml
  ui/frame/CustomAppBar.qml
  ui/frame/AppDrawer.qml
  ui/frame/VantrelDrawerWaterMark.qml
  ui/frame/SearchWidget.qml
  ui/frame/SearchDialog.qml
)
list(APPEND VTL_QML_RESOURCES
  ui/frame/icons/menu.svg
  ui/frame/icons/push_pin.svg
  ui/frame/icons/close.svg
  ui/frame/icons/arrow_back.svg
  ui/frame/icons/arrow_down.svg
  ui/frame/icons/logout.svg
  ui/frame/icons/person.svg
)
