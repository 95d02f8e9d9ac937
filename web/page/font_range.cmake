# Puts the later font's unicode-range, which the font's build wrote, into the stylesheet.
# Usage: cmake -DTEMPLATE=... -DRANGE=... -DOUTPUT=... -P font_range.cmake
file(READ ${TEMPLATE} css)
if(EXISTS ${RANGE})
    file(READ ${RANGE} range)
    string(STRIP "${range}" range)
    string(REPLACE "LATER_UNICODE_RANGE" "${range}" css "${css}")
endif()
file(WRITE ${OUTPUT} "${css}")
