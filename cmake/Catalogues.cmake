# The catalogues of translations: po/<lang>.po, for each language of
# po/LINGUAS, compiled by msgfmt into <build>/locale/<lang>/LC_MESSAGES/
# scorvane.mo, where the program finds them when it runs from the build
# (bin/../locale). Installed to share/locale on Linux, and to the folder
# "locale" beside the program on Windows.
find_program(MSGFMT msgfmt REQUIRED)
file(STRINGS ${CMAKE_SOURCE_DIR}/po/LINGUAS SCORVANE_LANGUAGES REGEX "^[A-Za-z_@]+$")
set(SCORVANE_LOCALE_OUT ${CMAKE_BINARY_DIR}/locale)
set(catalogues)
foreach(lang IN LISTS SCORVANE_LANGUAGES)
  set(folder ${SCORVANE_LOCALE_OUT}/${lang}/LC_MESSAGES)
  add_custom_command(OUTPUT ${folder}/scorvane.mo
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${MSGFMT} --check -o ${folder}/scorvane.mo ${CMAKE_SOURCE_DIR}/po/${lang}.po
    DEPENDS ${CMAKE_SOURCE_DIR}/po/${lang}.po
    COMMENT "Compiling the ${lang} catalogue" VERBATIM)
  list(APPEND catalogues ${folder}/scorvane.mo)
  if(WIN32)
    # The toolkit's own words (its stock buttons and boxes), from Debian's
    # catalogue of the same toolkit version, carried beside ours.
    set(wxstd /usr/share/locale/${lang}/LC_MESSAGES/wxstd-3.2.mo)
    if(EXISTS ${wxstd})
      add_custom_command(OUTPUT ${folder}/wxstd-3.2.mo
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${CMAKE_COMMAND} -E copy ${wxstd} ${folder}/wxstd-3.2.mo
        DEPENDS ${wxstd} VERBATIM)
      list(APPEND catalogues ${folder}/wxstd-3.2.mo)
    endif()
  endif()
endforeach()
add_custom_target(catalogues ALL DEPENDS ${catalogues})
