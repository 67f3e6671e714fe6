list(APPEND VTL_QML_FILES app/Main.qml)
set_source_files_properties(app/qtquickcontrols2.conf PROPERTIES QT_RESOURCE_ALIAS qtquickcontrols2.conf)
list(APPEND VTL_ROOT_RESOURCES app/qtquickcontrols2.conf)

# The root view: dependency tree, routes and guards, splash and not-found screens.
list(APPEND VTL_CORE_SOURCES
  app/router.h app/router.cpp
  app/my_app.h app/my_app.cpp
  app/vantrel_app.h app/vantrel_app.cpp
  app/startup.h app/startup.cpp
)
set_source_files_properties(app/startup.cpp PROPERTIES COMPILE_DEFINITIONS
  "VANTREL_VERSION=\"${PROJECT_VERSION}\"")
list(APPEND VTL_QML_FILES
  app/SplashScreen.qml
  app/NotFoundScreen.qml
  app/MyRoutePage.qml
  app/RouterView.qml
)
