/*
 * Two text styles that differ only in the colour taken from MyColors.
 */
#include "util/text_styles.h"

#include "util/palette.h"

TextStyle MyTextStyles::appBarTitle() { return {MyColors::textTitleColor(), 14, false}; }

TextStyle MyTextStyles::draggablecardtext() { return {MyColors::backgroundColor(), 14, false}; }
