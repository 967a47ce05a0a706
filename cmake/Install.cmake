# How Scorvane is installed (`cmake --install`) and packaged for Debian
# (`cpack`, through scripts/package.sh).
#
# The layout, below the installation prefix (/usr in the package):
#   bin/Scorvane, bin/scorvane              the launcher, and its lower-case name
#   bin/scorvane-settings                   the settings dialog on its own
#   bin/scorvane-standin                    the local stand-in service
#   lib/<triplet>/scorvane/libprogram.so    the application library, private
#   share/scorvane/data/                    the stand-in's invented data set
#   share/applications/, share/metainfo/    desktop entry and AppStream metadata
#   share/icons/hicolor/*/apps/             the icon, scalable and in PNG sizes
#   share/locale/<lang>/LC_MESSAGES/        the catalogues of translations
#   share/man/man1/                         manual pages, compressed
#   share/doc/scorvane/                     copyright and changelog
include(GNUInstallDirs)

set(SCORVANE_APP_ID org.scorvane.Scorvane)
# The library is private to the program, so it lies in a folder of its own
# that the dynamic linker never searches. On Debian that is below the
# multiarch folder, also when the prefix is not /usr (where GNUInstallDirs
# gives plain lib), so the package has the same layout however it was built.
set(SCORVANE_LIBRARY_DIR ${CMAKE_INSTALL_LIBDIR}/scorvane)
if(CMAKE_LIBRARY_ARCHITECTURE AND CMAKE_INSTALL_LIBDIR STREQUAL "lib")
  set(SCORVANE_LIBRARY_DIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/scorvane)
endif()
set(SCORVANE_DATA_DIR ${CMAKE_INSTALL_DATADIR}/scorvane/data)
set(SCORVANE_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/scorvane)

# The launcher and the stand-in find what they need relative to their own
# folder, so an installed tree works wherever it is unpacked.
file(RELATIVE_PATH launcher_to_library ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${SCORVANE_LIBRARY_DIR})
file(RELATIVE_PATH standin_to_data ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${SCORVANE_DATA_DIR})
target_compile_definitions(Scorvane PRIVATE SCORVANE_INSTALLED_LIBRARY_FOLDER="${launcher_to_library}")
target_compile_definitions(scorvane-standin PRIVATE SCORVANE_INSTALLED_DATA="${standin_to_data}")

# --- Files made at build time -------------------------------------------------
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(GZIP gzip REQUIRED)
set(data_out ${CMAKE_BINARY_DIR}/data)
set(icon_svg ${CMAKE_SOURCE_DIR}/data/icons/scorvane.svg)
set(made_files)

# The icon in the sizes that menus, docks and software centres ask for.
set(SCORVANE_ICON_SIZES 16 22 24 32 48 64 128 256 512)
foreach(size IN LISTS SCORVANE_ICON_SIZES)
  set(png ${data_out}/icons/hicolor/${size}x${size}/apps/${SCORVANE_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${data_out}/icons/hicolor/${size}x${size}/apps
    COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --keep-aspect-ratio --output=${png} ${icon_svg}
    DEPENDS ${icon_svg}
    COMMENT "Drawing the ${size}x${size} icon" VERBATIM)
  list(APPEND made_files ${png})
endforeach()

# Manual pages and the changelog, compressed as Debian keeps them (gzip -9n:
# no name or time stamp, so the same text gives the same bytes).
foreach(page scorvane.1 scorvane-standin.1 changelog)
  add_custom_command(OUTPUT ${data_out}/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${data_out}
    COMMAND ${GZIP} -9nc ${CMAKE_SOURCE_DIR}/data/${page} > ${data_out}/${page}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/data/${page}
    COMMENT "Compressing ${page}")
  list(APPEND made_files ${data_out}/${page}.gz)
endforeach()

add_custom_target(scorvane_data ALL DEPENDS ${made_files})

# The lower-case command name and the manual page under the launcher's own
# name: links, made once here and installed as links.
file(MAKE_DIRECTORY ${data_out}/links)
file(CREATE_LINK Scorvane ${data_out}/links/scorvane SYMBOLIC)
file(CREATE_LINK scorvane.1.gz ${data_out}/links/Scorvane.1.gz SYMBOLIC)
file(CREATE_LINK scorvane.1.gz ${data_out}/links/scorvane-settings.1.gz SYMBOLIC)

# --- What goes where ----------------------------------------------------------
# The targets whose outputs are installed, named once: the install rules take
# them from these lists, and the target package_contents, which
# scripts/package.sh builds, depends on exactly them (and on the files made
# above), so a package made from an empty build folder finds all it installs.
set(SCORVANE_INSTALLED_PROGRAMS Scorvane scorvane-settings scorvane-standin)
set(SCORVANE_INSTALLED_LIBRARIES program)
install(TARGETS ${SCORVANE_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ${SCORVANE_INSTALLED_LIBRARIES} LIBRARY DESTINATION ${SCORVANE_LIBRARY_DIR})
add_custom_target(package_contents)
add_dependencies(package_contents ${SCORVANE_INSTALLED_PROGRAMS} ${SCORVANE_INSTALLED_LIBRARIES} scorvane_data
                 catalogues)
install(DIRECTORY ${SCORVANE_LOCALE_OUT}/ DESTINATION ${CMAKE_INSTALL_LOCALEDIR})
install(FILES ${data_out}/links/scorvane DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/demo/data/ DESTINATION ${SCORVANE_DATA_DIR})

install(FILES ${CMAKE_SOURCE_DIR}/data/${SCORVANE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/${SCORVANE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${SCORVANE_APP_ID}.svg)
install(DIRECTORY ${data_out}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

install(FILES ${data_out}/scorvane.1.gz ${data_out}/scorvane-standin.1.gz ${data_out}/links/Scorvane.1.gz
              ${data_out}/links/scorvane-settings.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/data/copyright ${data_out}/changelog.gz DESTINATION ${SCORVANE_DOC_DIR})

# --- The Debian package -------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME scorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Scorvane developers <developers@scorvane.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from what the binaries link (libsecret-1-0 among them,
# for the keyring); the time-zone database and the certificate authorities
# are read as files, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "tzdata, ca-certificates")
# The toolkit's own words (its stock buttons) in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "wx3.2-i18n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[football competition viewer for keyboard and screen-reader users
Scorvane is a small desktop viewer for football (soccer) competition
data, made first for people who use the keyboard and a screen reader.
It reads a football data web service (JSON over HTTPS, with an access
token of your own) and shows competitions and seasons, standings tables,
matches, teams with their squads, and people.

Every screen is one list of plain sentences beside a caption: move with
the arrow keys, press Enter to open a row, and choose the row Back. to
return. Dates are written out in words, and every list is named for
assistive technology.

The package also holds scorvane-standin, a local stand-in for the
service with an invented data set, to try the program without a token.]=])
include(CPack)
