list(APPEND VTL_QML_FILES app/Main.qml)
set_source_files_properties(app/qtquickcontrols2.conf PROPERTIES QT_RESOURCE_ALIAS qtquickcontrols2.conf)
list(APPEND VTL_ROOT_RESOURCES app/qtquickcontrols2.conf)
