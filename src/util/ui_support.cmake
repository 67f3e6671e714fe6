# Messages, palette, text styles, validators and filter items shared by every view.
list(APPEND VTL_CORE_SOURCES
  util/i18n/my_localization.h util/i18n/my_localization.cpp
  util/i18n/strings_messages_all.h util/i18n/strings_messages_all.cpp
  util/i18n/strings_messages_en.h util/i18n/strings_messages_en.cpp
  util/palette.h
  util/text_styles.h util/text_styles.cpp
  util/validators.h util/validators.cpp
  util/filters.h util/filters.cpp
)
