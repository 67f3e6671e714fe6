list(APPEND VTL_QML_FILES app/Main.qml)
set_source_files_properties(app/qtquickcontrols2.conf PROPERTIES QT_RESOURCE_ALIAS qtquickcontrols2.conf)
list(APPEND VTL_ROOT_RESOURCES app/qtquickcontrols2.conf)

# The root view: dependency tree, routes and guards, splash and not-found screens.
list(APPEND VTL_CORE_SOURCES
  app/router.h app/router.cpp
  app/my_app.h app/my_app.cpp
)
list(APPEND VTL_QML_FILES
  app/SplashScreen.qml
  app/NotFoundScreen.qml
  app/MyRoutePage.qml
  app/RouterView.qml
)
