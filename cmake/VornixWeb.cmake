# The web build's targets (configured by tools/build-web.sh through emcmake): the same layers as
# the desktop, dependencies pointing the same way, with the browser host (src/web) in place of the
# desktop one. Only emscripten's built-ins (html5.h, WebGL through the GLES2 headers, the file
# packager, IDBFS, EM_JS) and Debian's header-only libraries are used; nothing is downloaded.

# No test suites or benchmarks here: the browser tests drive the built page (tests/web).
set(VORNIX_TESTS OFF CACHE BOOL "" FORCE)
set(VORNIX_BENCH OFF CACHE BOOL "" FORCE)

# Debian's header-only libraries, each seen through a folder of links of its own: /usr/include
# itself holds the build machine's C library headers, which must not shadow emscripten's.
set(VORNIX_WEB_SYSDEPS ${CMAKE_BINARY_DIR}/sysdeps)
file(MAKE_DIRECTORY ${VORNIX_WEB_SYSDEPS})
foreach(dep nlohmann stb)
  if(NOT EXISTS /usr/include/${dep})
    message(FATAL_ERROR "/usr/include/${dep} is missing: run tools/install-deps.sh web")
  endif()
  if(NOT EXISTS ${VORNIX_WEB_SYSDEPS}/${dep})
    file(CREATE_LINK /usr/include/${dep} ${VORNIX_WEB_SYSDEPS}/${dep} SYMBOLIC)
  endif()
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${VORNIX_WEB_SYSDEPS})

# The font every label uses, packed with the images and sounds at the path where the labels look
# for it on a Debian desktop: the same file, found the same way.
set(VORNIX_WEB_FONT /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf
    CACHE FILEPATH "The labels' font file, packed into vornix.data")

function(vornix_web_layers)
  vornix_layer(engine)
  target_link_libraries(vornix_engine PUBLIC nlohmann_json::nlohmann_json)
  vornix_layer(app DEPS engine)
  vornix_layer(platform DEPS app EXCLUDE JniPlatform.cpp)
  set_source_files_properties(
    ${CMAKE_SOURCE_DIR}/src/platform/AdsManager.cpp
    PROPERTIES COMPILE_DEFINITIONS
               "VORNIX_STORE_URL=\"${VORNIX_STORE_URL}\";VORNIX_SOCIAL_URL=\"${VORNIX_SOCIAL_URL}\"")
  vornix_layer(menus DEPS platform app)
  vornix_layer(enemies DEPS app)
  vornix_layer(battle DEPS enemies menus platform app)
  vornix_layer(bossworld DEPS battle menus app)
  # What the two hosts share, with no window system in it: the replay format, input delivery,
  # the letterbox maths, the key table and the one list of screens.
  # The letterbox maths of the window layer, without its SDL window.
  vornix_layer(window DIR src/window FILES Letterbox.cpp DEPS engine)
  vornix_layer(hostkit DIR src/desktop
               FILES ReplayFile.cpp InputDelivery.cpp KeyTable.cpp SceneFactories.cpp OptionValues.cpp
               DEPS bossworld battle menus enemies platform app window)
  # The browser host, and the web side of the engine's backends.
  vornix_layer(web DEPS hostkit window bossworld battle menus enemies platform app engine)
  target_include_directories(vornix_web SYSTEM PRIVATE ${VORNIX_WEB_SYSDEPS})

  add_executable(vornix src/web/main.cpp)
  target_link_libraries(vornix PRIVATE vornix_web)
  # vornix.data: the resources at /resources and the font where the desktop has it, fetched with
  # progress by the page (Module.setStatus) before main runs.
  set(pack "--preload-file ${CMAKE_SOURCE_DIR}/resources@/resources"
           "--preload-file ${VORNIX_WEB_FONT}@/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf")
  string(JOIN " " pack ${pack})
  set(link
      -sENVIRONMENT=web
      -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
      -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
      -sEXIT_RUNTIME=0
      -sFORCE_FILESYSTEM=1
      -lidbfs.js
      --js-library ${CMAKE_SOURCE_DIR}/src/web/WebLibrary.js
      "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','stringToUTF8','lengthBytesUTF8']"
      -sEXPORTED_FUNCTIONS=['_main','_malloc','_free'])
  target_link_options(vornix PRIVATE ${link} "SHELL:${pack}")
  set_target_properties(vornix PROPERTIES SUFFIX .js)
  file(GLOB_RECURSE resources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*)
  set_property(TARGET vornix APPEND PROPERTY LINK_DEPENDS ${VORNIX_WEB_FONT}
                                                         ${CMAKE_SOURCE_DIR}/src/web/WebLibrary.js
                                                         ${resources})

  # build-web/ is a static site: the page's files beside what emcc made.
  file(GLOB_RECURSE page CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/web/page/*)
  set(copied)
  foreach(file ${page})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src/web/page ${file})
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${rel}
                       COMMAND ${CMAKE_COMMAND} -E copy ${file} ${CMAKE_BINARY_DIR}/${rel}
                       DEPENDS ${file} VERBATIM)
    list(APPEND copied ${CMAKE_BINARY_DIR}/${rel})
  endforeach()
  add_custom_target(web_page ALL DEPENDS ${copied})
endfunction()
