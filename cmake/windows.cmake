# The libraries of the Windows build, made by scripts/windows-deps.sh from
# Debian's source packages; their folders come in as cache variables.
foreach(var SCORVANE_WIN_WX SCORVANE_WIN_CURL SCORVANE_WIN_DATE SCORVANE_WIN_JSON SCORVANE_WIN_TZDATA)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set: build for Windows with scripts/build-windows.sh")
  endif()
endforeach()

enable_language(RC)

# The program, its library and the zone data in one folder: the build's own.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# Runtime libraries linked in, so the folder needs only Windows' own DLLs.
add_link_options(-static -static-libgcc -static-libstdc++)
# Windows 7 and later; Unicode everywhere.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE)

# wxWidgets for MSW, static, through its wx-config.
set(wxWidgets_CONFIG_EXECUTABLE ${SCORVANE_WIN_WX}/bin/wx-config)
set(wxWidgets_CONFIG_OPTIONS --static=yes)
# (Its headers lie outside the cross-compiler's root, where it looks for them.)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
include(${wxWidgets_USE_FILE})
# Which programs are GUI ones is for each program to say (the launcher is;
# the tests are console programs), not for the library.
list(REMOVE_ITEM wxWidgets_LIBRARIES -mwindows -Wl,--subsystem,windows)

# libcurl with Schannel and zlib, static.
add_library(CURL::libcurl STATIC IMPORTED)
set_target_properties(CURL::libcurl PROPERTIES
  IMPORTED_LOCATION ${SCORVANE_WIN_CURL}/lib/libcurl.a
  INTERFACE_INCLUDE_DIRECTORIES ${SCORVANE_WIN_CURL}/include
  INTERFACE_COMPILE_DEFINITIONS CURL_STATICLIB
  INTERFACE_LINK_LIBRARIES "z;ws2_32;crypt32;bcrypt;secur32;advapi32;iphlpapi")

# nlohmann json: headers only.
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${SCORVANE_WIN_JSON}/include)

# The date library with its own reading of the zone data (there is no
# system database to use) and no downloading.
add_library(date_tz STATIC ${SCORVANE_WIN_DATE}/src/tz.cpp)
target_include_directories(date_tz SYSTEM PUBLIC ${SCORVANE_WIN_DATE}/include)
target_compile_definitions(date_tz PUBLIC USE_OS_TZDB=0 HAS_REMOTE_API=0 AUTO_DOWNLOAD=0 ONLY_C_LOCALE=0)
target_link_libraries(date_tz PUBLIC ole32 shell32 uuid)
target_compile_options(date_tz PRIVATE -w)  # not our code: its warnings are not ours to mend
add_library(date::date-tz ALIAS date_tz)

# The zone data beside the programs that read it.
set(SCORVANE_ZONE_DATA ${CMAKE_BINARY_DIR}/tzdata)
file(COPY ${SCORVANE_WIN_TZDATA}/ DESTINATION ${SCORVANE_ZONE_DATA})
