/*
 * Builds each text style from a palette colour, without underline.
 */
#include "ui/style/text_styles.h"

#include "ui/style/palette.h"

TextStyle MyTextStyles::appBarTitle() { return {MyColors::textTitleColor(), 14, false}; }

TextStyle MyTextStyles::draggablecardtext() { return {MyColors::backgroundColor(), 14, false}; }
