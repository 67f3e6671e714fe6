# Palette, text styles and field validators shared by every view.
list(APPEND VTL_CORE_SOURCES
  ui/style/palette.h
  ui/style/text_styles.h ui/style/text_styles.cpp
  ui/style/validators.h ui/style/validators.cpp
)
