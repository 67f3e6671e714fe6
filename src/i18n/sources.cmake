# The message catalogue.
list(APPEND VTL_CORE_SOURCES
  i18n/my_localization.h i18n/my_localization.cpp
  i18n/strings_messages_all.h i18n/strings_messages_all.cpp
  i18n/strings_messages_en.h i18n/strings_messages_en.cpp
)
